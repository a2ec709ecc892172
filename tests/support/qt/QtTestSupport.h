#pragma once

// Helpers shared by the widget tests.

#include <QBuffer>
#include <QByteArray>
#include <QColor>
#include <QCoreApplication>
#include <QImage>
#include <QSize>
#include <QWidget>

namespace ormid::testing {

// The bytes of an image written as PNG.
inline QByteArray pngBytes(const QImage& image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// The bytes of a PNG image of one colour.
inline QByteArray pngBytes(int width, int height, QColor colour)
{
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(colour);
    return pngBytes(image);
}

// Delivers the events pending, and those they post in turn, a few rounds deep.
inline void pumpEvents()
{
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
}

// Gives a window a size: one the user may change, or, `fixed`, one the user cannot.
inline void sizeWindow(QWidget& window, QSize size, bool fixed)
{
    if (fixed)
        window.setFixedSize(size);
    else
        window.resize(size);
}

} // namespace ormid::testing
