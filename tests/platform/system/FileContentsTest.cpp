/*
 * Exercises readWholeFile, translateTextMode and replaceFileContents on files in a temporary
 * folder. A read returns a FileData whose error is a system error number and whose bytes hold the
 * contents. Binary mode returns them raw. Text mode drops a CR directly before an LF and ends the
 * text at a Control-Z. In Text mode the size limit is checked against the translated length. A
 * replacement must leave a single file with its earlier permissions. A failed replacement must
 * leave the old contents and no extra entry.
 */
#include "platform/system/FileContents.h"

#include "support/TestSupport.h"

#include <fstream>
#include <iterator>
#include <unistd.h>

#include <gtest/gtest.h>

namespace ormid::platform::system {
namespace {

using ormid::testing::TemporaryFolder;

// Writes in binary so the CR and Control-Z bytes reach the file unchanged.
void writeFile(const std::filesystem::path& file, const std::string& bytes)
{
    std::ofstream(file, std::ios::binary) << bytes;
}

// Reads in binary so the comparison sees exactly the bytes on disk.
std::string fileBytes(const std::filesystem::path& file)
{
    std::ifstream stream(file, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(stream)), std::istreambuf_iterator<char>());
}

TEST(FileContentsTest, TextModeReadsCarriageReturnLineFeedAsLineFeedAndStopsAtControlZ)
{
    struct Case {
        std::string bytes;
        std::string text;
    };
    // Each case is checked three ways: translateTextMode on the string, a Text-mode read of the
    // same bytes from a file, and a Binary-mode read that must return them untouched. In ab\r\x1A
    // the CR is followed by the Control-Z, not an LF, so it is kept before the cut.
    const Case cases[] = {
        {"a\r\nb\r\n", "a\nb\n"},
        {"a\rb\r", "a\rb\r"},   // a lone CR stays
        {"a\r\r\nb", "a\r\nb"}, // only the CR right before the LF goes
        {"a\n\rb", "a\n\rb"},
        {"ab\x1A"
         "cd\r\n",
         "ab"},
        {"ab\r\x1A", "ab\r"},
        {"", ""},
    };
    TemporaryFolder folder;
    for (const Case& c : cases) {
        EXPECT_EQ(translateTextMode(c.bytes), c.text);
        writeFile(folder.path() / "f", c.bytes);
        // A limit of 1000 is far above every case, so the limit plays no part here.
        const FileData text = readWholeFile(folder.path() / "f", ReadMode::Text, 1000);
        EXPECT_EQ(text.error, 0u);
        EXPECT_EQ(text.bytes, c.text);
        EXPECT_EQ(readWholeFile(folder.path() / "f", ReadMode::Binary, 1000).bytes, c.bytes);
    }
}

TEST(FileContentsTest, TextModeJoinsAPairSplitAcrossReads)
{
    // The reader takes 64 KiB at a time: put a CR LF pair across the first boundary.
    std::string bytes(65535, 'x');
    // The 65535 x's make the CR the last byte of the first 64 KiB chunk and the LF the first byte
    // of the second. The read must still drop the CR.
    bytes += "\r\ny";
    TemporaryFolder folder;
    writeFile(folder.path() / "f", bytes);
    const FileData text = readWholeFile(folder.path() / "f", ReadMode::Text, 1u << 20);
    EXPECT_EQ(text.bytes, std::string(65535, 'x') + "\ny");
}

TEST(FileContentsTest, FailuresGiveTheSystemsNumbers)
{
    TemporaryFolder folder;
    // 100 a's, ten CRs and an LF make 111 bytes on disk. In Text mode only the last CR, the one
    // right before the LF, goes, leaving 110.
    writeFile(folder.path() / "big", std::string(100, 'a') + std::string(10, '\r') + "\n");
    struct Case {
        std::filesystem::path file;
        ReadMode mode;
        std::size_t limit;
        std::uint32_t error;
    };
    // The numbers 2, 3 and 5 are expected for a missing file, a missing folder on the path, and
    // the folder itself read as a file. For big, Binary mode at 110 fails because the file holds
    // 111 bytes. Text mode passes at 110 and fails at 109, which shows the limit applies to the
    // translated size.
    const Case cases[] = {
        {folder.path() / "missing", ReadMode::Text, 1000, 2},
        {folder.path() / "none" / "missing", ReadMode::Binary, 1000, 3},
        {folder.path(), ReadMode::Text, 1000, 5},
        {folder.path() / "big", ReadMode::Binary, 110, ERROR_FILE_TOO_LARGE},
        {folder.path() / "big", ReadMode::Text, 110, 0}, // 110 bytes once translated
        {folder.path() / "big", ReadMode::Text, 109, ERROR_FILE_TOO_LARGE},
    };
    for (const Case& c : cases) {
        const FileData data = readWholeFile(c.file, c.mode, c.limit);
        EXPECT_EQ(data.error, c.error) << c.file << " " << c.limit;
        // A failed read must never return partial bytes.
        if (c.error != 0) {
            EXPECT_TRUE(data.bytes.empty());
        }
    }
}

TEST(FileContentsTest, ReplacingWritesTheWholeFileAndKeepsItsPermissions)
{
    TemporaryFolder folder;
    const std::filesystem::path file = folder.path() / "profile.xml";
    // The file does not exist yet, so replacement must also create it.
    ASSERT_EQ(replaceFileContents(file, "first"), 0u);
    EXPECT_EQ(fileBytes(file), "first");

    // Permissions are set between the two writes; the second replacement must keep them exactly.
    std::filesystem::permissions(file, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write |
                                           std::filesystem::perms::group_read);
    ASSERT_EQ(replaceFileContents(file, "second, longer"), 0u);
    EXPECT_EQ(fileBytes(file), "second, longer");
    EXPECT_EQ(std::filesystem::status(file).permissions(), std::filesystem::perms::owner_read |
                                                               std::filesystem::perms::owner_write |
                                                               std::filesystem::perms::group_read);
    // Only profile.xml may remain, so a replacement leaves no other entry behind.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path()), std::filesystem::directory_iterator()),
              1);
}

TEST(FileContentsTest, FailedReplacementLeavesTheFileAsItWas)
{
    TemporaryFolder folder;
    // The parent folder none is missing, which gives the missing-path number 3.
    EXPECT_EQ(replaceFileContents(folder.path() / "none" / "f", "x"), 3u);

    if (::geteuid() == 0)
        GTEST_SKIP() << "permissions do not bind this user";
    const std::filesystem::path file = folder.path() / "f";
    writeFile(file, "old");
    // The file keeps its own write permission and only the folder loses write. That alone must
    // make the replacement fail with 5 while old stays in place.
    std::filesystem::permissions(folder.path(),
                                 std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    EXPECT_EQ(replaceFileContents(file, "new"), 5u);
    // Write access is restored before checking, so the folder can be listed and later removed.
    std::filesystem::permissions(folder.path(), std::filesystem::perms::owner_all);
    EXPECT_EQ(fileBytes(file), "old");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path()), std::filesystem::directory_iterator()),
              1);
}

} // namespace
} // namespace ormid::platform::system
