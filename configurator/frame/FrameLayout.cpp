/*
 * Computes the main frame's fixed client size and bar heights from measured metrics, using plain
 * arithmetic with no widgets.
 */
#include "configurator/frame/FrameLayout.h"

#include "foundation/ui/DpiScaling.h"

namespace ormid::frame_layout {

namespace {

constexpr int kFallbackImageHeight = 24;
constexpr int kToolbarPadding = 8;
constexpr int kStatusBarHeight = 22;

} // namespace

// Any height of 0 or below falls back to 24. So -1 gives 32, and an image of 32 gives 40.
int toolbarHeight(int imageHeight) { return (imageHeight > 0 ? imageHeight : kFallbackImageHeight) + kToolbarPadding; }

int statusBarHeight(bool dpiAware, int scalePercent)
{
    // At 150 percent the height becomes 22 × 150 / 100 = 33.
    return dpiAware ? kem::windows::ui::MulDiv(kStatusBarHeight, scalePercent, 100) : kStatusBarHeight;
}

int leftPaneWidth(const FrameMetrics& metrics) { return metrics.deviceListWidth + metrics.scrollBarWidth; }

QSize clientSize(const FrameMetrics& m)
{
    // For example, a border of 1, a bar of 4, a 200 + 17 left pane and a 400-wide form give 4 + 4
    // + 217 + 400 = 625.
    const int width = 4 * m.border.width() + m.splitterBar.width() + leftPaneWidth(m) + m.propertyForm.width();
    const int height = 4 * m.border.height() + toolbarHeight(m.toolbarImageHeight) + m.statusBarHeight +
                       m.splitterBar.height() + m.propertyForm.height() + m.defaultForm.height();
    return QSize(width, height);
}

} // namespace ormid::frame_layout
