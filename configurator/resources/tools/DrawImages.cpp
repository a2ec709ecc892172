// Draws the Configurator's images: the logo and the toolbar strips for every display scale, the
// program's icons, and in views/ the device list's tile images for every scale and the two radio
// logos of the properties form. The images are drawn here, in vector form, so that every scale is sharp.
//
// Build and run from this folder (the shared images land in controls/resources, the views' images in
// the folder above, views/):
//     g++ -std=c++20 -fPIC DrawImages.cpp $(pkg-config --cflags --libs Qt6Gui) -o /tmp/draw-images
//     QT_QPA_PLATFORM=offscreen /tmp/draw-images ../../../controls/resources ../views

#include <QDir>
#include <QFont>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include <cmath>
#include <cstdio>
#include <functional>

namespace {

// The display scales the images exist for, in percent.
constexpr int kScales[] = {100, 125, 133, 150, 175, 200, 225, 250, 300, 350, 400, 500};

constexpr int kButtonSize = 24; // toolbar images at 100 %
constexpr int kLogoWidth = 112; // the logo at 100 %
constexpr int kLogoHeight = 26;
constexpr int kIconSize = 48;

int scaled(int length, int scale) { return (length * scale + 50) / 100; }

const QColor kOutline(240, 240, 240);

// One toolbar picture, drawn in a 24 x 24 design grid; `enabled` false draws it greyed.
using Picture = std::function<void(QPainter&, bool enabled)>;

QColor tone(const QColor& colour, bool enabled)
{
    if (enabled)
        return colour;
    const int grey = qGray(colour.rgb());
    return QColor(128 + grey / 4, 128 + grey / 4, 128 + grey / 4);
}

QPen outlinePen(bool enabled, qreal width = 1.2)
{
    return QPen(enabled ? kOutline : QColor(170, 170, 170), width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

// A plug seen from the side: body, cable to the left and two prongs to the right.
void drawPlug(QPainter& p, bool enabled, QPointF at, bool facingRight)
{
    p.save();
    p.translate(at);
    if (!facingRight)
        p.scale(-1, 1);
    p.setPen(outlinePen(enabled));
    p.setBrush(tone(QColor(40, 120, 220), enabled));
    p.drawRoundedRect(QRectF(-4, -4, 6, 8), 1.5, 1.5);
    p.setBrush(tone(QColor(230, 190, 60), enabled));
    p.drawRect(QRectF(2, -3, 3, 1.6));
    p.drawRect(QRectF(2, 1.4, 3, 1.6));
    p.setPen(QPen(tone(QColor(40, 120, 220), enabled), 2.2, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(-4, 0), QPointF(-7.5, 0));
    p.restore();
}

// A socket: the counterpart of the plug.
void drawSocket(QPainter& p, bool enabled, QPointF at, bool facingLeft)
{
    p.save();
    p.translate(at);
    if (!facingLeft)
        p.scale(-1, 1);
    p.setPen(outlinePen(enabled));
    p.setBrush(tone(QColor(60, 170, 90), enabled));
    p.drawRoundedRect(QRectF(0, -4.5, 6, 9), 1.5, 1.5);
    p.setPen(QPen(tone(QColor(60, 170, 90), enabled), 2.2, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(6, 0), QPointF(9.5, 0));
    p.restore();
}

void drawConnect(QPainter& p, bool enabled)
{
    drawPlug(p, enabled, QPointF(9.5, 14), true);
    drawSocket(p, enabled, QPointF(14.5, 14), true);
    // Signal waves above the joint.
    p.setPen(QPen(tone(QColor(120, 220, 120), enabled), 1.4, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    p.drawArc(QRectF(9.5, 5.5, 5, 5), 35 * 16, 110 * 16);
    p.drawArc(QRectF(7.5, 3.5, 9, 9), 40 * 16, 100 * 16);
}

void drawDisconnect(QPainter& p, bool enabled)
{
    drawPlug(p, enabled, QPointF(7.5, 14), true);
    drawSocket(p, enabled, QPointF(16.5, 14), true);
    // A red stroke through the gap.
    p.setPen(QPen(tone(QColor(230, 60, 50), enabled), 2.2, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(10.5, 3), QPointF(14, 9));
    p.drawLine(QPointF(14, 3), QPointF(10.5, 9));
}

void drawArrowHead(QPainter& p, QPointF tip, qreal angleDegrees, const QColor& colour)
{
    p.save();
    p.translate(tip);
    p.rotate(angleDegrees);
    QPainterPath head;
    head.moveTo(3.5, 0);
    head.lineTo(-1.5, -3.6);
    head.lineTo(-1.5, 3.6);
    head.closeSubpath();
    p.setPen(outlinePen(true, 0.8));
    p.setBrush(colour);
    p.drawPath(head);
    p.restore();
}

void drawRefresh(QPainter& p, bool enabled)
{
    const QColor colour = tone(QColor(70, 190, 240), enabled);
    const QRectF circle(4.5, 4.5, 15, 15);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(enabled ? kOutline : QColor(170, 170, 170), 4.0, Qt::SolidLine, Qt::FlatCap));
    p.drawArc(circle, 100 * 16, 140 * 16);
    p.drawArc(circle, 280 * 16, 140 * 16);
    p.setPen(QPen(colour, 2.4, Qt::SolidLine, Qt::FlatCap));
    p.drawArc(circle, 100 * 16, 140 * 16);
    p.drawArc(circle, 280 * 16, 140 * 16);
    // Heads at the ends of the two arcs, turning clockwise.
    const QPointF centre = circle.center();
    const qreal r = circle.width() / 2;
    auto at = [&](qreal degrees) {
        const qreal rad = degrees * M_PI / 180.0;
        return QPointF(centre.x() + r * std::cos(rad), centre.y() - r * std::sin(rad));
    };
    // The heads point clockwise, into the gaps between the arcs.
    drawArrowHead(p, at(100), -10, tone(QColor(70, 190, 240), enabled));
    drawArrowHead(p, at(280), 170, tone(QColor(70, 190, 240), enabled));
}

void drawUpdateFirmware(QPainter& p, bool enabled)
{
    // A chip with pins.
    p.setPen(outlinePen(enabled));
    p.setBrush(tone(QColor(60, 60, 70), enabled));
    p.drawRoundedRect(QRectF(3.5, 8.5, 13, 12), 1.5, 1.5);
    p.setPen(QPen(tone(QColor(210, 210, 215), enabled), 1.2));
    for (int i = 0; i < 4; ++i) {
        const qreal x = 5.5 + i * 3;
        p.drawLine(QPointF(x, 6.5), QPointF(x, 8.2));
        p.drawLine(QPointF(x, 20.8), QPointF(x, 22.5));
    }
    // An upward arrow beside it.
    const QColor green = tone(QColor(90, 210, 90), enabled);
    QPainterPath arrow;
    arrow.moveTo(19, 2);
    arrow.lineTo(23, 7.5);
    arrow.lineTo(20.5, 7.5);
    arrow.lineTo(20.5, 15);
    arrow.lineTo(17.5, 15);
    arrow.lineTo(17.5, 7.5);
    arrow.lineTo(15, 7.5);
    arrow.closeSubpath();
    p.setPen(outlinePen(enabled, 0.9));
    p.setBrush(green);
    p.drawPath(arrow);
}

void drawTraceOutput(QPainter& p, bool enabled)
{
    // A console window with coloured lines.
    p.setPen(outlinePen(enabled));
    p.setBrush(tone(QColor(20, 20, 28), enabled));
    p.drawRoundedRect(QRectF(2.5, 3.5, 19, 17), 1.5, 1.5);
    p.setPen(Qt::NoPen);
    p.setBrush(tone(QColor(60, 110, 200), enabled));
    p.drawRect(QRectF(3.2, 4.2, 17.6, 3));
    const QColor lines[] = {QColor(220, 220, 220), QColor(240, 200, 60), QColor(230, 80, 70), QColor(100, 210, 110)};
    const qreal lengths[] = {11, 8, 13, 6};
    for (int i = 0; i < 4; ++i) {
        p.setBrush(tone(lines[i], enabled));
        p.drawRect(QRectF(5, 9 + i * 2.7, lengths[i], 1.4));
    }
}

void drawAbout(QPainter& p, bool enabled)
{
    p.setPen(outlinePen(enabled));
    QRadialGradient fill(QPointF(10, 9), 12);
    fill.setColorAt(0, tone(QColor(90, 160, 250), enabled));
    fill.setColorAt(1, tone(QColor(30, 90, 200), enabled));
    p.setBrush(fill);
    p.drawEllipse(QRectF(2.5, 2.5, 19, 19));
    p.setPen(Qt::NoPen);
    p.setBrush(enabled ? QColor(255, 255, 255) : QColor(225, 225, 225));
    p.drawEllipse(QRectF(10.6, 5.6, 2.8, 2.8));
    p.drawRoundedRect(QRectF(10.7, 9.8, 2.6, 8.6), 0.8, 0.8);
}

const Picture kButtons[] = {drawConnect, drawDisconnect, drawRefresh, drawUpdateFirmware, drawTraceOutput, drawAbout};

QImage toolbarStrip(int scale, bool enabled)
{
    const int size = scaled(kButtonSize, scale);
    QImage strip(size * int(std::size(kButtons)), size, QImage::Format_ARGB32_Premultiplied);
    strip.fill(Qt::transparent);
    QPainter p(&strip);
    p.setRenderHint(QPainter::Antialiasing);
    for (std::size_t i = 0; i < std::size(kButtons); ++i) {
        p.save();
        p.translate(double(i) * size, 0);
        p.scale(size / double(kButtonSize), size / double(kButtonSize));
        // A picture stays in its own cell: what reaches past it would show on the next button.
        p.setClipRect(QRectF(0, 0, kButtonSize, kButtonSize));
        kButtons[i](p, enabled);
        p.restore();
    }
    return strip;
}

// The logo: three radio waves leaving a mast, then the maker's name. It stands on the toolbar's
// grey bar and on a button-face background alike, so its name is drawn in a near-black ink that
// reads on both (the mid grey leaves no room for a lighter one), inside a thin light rim that
// keeps it apart from a darker bar; the mark is drawn in dark tones with a dark outline.
const QColor kLogoInk(0, 0, 0);
const QColor kLogoRim(255, 255, 255, 150);
const QColor kMarkOutline(20, 24, 40);
const QColor kMast(255, 160, 30);

void drawLogoMark(QPainter& p)
{
    // The mast: a dark outline under the orange stroke.
    QPainterPath mast;
    mast.moveTo(13, 11);
    mast.lineTo(13, 24);
    mast.moveTo(9, 24);
    mast.lineTo(17, 24);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(kMarkOutline, 3.8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPath(mast);
    p.setPen(QPen(kMast, 2.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPath(mast);
    p.setPen(QPen(kMarkOutline, 0.9));
    p.setBrush(kMast);
    p.drawEllipse(QPointF(13, 10), 2.6, 2.6);

    // The waves, darker the farther out.
    p.setBrush(Qt::NoBrush);
    const QColor waves[] = {QColor(20, 90, 190), QColor(10, 60, 150), QColor(0, 36, 110)};
    for (int i = 0; i < 3; ++i) {
        const qreal r = 4.8 + i * 3.4;
        const QRectF circle(13 - r, 10 - r, 2 * r, 2 * r);
        p.setPen(QPen(waves[i], 1.9, Qt::SolidLine, Qt::RoundCap));
        p.drawArc(circle, -40 * 16, 80 * 16);
        p.drawArc(circle, 140 * 16, 80 * 16);
    }
}

void drawLogoName(QPainter& p)
{
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setBold(true);
    font.setPixelSize(17);
    font.setLetterSpacing(QFont::AbsoluteSpacing, 1.0);
    const QString name = QStringLiteral("ORMID");
    // The baseline that centres the capitals in the logo's height.
    const QFontMetricsF metrics(font);
    const qreal baseline = (kLogoHeight + metrics.capHeight()) / 2.0;
    QPainterPath text;
    text.addText(QPointF(32, baseline), font, name);
    p.setPen(QPen(kLogoRim, 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    p.drawPath(text);
    p.setPen(Qt::NoPen);
    p.setBrush(kLogoInk);
    p.drawPath(text);
}

QImage logo(int scale)
{
    const int width = scaled(kLogoWidth, scale);
    const int height = scaled(kLogoHeight, scale);
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(width / double(kLogoWidth), height / double(kLogoHeight));
    drawLogoMark(p);
    drawLogoName(p);
    return image;
}

// The tile every icon stands on.
void drawTile(QPainter& p, const QColor& top, const QColor& bottom)
{
    QLinearGradient fill(0, 2, 0, 46);
    fill.setColorAt(0, top);
    fill.setColorAt(1, bottom);
    p.setPen(QPen(QColor(20, 40, 80), 1.5));
    p.setBrush(fill);
    p.drawRoundedRect(QRectF(2.5, 2.5, 43, 43), 8, 8);
}

// A transmitter: a box with an antenna and two waves.
void drawTransmitter(QPainter& p)
{
    p.setPen(QPen(QColor(255, 255, 255), 2.6, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(24, 27), QPointF(24, 12));
    p.setPen(QPen(QColor(255, 255, 255), 1.5));
    p.setBrush(QColor(235, 240, 250));
    p.drawRoundedRect(QRectF(14.5, 26.5, 19, 13), 2.5, 2.5);
    p.setBrush(QColor(60, 200, 90));
    p.setPen(Qt::NoPen);
    p.drawEllipse(QPointF(19.5, 33), 2, 2);
    p.setBrush(Qt::NoBrush);
    for (int i = 0; i < 2; ++i) {
        const qreal r = 5 + i * 5;
        p.setPen(QPen(QColor(255, 255, 255), 2.2, Qt::SolidLine, Qt::RoundCap));
        p.drawArc(QRectF(24 - r, 12 - r, 2 * r, 2 * r), -35 * 16, 70 * 16);
        p.drawArc(QRectF(24 - r, 12 - r, 2 * r, 2 * r), 145 * 16, 70 * 16);
    }
}

QImage icon(const std::function<void(QPainter&)>& draw)
{
    QImage image(kIconSize, kIconSize, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    draw(p);
    return image;
}

void drawUserIcon(QPainter& p)
{
    drawTile(p, QColor(70, 150, 240), QColor(20, 80, 180));
    drawTransmitter(p);
}

void drawAdminIcon(QPainter& p)
{
    drawUserIcon(p);
    // A shield in the lower right corner.
    QPainterPath shield;
    shield.moveTo(36, 24);
    shield.cubicTo(40, 26, 43, 26, 46, 25);
    shield.lineTo(46, 33);
    shield.cubicTo(46, 40, 41, 44, 36, 46);
    shield.cubicTo(31, 44, 26, 40, 26, 33);
    shield.lineTo(26, 25);
    shield.cubicTo(29, 26, 32, 26, 36, 24);
    QLinearGradient gold(26, 24, 46, 46);
    gold.setColorAt(0, QColor(255, 215, 90));
    gold.setColorAt(1, QColor(210, 140, 20));
    p.setPen(QPen(QColor(90, 55, 0), 1.4));
    p.setBrush(gold);
    p.drawPath(shield);
    p.setPen(QPen(QColor(90, 55, 0), 2.0, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(31, 34), QPointF(35, 38));
    p.drawLine(QPointF(35, 38), QPointF(41, 30));
}

void drawBatteryIcon(QPainter& p)
{
    drawTile(p, QColor(70, 150, 240), QColor(20, 80, 180));
    p.setPen(QPen(QColor(255, 255, 255), 2.0));
    p.setBrush(QColor(30, 40, 60));
    p.drawRoundedRect(QRectF(10, 15, 25, 18), 3, 3);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255));
    p.drawRoundedRect(QRectF(35, 20, 4, 8), 1.5, 1.5);
    const QColor cells[] = {QColor(230, 80, 60), QColor(250, 190, 50), QColor(90, 210, 90)};
    for (int i = 0; i < 3; ++i) {
        p.setBrush(cells[i]);
        p.drawRect(QRectF(13 + i * 7, 18, 5.5, 12));
    }
}

void drawDongleIcon(QPainter& p)
{
    drawTile(p, QColor(90, 190, 140), QColor(20, 110, 80));
    // A USB stick with a radio wave.
    p.setPen(QPen(QColor(255, 255, 255), 1.6));
    p.setBrush(QColor(220, 225, 230));
    p.drawRect(QRectF(8, 22, 8, 10));
    p.setBrush(QColor(40, 50, 70));
    p.drawRoundedRect(QRectF(16, 19, 20, 16), 3, 3);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 170, 40));
    p.drawEllipse(QPointF(30, 27), 2.2, 2.2);
    p.setBrush(Qt::NoBrush);
    for (int i = 0; i < 2; ++i) {
        const qreal r = 5 + i * 4.5;
        p.setPen(QPen(QColor(255, 255, 255), 2.0, Qt::SolidLine, Qt::RoundCap));
        p.drawArc(QRectF(30 - r, 27 - r, 2 * r, 2 * r), 20 * 16, 60 * 16);
    }
}

// ---- the images of the views ----

constexpr int kTileImage = 48;       // the device list's images at 100 %
constexpr int kRadioLogoWidth = 400; // the radio logos are drawn at a fifth of their size at 100 %
constexpr int kRadioLogoHeight = 110;

enum class Badge { Check, Cross, Warning };

// A transmitter seen from the front: a housing with a battery window and a whip antenna.
void drawTileTransmitter(QPainter& p)
{
    p.setPen(QPen(QColor(60, 70, 90), 2.4, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(30, 14), QPointF(34, 3));
    QLinearGradient body(0, 12, 0, 44);
    body.setColorAt(0, QColor(95, 150, 220));
    body.setColorAt(1, QColor(35, 80, 160));
    p.setPen(QPen(QColor(25, 45, 90), 1.4));
    p.setBrush(body);
    p.drawRoundedRect(QRectF(8.5, 12.5, 28, 31), 4, 4);
    p.setBrush(QColor(225, 235, 250));
    p.setPen(Qt::NoPen);
    p.drawRoundedRect(QRectF(13, 18, 19, 8), 1.5, 1.5);
    p.setBrush(QColor(255, 190, 60));
    p.drawEllipse(QPointF(16, 34), 2.2, 2.2);
    p.setBrush(QColor(200, 215, 240));
    for (int i = 0; i < 3; ++i)
        p.drawRect(QRectF(21 + i * 4, 32, 2, 5));
}

// A pinger: a round beacon on a short stand.
void drawPinger(QPainter& p)
{
    QLinearGradient body(0, 8, 0, 40);
    body.setColorAt(0, QColor(120, 200, 170));
    body.setColorAt(1, QColor(30, 120, 100));
    p.setPen(QPen(QColor(20, 70, 60), 1.4));
    p.setBrush(body);
    p.drawEllipse(QRectF(8.5, 8.5, 28, 28));
    p.setBrush(QColor(230, 245, 240));
    p.setPen(Qt::NoPen);
    p.drawEllipse(QPointF(22.5, 22.5), 5, 5);
    p.setBrush(QColor(60, 70, 90));
    p.drawRoundedRect(QRectF(18, 36, 9, 8), 1.5, 1.5);
}

void drawBadge(QPainter& p, Badge badge)
{
    const QPointF centre(37, 37);
    if (badge == Badge::Warning) {
        QPainterPath triangle;
        triangle.moveTo(37, 26);
        triangle.lineTo(47, 46);
        triangle.lineTo(27, 46);
        triangle.closeSubpath();
        p.setPen(QPen(QColor(120, 80, 0), 1.3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.setBrush(QColor(255, 200, 40));
        p.drawPath(triangle);
        p.setPen(QPen(QColor(40, 30, 0), 2.4, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(37, 32), QPointF(37, 39));
        p.drawPoint(QPointF(37, 43));
        return;
    }
    const bool check = badge == Badge::Check;
    p.setPen(QPen(check ? QColor(20, 100, 30) : QColor(130, 20, 20), 1.3));
    p.setBrush(check ? QColor(60, 185, 75) : QColor(220, 50, 45));
    p.drawEllipse(centre, 9.5, 9.5);
    p.setPen(QPen(Qt::white, 2.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    if (check) {
        p.drawLine(QPointF(32.5, 37.5), QPointF(36, 41));
        p.drawLine(QPointF(36, 41), QPointF(42, 33.5));
    } else {
        p.drawLine(QPointF(33.5, 33.5), QPointF(40.5, 40.5));
        p.drawLine(QPointF(40.5, 33.5), QPointF(33.5, 40.5));
    }
}

QImage tileImage(int scale, const std::function<void(QPainter&)>& device, Badge badge)
{
    const int size = scaled(kTileImage, scale);
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(size / double(kTileImage), size / double(kTileImage));
    device(p);
    drawBadge(p, badge);
    return image;
}

// A radio's logo: a mark of waves and the radio's name.
QImage radioLogo(const QString& name, const QColor& mark, const QColor& text)
{
    QImage image(kRadioLogoWidth, kRadioLogoHeight, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(mark);
    p.drawEllipse(QPointF(50, 55), 14, 14);
    p.setBrush(Qt::NoBrush);
    for (int i = 0; i < 3; ++i) {
        const qreal r = 26 + i * 14;
        p.setPen(QPen(mark, 9, Qt::SolidLine, Qt::RoundCap));
        p.drawArc(QRectF(50 - r, 55 - r, 2 * r, 2 * r), -45 * 16, 90 * 16);
    }
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setBold(true);
    // As large as fits beside the mark.
    for (int size = 64; size > 8; --size) {
        font.setPixelSize(size);
        if (QFontMetricsF(font).horizontalAdvance(name) <= kRadioLogoWidth - 120)
            break;
    }
    p.setFont(font);
    p.setPen(text);
    p.drawText(QRectF(112, 0, kRadioLogoWidth - 112, kRadioLogoHeight), Qt::AlignLeft | Qt::AlignVCenter, name);
    return image;
}

bool save(const QImage& image, const QString& path)
{
    if (!image.save(path, "PNG")) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        return false;
    }
    return true;
}

// The device list's tile images for every scale and the two radio logos, in `out`.
bool saveViewImages(const QDir& out)
{
    bool ok = true;
    const struct {
        const char* name;
        std::function<void(QPainter&)> device;
        Badge badge;
    } tiles[] = {
        {"transmitter-ok", drawTileTransmitter, Badge::Check},
        {"transmitter-off", drawTileTransmitter, Badge::Cross},
        {"transmitter-warning", drawTileTransmitter, Badge::Warning},
        {"pinger-ok", drawPinger, Badge::Check},
        {"pinger-off", drawPinger, Badge::Cross},
        {"pinger-warning", drawPinger, Badge::Warning},
    };
    for (const auto& tile : tiles)
        for (const int scale : kScales)
            ok &= save(tileImage(scale, tile.device, tile.badge),
                       out.filePath(QStringLiteral("%1-%2.png").arg(QLatin1String(tile.name)).arg(scale)));
    ok &= save(radioLogo(QStringLiteral("KORRIN"), QColor(230, 70, 40), QColor(40, 50, 70)),
               out.filePath(QStringLiteral("korrin-logo.png")));
    ok &= save(radioLogo(QStringLiteral("MERVALE"), QColor(40, 130, 200), QColor(40, 50, 70)),
               out.filePath(QStringLiteral("mervale-logo.png")));
    return ok;
}

} // namespace

int main(int argc, char** argv)
{
    QGuiApplication application(argc, argv);
    const QDir out(argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("../../../controls/resources"));
    const QDir views(argc > 2 ? QString::fromLocal8Bit(argv[2]) : QStringLiteral("../views"));
    bool ok = true;
    for (const int scale : kScales) {
        const QString suffix = QStringLiteral("-%1.png").arg(scale);
        ok &= save(logo(scale), out.filePath(QStringLiteral("logo") + suffix));
        ok &= save(toolbarStrip(scale, true), out.filePath(QStringLiteral("toolbar") + suffix));
        ok &= save(toolbarStrip(scale, false), out.filePath(QStringLiteral("toolbar-disabled") + suffix));
    }
    ok &= save(icon(drawUserIcon), out.filePath(QStringLiteral("user.png")));
    ok &= save(icon(drawAdminIcon), out.filePath(QStringLiteral("administrator.png")));
    ok &= save(icon(drawBatteryIcon), out.filePath(QStringLiteral("battery.png")));
    ok &= save(icon(drawDongleIcon), out.filePath(QStringLiteral("radio.png")));
    ok &= saveViewImages(views);
    return ok ? 0 : 1;
}
