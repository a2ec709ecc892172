/*
 * Paints the battery-curve chart of a transmitter record: the looked-up hardware entry and channel
 * drive the zq::view helpers, which supply every geometry and value, and this widget draws what
 * they return. Painting has two layers. The background (axes, labels, optimal band, curves or "No
 * Data") is cached in a pixmap that create, refresh, setScalePercent and palette changes
 * invalidate. The marker, read-off lines and value texts are recomputed on every paint, so changes
 * to them (debug mode, distance unit) need only update(). create must be given the record before
 * the chart shows data; only the pointer is kept.
 */
#include "configurator/zq/ZQBatteryCurvesWnd.h"

#include "configurator/zq/ZQDeviceLogic.h"
#include "foundation/logging/Log.h"
#include "foundation/system/FormatString.h"
#include "foundation/ui/DpiScaling.h"
#include "platform/qt/DialogTemplate.h"

#include <QEvent>
#include <QPainter>
#include <QPainterPath>

#include <cmath>
#include <optional>
#include <vector>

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

constexpr int kTicks = 7;
constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
const QString kLifeLabel = QStringLiteral("Life");
const QString kRangeLabel = QStringLiteral("Range");

// A font of `points` at the display scale, in the first family the system has.
QFont chartFont(const QStringList& families, QFont::StyleHint hint, double points, int scalePercent)
{
    // Pixel size is the point size at the scaled dpi: 8 points at 150 percent gives 144 * 8 / 72 =
    // 16 pixels; the size never drops below 1.
    const double dpi = 96.0 * scalePercent / 100.0;
    QFont font;
    font.setFamilies(families);
    font.setStyleHint(hint);
    font.setWeight(QFont::Normal);
    font.setStyle(QFont::StyleNormal);
    font.setPixelSize(std::max(1, static_cast<int>(std::lround(dpi * points / 72.0))));
    return font;
}

// The process-wide scale as a percentage, taken by scaling 100 through scaleForDpi and rounding.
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
    : QWidget(parent), _fonts(makeFonts(processScalePercent())), _scalePercent(processScalePercent())
{
    ormid::platform::qt::setControlId(*this, kId);
    // The cached pixmap covers every pixel of the widget, so Qt need not clear the background
    // first.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

ZQBatteryCurvesWnd::Fonts ZQBatteryCurvesWnd::makeFonts(int scalePercent)
{
    const QStringList sans{QStringLiteral("Segoe UI"), QStringLiteral("DejaVu Sans")};
    return Fonts{
        chartFont({QStringLiteral("Cooper Black"), QStringLiteral("DejaVu Serif")}, QFont::Serif, 30.0, scalePercent),
        chartFont(sans, QFont::SansSerif, 20.0, scalePercent), chartFont(sans, QFont::SansSerif, 8.0, scalePercent),
        chartFont(sans, QFont::SansSerif, 6.5, scalePercent)};
}

void ZQBatteryCurvesWnd::create(const TransmitterConfig* config)
{
    _config = config;
    // The entry is looked up before the cache is invalidated, so the next background paint uses
    // it; a null record leaves no entry and the chart shows No Data.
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

void ZQBatteryCurvesWnd::lookUpEntry() { _entry = _config ? zq::view::hardwareEntry(*_config) : nullptr; }

// Gives -1 when no record is held; the helpers receive that as the channel.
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
    // The fonts are rebuilt for the new scale and the background is redrawn, since font sizes and
    // layout both follow the percentage.
    _fonts = makeFonts(percent);
    _staticValid = false;
    update();
}

void ZQBatteryCurvesWnd::setDistanceUnit(int id)
{
    _distanceUnit = id;
    update();
}

QColor ZQBatteryCurvesWnd::axisColour() const { return palette().color(QPalette::Active, QPalette::Midlight); }

void ZQBatteryCurvesWnd::paintEvent(QPaintEvent*)
{
    const ChartLayout chart = layout();
    const qreal ratio = devicePixelRatioF();
    // The cache is also rebuilt when the widget's size or pixel ratio no longer matches the
    // pixmap's; a 200x100 widget at ratio 1.5 needs a 300x150 pixmap.
    if (!_staticValid || _static.size() != size() * ratio) {
        _static = QPixmap(size() * ratio);
        _static.setDevicePixelRatio(ratio);
        QPainter background(&_static);
        background.setRenderHint(QPainter::Antialiasing);
        drawBackground(background, chart);
        _staticValid = true;
        ++_staticDraws;
    }
    QPainter painter(this);
    // The pixmap carries the device pixel ratio, so drawing it at the origin fills the widget at
    // logical size.
    painter.drawPixmap(0, 0, _static);
    painter.setRenderHint(QPainter::Antialiasing);
    drawForeground(painter, chart);
}

void ZQBatteryCurvesWnd::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // The axis colour comes from the palette and is baked into the cached background, so a palette
    // change must redraw it.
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
    // Without a hardware entry only the black field, axes and message are drawn; returning here
    // also keeps drawCurves, which dereferences the entry, from running.
    if (!_entry) {
        painter.setFont(_fonts.message);
        painter.setPen(kTextColour);
        painter.drawText(chart.full, Qt::AlignCenter, QStringLiteral("No Data"));
        return;
    }
    // The band and its centre line appear only when the helper gives an optimal power for this
    // entry and channel.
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
        // Flooring and adding 0.5 puts each one-pixel tick on a pixel centre, so antialiasing
        // keeps it sharp; plot top 10 and height 60 give rows 10.5, 20.5 up to 70.5.
        const double y = std::floor(plot.top() + i * plot.height() / (kTicks - 1)) + 0.5;
        const float length = zq::view::tickLength(chart, i);
        // Each tick is drawn inward from both the left and the right axis, with the same length
        // for a given index.
        painter.drawLine(QPointF(plot.left() + 0.5, y), QPointF(plot.left() + 0.5 + length, y));
        painter.drawLine(QPointF(plot.right() - 0.5 - length, y), QPointF(plot.right() - 0.5, y));
    }
    drawAxisLabels(painter, chart);
}

