#include "platform/qt/Display.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace {

using ormid::platform::qt::displayAvailable;
using ormid::platform::qt::displayReachable;

TEST(Display, EachWindowSystemNeedsItsOwnDisplay)
{
    struct Case {
        const char* platforms;
        const char* display;
        const char* wayland;
        bool reachable;
    };
    const Case cases[] = {
        {"", "", "", false},
        {"", ":0", "", true},
        {"", "", "wayland-0", true},
        {"xcb", "", "", false},
        {"xcb", "", "wayland-0", false},
        {"xcb", ":1", "", true},
        {"wayland", "", "", false},
        {"wayland-egl", ":0", "", false},
        {"wayland", "", "wayland-0", true},
        {"wayland;xcb", ":0", "", true},
        {"wayland;xcb", "", "", false},
        {"offscreen", "", "", true},
        {"offscreen:configfile=/tmp/screens.json", "", "", true},
        {"xcb:nograb", "", "", false},
        {"vnc", "", "", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(displayReachable(c.platforms, c.display, c.wayland), c.reachable)
            << '"' << c.platforms << "\" DISPLAY=\"" << c.display << "\" WAYLAND_DISPLAY=\"" << c.wayland << '"';
}

TEST(Display, TheProgramsPlatformArgumentComesBeforeTheEnvironment)
{
    ormid::testing::ScopedEnvironment environment;
    environment.unset("DISPLAY");
    environment.unset("WAYLAND_DISPLAY");
    environment.set("QT_QPA_PLATFORM", "offscreen");
    char program[] = "vexa";
    char option[] = "-platform";
    char x11[] = "xcb";
    char* withPlatform[] = {program, option, x11, nullptr};
    char* alone[] = {program, nullptr};
    EXPECT_TRUE(displayAvailable(1, alone));
    EXPECT_FALSE(displayAvailable(3, withPlatform));
    environment.unset("QT_QPA_PLATFORM");
    EXPECT_FALSE(displayAvailable(1, alone));
    environment.set("DISPLAY", ":5");
    EXPECT_TRUE(displayAvailable(1, alone));
}

} // namespace
