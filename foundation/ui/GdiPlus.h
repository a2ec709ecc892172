#pragma once

// The painting system's life and bitmaps from the program's PNG resources.
//
// TGDIPlusApp<T> brackets an application object (T derives from platform::qt::Application) with
// the painting system's start-up and shut-down: start-up makes the Qt application, unless one runs
// already, before the base's InitInstance; shut-down ends the Qt application it made, then runs the
// base's ExitInstance.

#include "platform/qt/Application.h"
#include "platform/qt/ResourceImages.h"

#include <QApplication>
#include <QImage>

#include <memory>
#include <utility>

class QWidget;

namespace kem::windows::gdiplus {

template <class T>
class TGDIPlusApp : public T {
public:
    template <typename... Args>
    explicit TGDIPlusApp(Args&&... args) : T(std::forward<Args>(args)...)
    {}

    [[nodiscard]] bool InitInstance() override
    {
        if (!QCoreApplication::instance())
            _token = std::make_unique<QApplication>(T::argc(), T::argv());
        return T::InitInstance();
    }

    int ExitInstance() override
    {
        _token.reset();
        return T::ExitInstance();
    }

    // Whether this object started the painting system (and so will shut it down).
    bool startedPainting() const { return _token != nullptr; }

private:
    // The Qt application made at start-up; null when one was running already.
    std::unique_ptr<QApplication> _token;
};

// A bitmap decoded from one of the program's PNG resources.
class GdiPlusBitmapEx {
public:
    GdiPlusBitmapEx() = default;
    virtual ~GdiPlusBitmapEx() = default;
    GdiPlusBitmapEx(const GdiPlusBitmapEx&) = delete;
    GdiPlusBitmapEx& operator=(const GdiPlusBitmapEx&) = delete;

    // Drops the bitmap held, then decodes the PNG resource of that name as drawn for the widget's
    // screen (the primary screen without a widget; see ScreenImages.h); false, holding nothing,
    // when there is no such PNG resource or it does not decode. The bitmap owns its pixels; draw
    // it at its device-independent size.
    [[nodiscard]] bool load(const ormid::platform::qt::ResourceName& name, const QWidget* widget = nullptr);

    // The bitmap; null when none is loaded.
    const QImage* bitmap() const { return _bitmap.get(); }

private:
    std::unique_ptr<QImage> _bitmap;
};

} // namespace kem::windows::gdiplus
