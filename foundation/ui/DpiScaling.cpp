#include "foundation/ui/DpiScaling.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <qpa/qplatformscreen.h>

#include <cmath>
#include <limits>

namespace kem::windows::ui {

namespace {

DpiInfo processDpiInfo;
DpiInfo* processDpiInfoPointer = nullptr;

constexpr double kStandardDpi = 96.0;

// The process's awareness as the platform reports it. Only Windows has such a query, and Windows
// records never describe the system this program runs on, so there is no answer.
std::optional<std::int32_t> platformProcessAwareness() { return std::nullopt; }

// The logical DPI of the primary screen; nothing without a GUI application or a screen.
std::optional<std::pair<double, double>> desktopDpi()
{
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return std::nullopt;
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen)
        return std::nullopt;
    return std::make_pair(screen->logicalDotsPerInchX(), screen->logicalDotsPerInchY());
}

std::int32_t truncatedDpi(double dpi)
{
    if (!(dpi >= 1.0) || dpi > 1.0e6)
        return static_cast<std::int32_t>(kStandardDpi);
    return static_cast<std::int32_t>(std::trunc(dpi));
}

std::int32_t currentScaleForDrawing(const DpiInfo& info)
{
    return info.awareness == 1 ? info.currentScaleX : info.systemScaleX;
}

} // namespace

std::int32_t MulDiv(std::int32_t a, std::int32_t b, std::int32_t c)
{
    if (c == 0)
        return -1;
    const std::int64_t product = static_cast<std::int64_t>(a) * b;
    const bool negative = (product < 0) != (c < 0);
    const std::uint64_t magnitude =
        product < 0 ? 0 - static_cast<std::uint64_t>(product) : static_cast<std::uint64_t>(product);
    const std::uint64_t divisor =
        c < 0 ? 0 - static_cast<std::uint64_t>(static_cast<std::int64_t>(c)) : static_cast<std::uint64_t>(c);
    const std::uint64_t quotient = (magnitude + divisor / 2) / divisor;
    if (quotient > static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max()))
        return -1;
    const auto result = static_cast<std::int32_t>(quotient);
    return negative ? -result : result;
}

std::int32_t dpiAwarenessFor(const std::optional<kem::windows::system::OSVersionRecord>& record,
                             const std::function<std::optional<std::int32_t>()>& processAwareness)
{
    if (!record)
        return 0;
    if (record->platformId == kem::windows::system::kPlatformNonWindows)
        return 1;
    std::int32_t awareness = 0;
    if (record->majorVersion >= 6)
        awareness = 1;
    if (record->majorVersion >= 8 && record->minorVersion >= 1 && processAwareness) {
        if (const auto reported = processAwareness())
            awareness = *reported;
    }
    return awareness;
}

void setDesktopDpi(DpiInfo& info, double dpiX, double dpiY)
{
    info.dpiX = truncatedDpi(dpiX);
    info.dpiY = truncatedDpi(dpiY);
    info.systemScaleX = MulDiv(info.dpiX, 100, static_cast<std::int32_t>(kStandardDpi));
    info.systemScaleY = MulDiv(info.dpiY, 100, static_cast<std::int32_t>(kStandardDpi));
    if (info.currentScaleX == 0) {
        info.currentScaleX = info.systemScaleX;
        info.currentScaleY = info.systemScaleY;
    }
}

initDpiScaling::initDpiScaling()
{
    if (processDpiInfoPointer)
        return;
    processDpiInfoPointer = &processDpiInfo;
    processDpiInfo.awareness = 0;

    std::optional<kem::windows::system::OSVersionRecord> record;
    if (kem::windows::system::initOSVersion())
        record = kem::windows::system::osVersion();
    processDpiInfo.awareness = dpiAwarenessFor(record, platformProcessAwareness);

    const auto dpi = desktopDpi();
    setDesktopDpi(processDpiInfo, dpi ? dpi->first : kStandardDpi, dpi ? dpi->second : kStandardDpi);
}

const DpiInfo* dpiInfo() { return processDpiInfoPointer; }

