#pragma once

// The main frame's fixed size: the client area holds the toolbar, the status bar and the panes,
// whose sizes come from the device list and the two forms of the right column:
//   width  = 4 x border + splitter bar + device list + scroll bar + form 310
//   height = 4 x border + toolbar + status bar + splitter bar + form 310 + form 311
// The toolbar is its image's height + 8 (24 + 8 without an image); the status bar 22 pixels
// scaled by the display.
//
// Pure functions.

#include <QSize>

namespace ormid::frame_layout {

struct FrameMetrics {
    QSize border{1, 1};
    int toolbarImageHeight = -1; // -1: no image could be loaded
    int statusBarHeight = 22;
    QSize splitterBar{4, 4}; // the bar's width (left/right) and height (top/bottom)
    int deviceListWidth = 0;
    int scrollBarWidth = 0;
    QSize propertyForm; // 310
    QSize defaultForm;  // 311
};

int toolbarHeight(int imageHeight);
// 22 scaled by the display: unchanged when not DPI aware, else x scale / 100.
int statusBarHeight(bool dpiAware, int scalePercent);
QSize clientSize(const FrameMetrics& metrics);
// The width of the left pane: the device list and its scroll bar.
int leftPaneWidth(const FrameMetrics& metrics);

} // namespace ormid::frame_layout
