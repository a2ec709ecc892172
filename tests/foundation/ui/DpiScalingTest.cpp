#include "foundation/ui/DpiScaling.h"

#include <gtest/gtest.h>

#include <climits>

namespace {

using kem::windows::system::kPlatformNonWindows;
using kem::windows::system::OSVersionRecord;
using kem::windows::system::VER_PLATFORM_WIN32_NT;
using kem::windows::ui::DpiInfo;
using kem::windows::ui::MulDiv;

struct MulDivCase {
    int a, b, c, expected;
};

TEST(MulDivTest, RoundsHalvesAwayFromZeroAndReportsOverflow)
{
    const MulDivCase cases[] = {
        {96, 100, 96, 100},  {1, 1, 2, 1},   // a half goes up
        {3, 1, 2, 2},        {-1, 1, 2, -1}, // and away from zero when negative
        {-3, 1, 2, -2},      {1, -3, 2, -2},
        {3, 1, -2, -2},      {-3, 1, -2, 2},
        {10, 1, 3, 3}, // below the half goes down
        {11, 1, 3, 4},       {-10, 1, 3, -3},
        {22, 125, 100, 28},                            // 27.5
        {22, 115, 100, 25},                            // 25.3
        {0, 7, 5, 0},        {INT_MAX, 2, 2, INT_MAX}, // the product may exceed 32 bits
        {INT_MAX, 2, 1, -1},                           // the result may not
        {INT_MIN, 1, 1, -1}, {7, 3, 0, -1},            // nor may the divisor be zero
    };
    for (const auto& c : cases)
        EXPECT_EQ(MulDiv(c.a, c.b, c.c), c.expected) << c.a << " * " << c.b << " / " << c.c;
}

struct DpiCase {
    double dpiX, dpiY;
    int dpi, scale;
};

TEST(DpiScalingTest, ScaleFollowsTheDesktopDpi)
{
    const DpiCase cases[] = {
        {96, 96, 96, 100},        {120, 120, 120, 125}, {144, 144, 144, 150}, {110, 110, 110, 115}, // 114.58 rounds up
        {119.9, 119.9, 119, 124}, // the DPI is truncated before scaling
        {0, 0, 96, 100},          // no usable DPI: the standard one
        {-5, -5, 96, 100},
    };
    for (const auto& c : cases) {
        DpiInfo info;
        info.awareness = 1;
        kem::windows::ui::setDesktopDpi(info, c.dpiX, c.dpiY);
        EXPECT_EQ(info.dpiX, c.dpi) << c.dpiX;
        EXPECT_EQ(info.dpiY, c.dpi) << c.dpiY;
        EXPECT_EQ(info.systemScaleX, c.scale) << c.dpiX;
        EXPECT_EQ(info.systemScaleY, c.scale) << c.dpiY;
        EXPECT_EQ(info.currentScaleX, c.scale) << c.dpiX;
        EXPECT_EQ(info.currentScaleY, c.scale) << c.dpiY;
        int x = 0, y = 0;
        kem::windows::ui::getDpiScale(info, x, y);
        EXPECT_EQ(x, c.scale);
        EXPECT_EQ(y, c.scale);
    }
}

TEST(DpiScalingTest, AxesScaleSeparatelyAndAKeptCurrentScaleStays)
{
    DpiInfo info;
    kem::windows::ui::setDesktopDpi(info, 144, 120);
    EXPECT_EQ(info.systemScaleX, 150);
    EXPECT_EQ(info.systemScaleY, 125);
    EXPECT_EQ(info.currentScaleY, 125);

    DpiInfo kept;
    kept.currentScaleX = 175;
    kept.currentScaleY = 175;
    kem::windows::ui::setDesktopDpi(kept, 96, 96);
    EXPECT_EQ(kept.systemScaleX, 100);
    EXPECT_EQ(kept.currentScaleX, 175);
    EXPECT_EQ(kept.currentScaleY, 175);
}

TEST(DpiScalingTest, AwarenessChoosesTheScale)
{
    DpiInfo info;
    info.systemScaleX = 150;
    info.systemScaleY = 125;
    info.currentScaleX = 200;
    info.currentScaleY = 175;
    const struct {
        int awareness, x, y;
        float scaled10;
    } cases[] = {
        {0, 100, 100, 15.0f}, // not aware: lengths unscaled, drawing still at the system scale
        {1, 200, 175, 20.0f}, // system-aware: the current scale
        {2, 150, 125, 15.0f}, // per-monitor: the system scale
    };
    for (const auto& c : cases) {
        info.awareness = c.awareness;
        int x = 0, y = 0;
        kem::windows::ui::getDpiScale(info, x, y);
        EXPECT_EQ(x, c.x) << c.awareness;
        EXPECT_EQ(y, c.y) << c.awareness;
        EXPECT_FLOAT_EQ(kem::windows::ui::scaleForDpi(info, 10.0f), c.scaled10) << c.awareness;
    }
}

TEST(DpiScalingTest, AwarenessOfTheSystem)
{
    int queries = 0;
    const auto perMonitor = [&queries]() -> std::optional<std::int32_t> {
        ++queries;
        return 2;
    };
    const auto noAnswer = []() -> std::optional<std::int32_t> { return std::nullopt; };
    const auto windows = [](std::uint32_t major, std::uint32_t minor) {
        OSVersionRecord record;
        record.platformId = VER_PLATFORM_WIN32_NT;
        record.majorVersion = major;
        record.minorVersion = minor;
        return record;
    };

    EXPECT_EQ(kem::windows::ui::dpiAwarenessFor(std::nullopt, perMonitor), 0);
    EXPECT_EQ(kem::windows::ui::dpiAwarenessFor(windows(5, 1), perMonitor), 0);
    EXPECT_EQ(kem::windows::ui::dpiAwarenessFor(windows(6, 1), perMonitor), 1);
    EXPECT_EQ(kem::windows::ui::dpiAwarenessFor(windows(10, 0), perMonitor), 1); // minor 0: no query
    EXPECT_EQ(queries, 0);
    EXPECT_EQ(kem::windows::ui::dpiAwarenessFor(windows(8, 1), perMonitor), 2);
    EXPECT_EQ(kem::windows::ui::dpiAwarenessFor(windows(10, 1), perMonitor), 2);
    EXPECT_EQ(queries, 2);
    EXPECT_EQ(kem::windows::ui::dpiAwarenessFor(windows(8, 1), noAnswer), 1);

    // This system's record is not a Windows one, whatever its kernel numbers say.
    OSVersionRecord unix;
    unix.platformId = kPlatformNonWindows;
    unix.majorVersion = 5;
    unix.minorVersion = 10;
    EXPECT_EQ(kem::windows::ui::dpiAwarenessFor(unix, perMonitor), 1);
    unix.majorVersion = 8;
    unix.minorVersion = 1;
    EXPECT_EQ(kem::windows::ui::dpiAwarenessFor(unix, perMonitor), 1);
    EXPECT_EQ(queries, 2);
}

TEST(DpiScalingTest, ProcessRecordHoldsTheLogicalDpiOnce)
{
    {
        kem::windows::ui::initDpiScaling scaling;
    }
    const DpiInfo* info = kem::windows::ui::dpiInfo();
    ASSERT_NE(info, nullptr);
    // Qt scales the windows; the program sees the standard logical DPI and scales nothing itself.
    EXPECT_EQ(info->awareness, 1);
    EXPECT_EQ(info->dpiX, 96);
    EXPECT_EQ(info->dpiY, 96);
    EXPECT_EQ(info->currentScaleX, 100);
    int x = 0, y = 0;
    kem::windows::ui::getDpiScale(x, y);
    EXPECT_EQ(x, 100);
    EXPECT_EQ(y, 100);
    EXPECT_FLOAT_EQ(kem::windows::ui::scaleForDpi(10.0f), 10.0f);

    kem::windows::ui::initDpiScaling again;
    EXPECT_EQ(kem::windows::ui::dpiInfo(), info);
}

// What the platform reports of a screen and what the report makes of it. Where Qt scales
// (QT_SCALE_FACTOR, or a desktop DPI above 96), the platform counts device pixels and its ratio is 1;
// where the platform scales, it counts device-independent units at its own ratio.
TEST(DisplayFiguresTest, ScreensKeepTheirOwnPixelsAndReportTheScaleInEffect)
{
    const struct {
        const char* what;
        QSize platformSize;
        qreal platformRatio;
        qreal devicePixelRatio;
        int layoutScale;
        int width, height, scale;
    } cases[] = {
        {"1366 x 768 unscaled", {1366, 768}, 1.0, 1.0, 100, 1366, 768, 100},
        {"1366 x 768 at 125 %", {1366, 768}, 1.0, 1.25, 100, 1366, 768, 125},
        {"1366 x 768 at 150 %", {1366, 768}, 1.0, 1.5, 100, 1366, 768, 150},
        {"1366 x 768 at 200 %", {1366, 768}, 1.0, 2.0, 100, 1366, 768, 200},
        {"1920 x 1080 at 125 %", {1920, 1080}, 1.0, 1.25, 100, 1920, 1080, 125},
        {"1920 x 1080 at 150 %", {1920, 1080}, 1.0, 1.5, 100, 1920, 1080, 150},
        {"2560 x 1440 at 200 %", {2560, 1440}, 1.0, 2.0, 100, 2560, 1440, 200},
        {"the platform scales by 2", {1280, 720}, 2.0, 2.0, 100, 2560, 1440, 200},
        {"the platform scales by 2, Qt by 1.5 more", {1280, 720}, 2.0, 3.0, 100, 2560, 1440, 300},
        {"the platform scales by 1.5", {1600, 1200}, 1.5, 1.5, 100, 2400, 1800, 150},
        {"a 120 DPI desktop that Qt does not scale", {1920, 1080}, 1.0, 1.0, 125, 1920, 1080, 125},
        {"and that Qt scales by 2 as well", {1920, 1080}, 1.0, 2.0, 125, 1920, 1080, 250},
        {"ratios that are no ratios count as 1", {1366, 768}, 0.0, -1.0, 100, 1366, 768, 100},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const kem::windows::ui::DisplayFigures figures = kem::windows::ui::displayFigures(
            c.platformSize, c.platformRatio, c.devicePixelRatio, c.layoutScale, c.layoutScale);
        EXPECT_EQ(figures.width, c.width);
        EXPECT_EQ(figures.height, c.height);
        EXPECT_EQ(figures.scaleX, c.scale);
        EXPECT_EQ(figures.scaleY, c.scale);
    }
    // The axes keep their own layout scale.
    const kem::windows::ui::DisplayFigures figures = kem::windows::ui::displayFigures({800, 600}, 1.0, 1.5, 100, 125);
    EXPECT_EQ(figures.scaleX, 150);
    EXPECT_EQ(figures.scaleY, 188); // 187.5
}

TEST(DpiScalingTest, SnapsToPixels)
{
    const struct {
        float value, center, pixel;
    } cases[] = {
        {3.2f, 3.5f, 3.0f},
        {3.7f, 3.5f, 4.0f},
        {3.5f, 3.5f, 4.0f},
        {3.4f, 3.5f, 3.0f},
        {3.0f, 3.5f, 3.0f},
        {0.0f, 0.5f, 0.0f},
        {0.49f, 0.5f, 0.0f},
        {0.49999997f, 0.5f, 0.0f}, // just below a half: value + 0.5 would round up to 1
        {2.5f, 2.5f, 3.0f},
        // Below 0 a centre is still a centre, taken on the doubled value truncated toward zero.
        {-3.2f, -2.5f, -3.0f},
        {-3.7f, -3.5f, -4.0f}, // a whole pixel, never a half
        {-3.5f, -3.5f, -3.0f}, // halves go upward
        {-0.2f, 0.5f, 0.0f},
    };
    for (const auto& c : cases) {
        EXPECT_FLOAT_EQ(kem::windows::ui::snapToPixelCenter(c.value), c.center) << c.value;
        EXPECT_FLOAT_EQ(kem::windows::ui::snapToPixel(c.value), c.pixel) << c.value;
    }
}

} // namespace
