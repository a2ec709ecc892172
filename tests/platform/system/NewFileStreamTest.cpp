/*
 * Tests NewFileStream, an output stream that opens only names that do not exist yet. create
 * returns 0 or an error number, and is_open tells whether a file is attached. Writes go through
 * the usual stream operators and reach the file on flush or close. A stream holds one file at a
 * time, can be reused after close, and makes files readable and writable by the owner only. A name
 * already taken by a file, a folder or a symbolic link, even a dangling one, must be refused
 * without touching what it points at.
 */
#include "platform/system/NewFileStream.h"

#include "platform/kernel/Errors.h"
#include "platform/system/FileErrors.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

using namespace ormid::platform::system;
namespace fs = std::filesystem;

namespace {

// Reads the whole file in binary so the CR LF written through the stream compares byte for byte.
std::string contents(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

class NewFileStreamTest : public ::testing::Test {
protected:
    fs::path at(const char* name) const { return _folder.path() / name; }

    ormid::testing::TemporaryFolder _folder;
};

} // namespace

TEST_F(NewFileStreamTest, CreatesAnOwnerOnlyFileAndWritesIt)
{
    NewFileStream stream;
    EXPECT_FALSE(stream.is_open());
    ASSERT_EQ(0u, stream.create(at("new.log").string()));
    EXPECT_TRUE(stream.is_open());
    // A second create on an open stream is refused and leaves the first file attached, as the
    // later write to new.log shows.
    EXPECT_EQ(ormid::platform::ERROR_INVALID_PARAMETER, stream.create(at("other.log").string()))
        << "one file at a time";
    stream << "line\r\n";
    stream.flush();
    EXPECT_EQ("line\r\n", contents(at("new.log")));
    stream.write("more", 4);
    stream.close();
    EXPECT_FALSE(stream.is_open());
    EXPECT_EQ("line\r\nmore", contents(at("new.log"))) << "closing writes what was buffered";
    // Masking with perms::all drops the special bits, so exactly owner read and write remain.
    EXPECT_EQ(fs::perms::owner_read | fs::perms::owner_write, fs::status(at("new.log")).permissions() & fs::perms::all);

    ASSERT_EQ(0u, stream.create(at("second.log").string())) << "usable again once closed";
    stream << "x";
    stream.close();
    EXPECT_EQ("x", contents(at("second.log")));
}

TEST_F(NewFileStreamTest, ATakenNameIsLeftAsItIs)
{
    // victim is the target behind link.log; its unchanged content proves the link was not followed
    // for writing.
    std::ofstream(at("victim")) << "precious";
    fs::create_symlink(at("victim"), at("link.log"));
    // A link to a name that does not exist must also count as taken, so the stream never creates
    // nowhere through it.
    fs::create_symlink(at("nowhere"), at("dangling.log"));
    std::ofstream(at("file.log")) << "kept";
    fs::create_directory(at("folder.log"));

    struct Case {
        const char* name;
        std::uint32_t expected;
    };
    const Case cases[] = {
        {"link.log", ormid::platform::ERROR_FILE_EXISTS},         {"dangling.log", ormid::platform::ERROR_FILE_EXISTS},
        {"file.log", ormid::platform::ERROR_FILE_EXISTS},         {"folder.log", ormid::platform::ERROR_FILE_EXISTS},
        {"missing/x.log", ormid::platform::ERROR_PATH_NOT_FOUND},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        NewFileStream stream;
        EXPECT_EQ(c.expected, stream.create(at(c.name).string()));
        EXPECT_FALSE(stream.is_open());
        stream << "written";
        // A stream whose create failed goes into the bad state on writing instead of writing
        // anywhere.
        EXPECT_TRUE(stream.bad()) << "a stream that is not open writes nothing";
    }
    EXPECT_EQ("precious", contents(at("victim")));
    EXPECT_FALSE(fs::exists(at("nowhere")));
    EXPECT_EQ("kept", contents(at("file.log")));
}
