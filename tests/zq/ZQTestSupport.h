#pragma once

// Shared by the ZQ model tests: the XML library started for a test suite, the fixture and shipped
// data files, and small file helpers.

#include "platform/xml/XmlLibrary.h"
#include "support/TestSupport.h"

#include <clocale>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <locale>
#include <optional>
#include <string>

#include <gtest/gtest.h>

namespace ormid::zq::testing {

// A test suite whose tests use the XML library, kept up for the whole suite as a program keeps it.
class XmlTest : public ::testing::Test {
public:
    static void SetUpTestSuite() { library().emplace(); }
    static void TearDownTestSuite() { library().reset(); }

private:
    static std::optional<platform::xml::XmlLibraryUse>& library()
    {
        static std::optional<platform::xml::XmlLibraryUse> use;
        return use;
    }
};

inline std::filesystem::path shippedFile(const std::string& name)
{
    return std::filesystem::path(ORMID_SOURCE_DIR) / "data" / name;
}

inline std::filesystem::path fixtureFile(const std::string& name)
{
    return std::filesystem::path(ORMID_TEST_DATA_DIR) / "zq" / "data" / name;
}

inline std::string readBytes(const std::filesystem::path& file)
{
    std::ifstream stream(file, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(stream)), std::istreambuf_iterator<char>());
}

inline void writeBytes(const std::filesystem::path& file, const std::string& bytes)
{
    std::ofstream stream(file, std::ios::binary | std::ios::trunc);
    stream << bytes;
}

// `text` with every occurrence of `from` replaced; fails the test when there is none.
inline std::string replaced(std::string text, const std::string& from, const std::string& to)
{
    const std::size_t first = text.find(from);
    EXPECT_NE(first, std::string::npos) << "fixture lacks: " << from;
    for (std::size_t at = first; at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

// `text` with the first occurrence of `from` replaced.
inline std::string replacedOnce(std::string text, const std::string& from, const std::string& to)
{
    const std::size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << "fixture lacks: " << from;
    if (at != std::string::npos)
        text.replace(at, from.size(), to);
    return text;
}

// Every LF of `text` as CR LF.
inline std::string withCarriageReturns(const std::string& text)
{
    std::string out;
    for (const char c : text) {
        if (c == '\n')
            out += '\r';
        out += c;
    }
    return out;
}

// Runs with a global C and C++ locale that writes numbers with a decimal comma, when the system has
// one; restores both afterwards.
class CommaLocale {
public:
    CommaLocale() : _c(std::setlocale(LC_ALL, nullptr)), _cpp(std::locale())
    {
        for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "fr_FR.utf8"}) {
            try {
                std::locale::global(std::locale(name));
                std::setlocale(LC_ALL, name);
                _active = true;
                return;
            } catch (const std::runtime_error&) {}
        }
    }
    ~CommaLocale()
    {
        std::setlocale(LC_ALL, _c.c_str());
        std::locale::global(_cpp);
    }
    CommaLocale(const CommaLocale&) = delete;
    CommaLocale& operator=(const CommaLocale&) = delete;

    bool active() const { return _active; }

private:
    std::string _c;
    std::locale _cpp;
    bool _active = false;
};

} // namespace ormid::zq::testing