zq::view::AxisLabelBoxes ZQBatteryCurvesWnd::axisLabels(const ChartLayout& chart) const
{
    const QFontMetricsF metrics(_fonts.axisLabel);
    // The height is measured on the whole alphabet so that it covers capitals and descenders, then
    // rounded to whole pixels; the label widths are rounded up.
    const double th = metrics.boundingRect(QString::fromLatin1(kAlphabet)).height();
    return zq::view::axisLabelBoxes(chart, std::floor(th + 0.5), std::ceil(metrics.horizontalAdvance(kLifeLabel)),
                                    std::ceil(metrics.horizontalAdvance(kRangeLabel)));
}

void ZQBatteryCurvesWnd::drawAxisLabels(QPainter& painter, const ChartLayout& chart) const
{
    const zq::view::AxisLabelBoxes boxes = axisLabels(chart);
    painter.setFont(_fonts.axisLabel);
    // Each text turned a quarter about its box's centre: "Life" reads upwards, "Range" downwards.
    const auto drawTurned = [&painter](const QRectF& box, double angle, const QColor& colour, const QString& text) {
        painter.save();
        painter.translate(box.center());
        painter.rotate(angle);
        painter.setPen(colour);
        // After the quarter turn the box's width and height swap, so the text rectangle is the
        // box's height wide and its width tall, centred on the origin.
        painter.drawText(QRectF(-box.height() / 2, -box.width() / 2, box.height(), box.width()),
                         Qt::AlignCenter | Qt::TextDontClip, text);
        painter.restore();
    };
    drawTurned(boxes.life, -90.0, kLifeColour, kLifeLabel);
    drawTurned(boxes.range, 90.0, kRangeColour, kRangeLabel);
}

void ZQBatteryCurvesWnd::drawCurves(QPainter& painter, const ChartLayout& chart) const
{
    // The curves need a scale from the helpers; without one the background keeps the band and axes
    // but draws no lines.
    const std::optional<zq::view::CurveScale> scale = zq::view::curveScale(*_entry, channel(), chart);
    if (!scale)
        return;
    const zq::view::CurvePoints points = zq::view::curvePoints(*_entry, *scale, chart);
    painter.setPen(linePen(kRangeColour, 2.0));
    painter.drawPolyline(points.range.data(), static_cast<int>(points.range.size()));
    // Life is drawn after range, so where the two curves cross, the life curve lies on top.
    painter.setPen(linePen(kLifeColour, 2.0));
    painter.drawPolyline(points.life.data(), static_cast<int>(points.life.size()));
}

