/*
 * Checks that XmlLibraryUse objects keep the XML library initialised while at least one exists.
 * libraryUp reads the library's transcoding-service pointer to see when the library starts and
 * ends. rootOf parses a tiny document to show the library works while a use is held. The tests
 * nest uses on one thread, take and drop uses from eight threads at once, and read an
 * emulated-hardware file with no use held, each first asserting no use is alive.
 */
#include "platform/xml/XmlLibrary.h"

#include "platform/usbxpress/EmulatedHardware.h"
#include "platform/xml/XmlSupport.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <xercesc/dom/DOMDocument.hpp>
#include <xercesc/framework/MemBufInputSource.hpp>
#include <xercesc/parsers/XercesDOMParser.hpp>
#include <xercesc/util/PlatformUtils.hpp>

#include <atomic>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace {

using ormid::platform::xml::XmlLibraryUse;

// Whether the XML library is initialised: it holds its transcoding service from its initialisation
// to its termination.
bool libraryUp() { return xercesc::XMLPlatformUtils::fgTransService != nullptr; }

// Parses a small document; the tag name of its root, or nothing when the parse failed.
std::optional<std::wstring> rootOf(const std::string& document)
{
    xercesc::XercesDOMParser parser;
    ormid::platform::xml::MessageCollector messages;
    parser.setErrorHandler(&messages);
    const xercesc::MemBufInputSource source(reinterpret_cast<const XMLByte*>(document.data()), document.size(), "test");
    // A parse that fails outright and one that only reports errors to the collector both yield
    // nothing, never a partial tree.
    if (ormid::platform::xml::parseFailure([&] { parser.parse(source); }) || messages.errorCount() > 0)
        return std::nullopt;
    const xercesc::DOMDocument* parsed = parser.getDocument();
    if (!parsed || !parsed->getDocumentElement())
        return std::nullopt;
    return ormid::platform::xml::tagName(*parsed->getDocumentElement());
}

TEST(XmlLibraryTest, TheFirstUseStartsTheLibraryAndTheLastOneEndsIt)
{
    ASSERT_FALSE(libraryUp()) << "nothing in this test program holds the library before";
    // The outer use sits in an optional so that reset can end it at a chosen point after the inner
    // scoped use has ended.
    std::optional<XmlLibraryUse> outer;
    outer.emplace();
    EXPECT_TRUE(libraryUp());
    {
        const XmlLibraryUse inner;
        EXPECT_EQ(rootOf("<a/>"), L"a");
    }
    EXPECT_TRUE(libraryUp()) << "an inner use that ends leaves the outer one's library up";
    EXPECT_EQ(rootOf("<b/>"), L"b");
    outer.reset();
    EXPECT_FALSE(libraryUp());

    const XmlLibraryUse again;
    EXPECT_TRUE(libraryUp()) << "a use after the end starts the library anew";
    EXPECT_EQ(rootOf("<c/>"), L"c");
}

TEST(XmlLibraryTest, ThreadsTakeAndDropUsesAtOnceWhileTheyParse)
{
    constexpr int kThreads = 8;
    constexpr int kRounds = 40;
    std::atomic<int> parsed{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&parsed, t] {
            const std::string document = "<t" + std::to_string(t) + "/>";
            for (int round = 0; round < kRounds; ++round) {
                const XmlLibraryUse use;
                // Each thread expects its own root, e.g. thread 3 expects "t3", so any count below
                // 8 * 40 = 320 reveals a parse that failed while other threads started or ended
                // the library.
                if (rootOf(document) == L"t" + std::to_wstring(t))
                    ++parsed;
            }
        });
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(parsed.load(), kThreads * kRounds);
    EXPECT_FALSE(libraryUp()) << "the last use to go ends the library";
}

TEST(XmlLibraryTest, TheEmulatedHardwareIsReadWithNoOneElseHoldingTheLibrary)
{
    ormid::testing::TemporaryFolder folder;
    const std::filesystem::path file = folder.path() / "hardware.xml";
    std::ofstream(file) << R"(<?xml version="1.0"?><EmulatedHardware><Dongle serialNumber="A1"/></EmulatedHardware>)";
    ASSERT_FALSE(libraryUp());
    std::wstring error;
    // No use is held here, so the reader must start the library itself, and the final check shows
    // it also ends it.
    const auto hardware = ormid::platform::usbxpress::readEmulatedHardware(file, error);
    ASSERT_TRUE(hardware) << std::string(error.begin(), error.end());
    ASSERT_EQ(hardware->dongles.size(), 1u);
    EXPECT_EQ(hardware->dongles.front().serialNumber, "A1");
    EXPECT_FALSE(libraryUp()) << "the reader's own use ends with the read";
}

} // namespace
