/*
 * Draws a chart of a transmitter's battery life and range curves with a marker at the
 * configuration's duty cycle. Axes, the optimal-power band and both curves go into a cached pixmap
 * that is rebuilt only when _staticValid is cleared (create, refresh, setScalePercent, a palette
 * change) or the widget's device-pixel size changes. The marker, its dotted read-off lines and
 * their value texts are drawn over the pixmap on every paint, so setDebugMode and setDistanceUnit
 * only request a repaint. The configuration is held by pointer and read while painting, so it has
 * to stay valid as long as it is set.
 */
#include "zq/view/ZQBatteryCurvesWnd.h"

#include "foundation/logging/Log.h"
#include "foundation/system/FormatString.h"
#include "foundation/ui/DpiScaling.h"
#include "platform/qt/DialogTemplate.h"
#include "zq/view/ZQDeviceLogic.h"

#include <QEvent>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace zq = ormid::zq;

using kem::windows::logging::logMessage;
using kem::windows::logging::LogVerbosity;
using zq::view::ChartLayout;

namespace {

const QColor kLifeColour(255, 0, 0);
const QColor kRangeColour(0, 255, 255);
const QColor kTextColour(192, 192, 192);
const QColor kBandColour(64, 64, 0);
const QColor kMarkerColour(255, 255, 255);

constexpr float kTickLength = 9.0f;
constexpr float kLabelPad = 1.5f;
constexpr int kTicks = 7;
// Measured in drawAxisLabels to get one line height that covers both capital and lower-case
// letters.
constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";

// A font of `points` at the desktop's DPI, in the first family the system has.
QFont chartFont(const QStringList& families, QFont::StyleHint hint, double points)
{
    kem::windows::ui::initDpiScaling scaling;
    const kem::windows::ui::DpiInfo* info = kem::windows::ui::dpiInfo();
    // Falls back to 96 dpi when no DPI information is available or it reports zero.
    const double dpi = info && info->dpiX > 0 ? info->dpiX : 96.0;
    QFont font;
    font.setFamilies(families);
    font.setStyleHint(hint);
    font.setWeight(QFont::Normal);
    font.setStyle(QFont::StyleNormal);
    // Points to pixels at the DPI, at least 1: 20 pt at 96 dpi is 26.67, so 27 px.
    font.setPixelSize(std::max(1, static_cast<int>(std::lround(dpi * points / 72.0))));
    return font;
}

int processScalePercent() { return static_cast<int>(std::lround(kem::windows::ui::scaleForDpi(100.0f))); }

QPen linePen(const QColor& colour, double width)
{
    QPen pen(colour, width);
    pen.setCapStyle(Qt::FlatCap);
    pen.setJoinStyle(Qt::MiterJoin);
    return pen;
}

// The dotted read-off line: dashes of 1 and gaps of 4.
QPen dottedPen(const QColor& colour)
{
    QPen pen = linePen(colour, 1.0);
    pen.setDashPattern({1.0, 4.0});
    return pen;
}

} // namespace

ZQBatteryCurvesWnd::ZQBatteryCurvesWnd(QWidget* parent)
    : QWidget(parent), _fonts(makeFonts()), _scalePercent(processScalePercent())
{
    ormid::platform::qt::setControlId(*this, kId);
    // Qt does not clear the widget before paintEvent, which covers it with the cached pixmap
    // first.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

ZQBatteryCurvesWnd::Fonts ZQBatteryCurvesWnd::makeFonts()
{
    const QStringList sans{QStringLiteral("Segoe UI"), QStringLiteral("DejaVu Sans")};
    return Fonts{chartFont({QStringLiteral("Cooper Black"), QStringLiteral("DejaVu Serif")}, QFont::Serif, 30.0),
                 chartFont(sans, QFont::SansSerif, 20.0), chartFont(sans, QFont::SansSerif, 8.0),
                 chartFont(sans, QFont::SansSerif, 6.5)};
}

void ZQBatteryCurvesWnd::create(const TransmitterConfig* config)
{
    _config = config;
    lookUpEntry();
    _staticValid = false;
    update();
}

void ZQBatteryCurvesWnd::refresh()
{
    lookUpEntry();
    _staticValid = false;
    update();
}

// Looked up again on each create and refresh; stays null without a configuration or a matching
// entry, and the chart then shows "No Data".
void ZQBatteryCurvesWnd::lookUpEntry() { _entry = _config ? zq::view::hardwareEntry(*_config) : nullptr; }

// -1 when no configuration is set.
int ZQBatteryCurvesWnd::channel() const { return _config ? _config->getChannel().id : -1; }

ChartLayout ZQBatteryCurvesWnd::layout() const { return zq::view::chartLayout(width(), height(), _scalePercent); }

int ZQBatteryCurvesWnd::bandRadius() const { return zq::view::bandRadius(_scalePercent); }

void ZQBatteryCurvesWnd::setDebugMode(bool on)
{
    _debugMode = on;
    update();
}

void ZQBatteryCurvesWnd::setScalePercent(int percent)
{
    _scalePercent = percent;
    _staticValid = false;
    update();
}

void ZQBatteryCurvesWnd::setDistanceUnit(int id)
{
    _distanceUnit = id;
    update();
}

// Example: 9 at a 150 percent scale is 13.5.
float ZQBatteryCurvesWnd::scaled(float v) const { return v * static_cast<float>(_scalePercent) / 100.0f; }

QColor ZQBatteryCurvesWnd::axisColour() const { return palette().color(QPalette::Active, QPalette::Midlight); }

void ZQBatteryCurvesWnd::paintEvent(QPaintEvent*)
{
    const ChartLayout chart = layout();
    const qreal ratio = devicePixelRatioF();
    // The pixmap is sized in device pixels, so a change of widget size or pixel ratio also forces
    // a rebuild.
    if (!_staticValid || _static.size() != size() * ratio) {
        _static = QPixmap(size() * ratio);
        _static.setDevicePixelRatio(ratio);
        QPainter background(&_static);
        background.setRenderHint(QPainter::Antialiasing);
        drawBackground(background, chart);
        _staticValid = true;
        // Counts the rebuilds of the cached background.
        ++_staticDraws;
    }
    QPainter painter(this);
    painter.drawPixmap(0, 0, _static);
    painter.setRenderHint(QPainter::Antialiasing);
    drawForeground(painter, chart);
}

void ZQBatteryCurvesWnd::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // Axis and tick lines take their colour from the palette, so the cached background is stale
    // after a palette change.
    if (event->type() == QEvent::PaletteChange) {
        _staticValid = false;
        update();
    }
}

