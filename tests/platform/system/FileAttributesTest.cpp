/*
 * Checks that getFileAttributes, given a wide path, returns a Windows error number and fills in a
 * Windows-style attribute value for entries in a fresh temporary folder. It also checks how errno
 * values map to Windows error numbers. Each FileAttributesTest starts from a folder holding the
 * subfolder sub and the four-byte file file.txt made in SetUp. Tests build paths below that folder
 * and pass them as wide strings through attributesOf. When an entry is missing, the attribute
 * value must become INVALID_FILE_ATTRIBUTES. fileErrorFromErrno must use the path to tell a
 * missing folder from a missing file.
 */
#include "platform/system/FileAttributes.h"

#include "platform/kernel/Errors.h"
#include "platform/system/FileErrors.h"
#include "platform/text/CodePage.h"

#include "support/TestSupport.h"

#include <cerrno>
#include <fstream>
#include <gtest/gtest.h>
#include <unistd.h>

namespace ormid::platform::system {
namespace {

namespace fs = std::filesystem;

class FileAttributesTest : public ::testing::Test {
protected:
    // Runs before every test, so each starts with sub as a folder and file.txt holding "text". The
    // missing-entry cases rely on file.txt being a regular file, so that file.txt/inside names a
    // path through something that is not a folder.
    void SetUp() override
    {
        fs::create_directory(_folder.path() / "sub");
        std::ofstream(_folder.path() / "file.txt") << "text";
    }

    // Converts the narrow path with text::ansiToWide so tests can hand getFileAttributes the wide
    // string it takes.
    std::wstring wide(const fs::path& path) const { return text::ansiToWide(path.string()); }

    // Returns the error number from getFileAttributes and leaves the attribute value in
    // attributes.
    std::uint32_t attributesOf(const fs::path& path, std::uint32_t& attributes) const
    {
        return getFileAttributes(wide(path), attributes);
    }

