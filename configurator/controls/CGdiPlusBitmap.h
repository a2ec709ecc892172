#pragma once

// A decoded bitmap, and one loaded from a "PNG" resource of the program. The resource form keeps
// the resource's bytes for as long as it holds the bitmap.

#include <QByteArray>
#include <QImage>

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
    explicit CGdiPlusBitmapResource(int id) { Load(id); }

    // Releases what is held, then loads the PNG resource of that id; false (holding nothing) when
    // there is no such resource, it is empty or it is not a PNG image.
    bool Load(int id);

    // The PNG bytes behind the bitmap; empty when nothing is held.
    const QByteArray& data() const { return _data; }

private:
    QByteArray _data;
};
