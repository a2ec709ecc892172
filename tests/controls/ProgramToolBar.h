#pragma once

// The Configurator's main toolbar as the frame builds it (button images, disabled images and the
// logo from the program's images), in a window of its own; and what the tests read from pixels:
// device pixels of a place, where an image lies on a grab, and the contrast of colours.

#include "controls/LogoToolBar.h"
#include "controls/ProgramImages.h"

#include <gtest/gtest.h>

#include <QMainWindow>
#include <QScreen>
#include <QToolButton>

#include <cmath>
#include <map>
#include <optional>

namespace ormid::testing {

using ProgramToolBar = TTrueColorToolBar<TLogoToolBar<CommandToolBar>>;

inline constexpr int kToolbarCommands[] = {32773, 32774, 0, 32775, 32776, 0, 32771, 0, 57664};

// A window with the toolbar, placed on a screen before it is shown.
struct ToolbarWindow {
    QMainWindow frame;
    ProgramToolBar* toolbar = new ProgramToolBar;

    explicit ToolbarWindow(int width, QScreen* screen = nullptr)
    {
        registerConfiguratorImages();
        frame.addToolBar(toolbar);
        frame.setCentralWidget(new QWidget);
        frame.resize(width, 120);
        if (screen)
            frame.move(screen->geometry().topLeft() + QPoint(20, 20));
        EXPECT_TRUE(toolbar->loadImages(configurator_images::kToolbarBase, 24, ToolbarImageList::Normal));
        EXPECT_TRUE(toolbar->loadImages(configurator_images::kToolbarDisabledBase, 24, ToolbarImageList::Disabled));
        toolbar->setButtons(kToolbarCommands);
        EXPECT_TRUE(toolbar->logo().Load(configurator_images::kLogoBase));
    }
};

// A rectangle of device-independent pixels in the device pixels of a screen of the ratio.
inline QRect devicePixels(const QRect& rect, qreal ratio)
{
    return QRect(QPoint(qRound(rect.x() * ratio), qRound(rect.y() * ratio)),
                 QSize(qRound(rect.width() * ratio), qRound(rect.height() * ratio)));
}

// The toolbar drawn as on its screen, in device pixels.
inline QImage grabPixels(QWidget& widget) { return widget.grab().toImage().convertToFormat(QImage::Format_ARGB32); }

// Where the image's opaque pixels stand on the shot (both in device pixels) within the area: the
// first offset at which every one of them matches; nothing when none does.
inline std::optional<QPoint> findOpaquePixels(const QImage& shot, const QImage& image, const QRect& area)
{
    const QImage source = image.convertToFormat(QImage::Format_ARGB32);
    for (int y = area.top(); y + source.height() <= area.bottom() + 1; ++y)
        for (int x = area.left(); x + source.width() <= area.right() + 1; ++x) {
            bool all = true;
            for (int sy = 0; sy < source.height() && all; ++sy)
                for (int sx = 0; sx < source.width() && all; ++sx) {
                    const QRgb pixel = source.pixel(sx, sy);
                    all = qAlpha(pixel) != 255 || shot.pixel(x + sx, y + sy) == pixel;
                }
            if (all)
                return QPoint(x, y);
        }
    return std::nullopt;
}

// The relative luminance of an sRGB colour, 0 (black) to 1 (white).
inline double relativeLuminance(const QColor& colour)
{
    const auto linear = [](int channel) {
        const double c = channel / 255.0;
        return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(colour.red()) + 0.7152 * linear(colour.green()) + 0.0722 * linear(colour.blue());
}

// The contrast ratio of two colours, 1 to 21.
inline double contrastRatio(const QColor& a, const QColor& b)
{
    const double la = relativeLuminance(a), lb = relativeLuminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The colour the logo's name is drawn in on a shot: the commonest colour of the shot where the
// logo is opaque, right of its mark (the left quarter and a bit); with how many pixels show it and
// how many pixels the logo's name covers.
struct NameInk {
    QColor colour;
    int pixels = 0;
    int covered = 0;
};

inline NameInk logoNameInk(const QImage& shot, const QImage& logo, QPoint at)
{
    const QImage source = logo.convertToFormat(QImage::Format_ARGB32);
    std::map<QRgb, int> counts;
    NameInk ink;
    for (int y = 0; y < source.height(); ++y)
        for (int x = source.width() * 3 / 10; x < source.width(); ++x)
            if (qAlpha(source.pixel(x, y)) == 255) {
                ++counts[shot.pixel(at + QPoint(x, y))];
                ++ink.covered;
            }
    for (const auto& [colour, count] : counts)
        if (count > ink.pixels) {
            ink.colour = QColor::fromRgb(colour);
            ink.pixels = count;
        }
    return ink;
}

} // namespace ormid::testing
