#pragma once

// An image button drawn from a PNG resource (the KORRIN page's refresh button). The pictures of its
// states are made once from the image: normal, pressed (the image one pixel down and right), hot
// while the mouse is over it (brightened) and disabled (grey); a toggle button has a second set for
// its toggled state. Without an image the button paints nothing. A double click counts as a second
// click, so quick repeated clicks all count.
//
// The image is the one drawn for the button's screen (foundation/ui/ScreenImages.h), laid out at
// its device-independent size; the pictures are made in the screen's pixels, and made again from
// the image of the new screen when the button comes to be drawn at another device pixel ratio.
//
// UI thread only.

#include "controls/CGdiPlusBitmap.h"
#include "foundation/ui/PixelRatioWatcher.h"

#include <QImage>
#include <QPushButton>

#include <array>

namespace ormid::vexa {

// A colour matrix applied to every pixel: each of red, green and blue (0 to 1) becomes its row
// times (r, g, b) plus its offset; alpha is kept.
struct ColourMatrix {
    std::array<std::array<float, 3>, 3> rows;
    std::array<float, 3> offsets;
};

// Red, green and blue times 1.05 plus 0.05.
const ColourMatrix& hotMatrix();
// Every channel 0.3 red + 0.59 green + 0.11 blue.
const ColourMatrix& greyMatrix();
QImage applyColourMatrix(const QImage& image, const ColourMatrix& matrix);

class CGdipButton : public QPushButton {
public:
    // The pictures, in the order of the button's states.
    enum Picture { Normal, Pressed, Hot, ToggledNormal, ToggledPressed, ToggledHot, Disabled, PictureCount };

    explicit CGdipButton(QWidget* parent = nullptr);

    // Drops the image held, then loads the PNG resource for the button's screen; false, painting
    // nothing, when it cannot.
    [[nodiscard]] bool loadStdImage(int pngId);
    bool hasImage() const { return !_image.empty(); }
    // The image held, as drawn for the button's screen.
    const CGdiPlusBitmapResource& image() const { return _image; }

    // A toggle button flips its toggled state on every press.
    void setToggleMode(bool toggle) { _toggleMode = toggle; }
    bool isToggled() const { return _toggled; }
    bool isHot() const { return _hot; }

    // The tooltip shown while the mouse rests on the button.
    void setTooltipText(const QString& text);

    // The picture the button shows in its current state.
    Picture currentPicture() const;
    // A picture of the button (made on first use, in the pixels of the button's screen); null
    // without an image.
    const QImage& picture(Picture which);

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void makePictures();
    // Loads the image again when it was chosen for another ratio.
    void followPixelRatio(qreal ratio);

    CGdiPlusBitmapResource _image;
    std::array<QImage, PictureCount> _pictures;
    bool _made = false;
    bool _toggleMode = false;
    bool _toggled = false;
    bool _hot = false;
    kem::windows::ui::PixelRatioWatcher _ratioWatcher{this, [this](qreal ratio) { followPixelRatio(ratio); }};
};

} // namespace ormid::vexa
