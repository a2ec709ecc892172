/*
 * Builds the button's state pictures lazily from one loaded image and caches them until a load,
 * resize or change of pixel ratio clears _made. Each paint picks one picture from the enabled,
 * pressed, hot and toggled state.
 */
#include "vexa/controls/CGdipButton.h"

#include <QEnterEvent>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

namespace ormid::vexa {

namespace {

// The image at its natural size, drawn at an offset on a transparent picture of the button's size
// in the pixels of a screen of the ratio.
QImage drawnAt(const QImage& image, QSize size, QPoint offset, qreal ratio)
{
    // Sized in device pixels: a 24×24 button at ratio 1.5 gives a 36×36 picture, and the ratio set
    // on it lets the painter work in the button's 24×24 units.
    QImage picture(QSize(qRound(size.width() * ratio), qRound(size.height() * ratio)),
                   QImage::Format_ARGB32_Premultiplied);
    picture.setDevicePixelRatio(ratio);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    const QSize natural = image.deviceIndependentSize().toSize();
    // Centred in device-independent units: a 16-pixel image on a 24-pixel button starts at 4. A
    // larger image gets a negative offset and is clipped.
    const QPoint centred((size.width() - natural.width()) / 2, (size.height() - natural.height()) / 2);
    painter.drawImage(centred + offset, image);
    return picture;
}

} // namespace

const ColourMatrix& hotMatrix()
{
    static const ColourMatrix kMatrix{{{{1.05f, 0.0f, 0.0f}, {0.0f, 1.05f, 0.0f}, {0.0f, 0.0f, 1.05f}}},
                                      {0.05f, 0.05f, 0.05f}};
    return kMatrix;
}

const ColourMatrix& greyMatrix()
{
    static const ColourMatrix kMatrix{{{{0.3f, 0.59f, 0.11f}, {0.3f, 0.59f, 0.11f}, {0.3f, 0.59f, 0.11f}}},
                                      {0.0f, 0.0f, 0.0f}};
    return kMatrix;
}

QImage applyColourMatrix(const QImage& image, const ColourMatrix& matrix)
{
    // Converting to ARGB32 lets each scan line be read as QRgb values with unpremultiplied colour
    // channels.
    QImage result = image.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < result.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(result.scanLine(y));
        for (int x = 0; x < result.width(); ++x) {
            const float in[3] = {qRed(line[x]) / 255.0f, qGreen(line[x]) / 255.0f, qBlue(line[x]) / 255.0f};
            int out[3];
            for (int c = 0; c < 3; ++c) {
                const auto& row = matrix.rows[c];
                const float value = row[0] * in[0] + row[1] * in[1] + row[2] * in[2] + matrix.offsets[c];
                // Rounded, then clamped: under the hot matrix white becomes 1.1 × 255 and is
                // clamped to 255, while 0.5 grey becomes 0.575, which is 147.
                out[c] = std::clamp(static_cast<int>(value * 255.0f + 0.5f), 0, 255);
            }
            line[x] = qRgba(out[0], out[1], out[2], qAlpha(line[x]));
        }
    }
    return result;
}

CGdipButton::CGdipButton(QWidget* parent) : QPushButton(parent)
{
    setFlat(true);
    setFocusPolicy(Qt::NoFocus);
    setToolTipDuration(-1);
}

bool CGdipButton::loadStdImage(int pngId)
{
    // The cached pictures are cleared before loading, so a failed load cannot leave pictures of
    // the previous image behind.
    _made = false;
    _pictures = {};
    const bool loaded = _image.Load(pngId, this);
    update();
    return loaded;
}

void CGdipButton::followPixelRatio(qreal ratio)
{
    // Nothing changes unless an image is held, the ratio really differs and the reload succeeds;
    // otherwise the existing pictures stay.
    if (_image.empty() || qFuzzyCompare(_image.screenRatio(), ratio) || !_image.reload(this))
        return;
    _made = false;
    update();
}

void CGdipButton::setTooltipText(const QString& text) { setToolTip(text); }

void CGdipButton::resizeEvent(QResizeEvent* event)
{
    // The pictures are made for the button's size.
    _made = false;
    QPushButton::resizeEvent(event);
}

void CGdipButton::makePictures()
{
    if (_made || _image.empty())
        return;
    const QImage& image = _image.bitmap();
    const QSize size = this->size();
    const qreal ratio = _image.screenRatio();
    const QImage normal = drawnAt(image, size, {}, ratio);
    // The pressed picture is the same image moved one pixel right and one down.
    const QImage pressed = drawnAt(image, size, {1, 1}, ratio);
    const QImage hot = applyColourMatrix(normal, hotMatrix());
    _pictures[Normal] = normal;
    _pictures[Pressed] = pressed;
    _pictures[Hot] = hot;
    // The toggled state shows the hot colours at rest and is pressed in.
    _pictures[ToggledNormal] = applyColourMatrix(pressed, hotMatrix());
    // Pressing a toggled button shows the plain pressed picture, without the hot colours.
    _pictures[ToggledPressed] = pressed;
    _pictures[ToggledHot] = applyColourMatrix(pressed, hotMatrix());
    // The disabled picture is made from the normal one, so it is never offset.
    _pictures[Disabled] = applyColourMatrix(normal, greyMatrix());
    _made = true;
}

const QImage& CGdipButton::picture(Picture which)
{
    makePictures();
    return _pictures[which];
}

CGdipButton::Picture CGdipButton::currentPicture() const
{
    // Checks run in priority order: disabled wins over pressed, and pressed wins over hot.
    if (!isEnabled())
        return Disabled;
    if (isDown())
        return _toggled ? ToggledPressed : Pressed;
    if (_hot)
        return _toggled ? ToggledHot : Hot;
    return _toggled ? ToggledNormal : Normal;
}

void CGdipButton::paintEvent(QPaintEvent*)
{
    if (_image.empty())
        return;
    const QImage& shown = picture(currentPicture());
    QPainter painter(this);
    // Every picture is made at the button's full size, so drawing it at the origin covers the
    // whole button.
    painter.drawImage(QPoint(0, 0), shown);
}

void CGdipButton::enterEvent(QEnterEvent* event)
{
    _hot = true;
    update();
    QPushButton::enterEvent(event);
}

void CGdipButton::leaveEvent(QEvent* event)
{
    _hot = false;
    update();
    QPushButton::leaveEvent(event);
}

void CGdipButton::mousePressEvent(QMouseEvent* event)
{
    // Flipping before the base handler runs means the picture shown while the button is down
    // already comes from the new state.
    if (_toggleMode && event->button() == Qt::LeftButton)
        _toggled = !_toggled;
    QPushButton::mousePressEvent(event);
}

// Sending the event through this class's press handler makes a toggle button flip on the second
// click as well.
void CGdipButton::mouseDoubleClickEvent(QMouseEvent* event)
{
    // The second press of a double click presses the button again.
    mousePressEvent(event);
}

} // namespace ormid::vexa
