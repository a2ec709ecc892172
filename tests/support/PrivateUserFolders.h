#pragma once

// The user's folders of a test program: configuration, data and cache folders of its own in a
// temporary folder, removed when the program ends, so that no test reads or writes the real ones
// (the settings store, the profile folder). Tests that need other places set them themselves.

#include "support/TestSupport.h"

#include <cstdlib>

namespace ormid::testing {

class PrivateUserFolders {
public:
    PrivateUserFolders()
    {
        ::setenv("XDG_CONFIG_HOME", (_folder.path() / "config").c_str(), 1);
        ::setenv("XDG_DATA_HOME", (_folder.path() / "data").c_str(), 1);
        ::setenv("XDG_CACHE_HOME", (_folder.path() / "cache").c_str(), 1);
    }

private:
    TemporaryFolder _folder;
};

} // namespace ormid::testing
