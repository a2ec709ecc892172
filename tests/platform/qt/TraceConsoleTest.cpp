/*
 * Exercises the process-wide trace console through the functions in console: allocation and
 * release, per-character colours taken from a text attribute, the palette, the title, cursor and
 * close button, and writes from another thread. The fixture checks that each test starts without a
 * console and releases it afterwards, so only one exists at a time. Colours are read back from the
 * window's document. Showing the window and delivering a write from another thread both wait for
 * the Qt event loop, which the tests drive with processEvents.
 */
#include "platform/qt/TraceConsole.h"

#include "platform/kernel/Errors.h"
#include "platform/kernel/Sync.h"

#include <QCoreApplication>
#include <QTextBlock>
#include <QTextCursor>

#include <thread>

#include <gtest/gtest.h>

using namespace ormid::platform::qt;

namespace {

// Each test starts and ends without a console.
class TraceConsoleTest : public ::testing::Test {
protected:
    // A console left over from an earlier test would make allocate fail with access denied, so
    // this is asserted rather than tolerated.
    void SetUp() override { ASSERT_FALSE(console::exists()); }
    // The console goes either way.
    void TearDown() override { (void)console::release(); }
};

// The foreground and background of the character at a position of the console's text.
std::pair<QColor, QColor> coloursAt(int position)
{
    // QTextCursor::charFormat gives the format of the character just before the cursor, hence the
    // cursor is set one past the position asked for.
    QTextCursor cursor(console::window()->document());
    cursor.setPosition(position + 1);
    const QTextCharFormat format = cursor.charFormat();
    return {format.foreground().color(), format.background().color()};
}

TEST_F(TraceConsoleTest, OneConsolePerProcess)
{
    EXPECT_TRUE(console::allocate());
    ASSERT_NE(console::window(), nullptr);
    // allocate only schedules the show; the window becomes visible after the next processEvents.
    EXPECT_FALSE(console::window()->isVisible()) << "shown once the event loop comes to it";
    QCoreApplication::processEvents();
    EXPECT_TRUE(console::window()->isVisible());
    // The last error is cleared first, so the access-denied code checked below can only come from
    // the second allocate.
    ormid::platform::kernel::setLastError(0);
    EXPECT_FALSE(console::allocate());
    EXPECT_EQ(ormid::platform::kernel::getLastError(), ormid::platform::ERROR_ACCESS_DENIED);

    // After release, every call that needs a console fails instead of writing into a window that
    // is gone.
    EXPECT_TRUE(console::release());
    EXPECT_EQ(console::window(), nullptr);
    EXPECT_FALSE(console::release());
    EXPECT_FALSE(console::write(L"nowhere\n"));
    EXPECT_FALSE(console::setTitle(L"nowhere"));
    EXPECT_TRUE(console::allocate()) << "a released console can be allocated again";
}

TEST_F(TraceConsoleTest, LinesTakeTheColoursOfTheAttribute)
{
    ASSERT_TRUE(console::allocate());
    // The low four bits pick the foreground and the high four the background: 0x1C is foreground
    // 12 (paletteColour 255,0,0) on background 1 (0,0,128), as checked below.
    ASSERT_TRUE(console::setTextAttribute(14));   // bright yellow on black
    (void)console::write(L"warning\n");           // the console's text is checked below
    ASSERT_TRUE(console::setTextAttribute(0x1C)); // bright red on blue
    (void)console::write(L"error\r\n");           // the console's text is checked below
    (void)console::write(L"still red");           // the console's text is checked below

    EXPECT_EQ(console::textAttribute(), 0x1C);
    // The "\r\n" ends up as a single "\n", and the last write ends with no newline. So "error"
    // starts at 8 (seven letters of "warning" plus its newline) and "still" starts at 14.
    EXPECT_EQ(console::window()->toPlainText(), QStringLiteral("warning\nerror\nstill red"));
    EXPECT_EQ(coloursAt(0), std::make_pair(QColor(255, 255, 0), QColor(0, 0, 0)));
    EXPECT_EQ(coloursAt(8), std::make_pair(QColor(255, 0, 0), QColor(0, 0, 128)));
    EXPECT_EQ(coloursAt(14), std::make_pair(QColor(255, 0, 0), QColor(0, 0, 128)));
}

TEST_F(TraceConsoleTest, PaletteHasDarkAndBrightHalves)
{
    const std::pair<int, QColor> entries[] = {
        {1, QColor(0, 0, 128)},  {7, QColor(192, 192, 192)}, {8, QColor(128, 128, 128)}, {9, QColor(0, 0, 255)},
        {10, QColor(0, 255, 0)}, {11, QColor(0, 255, 255)},  {12, QColor(255, 0, 0)},    {15, QColor(255, 255, 255)}};
    for (const auto& [index, colour] : entries)
        EXPECT_EQ(console::paletteColour(index), colour) << index;
}

TEST_F(TraceConsoleTest, BlueTextIsDrawnInLighterShadesThanABlueBackground)
{
    ASSERT_TRUE(console::allocate());
    // 0x91 is foreground 1 on background 9.
    ASSERT_TRUE(console::setTextAttribute(0x91)); // blue on bright blue
    (void)console::write(L"blue");                // the console's colours are checked below
    // The background comes straight from the palette, but the foreground goes through textColour,
    // which gives dark and bright blue lighter shades while leaving other colours such as 12
    // unchanged.
    EXPECT_EQ(coloursAt(0), std::make_pair(console::textColour(1), console::paletteColour(9)));
    EXPECT_NE(console::textColour(1), console::paletteColour(1));
    EXPECT_NE(console::textColour(9), console::paletteColour(9));
    EXPECT_NE(console::textColour(1), console::textColour(9)) << "still two blues";
    EXPECT_EQ(console::textColour(12), console::paletteColour(12)) << "colours that read stay as they are";
}

TEST_F(TraceConsoleTest, TitleCursorAndCloseButton)
{
    ASSERT_TRUE(console::allocate());
    QCoreApplication::processEvents(); // shown
    EXPECT_TRUE(console::setTitle(L"Configurator Trace Output"));
    EXPECT_EQ(console::title(), L"Configurator Trace Output");
    EXPECT_EQ(console::window()->windowTitle(), QStringLiteral("Configurator Trace Output"));

    EXPECT_TRUE(console::cursorVisible());
    (void)console::setCursorVisible(false); // the cursor is checked below
    EXPECT_FALSE(console::cursorVisible());
    EXPECT_EQ(console::window()->cursorWidth(), 0);

    TraceConsoleWindow* window = console::window();
    window->removeCloseButton();
    EXPECT_FALSE(window->windowFlags().testFlag(Qt::WindowCloseButtonHint));
    EXPECT_FALSE(window->close()) << "the user cannot close it";
    EXPECT_TRUE(window->isVisible());
}

TEST_F(TraceConsoleTest, WritesFromAnotherThreadArriveThroughTheEventLoop)
{
    ASSERT_TRUE(console::allocate());
    (void)console::setTextAttribute(10);                                  // the colours are checked below
    std::thread worker([] { (void)console::write(L"from a worker\n"); }); // the console's text is checked below
    worker.join();
    // The worker's write reaches the window only when the event loop delivers it; up to 100 passes
    // are allowed before the text is judged missing.
    for (int i = 0; i < 100 && console::window()->toPlainText().isEmpty(); ++i)
        QCoreApplication::processEvents();
    EXPECT_EQ(console::window()->toPlainText(), QStringLiteral("from a worker\n"));
    EXPECT_EQ(coloursAt(0).first, QColor(0, 255, 0));
}

} // namespace
