// The figures of screens that Qt scales (and of one the platform scales), as the offscreen platform
// lays them out from the suite's screen file: each screen keeps its own pixels, whatever the scale.

#include "foundation/ui/DpiScaling.h"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QScreen>

namespace {

TEST(DisplayFiguresOnScreensTest, EveryScreenReportsItsOwnPixelsAndItsScale)
{
    const struct {
        const char* name;
        int width, height, scale;
    } cases[] = {
        {"1 laptop at 150 %", 1366, 768, 150},
        {"2 laptop unscaled", 1366, 768, 100},
        {"3 full HD at 125 %", 1920, 1080, 125},
        {"4 QHD at 200 %", 2560, 1440, 200},
        {"5 QHD scaled by the platform", 2560, 1440, 200},
    };
    const QList<QScreen*> screens = QGuiApplication::screens();
    ASSERT_EQ(screens.size(), static_cast<qsizetype>(std::size(cases)));
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const auto& c = cases[i];
        SCOPED_TRACE(c.name);
        const QScreen* screen = screens[static_cast<qsizetype>(i)];
        ASSERT_EQ(screen->name().toStdString(), c.name);
        const kem::windows::ui::DisplayFigures figures = kem::windows::ui::displayFigures(screen);
        EXPECT_EQ(figures.width, c.width);
        EXPECT_EQ(figures.height, c.height);
        EXPECT_EQ(figures.scaleX, c.scale);
        EXPECT_EQ(figures.scaleY, c.scale);
    }
}

TEST(DisplayFiguresOnScreensTest, WithoutAScreenThePrimaryOneIsReported)
{
    // 1366 pixels at 150 % are 911 device-independent ones, which times 1.5 would give 1367.
    const QScreen* primary = QGuiApplication::primaryScreen();
    ASSERT_EQ(primary->size(), QSize(911, 512));
    const kem::windows::ui::DisplayFigures figures = kem::windows::ui::displayFigures();
    EXPECT_EQ(figures.width, 1366);
    EXPECT_EQ(figures.height, 768);
    EXPECT_EQ(figures.scaleX, 150);
    EXPECT_EQ(figures.scaleY, 150);
}

} // namespace
