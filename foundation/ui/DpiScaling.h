#pragma once

// How the program's windows scale with the display: one process-wide record of the DPI awareness,
// the desktop DPI and the resulting scale in percent, filled once by the first scaling object and
// never changed afterwards.
//
// Qt already scales every window by the display's device-pixel ratio, so the record holds the
// logical DPI that Qt reports (96 on a standard display, whatever the screen's pixel density): the
// scale left for the program to apply is the one Qt has not applied, and nothing is scaled twice.

#include "foundation/system/OSVersion.h"

#include <cstdint>
#include <functional>
#include <optional>

namespace kem::windows::ui {

struct DpiInfo {
    // 0 not DPI-aware, 1 system-aware, 2 per-monitor (as the platform reports it).
    std::int32_t awareness = 0;
    std::int32_t dpiX = 0;
    std::int32_t dpiY = 0;
    std::int32_t systemScaleX = 0;  // percent
    std::int32_t systemScaleY = 0;
    std::int32_t currentScaleX = 0;  // percent; the system scale after initialisation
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

// The process's record; null until the first scaling object was constructed.
const DpiInfo* dpiInfo();

// The scale in percent (x, y) to apply to lengths: (100, 100) when the process is not DPI-aware,
// the current scale when it is system-aware, the system scale otherwise. The process-wide form
// fills the record first when no scaling object did.
void getDpiScale(int& scaleX, int& scaleY);
void getDpiScale(const DpiInfo& info, int& scaleX, int& scaleY);

// value x scale / 100 with the horizontal scale: the current one when system-aware, the system one
// otherwise (also when not aware).
float scaleForDpi(float value);
float scaleForDpi(const DpiInfo& info, float value);

// A pixel centre, where one-pixel lines are sharp: floor(v) + 0.5 for v >= 0. Below 0 the doubled
// value is truncated toward zero before the centre is taken (-3.2 gives -2.5, -3.7 gives -3.5,
// -0.2 gives 0.5), still always a centre.
float snapToPixelCenter(float value);
// The nearest whole pixel, halves going upward (-3.5 gives -3).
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
