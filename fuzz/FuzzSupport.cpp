/*
 * Gives the fuzz targets one scratch folder per process below the temporary folder, made on the
 * first request and removed at normal exit, and caches named files in it so each name keeps one
 * path; inputs are written into those files, and source-tree data files are found by path.
 */
#include "FuzzSupport.h"

#include <fstream>
#include <map>
#include <system_error>
#include <unistd.h>

namespace ormid::fuzzing {

namespace {

// The folder of this process's scratch files, made on first use and removed at exit.
const std::filesystem::path& scratchFolder()
{
    static const std::filesystem::path folder = [] {
        std::string pattern = (std::filesystem::temp_directory_path() / "ormid-fuzz-XXXXXX").string();
        // mkdtemp replaces the trailing XXXXXX in place, so afterwards pattern names the folder it
        // made; a failure aborts the run.
        if (!::mkdtemp(pattern.data())) {
            std::perror("mkdtemp");
            std::abort();
        }
        std::atexit([] {
            std::error_code ignored;
            std::filesystem::remove_all(scratchFolder(), ignored);
        });
        return std::filesystem::path(pattern);
    }();
    return folder;
}

} // namespace

const std::filesystem::path& scratchFile(const char* name)
{
    static std::map<std::string, std::filesystem::path> files;
    // The path is built only the first time a name is seen, and map nodes do not move, so the
    // returned reference stays valid for later calls.
    auto [it, added] = files.try_emplace(name);
    if (added)
        it->second = scratchFolder() / name;
    return it->second;
}

void writeScratch(const std::filesystem::path& file, const std::uint8_t* data, std::size_t size)
{
    std::ofstream stream(file, std::ios::binary | std::ios::trunc);
    stream.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    // A short or failed write ends the run as a failed check.
    FUZZ_CHECK(stream.good());
}

std::filesystem::path sourceFile(const char* relativePath)
{
    return std::filesystem::path(ORMID_SOURCE_DIR) / relativePath;
}

} // namespace ormid::fuzzing
