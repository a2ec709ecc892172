/*
 * Checks that PersistWindowPos writes a widget's placement as text and reads it back, moving it
 * onto the screen where needed. Every test runs twice, chosen by the bool given to the keeper's
 * constructor: once with the profile section and once with the configuration store. The text holds
 * left, top, right and bottom, with right and bottom one past the last pixel. A keeper's save must
 * come before a load of the same section. load returns false and leaves the widget alone on any
 * text it cannot use.
 */
#include "foundation/ui/PersistWindowPos.h"

#include "foundation/config/ConfigMgr.h"
#include "platform/registry/AppProfile.h"
#include "platform/registry/Registry.h"

#include "support/TestSupport.h"

#include <QCoreApplication>
#include <QDialog>
#include <QGuiApplication>
#include <QScreen>

#include <gtest/gtest.h>

using kem::windows::config::ConfigMgr;
using kem::windows::ui::PersistWindowPos;
namespace registry = ormid::platform::registry;

namespace {

constexpr wchar_t kSection[] = L"Log Filter Dialog";

// A registry of its own for each test; the window in the middle of the screen.
class PersistWindowPosTest : public ::testing::TestWithParam<bool> {
protected:
    // Each test writes to a registry file of its own. The window starts at 100,80 with size 300 by
    // 200, the geometry the unusable-text test expects to find untouched.
    PersistWindowPosTest()
    {
        _environment.set(registry::kRegistryFileVariable, (_folder.path() / "registry.db").string());
        registry::setProfileRegistryKey(L"Local AppWizard-Generated Applications");
        registry::setProfileApplicationName(L"Configurator");
        _window.setGeometry(100, 80, 300, 200);
    }

    // true selects the configuration store, false the profile.
    bool useStore() const { return GetParam(); }

    std::wstring storedRectangle()
    {
        if (!useStore())
            return registry::getProfileString(kSection, L"Rectangle", L"");
        // The store keeps the entry under the section name joined to Rectangle by a dot, so both
        // back ends hold the same text.
        std::wstring text;
        (void)ConfigMgr::instance().get(std::wstring(kSection) + L".Rectangle", text); // the value is checked below
        return text;
    }

    void storeRectangle(const std::wstring& text)
    {
        // Raw text is written straight to the chosen back end, so load can be given texts that
        // save never produces.
        if (useStore())
            ConfigMgr::instance().set(std::wstring(kSection) + L".Rectangle", text);
        else
            (void)registry::writeProfileString(kSection, L"Rectangle", text); // the read below tells
    }

