#pragma once

// Helpers of the suite on screens that Qt scales (scaled-screens.json), which reads the platform's
// own record of its windows in device pixels (Qt's private platform headers).

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QRect>
#include <QScreen>
#include <QWidget>
#include <QWindow>
#include <qpa/qplatformwindow.h>

namespace ormid::testing {

// The screen of that name; the primary screen, and a failure, when there is none.
inline QScreen* screenNamed(const char* name)
{
    for (QScreen* screen : QGuiApplication::screens())
        if (screen->name() == QLatin1String(name))
            return screen;
    ADD_FAILURE() << "no screen " << name;
    return QGuiApplication::primaryScreen();
}

// A shown window's frame as the window system has it, in device pixels.
inline QRect deviceFrame(const QWidget& window)
{
    const QPlatformWindow* platform = window.windowHandle()->handle();
    return platform->geometry().marginsAdded(platform->frameMargins());
}

} // namespace ormid::testing
