#pragma once

// A decoded bitmap, and one loaded from a "PNG" resource of the program. The resource form keeps
// the resource's bytes for as long as it holds the bitmap, and takes the image of the resource's
// set drawn for the screen it is shown on (see foundation/ui/ScreenImages.h), so that the bitmap's
// size() is the named image's and its pixels are the screen's. UI thread only.

#include <QByteArray>
#include <QImage>

class QWidget;

class CGdiPlusBitmap {
public:
    CGdiPlusBitmap() = default;
    virtual ~CGdiPlusBitmap() = default;
    CGdiPlusBitmap(const CGdiPlusBitmap&) = delete;
    CGdiPlusBitmap& operator=(const CGdiPlusBitmap&) = delete;

    bool empty() const { return _bitmap.isNull(); }
    // The bitmap; a null image when empty.
    const QImage& bitmap() const { return _bitmap; }
    // Its natural size in device-independent pixels; empty when there is no bitmap.
    QSize size() const;

    void release();

protected:
    QImage _bitmap;
};

class CGdiPlusBitmapResource : public CGdiPlusBitmap {
public:
    CGdiPlusBitmapResource() = default;
    explicit CGdiPlusBitmapResource(int id) { (void)Load(id); } // empty() tells whether it holds one

    // Releases what is held, then loads the PNG resource of that id as drawn for the widget's screen
    // (the primary screen without a widget): for an id of a set of scaled images, the set's image
    // for the screen's device pixel ratio. False (holding nothing) when there is no such resource,
    // it is empty or it is not a PNG image.
    [[nodiscard]] bool Load(int id, const QWidget* widget = nullptr);
    // Loads the same id again for the widget's screen; keeps what it holds when that fails or when
    // nothing was loaded.
    [[nodiscard]] bool reload(const QWidget* widget);

    // The PNG bytes behind the bitmap; empty when nothing is held.
    const QByteArray& data() const { return _data; }
    // The id given to Load; 0 when nothing is held.
    int resourceId() const { return _id; }
    // The device pixel ratio of the screen the bitmap was chosen for.
    qreal screenRatio() const { return _screenRatio; }

private:
    // Takes the image loaded for the widget's screen; false, changing nothing, when none loads.
    [[nodiscard]] bool hold(int id, const QWidget* widget);

    QByteArray _data;
    int _id = 0;
    qreal _screenRatio = 1.0;
};
