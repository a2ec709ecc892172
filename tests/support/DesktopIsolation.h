#pragma once

// What a test program would otherwise take from the desktop it runs on, fixed for the whole suite:
// - the fonts: a font configuration of the suite's own (fonts/fonts.conf), DejaVu only, so that
//   windows sized from the font's metrics have the same size whatever fonts the machine has;
// - no session bus: a desktop machine starts one for any X11 connection (the bus library's
//   autolaunch) and the accessibility bridge talks over it; the tests keep off the user's bus and
//   start none of their own;
// - no desktop's Qt platform theme, style, scale or font settings.
// Programs the tests start inherit all of it. Call it first in main, before anything reads them.

#include <cstdlib>
#include <initializer_list>

namespace ormid::testing {

inline void isolateFromTheDesktop()
{
    ::setenv("FONTCONFIG_FILE", ORMID_TEST_DATA_DIR "/support/fonts/fonts.conf", 1);
    ::setenv("DBUS_SESSION_BUS_ADDRESS", "disabled:", 1);
    ::setenv("NO_AT_BRIDGE", "1", 1);
    for (const char* name :
         {"QT_QPA_PLATFORMTHEME", "QT_STYLE_OVERRIDE", "QT_FONT_DPI", "QT_SCALE_FACTOR", "QT_SCREEN_SCALE_FACTORS",
          "QT_AUTO_SCREEN_SCALE_FACTOR", "QT_ENABLE_HIGHDPI_SCALING", "QT_SCALE_FACTOR_ROUNDING_POLICY",
          "QT_USE_PHYSICAL_DPI", "QT_LINUX_ACCESSIBILITY_ALWAYS_ON", "QT_ACCESSIBILITY", "XDG_CURRENT_DESKTOP",
          "XDG_SESSION_DESKTOP", "DESKTOP_SESSION", "KDE_FULL_SESSION", "GNOME_DESKTOP_SESSION_ID"})
        ::unsetenv(name);
}

} // namespace ormid::testing
