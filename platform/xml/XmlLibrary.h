#pragma once

// The XML library's lifetime. The library must be initialised before any of its parsers or
// documents exists and terminated only after the last one is gone; this module alone does both.
// Whoever reads or writes XML holds an XmlLibraryUse for as long as it does: the first use
// initialises the library, with the locale "en_US" the programs start it with, and the last use to
// go terminates it. Nested and concurrent uses are counted, so a reader never depends on someone
// else having initialised the library, and a program that holds a use for its whole run keeps the
// library up between its readers. Uses may be taken and dropped on any thread.

#include <stdexcept>

namespace ormid::platform::xml {

// The library could not be initialised; what() holds its reason.
class XmlLibraryError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class XmlLibraryUse {
public:
    // Initialises the library unless it is up already. Throws XmlLibraryError when it cannot be.
    XmlLibraryUse();
    // Terminates the library when this is the last use.
    ~XmlLibraryUse();
    XmlLibraryUse(const XmlLibraryUse&) = delete;
    XmlLibraryUse& operator=(const XmlLibraryUse&) = delete;
};

} // namespace ormid::platform::xml
