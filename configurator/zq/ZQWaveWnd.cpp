/*
 * Draws one cycle of a transmitter's pulse train in a scrolled viewport. rebuild() turns the
 * configuration into samples, a train width and a colour, then resets the scroll range; resize and
 * rebuild both mark the cached grid stale. paintEvent redraws that grid into a pixmap in device
 * pixels only when it is stale or its size changed, then paints the grid and the waveform shifted
 * left by the horizontal scroll value. The geometry (samples, widths, scroll range, grid dots,
 * outline) comes from the ormid::zq::view helpers.
 */
#include "configurator/zq/ZQWaveWnd.h"

#include "dongle/VocabularyTables.h"
#include "foundation/logging/Log.h"
#include "foundation/ui/DpiScaling.h"
#include "platform/qt/DialogTemplate.h"
#include "zq/ZQPulseTrain.h"

#include <QPainter>
#include <QPainterPath>
#include <QScrollBar>
#include <QStyle>

#include <cmath>

using kem::windows::logging::logMessage;
using kem::windows::logging::LogVerbosity;

namespace {

const QColor kGridColour(169, 169, 169);
const QColor kEndMarkerColour(255, 255, 255);
constexpr int kEndMarkerHeight = 8;
constexpr int kEndMarkerWidth = 2;
constexpr int kDotSize = 2;
constexpr int kDrawingHeightPercentOfDpi = 192;

int processScalePercent() { return static_cast<int>(std::lround(kem::windows::ui::scaleForDpi(100.0f))); }

QColor channelColourOf(float frequency)
{
    const FrequencyChannel* channel = findChannelByFrequency(frequency);
    if (!channel)
        return Qt::black;
    // The channel colour packs red in the low byte, green in the next and blue in the third, so
    // 0x0000FF gives pure red.
    return QColor(channel->colour & 0xFF, (channel->colour >> 8) & 0xFF, (channel->colour >> 16) & 0xFF);
}

} // namespace

ZQWaveWnd::ZQWaveWnd(QWidget* parent) : QAbstractScrollArea(parent), _scalePercent(processScalePercent())
{
    ormid::platform::qt::setControlId(*this, kId);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    horizontalScrollBar()->setSingleStep(ormid::zq::view::kScrollLine);
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    // Samples, train width and scroll range are valid before the first paint.
    rebuild();
}

int ZQWaveWnd::drawingHeight()
{
    kem::windows::ui::initDpiScaling scaling;
    const kem::windows::ui::DpiInfo* info = kem::windows::ui::dpiInfo();
    // A missing DPI record or a non-positive dpiY falls back to 96. The integer division
    // truncates: 96 * 192 / 100 = 184.
    const int dpi = info && info->dpiY > 0 ? info->dpiY : 96;
    return dpi * kDrawingHeightPercentOfDpi / 100;
}

int ZQWaveWnd::windowHeight() const
{
    // The bar is always on, so its extent is always part of the height.
    return drawingHeight() + style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
}

void ZQWaveWnd::setScalePercent(int percent)
{
    _scalePercent = percent;
    rebuild();
}

void ZQWaveWnd::rebuild()
{
    const ZQPulseTrain train(_config);
    _samples = ormid::zq::view::pulseTrainSamples(train);
    _trainWidth = ormid::zq::view::pulseTrainWidth(static_cast<int>(_samples.size()), _scalePercent);
    _colour = channelColourOf(_config.frequency);
    // The drawing width depends on the train width, so the cached grid is redrawn at the next
    // paint.
    _gridValid = false;
    updateScrollRange();
    viewport()->update();
}

int ZQWaveWnd::drawingWidth() const { return ormid::zq::view::pulseDrawingWidth(_trainWidth, viewport()->width()); }

void ZQWaveWnd::updateScrollRange()
{
    const ormid::zq::view::PulseScrollRange range = ormid::zq::view::pulseScrollRange(_trainWidth, viewport()->width());
    QScrollBar* bar = horizontalScrollBar();
    bar->setPageStep(range.page);
    bar->setRange(0, range.maximum);
    bar->setEnabled(range.enabled);
    // A disabled bar is set back to 0 so that paintEvent's translation does not keep a stale
    // offset.
    if (!range.enabled)
        bar->setValue(0);
}

void ZQWaveWnd::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    // The drawing width also depends on the viewport width.
    _gridValid = false;
    updateScrollRange();
}

// Painting reads the scroll value itself, so a repaint is all a scroll needs.
void ZQWaveWnd::scrollContentsBy(int, int) { viewport()->update(); }

void ZQWaveWnd::drawGrid(QPainter& painter, int width, int height) const
{
    logMessage("ZQWaveWnd::drawBackground", LogVerbosity::Debug1, L" ");
    painter.fillRect(0, 0, width, height, Qt::black);
    for (const QPoint& dot : ormid::zq::view::gridDots(width, height, _scalePercent))
        painter.fillRect(dot.x(), dot.y(), kDotSize, kDotSize, kGridColour);
}

void ZQWaveWnd::paintEvent(QPaintEvent*)
{
    const int height = viewport()->height();
    const int width = drawingWidth();
    const qreal ratio = viewport()->devicePixelRatioF();
    // The pixmap's size is in device pixels, so a change of the device pixel ratio also forces a
    // redraw.
    if (!_gridValid || _grid.size() != QSize(width, height) * ratio) {
        _grid = QPixmap(QSize(width, height) * ratio);
        _grid.setDevicePixelRatio(ratio);
        QPainter grid(&_grid);
        drawGrid(grid, width, height);
        _gridValid = true;
    }

    QPainter painter(viewport());
    // The viewport is opaque-painted, so every pixel outside the grid must be filled here.
    painter.fillRect(viewport()->rect(), Qt::black);
    // The grid and the waveform are laid out in train coordinates starting at 0; this shift pans
    // them by the scroll position.
    painter.translate(-horizontalScrollBar()->value(), 0);
    painter.drawPixmap(0, 0, _grid);

    logMessage("ZQWaveWnd::drawForeground", LogVerbosity::Debug1, L" ");
    const std::vector<QPointF> outline = ormid::zq::view::waveformOutline(_samples, _trainWidth, height, _scalePercent);
    QPainterPath wave;
    // Winding fill keeps the parts of the outline that overlap filled.
    wave.setFillRule(Qt::WindingFill);
    wave.addPolygon(QPolygonF(QList<QPointF>(outline.begin(), outline.end())));
    wave.closeSubpath();
    painter.fillPath(wave, _colour);

    // The marker's height follows the scale: 8 pixels at 100 % become 12 at 150 %. It sits flush
    // with the train's right end and the bottom.
    const int markerHeight = kem::windows::ui::MulDiv(kEndMarkerHeight, _scalePercent, 100);
    painter.fillRect(QRectF(_trainWidth - kEndMarkerWidth, height - markerHeight, kEndMarkerWidth, markerHeight),
                     kEndMarkerColour);
}
