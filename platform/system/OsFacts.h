#pragma once

// Facts about the running operating system: the kernel's release and machine (uname) and the
// distribution's description (/etc/os-release, else /usr/lib/os-release).

#include <optional>
#include <string>
#include <string_view>

namespace ormid::platform::system {

// The fields of an os-release description that the system shows; empty when absent.
struct OsRelease {
    std::wstring name;       // NAME
    std::wstring versionId;  // VERSION_ID
    std::wstring prettyName; // PRETTY_NAME
    std::wstring id;         // ID
};

// Parses os-release text: one KEY=value assignment a line in shell syntax (values in double or
// single quotes, backslash escapes), "#" comments and blank lines ignored, the last assignment of
// a key winning.
OsRelease parseOsRelease(std::wstring_view text);

// The leading numbers of a kernel release text ("6.1.0-18-amd64" is 6, 1, 0); missing ones are 0.
struct KernelVersion {
    unsigned major = 0;
    unsigned minor = 0;
    unsigned patch = 0;
};
KernelVersion parseKernelRelease(std::wstring_view release);

struct OsFacts {
    std::wstring systemName;    // uname sysname, "Linux"
    std::wstring kernelRelease; // uname release
    std::wstring machine;       // uname machine, "x86_64", "aarch64", ...
    OsRelease release;          // empty fields when no description exists
};

// The facts of the running system; nothing when uname fails.
std::optional<OsFacts> readOsFacts();

} // namespace ormid::platform::system