void ZQBatteryCurvesWnd::drawBackground(QPainter& painter, const ChartLayout& chart) const
{
    logMessage("ZQBatteryCurvesWnd::drawBackground", LogVerbosity::Debug1, L" ");
    painter.fillRect(chart.full, Qt::black);
    drawAxes(painter, chart);
    // Without an entry only the axes and the message are drawn: no band and no curves.
    if (!_entry) {
        painter.setFont(_fonts.message);
        painter.setPen(kTextColour);
        painter.drawText(chart.full, Qt::AlignCenter, QStringLiteral("No Data"));
        return;
    }
    // The band and its centre line appear only when optimalPower yields a value for the entry and
    // channel.
    if (const std::optional<double> optimal = zq::view::optimalPower(*_entry, channel())) {
        const QRectF band = zq::view::optimalBand(chart, *optimal);
        painter.fillRect(band, kBandColour);
        painter.setPen(linePen(axisColour(), 1.0));
        painter.drawLine(QPointF(band.center().x(), chart.full.top() + 1),
                         QPointF(band.center().x(), chart.full.bottom() - 1));
    }
    drawCurves(painter, chart);
}

void ZQBatteryCurvesWnd::drawAxes(QPainter& painter, const ChartLayout& chart) const
{
    const QRectF& plot = chart.plot;
    painter.setPen(linePen(axisColour(), 1.0));
    for (const double x : {plot.left(), plot.right()})
        painter.drawLine(QPointF(x, plot.top() - 0.5), QPointF(x, plot.bottom() + 0.5));
    for (int i = 0; i < kTicks; ++i) {
        // kTicks ticks split the plot height into six equal steps; flooring and adding 0.5 centres
        // each 1-pixel line on a pixel row.
        const double y = std::floor(plot.top() + i * plot.height() / (kTicks - 1)) + 0.5;
        // The end ticks are 3 units long, even inner ticks 2 and odd ones 1: at 100 percent scale
        // 9, 3, 6, 3, 6, 3, 9 pixels.
        const int factor = (i == 0 || i == kTicks - 1) ? 3 : (i % 2 == 0 ? 2 : 1);
        const float length = kem::windows::ui::snapToPixel(scaled(kTickLength) / 3.0f * factor);
        painter.drawLine(QPointF(plot.left() + 0.5, y), QPointF(plot.left() + 0.5 + length, y));
        painter.drawLine(QPointF(plot.right() - 0.5 - length, y), QPointF(plot.right() - 0.5, y));
    }
    drawAxisLabels(painter, chart);
}

