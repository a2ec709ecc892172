#pragma once

// What the fuzz targets share: a check that ends the run when an invariant fails (the fuzzer then
// keeps the input as a crash), the input as text, and a scratch file for the readers that take a
// path. Each target defines LLVMFuzzerTestOneInput; the fuzzer or the replay program
// (ReplayMain.cpp) calls it, on one thread.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>

#define FUZZ_CHECK(condition)                                                                                          \
    do {                                                                                                               \
        if (!(condition)) {                                                                                            \
            std::fprintf(stderr, "%s:%d: check failed: %s\n", __FILE__, __LINE__, #condition);                         \
            std::abort();                                                                                              \
        }                                                                                                              \
    } while (false)

namespace ormid::fuzzing {

inline std::string_view text(const std::uint8_t* data, std::size_t size)
{
    return std::string_view(reinterpret_cast<const char*>(data), size);
}

// A file of this process's own in a folder of its own below the temporary folder, named `name`;
// the folder goes when the process ends normally.
const std::filesystem::path& scratchFile(const char* name);

// Replaces the scratch file's content with the input.
void writeScratch(const std::filesystem::path& file, const std::uint8_t* data, std::size_t size);

// A file of the source tree (data files the readers need beside the input).
std::filesystem::path sourceFile(const char* relativePath);

} // namespace ormid::fuzzing
