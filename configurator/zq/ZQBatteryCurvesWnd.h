#pragma once

// The battery-curves chart of the ZQ device view: across the power range of the edited
// transmitter's hardware entry, the estimated battery life falling (red) and the open-air range
// rising (cyan), the factory-optimal power as a shaded band, and the current power as a white
// marker with the life and range read off there. Without a hardware entry it reads "No Data".
//
// Two layers: the static one (axes, ticks, the rotated "Life" and "Range" labels, the band and both
// curves) is drawn once into a cached pixmap and redrawn only by refresh(), a resize or a palette
// change (a paint after a resize draws it anew at the new size); the dynamic one (marker, read-off lines and value
// texts, and in debug mode the absolute power) is drawn at every paint. The geometry comes from the widget's size
// whenever it is asked, before the first paint too.
//
// UI thread only. The configuration is the view's and must outlive the chart.

#include "configurator/zq/ZQChartGeometry.h"
#include "dongle/TransmitterConfig.h"
#include "zq/ZQHWConfig.h"

#include <QPixmap>
#include <QString>
#include <QWidget>

class ZQBatteryCurvesWnd : public QWidget {
public:
    static constexpr int kId = 1809;

    explicit ZQBatteryCurvesWnd(QWidget* parent = nullptr);

    // Keeps the configuration drawn (read at every draw) and looks its hardware entry up.
    void create(const TransmitterConfig* config);
    // After a change of frequency, power, mode, pulse or profile: the hardware entry is looked up
    // again and the static layer redrawn at the next paint.
    void refresh();

    // The geometry at the widget's current size and scale.
    ormid::zq::view::ChartLayout layout() const;
    // The power slider's range (0 to this) and the snap band's half width in slider steps.
    int sliderMaximum() const { return layout().sliderMaximum(); }
    int bandRadius() const;

    // The hardware entry of the configuration; null without one.
    const ZQHWConfig::Entry* entry() const { return _entry; }

    // The absolute power is shown in debug mode.
    void setDebugMode(bool on);
    // The display scale in percent; the process's unless set (tests).
    void setScalePercent(int percent);
    int scalePercent() const { return _scalePercent; }
    // The unit of the range text (a DistanceUnit id, the `UOM` setting).
    void setDistanceUnit(int id);

    // The number of times the static layer was drawn (tests).
    int staticDraws() const { return _staticDraws; }

    // Where the texts over the chart go at the current power: the axis labels, the power in debug
    // mode (empty otherwise) and the two values beside the marker, clear of the optimal band where
    // they can be; nothing without a marker.
    struct Labels {
        ormid::zq::view::ReadOff marker;
        QRectF lifeAxis;
        QRectF rangeAxis;
        QRectF power;
        QRectF rangeValue;
        QRectF lifeValue;
        QString powerText;
        QString rangeText;
        QString lifeText;
    };
    std::optional<Labels> labels(const ormid::zq::view::ChartLayout& layout) const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    struct Fonts {
        QFont big;
        QFont message;
        QFont axisLabel;
        QFont value;
    };

    void lookUpEntry();
    int channel() const;
    void drawBackground(QPainter& painter, const ormid::zq::view::ChartLayout& layout) const;
    void drawAxes(QPainter& painter, const ormid::zq::view::ChartLayout& layout) const;
    void drawAxisLabels(QPainter& painter, const ormid::zq::view::ChartLayout& layout) const;
    void drawCurves(QPainter& painter, const ormid::zq::view::ChartLayout& layout) const;
    void drawForeground(QPainter& painter, const ormid::zq::view::ChartLayout& layout) const;
    void drawValueText(QPainter& painter, const QRectF& box, const QString& text) const;
    ormid::zq::view::AxisLabelBoxes axisLabels(const ormid::zq::view::ChartLayout& layout) const;
    QColor axisColour() const;
    static Fonts makeFonts(int scalePercent);

    const TransmitterConfig* _config = nullptr;
    const ZQHWConfig::Entry* _entry = nullptr;
    Fonts _fonts;
    QPixmap _static;
    bool _staticValid = false;
    bool _debugMode = false;
    int _scalePercent = 100;
    int _distanceUnit = 1;
    int _staticDraws = 0;
};