void ZQBatteryCurvesWnd::drawAxisLabels(QPainter& painter, const ChartLayout& chart) const
{
    const QRectF& plot = chart.plot;
    painter.setFont(_fonts.axisLabel);
    const double th = QFontMetricsF(_fonts.axisLabel).boundingRect(QString::fromLatin1(kAlphabet)).height();
    const double pad = scaled(kLabelPad);
    // r is the label height rounded to whole pixels, used as the thickness of both label boxes.
    const double r = std::floor(th + 0.5);

    // A box as long as the plot is tall and one line high, rotated −90° about a pivot near its
    // top-left so "Life" reads upwards along the left axis.
    const QRectF life(QPointF(plot.left(), chart.label.bottom() - r),
                      QPointF(plot.left() + plot.height(), chart.label.bottom()));
    painter.save();
    const QPointF lifePivot(life.left() + th / 2 - pad, life.top() + th / 2 + pad);
    painter.translate(lifePivot);
    painter.rotate(-90.0);
    painter.translate(-lifePivot);
    painter.setPen(kLifeColour);
    painter.drawText(life, Qt::AlignCenter, QStringLiteral("Life"));
    painter.restore();

    // The mirror of the Life box: rotated +90° about its own pivot so "Range" reads downwards
    // along the right axis.
    const QRectF range(QPointF(plot.right() - r, chart.label.top()),
                       QPointF(plot.right() - r + plot.height(), chart.label.top() + r));
    painter.save();
    const QPointF rangePivot(range.left() + th / 2 + pad, range.top() + th / 2 + pad);
    painter.translate(rangePivot);
    painter.rotate(90.0);
    painter.translate(-rangePivot);
    painter.setPen(kRangeColour);
    painter.drawText(range, Qt::AlignCenter, QStringLiteral("Range"));
    painter.restore();
}

void ZQBatteryCurvesWnd::drawCurves(QPainter& painter, const ChartLayout& chart) const
{
    // No scale for this entry and channel leaves the background without curves.
    const std::optional<zq::view::CurveScale> scale = zq::view::curveScale(*_entry, channel(), chart);
    if (!scale)
        return;
    const zq::view::CurvePoints points = zq::view::curvePoints(*_entry, *scale, chart);
    painter.setPen(linePen(kRangeColour, 2.0));
    painter.drawPolyline(points.range.data(), static_cast<int>(points.range.size()));
    painter.setPen(linePen(kLifeColour, 2.0));
    painter.drawPolyline(points.life.data(), static_cast<int>(points.life.size()));
}

void ZQBatteryCurvesWnd::drawForeground(QPainter& painter, const ChartLayout& chart) const
{
    // The marker needs both the entry and the configuration; the duty cycle is read from the
    // configuration on every paint.
    if (!_entry || !_config)
        return;
    const std::optional<zq::view::CurveScale> scale = zq::view::curveScale(*_entry, channel(), chart);
    if (!scale)
        return;
    // Nothing is drawn over the background when readOff yields no marker for this duty cycle.
    const std::optional<zq::view::ReadOff> marker = zq::view::readOff(*_entry, *scale, chart, _config->dutyCycle);
    if (!marker)
        return;
    painter.setPen(linePen(kMarkerColour, 1.0));
    painter.drawLine(QPointF(marker->markerX, chart.full.top() + 1), QPointF(marker->markerX, chart.full.bottom() - 1));

    // Debug mode adds the marker's power value with one decimal, centred across the whole chart.
    if (_debugMode) {
        painter.setFont(_fonts.big);
        painter.setPen(kTextColour);
        painter.drawText(chart.full, Qt::AlignCenter,
                         QString::fromStdWString(kem::windows::system::formatString(L"%.1f", marker->power)));
    }

    const QLocale locale;
    painter.setFont(_fonts.value);
    const QFontMetricsF metrics(_fonts.value);

    const float rangeY = marker->rangeY;
    painter.setPen(dottedPen(kRangeColour));
    painter.drawLine(QPointF(marker->markerX, rangeY), QPointF(chart.plot.right() - 1, rangeY));
    const std::wstring rangeText =
        zq::view::rangeValueText(marker->range, zq::view::distanceUnitOf(_distanceUnit), locale);
    // Text widths are rounded to whole pixels before the box around the text is placed.
    const float rangeWidth = std::round(metrics.horizontalAdvance(QString::fromStdWString(rangeText)));
    drawValueText(
        painter,
        zq::view::rangeTextBox(marker->markerX, rangeY, rangeWidth, static_cast<float>(metrics.height()), chart),
        rangeText);

    const float lifeY = marker->lifeY;
    painter.setPen(dottedPen(kLifeColour));
    painter.drawLine(QPointF(chart.plot.left() + 1, lifeY), QPointF(marker->markerX, lifeY));
    const std::wstring lifeText = zq::view::lifeValueText(marker->life, locale);
    const float lifeWidth = std::round(metrics.horizontalAdvance(QString::fromStdWString(lifeText)));
    drawValueText(painter,
                  zq::view::lifeTextBox(marker->markerX, lifeY, lifeWidth, static_cast<float>(metrics.height()), chart),
                  lifeText);
}

void ZQBatteryCurvesWnd::drawValueText(QPainter& painter, const QRectF& box, const std::wstring& text) const
{
    painter.setPen(kTextColour);
    // TextDontClip lets text wider than its box spill over instead of being cut.
    painter.drawText(box, Qt::AlignCenter | Qt::TextDontClip, QString::fromStdWString(text));
}
