// Windows larger than the screen under a real window manager: one the user may resize is made to
// fit the work area, frame included, when it is shown; one of fixed size is left as it is.

#include "platform/qt/WindowPlacement.h"

#include "support/qt/DesktopChecks.h"
#include "support/qt/QtTestSupport.h"

#include <gtest/gtest.h>

#include <QDialog>
#include <QScreen>

namespace {

namespace qt = ormid::platform::qt;
using ormid::testing::ManagedWindow;
using ormid::testing::X11Session;

TEST(ScreenFitOnDesktopTest, ResizableWindowsLargerThanTheScreenAreMadeToFitFixedOnesAreNot)
{
    X11Session x;
    // A main window the user may resize: its frame stands for that of the resizable dialogs until
    // they are framed.
    QWidget main;
    main.resize(300, 200);
    qt::markAsMainWindow(main);
    main.show();
    ASSERT_TRUE(x.settled(main));
    const QSize larger = main.screen()->availableGeometry().size() + QSize(120, 80);

    const struct {
        const char* what;
        QSize size;
        bool fixed;
    } cases[] = {
        {"resizable, wider and taller", larger, false},
        {"resizable, taller only", QSize(200, larger.height()), false},
        {"resizable, fitting", QSize(200, 150), false},
        {"fixed, wider and taller", larger, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QDialog dialog(&main);
        ormid::testing::sizeWindow(dialog, c.size, c.fixed);
        qt::fitToScreenWhenShown(dialog);
        dialog.show();
        if (c.fixed) {
            const std::optional<ManagedWindow> shown = x.settled(dialog);
            ASSERT_TRUE(shown);
            EXPECT_EQ(shown->client.size(), ormid::testing::devicePixels(dialog, c.size)) << "left as it is";
        } else {
            EXPECT_TRUE(ormid::testing::fittedToWorkArea(x, dialog, c.size));
        }
    }
}

} // namespace
