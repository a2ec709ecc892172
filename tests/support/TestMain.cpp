// The entry point of every test executable: a fixed time zone, headless Qt, user folders of its own
// (never the real ones), GoogleTest.

#include "support/DesktopIsolation.h"
#include "support/PrivateUserFolders.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

int main(int argc, char** argv)
{
    ormid::testing::isolateFromTheDesktop();
    setenv("TZ", "UTC", 1);
    tzset();
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    const ormid::testing::PrivateUserFolders userFolders;
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
