#pragma once

// Helpers of the suites that run on several offscreen screens (a suite's SCREENS file).

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QPoint>
#include <QScreen>

namespace ormid::testing {

// The screens of the suites' SCREENS file, and the scale of the art drawn for each (its index in
// the scale table).
struct ScreenCase {
    qreal ratio;
    int scaleIndex;
};
inline constexpr ScreenCase kScreens[] = {{1.0, 0}, {1.5, 3}, {2.0, 5}};

// The screen of that device pixel ratio; the primary screen, and a failure, when there is none.
inline QScreen* screenWithRatio(qreal ratio)
{
    for (QScreen* screen : QGuiApplication::screens())
        if (qFuzzyCompare(screen->devicePixelRatio(), ratio))
            return screen;
    ADD_FAILURE() << "no screen with the ratio " << ratio;
    return QGuiApplication::primaryScreen();
}

// A place for a window's top-left corner on the screen of that ratio.
inline QPoint onScreen(qreal ratio) { return screenWithRatio(ratio)->geometry().topLeft() + QPoint(30, 30); }

} // namespace ormid::testing