    // Each fixture instance has its own folder, so tests never see each other's files.
    ormid::testing::TemporaryFolder _folder;
};

TEST_F(FileAttributesTest, FolderIsDirectory)
{
    std::uint32_t attributes = 0;
    ASSERT_EQ(attributesOf(_folder.path() / "sub", attributes), ERROR_SUCCESS);
    // Exact equality: a folder must carry the directory bit and nothing else.
    EXPECT_EQ(attributes, FILE_ATTRIBUTE_DIRECTORY);
}

TEST_F(FileAttributesTest, WritableFileIsNormal)
{
    std::uint32_t attributes = 0;
    ASSERT_EQ(attributesOf(_folder.path() / "file.txt", attributes), ERROR_SUCCESS);
    // A writable file reports FILE_ATTRIBUTE_NORMAL alone, not combined with other bits.
    EXPECT_EQ(attributes, FILE_ATTRIBUTE_NORMAL);
}

TEST_F(FileAttributesTest, FileWithoutWritePermissionIsReadOnly)
{
    // Removing every write bit, the owner's included, is what must turn into the read-only
    // attribute.
    fs::permissions(_folder.path() / "file.txt", fs::perms::owner_read | fs::perms::group_read);
    std::uint32_t attributes = 0;
    ASSERT_EQ(attributesOf(_folder.path() / "file.txt", attributes), ERROR_SUCCESS);
    EXPECT_EQ(attributes, FILE_ATTRIBUTE_READONLY);
}

TEST_F(FileAttributesTest, BackslashesAreSeparators)
{
    std::uint32_t attributes = 0;
    // Backslashes between parts and a trailing backslash must still resolve to the sub folder.
    ASSERT_EQ(getFileAttributes(wide(_folder.path()) + L"\\sub\\", attributes), ERROR_SUCCESS);
    EXPECT_EQ(attributes, FILE_ATTRIBUTE_DIRECTORY);
}

// One missing-entry case: a path below the temporary folder and the error number getFileAttributes
// must return for it.
struct MissingCase {
    const char* relativePath;
    std::uint32_t error;
};

// Reuses the fixture's SetUp so that sub and file.txt exist while each MissingCase runs.
class MissingEntryTest : public FileAttributesTest, public ::testing::WithParamInterface<MissingCase> {};

TEST_P(MissingEntryTest, ReportsWhatIsMissing)
{
    std::uint32_t attributes = 0;
    EXPECT_EQ(attributesOf(_folder.path() / GetParam().relativePath, attributes), GetParam().error);
    // On failure the output is overwritten with INVALID_FILE_ATTRIBUTES rather than left at its
    // starting zero.
    EXPECT_EQ(attributes, INVALID_FILE_ATTRIBUTES);
}

// A missing last part gives ERROR_FILE_NOT_FOUND. A missing or non-folder part before it gives
// ERROR_PATH_NOT_FOUND, as in missing/file.txt or file.txt/inside. A missing name with a trailing
// slash, missing/, still counts as a missing file.
INSTANTIATE_TEST_SUITE_P(Cases, MissingEntryTest,
                         ::testing::Values(MissingCase{"missing.txt", ERROR_FILE_NOT_FOUND},
                                           MissingCase{"sub/missing.txt", ERROR_FILE_NOT_FOUND},
                                           MissingCase{"missing/file.txt", ERROR_PATH_NOT_FOUND},
                                           MissingCase{"missing/deeper/file.txt", ERROR_PATH_NOT_FOUND},
                                           MissingCase{"missing/", ERROR_FILE_NOT_FOUND},
                                           MissingCase{"file.txt/inside", ERROR_PATH_NOT_FOUND}));

TEST_F(FileAttributesTest, EmptyPathIsAPathNotFound)
{
    std::uint32_t attributes = 0;
    // An empty path is not taken as the current folder; it yields ERROR_PATH_NOT_FOUND.
    EXPECT_EQ(getFileAttributes(L"", attributes), ERROR_PATH_NOT_FOUND);
    EXPECT_EQ(attributes, INVALID_FILE_ATTRIBUTES);
}

TEST_F(FileAttributesTest, UnreadableFolderIsAccessDenied)
{
    // Root is not bound by permission bits, so the folder would stay searchable and the expected
    // error would not appear.
    if (::geteuid() == 0)
        GTEST_SKIP() << "permissions do not bind the superuser";
    fs::create_directory(_folder.path() / "closed");
    std::ofstream(_folder.path() / "closed" / "inside.txt") << "x";
    // With no permissions on closed, looking up inside.txt fails for lack of search access. That
    // must map to ERROR_ACCESS_DENIED, not to a not-found error.
    fs::permissions(_folder.path() / "closed", fs::perms::none);
    std::uint32_t attributes = 0;
    EXPECT_EQ(attributesOf(_folder.path() / "closed" / "inside.txt", attributes), ERROR_ACCESS_DENIED);
    // Gives access back so the folder and its file can be removed when the test ends.
    fs::permissions(_folder.path() / "closed", fs::perms::owner_all);
}

struct ErrnoCase {
    int error;
    std::uint32_t windowsError;
};

// No fixture folder is needed, because errorFromErrno only maps one number to another.
class ErrnoMappingTest : public ::testing::TestWithParam<ErrnoCase> {};

TEST_P(ErrnoMappingTest, MapsToTheWindowsNumber)
{
    EXPECT_EQ(errorFromErrno(GetParam().error), GetParam().windowsError);
}

// Several errno values share one Windows number: EACCES, EPERM and EISDIR all become
// ERROR_ACCESS_DENIED, and ENAMETOOLONG and EINVAL both become ERROR_INVALID_NAME. EPROTO, which
// has no specific entry here, must give ERROR_GEN_FAILURE.
INSTANTIATE_TEST_SUITE_P(
    Cases, ErrnoMappingTest,
    ::testing::Values(ErrnoCase{0, ERROR_SUCCESS}, ErrnoCase{ENOENT, ERROR_FILE_NOT_FOUND},
                      ErrnoCase{ENOTDIR, ERROR_PATH_NOT_FOUND}, ErrnoCase{EACCES, ERROR_ACCESS_DENIED},
                      ErrnoCase{EPERM, ERROR_ACCESS_DENIED}, ErrnoCase{EISDIR, ERROR_ACCESS_DENIED},
                      ErrnoCase{EEXIST, ERROR_ALREADY_EXISTS}, ErrnoCase{ENOSPC, ERROR_DISK_FULL},
                      ErrnoCase{ENAMETOOLONG, ERROR_INVALID_NAME}, ErrnoCase{EINVAL, ERROR_INVALID_NAME},
                      ErrnoCase{EMFILE, ERROR_TOO_MANY_OPEN_FILES}, ErrnoCase{ENOMEM, ERROR_NOT_ENOUGH_MEMORY},
                      ErrnoCase{EBADF, ERROR_INVALID_HANDLE}, ErrnoCase{EPROTO, ERROR_GEN_FAILURE}));

// Unlike errorFromErrno, fileErrorFromErrno also takes the path. For ENOENT, the result depends on
// whether the folder part exists as a folder.
TEST_F(FileAttributesTest, FileErrorTellsAMissingFolderFromAMissingFile)
{
    const std::string folder = _folder.path().string();
    EXPECT_EQ(fileErrorFromErrno(ENOENT, folder + "/missing.txt"), ERROR_FILE_NOT_FOUND);
    // gone does not exist, and on the next line file.txt is a file, so in both cases it is the
    // folder part that is missing.
    EXPECT_EQ(fileErrorFromErrno(ENOENT, folder + "/gone/missing.txt"), ERROR_PATH_NOT_FOUND);
    EXPECT_EQ(fileErrorFromErrno(ENOENT, folder + "/file.txt/missing.txt"), ERROR_PATH_NOT_FOUND);
    // A bare name, or a name directly under the root, has a parent that exists, so ENOENT stays a
    // missing file.
    EXPECT_EQ(fileErrorFromErrno(ENOENT, "bare-name-in-current-folder"), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(fileErrorFromErrno(ENOENT, "/no-such-root-entry"), ERROR_FILE_NOT_FOUND);
    // Other errno values ignore the path: EACCES stays access denied even though gone is missing.
    EXPECT_EQ(fileErrorFromErrno(EACCES, folder + "/gone/missing.txt"), ERROR_ACCESS_DENIED);
}

} // namespace
} // namespace ormid::platform::system