    ormid::testing::TemporaryFolder _folder;
    ormid::testing::ScopedEnvironment _environment;
    QWidget _window;
};

TEST_P(PersistWindowPosTest, SavedPlacementComesBack)
{
    PersistWindowPos keeper(&_window, kSection, useStore());
    keeper.save();
    // Right and bottom are one past the last pixel: 100 + 300 = 400 and 80 + 200 = 280.
    EXPECT_EQ(storedRectangle(), L"0100 0080 0400 0280");

    // Moving the window away first shows that load, not the earlier geometry, puts it back.
    _window.setGeometry(10, 10, 50, 50);
    EXPECT_TRUE(keeper.load());
    EXPECT_EQ(_window.geometry(), QRect(100, 80, 300, 200));
    // A plain window comes back with neither the minimised nor the maximised flag.
    EXPECT_EQ(_window.windowState(), Qt::WindowNoState);
}

TEST_P(PersistWindowPosTest, NegativeAndLargeCoordinatesComeBackRight)
{
    // Partly off the left edge and wider than four digits: still on a screen, and brought back whole
    // in size, its left edge on the screen's.
    const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
    const QRect wide(-120, 40, 10500, 300);
    _window.setGeometry(wide);
    PersistWindowPos keeper(&_window, kSection, useStore());
    keeper.save();
    // Negative values keep their sign and values over four digits are written whole. Right is -120
    // + 10500 = 10380 and bottom is 40 + 300 = 340.
    EXPECT_EQ(storedRectangle(), L"-120 0040 10380 0340");

    _window.setGeometry(10, 10, 50, 50);
    ASSERT_TRUE(keeper.load());
    // The left edge is moved to the screen's left, but the width is kept even though it is wider
    // than the screen.
    EXPECT_EQ(_window.geometry(), QRect(available.left(), 40, 10500, 300));
}

TEST_P(PersistWindowPosTest, PlacementPartlyOffTheScreenComesBackOnIt)
{
    const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
    // QRect::right() is the last pixel column, so a 300-wide window flush with the right edge
    // starts at right() + 1 - 300. The bottom works the same way.
    const struct {
        const char* what;
        QRect stored;
        QPoint expected;
    } cases[] = {
        {"past the right edge", {available.right() - 100, 50, 300, 200}, {available.right() + 1 - 300, 50}},
        {"past the bottom edge", {40, available.bottom() - 20, 300, 200}, {40, available.bottom() + 1 - 200}},
        {"above and left of it", {-100, -60, 300, 200}, {available.left(), available.top()}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        _window.setGeometry(c.stored);
        // A fresh keeper for each case writes over the one section, so each case reads back only
        // its own placement.
        PersistWindowPos keeper(&_window, kSection, useStore());
        keeper.save();
        _window.setGeometry(10, 10, 50, 50);
        ASSERT_TRUE(keeper.load());
        EXPECT_EQ(_window.geometry(), QRect(c.expected, c.stored.size()));
    }
}

TEST_P(PersistWindowPosTest, RestoredWindowKeepsItsWholeFrameOnTheScreen)
{
    // A dialog of a shown main window, restored before it is shown: it takes the main window's
    // frame, and the stored client area moves so that the frame fits.
    const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
    QWidget main;
    main.setGeometry(200, 200, 300, 200);
    // The main window is shown and events are processed so the platform gives it a frame. Without
    // a frame, frame and client area would match and the frame checks below would prove nothing.
    main.show();
    QCoreApplication::processEvents();
    ASSERT_NE(main.frameGeometry(), main.geometry()) << "the platform draws no frame";
    const struct {
        const char* what;
        QRect stored;
        bool unchanged;
    } cases[] = {
        {"at the right edge", {available.right() + 1 - 300, 50, 300, 200}, false},
        {"at the bottom edge", {40, available.bottom() + 1 - 200, 300, 200}, false},
        {"at the top edge", {40, available.top(), 300, 200}, false},
        {"at the top-left corner", {available.topLeft(), QSize(300, 200)}, false},
        {"inside with its frame", {100, 100, 300, 200}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each dialog has the shown main window as its parent, which gives it a frame before it is
        // shown itself.
        QDialog window(&main);
        window.setGeometry(c.stored);
        PersistWindowPos keeper(&window, kSection, useStore());
        keeper.save();
        window.setGeometry(10, 10, 50, 50);
        ASSERT_TRUE(keeper.load());
        // Only a placement whose frame already fits stays exactly as stored. The others move but
        // keep their size.
        if (c.unchanged) {
            EXPECT_EQ(window.geometry(), c.stored);
        }
        window.show();
        QCoreApplication::processEvents();
        // frameGeometry includes the title bar and borders, so this checks that the whole frame,
        // not just the client area, lies on the screen.
        EXPECT_TRUE(available.contains(window.frameGeometry()));
        EXPECT_EQ(window.size(), c.stored.size());
    }
}

TEST_P(PersistWindowPosTest, UnusableTextsChangeNothing)
{
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    // Both the left and right edges lie at least 5000 pixels right of the primary screen's
    // available area.
    const std::wstring offScreen =
        std::to_wstring(screen.right() + 5000) + L" 0010 " + std::to_wstring(screen.right() + 5400) + L" 0300";
    // The texts cover: empty, not numeric, three fields, five fields, left greater than right, a
    // non-digit inside a field, and a rectangle off the screen.
    for (const std::wstring& text : {std::wstring(L""), std::wstring(L"garbage"), std::wstring(L"0010 0020 0300"),
                                     std::wstring(L"0010 0020 0300 0400 0500"), std::wstring(L"0300 0020 0010 0400"),
                                     std::wstring(L"0010 00x0 0300 0400"), offScreen}) {
        storeRectangle(text);
        PersistWindowPos keeper(&_window, kSection, useStore());
        EXPECT_FALSE(keeper.load()) << std::string(text.begin(), text.end());
        // The fixture's geometry is unchanged after each refused load.
        EXPECT_EQ(_window.geometry(), QRect(100, 80, 300, 200));
    }
}

TEST_P(PersistWindowPosTest, MinimisedFromMaximisedIsRestoredSo)
{
    _window.show();
    _window.setWindowState(Qt::WindowMaximized);
    // Setting minimised together with maximised records a window that was maximised before it was
    // minimised.
    _window.setWindowState(Qt::WindowMinimized | Qt::WindowMaximized);
    PersistWindowPos keeper(&_window, kSection, useStore());
    keeper.save();

    QWidget restored;
    // A second widget, never shown, loads the section, so the state comes only from the stored
    // entries.
    PersistWindowPos other(&restored, kSection, useStore());
    ASSERT_TRUE(other.load());
    EXPECT_TRUE(restored.windowState().testFlag(Qt::WindowMinimized));
    EXPECT_TRUE(restored.windowState().testFlag(Qt::WindowMaximized)) << "returns maximised when restored";
    // The restored widget is also marked to show without taking activation.
    EXPECT_TRUE(restored.testAttribute(Qt::WA_ShowWithoutActivating));
}

TEST_P(PersistWindowPosTest, MaximisedIsRestoredMaximised)
{
    _window.show();
    _window.setWindowState(Qt::WindowMaximized);
    // A temporary keeper is enough: what it saved is read back by another temporary keeper two
    // lines below.
    PersistWindowPos(&_window, kSection, useStore()).save();

    QWidget restored;
    ASSERT_TRUE(PersistWindowPos(&restored, kSection, useStore()).load());
    EXPECT_EQ(restored.windowState(), Qt::WindowMaximized);
}

// The name generator turns false and true into Profile and ConfigurationStore in the test names.
INSTANTIATE_TEST_SUITE_P(Stores, PersistWindowPosTest, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "ConfigurationStore" : "Profile"; });

TEST(PersistWindowPosProfile, EntriesOfTheSection)
{
    ormid::testing::TemporaryFolder folder;
    ormid::testing::ScopedEnvironment environment;
    environment.set(registry::kRegistryFileVariable, (folder.path() / "registry.db").string());
    registry::setProfileRegistryKey(L"Local AppWizard-Generated Applications");
    registry::setProfileApplicationName(L"Configurator");
    QWidget window;
    window.setGeometry(5, 6, 100, 50);
    PersistWindowPos(&window, kSection, false).save();
    // Right is 5 + 100 = 105 and bottom is 6 + 50 = 56.
    EXPECT_EQ(registry::getProfileString(kSection, L"Rectangle", L""), L"0005 0006 0105 0056");
    // The default 7 tells a stored zero from a missing entry, so these show that both flags are
    // written as 0.
    EXPECT_EQ(registry::getProfileInt(kSection, L"Iconized", 7), 0u);
    EXPECT_EQ(registry::getProfileInt(kSection, L"Maximized", 7), 0u);
}

} // namespace
