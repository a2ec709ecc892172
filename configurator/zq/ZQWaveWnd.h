#pragma once

// The pulse-train window of the pulse preview: one full cycle of a transmitter's pulse train as a
// waveform in its channel's colour (black without a channel) on a dotted grid, one sample per
// sixteenth of a second, the train spanning exactly its scaled width, with a white end marker. A
// train wider than the window is panned by the horizontal scroll bar, whose range ends at the last
// page; otherwise the bar is disabled and the grid fills the window.
//
// The grid is drawn once into a cached pixmap per train and window size; the waveform at every
// paint, shifted by the scroll position.
//
// UI thread only.

#include "configurator/zq/ZQPulseDrawing.h"
#include "dongle/TransmitterConfig.h"

#include <QAbstractScrollArea>
#include <QPixmap>

#include <vector>

class ZQWaveWnd : public QAbstractScrollArea {
public:
    static constexpr int kId = 1601;

    explicit ZQWaveWnd(QWidget* parent = nullptr);

    // The height of the drawing area: 192 % of the desktop DPI (184 pixels at 96 DPI).
    static int drawingHeight();
    // The window's height: the drawing area and the scroll bar.
    int windowHeight() const;

    // The configuration whose train is drawn.
    void setConfig(const TransmitterConfig& config) { _config = config; }
    const TransmitterConfig& config() const { return _config; }
    // Builds the train of the configuration anew and repaints.
    void rebuild();

    // The train's samples, its width in pixels and the drawing's width.
    const std::vector<int>& samples() const { return _samples; }
    int trainWidth() const { return _trainWidth; }
    int drawingWidth() const;
    // The channel's colour.
    QColor channelColour() const { return _colour; }

    // The display scale in percent; the process's unless set (tests).
    void setScalePercent(int percent);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    void updateScrollRange();
    void drawGrid(QPainter& painter, int width, int height) const;

    TransmitterConfig _config;
    std::vector<int> _samples;
    int _trainWidth = 0;
    QColor _colour = Qt::black;
    int _scalePercent = 100;
    QPixmap _grid;
    bool _gridValid = false;
};