void getDpiScale(const DpiInfo& info, int& scaleX, int& scaleY)
{
    switch (info.awareness) {
    case 0:
        scaleX = 100;
        scaleY = 100;
        break;
    case 1:
        scaleX = info.currentScaleX;
        scaleY = info.currentScaleY;
        break;
    default:
        scaleX = info.systemScaleX;
        scaleY = info.systemScaleY;
        break;
    }
}

void getDpiScale(int& scaleX, int& scaleY)
{
    initDpiScaling scaling;
    getDpiScale(processDpiInfo, scaleX, scaleY);
}

float scaleForDpi(const DpiInfo& info, float value)
{
    return value * static_cast<float>(currentScaleForDrawing(info)) / 100.0f;
}

float scaleForDpi(float value)
{
    initDpiScaling scaling;
    return scaleForDpi(processDpiInfo, value);
}

namespace {

// The screen a widget is drawn on (its window's, or the one it will open on); the primary screen
// without a widget; nothing without a GUI application.
const QScreen* screenOf(const QWidget* widget)
{
    if (widget)
        return widget->screen();
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return nullptr;
    return QGuiApplication::primaryScreen();
}

bool usableRatio(qreal ratio) { return ratio > 0.0 && ratio < 1.0e3; }

} // namespace

qreal devicePixelRatioOf(const QWidget* widget)
{
    // A widget answers from its window, or from the screen it will open on.
    qreal ratio = 1.0;
    if (widget)
        ratio = widget->devicePixelRatioF();
    else if (const QScreen* screen = screenOf(nullptr))
        ratio = screen->devicePixelRatio();
    return usableRatio(ratio) ? ratio : 1.0;
}

void getWindowDpi(const QWidget* widget, int& dpiX, int& dpiY)
{
    const QScreen* screen = screenOf(widget);
    const qreal ratio = devicePixelRatioOf(widget);
    dpiX = truncatedDpi((screen ? screen->logicalDotsPerInchX() : kStandardDpi) * ratio);
    dpiY = truncatedDpi((screen ? screen->logicalDotsPerInchY() : kStandardDpi) * ratio);
}

int pixelScale(int layoutScale, qreal devicePixelRatio)
{
    return qRound(layoutScale * (usableRatio(devicePixelRatio) ? devicePixelRatio : 1.0));
}

DisplayFigures displayFigures(QSize platformSize, qreal platformRatio, qreal devicePixelRatio, int layoutScaleX,
                              int layoutScaleY)
{
    const qreal ratio = usableRatio(platformRatio) ? platformRatio : 1.0;
    return {qRound(platformSize.width() * ratio), qRound(platformSize.height() * ratio),
            pixelScale(layoutScaleX, devicePixelRatio), pixelScale(layoutScaleY, devicePixelRatio)};
}

DisplayFigures displayFigures(const QScreen* screen)
{
    int scaleX = 100;
    int scaleY = 100;
    getDpiScale(scaleX, scaleY);
    if (!screen)
        screen = screenOf(nullptr);
    const QPlatformScreen* platform = screen ? screen->handle() : nullptr;
    if (!platform)
        return {0, 0, scaleX, scaleY};
    // Qt's own scaling (QT_SCALE_FACTOR, or a desktop DPI above the standard one) sits between the
    // platform's geometry and the one QScreen reports; the platform's is the exact one.
    return displayFigures(platform->geometry().size(), platform->devicePixelRatio(), screen->devicePixelRatio(), scaleX,
                          scaleY);
}

// On twice the value, truncated toward zero: an even number is a pixel edge, so the next odd
// one, the pixel's centre, is taken.
float snapToPixelCenter(float value)
{
    float twice = std::trunc(value * 2.0f);
    if (std::fmod(twice, 2.0f) == 0.0f)
        twice += 1.0f;
    return twice / 2.0f;
}

// On twice the value, rounded down: an odd number is a pixel's centre and goes up to the next edge.
// Rounding down rather than toward zero puts negative values on a whole pixel too. Working on the
// doubled value (exact in a float) avoids the rounding of value + 0.5 just below a half.
float snapToPixel(float value)
{
    float twice = std::floor(value * 2.0f);
    if (std::fmod(twice, 2.0f) != 0.0f)
        twice += 1.0f;
    return twice / 2.0f;
}

} // namespace kem::windows::ui
