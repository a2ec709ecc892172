#pragma once

// The user's hand on a window's menus: a title of the menu bar opened with the mouse or with its
// Alt key, an item chosen with the mouse or with the arrow keys and Enter, all as real input events
// through the menus' own event handling. And a watch on an object's end while such input is handled.
//
//     // Administrator > Set Vexa Configuration, by mouse; fails when the popup is freed meanwhile.
//     ormid::testing::chooseFromMenu(frame, *frame.menuBar(), L"&Administrator", 'A', 32778, Hand::Mouse);

#include "platform/qt/CommandRouter.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QObject>
#include <QPointer>
#include <QTest>

#include <string>

namespace ormid::testing {

// The popup of a menu-bar title, "&" included; null when the bar has none.
inline QMenu* barPopup(const QMenuBar& bar, const std::wstring& title)
{
    for (QAction* item : bar.actions())
        if (item->menu() && item->text() == QString::fromStdWString(title))
            return item->menu();
    return nullptr;
}

// The popup's item of a command; null when it has none.
inline QAction* itemOf(const QMenu& popup, int command)
{
    for (QAction* item : popup.actions())
        if (platform::qt::CommandRouter::commandId(item) == command)
            return item;
    return nullptr;
}

// Clicks the popup's title in the menu bar; true once the popup is shown.
inline bool openByMouse(QMenuBar& bar, QMenu& popup)
{
    QTest::mouseClick(&bar, Qt::LeftButton, {}, bar.actionGeometry(popup.menuAction()).center());
    return QTest::qWaitFor([&] { return popup.isVisible(); }, 5000 * ormid::testing::waitScale());
}

// Alt and the title's underlined letter, typed into the window, then the Right key from title to
// title until the popup is shown (as a user does where two titles share the letter); true once it is.
inline bool openByKeys(QWidget& window, QMenu& popup, char letter)
{
    window.activateWindow();
    if (!QTest::qWaitForWindowActive(&window))
        return false;
    // The offscreen platform leaves a popup that closed as the application's active window while
    // the window has the focus again; the menu bar's keys go to the active window.
    if (QApplication::activeWindow() != &window)
        QApplication::setActiveWindow(&window);
    QTest::keyClick(&window, letter, Qt::AltModifier);
    if (!QTest::qWaitFor([] { return QApplication::activePopupWidget() != nullptr; }, 5000 * ormid::testing::waitScale()))
        return false;
    for (int title = 0; !popup.isVisible() && title < 16; ++title)
        QTest::keyClick(QApplication::activePopupWidget(), Qt::Key_Right);
    return popup.isVisible();
}

// Clicks the command's item in the shown popup; false when it has none.
inline bool clickItem(QMenu& popup, int command)
{
    QAction* item = itemOf(popup, command);
    if (!item)
        return false;
    QTest::mouseClick(&popup, Qt::LeftButton, {}, popup.actionGeometry(item).center());
    return true;
}

// Moves to the command's item in the shown popup with the Down key and presses Enter; false when
// the item cannot be reached.
inline bool chooseByKeys(QMenu& popup, int command)
{
    QAction* item = itemOf(popup, command);
    if (!item)
        return false;
    for (int step = 0; popup.activeAction() != item; ++step) {
        if (step > popup.actions().size())
            return false;
        QTest::keyClick(&popup, Qt::Key_Down);
    }
    QTest::keyClick(&popup, Qt::Key_Return);
    return true;
}

// Whether the object is destroyed while `work` runs: a menu or a button freed while its own input
// is still being handled.
template <typename Work>
bool destroyedDuring(QObject& object, Work&& work)
{
    bool destroyed = false;
    const QMetaObject::Connection watch =
        QObject::connect(&object, &QObject::destroyed, [&destroyed] { destroyed = true; });
    work();
    if (!destroyed)
        QObject::disconnect(watch);
    return destroyed;
}

// How the user reaches a menu item.
enum class Hand { Mouse, Keys };

// Opens the menu bar's popup of the title and chooses the command's item: by mouse, or by keys (Alt
// and `letter`, Right to the popup, Down to the item, Enter). Fails the test where a step does not
// happen, and where the popup is freed while its own item is being chosen.
inline void chooseFromMenu(QWidget& window, QMenuBar& bar, const std::wstring& title, char letter, int command,
                           Hand hand)
{
    QPointer<QMenu> menu = barPopup(bar, title);
    ASSERT_NE(menu, nullptr) << "the menu bar has no " << QString::fromStdWString(title).toStdString();
    const bool shown = hand == Hand::Mouse ? openByMouse(bar, *menu) : openByKeys(window, *menu, letter);
    ASSERT_TRUE(shown) << "the popup opens";
    ASSERT_TRUE(itemOf(*menu, command)->isEnabled());
    bool chosen = false;
    EXPECT_FALSE(destroyedDuring(*menu, [&] {
        chosen = hand == Hand::Mouse ? clickItem(*menu, command) : chooseByKeys(*menu, command);
    })) << "the popup is freed while its own item is being chosen";
    EXPECT_TRUE(chosen);
    ASSERT_FALSE(menu.isNull());
    EXPECT_FALSE(menu->isVisible());
}

} // namespace ormid::testing
