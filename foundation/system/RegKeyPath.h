#pragma once

// A registry key path split into the path of its parent and its last name, separated by "\".
// Paths compare as the registry compares names: element by element, without regard to case.

#include <string>
#include <string_view>

namespace kem::windows::system {

class RegKeyPath {
public:
    RegKeyPath() = default;
    // From a full path: white space around it and backslashes at its end are dropped, then it is
    // split at its last backslash (no backslash: all of it is the name).
    explicit RegKeyPath(std::wstring_view fullPath);
    // Throws std::invalid_argument when the name holds the separator.
    RegKeyPath(std::wstring parent, std::wstring name);

    // parent\name, or whichever of them is not empty.
    std::wstring fullPath() const;
    bool empty() const { return parent.empty() && name.empty(); }

    // The same key (names compared without case).
    bool sameAs(const RegKeyPath& other) const;
    // True when `other` lies below this path: its parent is this path or below it, whole names
    // compared without case ("Software\Orm" is not a prefix of "Software\Ormid\X"). The empty path
    // is a prefix of every path.
    bool isPrefixOf(const RegKeyPath& other) const;
    // The part of `descendant` below `root`, without leading backslashes; empty when `root` is
    // empty, when `descendant` is not below it, or when both are the same.
    static std::wstring relativePath(const RegKeyPath& root, const RegKeyPath& descendant);

    std::wstring parent;
    std::wstring name;
};

} // namespace kem::windows::system