std::optional<ZQBatteryCurvesWnd::Labels> ZQBatteryCurvesWnd::labels(const ChartLayout& chart) const
{
    // Any missing piece (entry, record, scale or read-off point) yields no labels, and
    // drawForeground then draws nothing over the background.
    if (!_entry || !_config)
        return std::nullopt;
    const std::optional<zq::view::CurveScale> scale = zq::view::curveScale(*_entry, channel(), chart);
    if (!scale)
        return std::nullopt;
    const std::optional<zq::view::ReadOff> marker = zq::view::readOff(*_entry, *scale, chart, _config->dutyCycle);
    if (!marker)
        return std::nullopt;

    Labels labels;
    labels.marker = *marker;
    const zq::view::AxisLabelBoxes axes = axisLabels(chart);
    labels.lifeAxis = axes.life;
    labels.rangeAxis = axes.range;
    // The value boxes must avoid the axis labels and, in debug mode, the centred power text; the
    // optimal band goes to the helper separately and is empty when there is none.
    std::vector<QRectF> keepClear{axes.life, axes.range};
    std::vector<QRectF> band;
    if (const std::optional<double> optimal = zq::view::optimalPower(*_entry, channel()))
        band.push_back(zq::view::optimalBand(chart, *optimal));
    if (_debugMode) {
        labels.powerText = QString::fromStdWString(kem::windows::system::formatString(L"%.1f", marker->power));
        const QFontMetricsF big(_fonts.big);
        const QSizeF size(std::ceil(big.horizontalAdvance(labels.powerText)), std::ceil(big.height()));
        labels.power = QRectF(chart.full.center() - QPointF(size.width() / 2, size.height() / 2), size);
        keepClear.push_back(labels.power);
    }

    // The range and life values are formatted with the default locale, and the range also with the
    // chosen distance unit.
    const QLocale locale;
    labels.rangeText = QString::fromStdWString(
        zq::view::rangeValueText(marker->range, zq::view::distanceUnitOf(_distanceUnit), locale));
    labels.lifeText = QString::fromStdWString(zq::view::lifeValueText(marker->life, locale));
    const QFontMetricsF metrics(_fonts.value);
    const auto sizeOf = [&metrics](const QString& text) {
        return QSizeF(std::round(metrics.horizontalAdvance(text)), std::ceil(metrics.height()));
    };
    const zq::view::ValueTextBoxes values =
        zq::view::valueTextBoxes(*marker, sizeOf(labels.rangeText), sizeOf(labels.lifeText), chart, keepClear, band);
    labels.rangeValue = values.range;
    labels.lifeValue = values.life;
    return labels;
}

void ZQBatteryCurvesWnd::drawForeground(QPainter& painter, const ChartLayout& chart) const
{
    const std::optional<Labels> labels = this->labels(chart);
    if (!labels)
        return;
    const zq::view::ReadOff& marker = labels->marker;
    painter.setPen(linePen(kMarkerColour, 1.0));
    // The marker spans the full chart height less one pixel at each end, like the band's centre
    // line.
    painter.drawLine(QPointF(marker.markerX, chart.full.top() + 1), QPointF(marker.markerX, chart.full.bottom() - 1));

    if (_debugMode) {
        painter.setFont(_fonts.big);
        painter.setPen(kTextColour);
        painter.drawText(labels->power, Qt::AlignCenter | Qt::TextDontClip, labels->powerText);
    }

    // The range read-off runs from the marker to one pixel inside the right axis, and the life
    // read-off from one pixel inside the left axis to the marker.
    painter.setPen(dottedPen(kRangeColour));
    painter.drawLine(QPointF(marker.markerX, marker.rangeY), QPointF(chart.plot.right() - 1, marker.rangeY));
    painter.setPen(dottedPen(kLifeColour));
    painter.drawLine(QPointF(chart.plot.left() + 1, marker.lifeY), QPointF(marker.markerX, marker.lifeY));

    painter.setFont(_fonts.value);
    drawValueText(painter, labels->rangeValue, labels->rangeText);
    drawValueText(painter, labels->lifeValue, labels->lifeText);
}

void ZQBatteryCurvesWnd::drawValueText(QPainter& painter, const QRectF& box, const QString& text) const
{
    painter.setPen(kTextColour);
    // TextDontClip lets a value wider than its box still draw in full.
    painter.drawText(box, Qt::AlignCenter | Qt::TextDontClip, text);
}
