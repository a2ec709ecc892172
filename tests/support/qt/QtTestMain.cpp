// The entry point of the widget test executables: a fixed time zone, an offscreen QApplication
// (on the screens the suite's screen file lays out, when it names one), user folders of its own
// (never the real ones), then GoogleTest.

#include "support/DesktopIsolation.h"
#include "support/PrivateUserFolders.h"

#include <gtest/gtest.h>

#include <QApplication>

#include <clocale>
#include <cstdlib>
#include <ctime>

int main(int argc, char** argv)
{
    ormid::testing::isolateFromTheDesktop();
    setenv("TZ", "UTC", 1);
    tzset();
#ifdef ORMID_TEST_SCREENS
    setenv("QT_QPA_PLATFORM", "offscreen:configfile=" ORMID_TEST_SCREENS, 1);
#else
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
#endif
    const ormid::testing::PrivateUserFolders userFolders;
    ::testing::InitGoogleTest(&argc, argv);
    QApplication application(argc, argv);
    return RUN_ALL_TESTS();
}
