#pragma once

// File-system paths. The system composes paths with "\" separators; here the separator is "/", and
// every "\" a caller gives is taken as a separator. Wide paths become native (UTF-8) paths for the
// C library.

#include <string>
#include <string_view>

namespace ormid::platform::system {

// `folder` and `name` joined by one "/": separators at the end of the folder and at the start of
// the name are not doubled, and "\" becomes "/". An empty folder gives the name alone, an empty
// name the folder followed by "/".
std::wstring joinPath(std::wstring_view folder, std::wstring_view name);

// The path with every "\" replaced by "/".
std::wstring toSlashes(std::wstring_view path);

// The native form of a path: "/" separators, UTF-8.
std::string toNativePath(std::wstring_view path);

} // namespace ormid::platform::system
