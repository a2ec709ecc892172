#pragma once

// How the program's windows scale with the display: one process-wide record of the DPI awareness,
// the desktop DPI and the resulting scale in percent, filled once by the first scaling object and
// never changed afterwards.
//
// Qt already scales every window by the display's device-pixel ratio, so the record holds the
// logical DPI that Qt reports (96 on a standard display, whatever the screen's pixel density): the
// scale left for the program to apply is the one Qt has not applied, and nothing is scaled twice.
//
// Two kinds of answer, and each function below says which it gives:
// - layout: device-independent pixels, the units of widget geometry, fonts and pen widths. The
//   record, getDpiScale and scaleForDpi give these; a 200 % screen still reads 96 DPI and 100 %.
// - pixels: the device pixels a widget is drawn in, what an image or an offscreen cache needs to be
//   sharp. devicePixelRatioOf, getWindowDpi, pixelScale and displayFigures give these; a 200 %
//   screen reads a ratio of 2, 192 DPI and 200 %.
// UI thread only.

#include "foundation/system/OSVersion.h"

#include <QSize>
#include <QtGlobal>

#include <cstdint>
#include <functional>
#include <optional>

class QScreen;
class QWidget;

namespace kem::windows::ui {

struct DpiInfo {
    // 0 not DPI-aware, 1 system-aware, 2 per-monitor (as the platform reports it).
    std::int32_t awareness = 0;
    std::int32_t dpiX = 0;
    std::int32_t dpiY = 0;
    std::int32_t systemScaleX = 0; // percent
    std::int32_t systemScaleY = 0;
    std::int32_t currentScaleX = 0; // percent; the system scale after initialisation
    std::int32_t currentScaleY = 0;
};

// a * b / c computed in 64 bits and rounded to the nearest integer, halves away from zero; -1 when
// c is 0 or the result does not fit in 32 bits.
std::int32_t MulDiv(std::int32_t a, std::int32_t b, std::int32_t c);

// The scaling object: constructing it fills the process's record on the first construction and
// does nothing afterwards. UI thread only.
struct initDpiScaling {
    initDpiScaling();
};

// The process's record (layout); null until the first scaling object was constructed.
const DpiInfo* dpiInfo();

// Layout: the scale in percent (x, y) to apply to lengths: (100, 100) when the process is not
// DPI-aware, the current scale when it is system-aware, the system scale otherwise. The
// process-wide form fills the record first when no scaling object did.
void getDpiScale(int& scaleX, int& scaleY);
void getDpiScale(const DpiInfo& info, int& scaleX, int& scaleY);

// Layout: value x scale / 100 with the horizontal scale: the current one when system-aware, the
// system one otherwise (also when not aware).
float scaleForDpi(float value);
float scaleForDpi(const DpiInfo& info, float value);

// Pixels: how many device pixels a device-independent pixel of the widget covers, from the screen
// its window is on (or will open on); the primary screen's without a widget; 1 without a screen.
qreal devicePixelRatioOf(const QWidget* widget = nullptr);

// Pixels: the DPI of the device pixels the widget is drawn in, the logical DPI of its screen times
// its device pixel ratio, truncated (192 x 192 on a 200 % screen); the primary screen's without a
// widget, 96 x 96 without a screen. What images and offscreen caches are chosen by; lay out with
// getDpiScale.
void getWindowDpi(const QWidget* widget, int& dpiX, int& dpiY);

// Pixels: the scale in percent that images are drawn for on a screen: the layout scale times the
// device pixel ratio, rounded (100 % layout on a 150 % screen: 150). A ratio that is not a positive
// number counts as 1.
int pixelScale(int layoutScale, qreal devicePixelRatio);

// Pixels: what the system-information report tells of a screen.
struct DisplayFigures {
    // The screen's own width and height in device pixels: 1366 x 768 for such a screen at any scale.
    int width = 0;
    int height = 0;
    // The scale in effect, in percent: the layout scale times the device pixel ratio the screen is
    // drawn with (150 on a standard display that Qt scales by 1.5).
    int scaleX = 100;
    int scaleY = 100;
};

// Pixels: the figures of a screen from what its platform reports: the size of its geometry in the
// platform's own units (device pixels where Qt does the scaling, device-independent units where
// the platform does) and the platform's own pixel ratio; the device pixel ratio the screen is drawn
// with (Qt's and the platform's together); and the layout scale (getDpiScale). A ratio that is not
// a positive number counts as 1.
DisplayFigures displayFigures(QSize platformSize, qreal platformRatio, qreal devicePixelRatio, int layoutScaleX,
                              int layoutScaleY);

// Pixels: the figures of a screen (null: the primary screen; without a screen, no size and the
// layout scale). Its size comes from the platform: the geometry Qt reports is in device-independent
// pixels, rounded, so 1366 pixels at 150 % read 911, and 911 x 1.5 gives 1367.
DisplayFigures displayFigures(const QScreen* screen = nullptr);

// Layout: a pixel centre on the grid of device-independent pixels, where one-pixel lines are sharp
// (at any device pixel ratio that is a whole number): floor(v) + 0.5 for v >= 0. Below 0 the
// doubled value is truncated toward zero before the centre is taken (-3.2 gives -2.5, -3.7 gives
// -3.5, -0.2 gives 0.5), still always a centre.
float snapToPixelCenter(float value);
// Layout: the nearest whole device-independent pixel, halves going upward (-3.5 gives -3).
float snapToPixel(float value);

// --- The steps of the initialisation, over given inputs ---

// The awareness of a process on the system the record describes (nothing: the version could not be
// read, so not aware). A system that is not Windows counts as system-aware: its windows are scaled
// for the display by Qt, and the program scales by the logical DPI that is left. On Windows:
// version 6 and later is system-aware; when the major version is 8 or more and the minor version 1
// or more, the platform's answer for the process (when it gives one) replaces that.
std::int32_t dpiAwarenessFor(const std::optional<kem::windows::system::OSVersionRecord>& record,
                             const std::function<std::optional<std::int32_t>()>& processAwareness);

// Fills the DPI fields of the record from the desktop DPI (truncated toward zero; 96 when it is not
// a positive number) and sets the current scale from the system scale when it is still 0.
void setDesktopDpi(DpiInfo& info, double dpiX, double dpiY);

} // namespace kem::windows::ui
