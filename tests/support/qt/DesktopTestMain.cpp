// The entry point of the test programs that need a window manager: the desktop's settings kept out
// (DesktopIsolation.h), a fixed time zone, user folders of the program's own, a virtual desktop of
// its own (an X server with a window manager, see VirtualDesktop.h) whose screen size, scale and
// window manager ORMID_TEST_DESKTOP gives as "<width>x<height>@<scale>-<manager>" (1366x768@1-openbox
// when unset; openbox when no manager is named), a QApplication on it, then GoogleTest. Listing the
// tests starts nothing.

#include "support/DesktopIsolation.h"
#include "support/PrivateUserFolders.h"
#include "support/qt/VirtualDesktop.h"

#include <gtest/gtest.h>

#include <QApplication>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

namespace {

struct DesktopChoice {
    QSize size{1366, 768};
    std::string scale = "1";
    ormid::testing::WindowManager manager = ormid::testing::WindowManager::Openbox;
};

std::optional<DesktopChoice> desktopChoice()
{
    DesktopChoice choice;
    const char* text = std::getenv("ORMID_TEST_DESKTOP");
    if (!text || !*text)
        return choice;
    int width = 0, height = 0;
    char scale[16] = {};
    char manager[16] = {};
    const int read = std::sscanf(text, "%dx%d@%15[0-9.]-%15s", &width, &height, scale, manager);
    if (read < 3 || width <= 0 || height <= 0)
        return std::nullopt;
    if (read == 4) {
        const std::optional<ormid::testing::WindowManager> named = ormid::testing::windowManagerNamed(manager);
        if (!named)
            return std::nullopt;
        choice.manager = *named;
    }
    choice.size = QSize(width, height);
    choice.scale = scale;
    return choice;
}

bool listingOnly(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i)
        if (std::string(argv[i]).rfind("--gtest_list_tests", 0) == 0)
            return true;
    return false;
}

} // namespace

int main(int argc, char** argv)
{
    ormid::testing::isolateFromTheDesktop();
    setenv("TZ", "UTC", 1);
    tzset();
    const ormid::testing::PrivateUserFolders userFolders;
    // Asked before GoogleTest takes its own options out of the command line.
    const bool listing = listingOnly(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    if (listing)
        return RUN_ALL_TESTS();
    const std::optional<DesktopChoice> choice = desktopChoice();
    if (!choice) {
        std::fprintf(stderr, "ORMID_TEST_DESKTOP is not <width>x<height>@<scale>-<openbox|xfwm4>: %s\n",
                     std::getenv("ORMID_TEST_DESKTOP"));
        return 2;
    }
    const ormid::testing::VirtualDesktop desktop(choice->size, choice->manager);
    setenv("DISPLAY", desktop.display().c_str(), 1);
    unsetenv("WAYLAND_DISPLAY");
    setenv("QT_QPA_PLATFORM", "xcb", 1);
    setenv("QT_SCALE_FACTOR", choice->scale.c_str(), 1);
    QApplication application(argc, argv);
    return RUN_ALL_TESTS();
}
