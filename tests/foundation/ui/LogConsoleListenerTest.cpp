/*
 * Checks the listener that writes log lines into a Qt trace console window. The first tests fix
 * the colour attribute of each verbosity, with the low four bits for text and the next four for
 * background. They also check that each colour reaches the WCAG 4.5 contrast on its background,
 * and the lookup tables that name attribute bits. The fixture sets TZ to UTC, makes a beacon the
 * active one, and releases any console afterwards. The listener tests then cover opening (titled,
 * no close button, closed again with the listener), verbosity filtering, delivery through the
 * beacon, refusal when a console exists or no beacon is active, and the narrow line format.
 */
#include "foundation/ui/LogConsoleListener.h"

#include "foundation/logging/Log.h"
#include "foundation/logging/LogBeacon.h"
#include "platform/qt/TraceConsole.h"

#include "support/TestSupport.h"

#include <QCoreApplication>
#include <QEvent>
#include <QTextCursor>

#include <algorithm>
#include <cmath>
#include <map>
#include <vector>

#include <gtest/gtest.h>

using namespace kem::windows::logging;
namespace console = ormid::platform::qt::console;

namespace {

// Debug1 through Error each get their own attribute. UIInfo and the four application-specific
// verbosities all share 8.
TEST(ConsoleColours, AttributePerVerbosity)
{
    const std::pair<const LogVerbosity*, std::uint16_t> expected[] = {
        {&LogVerbosity::Debug1, 1},       {&LogVerbosity::Debug2, 9},       {&LogVerbosity::Debug3, 11},
        {&LogVerbosity::Debug4, 10},      {&LogVerbosity::Information, 7},  {&LogVerbosity::Warning, 14},
        {&LogVerbosity::Error, 12},       {&LogVerbosity::UIInfo, 8},       {&LogVerbosity::AppSpecific1, 8},
        {&LogVerbosity::AppSpecific2, 8}, {&LogVerbosity::AppSpecific3, 8}, {&LogVerbosity::AppSpecific4, 8},
    };
    for (const auto& [verbosity, attribute] : expected)
        EXPECT_EQ(consoleAttribute(*verbosity), attribute)
            << std::string(verbosity->name.begin(), verbosity->name.end());
}

// The contrast ratio of two colours as WCAG 2 defines it: (L1 + 0.05) / (L2 + 0.05) of their
// relative luminances, the lighter one above.
double contrastRatio(const QColor& a, const QColor& b)
{
    const auto luminance = [](const QColor& colour) {
        const auto linear = [](int channel) {
            const double c = channel / 255.0;
            // This is the sRGB linearisation: channel 0 gives 0, and channel 255 gives c = 1,
            // which stays 1.
            return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
        };
        return 0.2126 * linear(colour.red()) + 0.7152 * linear(colour.green()) + 0.0722 * linear(colour.blue());
    };
    const double la = luminance(a);
    const double lb = luminance(b);
    // For white on black: (1 + 0.05) / (0 + 0.05) = 21. The max and min make the order of the
    // arguments irrelevant.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

TEST(ConsoleColours, TheContrastMeasureIsWcags)
{
    EXPECT_DOUBLE_EQ(contrastRatio(Qt::white, Qt::black), 21.0);
    EXPECT_DOUBLE_EQ(contrastRatio(Qt::black, Qt::black), 1.0);
    // Pure blue has luminance 0.0722, so the ratio is (0.0722 + 0.05) / 0.05 ≈ 2.44.
    EXPECT_NEAR(contrastRatio(QColor(0, 0, 255), Qt::black), 2.44, 0.01);
}

TEST(ConsoleColours, EveryVerbosityHasAColourOfItsOwnThatReadsOnTheBackground)
{
    std::map<QRgb, std::wstring> seen; // text colour -> the first verbosity drawn in it
    for (const LogVerbosity* verbosity : verbosityTable()) {
        const std::string name(verbosity->name.begin(), verbosity->name.end());
        const std::uint16_t attribute = consoleAttribute(*verbosity);
        // The low nibble selects the text colour and the next nibble the background, matching the
        // attribute packing checked above.
        const QColor text = console::textColour(attribute & 0x0F);
        const QColor background = console::paletteColour((attribute >> 4) & 0x0F);
        EXPECT_GE(contrastRatio(text, background), 4.5) << name << " " << text.name().toStdString();
        // emplace keeps the first verbosity seen for each colour. added is false when a later
        // verbosity reuses a colour, and only attribute 8 may do that.
        const auto [first, added] = seen.emplace(text.rgb(), verbosity->name);
        // The verbosities beyond the seven of the colour table share one colour.
        if (!added) {
            EXPECT_EQ(attribute, 8) << name << " is drawn like "
                                    << std::string(first->second.begin(), first->second.end());
        }
    }
    EXPECT_EQ(seen.size(), 8u) << "the seven of the colour table and the one of the others";
}

TEST(ConsoleColours, NameTables)
{
    // find looks a value up in its own table. A value not in the table, such as 8 for the
    // foreground table, gives nullptr.
    EXPECT_EQ(ConsoleForeground::find(4)->name, L"FG Red");
    EXPECT_EQ(ConsoleForeground::table().size(), 8u);
    EXPECT_EQ(ConsoleBackground::find(96)->name, L"BG Yellow");
    EXPECT_EQ(ConsoleBackground::table().size(), 8u);
    EXPECT_EQ(ConsoleHighlight::find(128)->name, L"Background");
    EXPECT_EQ(ConsoleHighlight::table().size(), 3u);
    EXPECT_EQ(ConsoleForeground::find(8), nullptr);
}

// An active beacon for the test, and no console before or after it.
class LogConsoleListenerTest : public ::testing::Test {
protected:
    LogConsoleListenerTest()
    {
        // Pinning TZ to UTC makes the formatted times independent of the host's zone. tzset makes
        // the C library read the new TZ.
        _environment.set("TZ", "UTC");
        tzset();
        // open attaches to this global beacon; RefusedAttachClosesTheConsoleAgain shows that open
        // fails without one.
        activeLogBeacon = &_beacon;
    }
    ~LogConsoleListenerTest() override
    {
        // The global is cleared before _beacon is destroyed, so nothing is left pointing at a dead
        // beacon.
        activeLogBeacon = nullptr;
        (void)console::release(); // the console goes either way
        tzset();
    }

    static SYSTEMTIME time()
    {
        SYSTEMTIME t;
        // This fixed moment formats as "12/08/2026 22:25:13.042", with month first and
        // milliseconds padded to three digits.
        t.year = 2026, t.month = 12, t.day = 8, t.hour = 22, t.minute = 25, t.second = 13, t.milliseconds = 42;
        return t;
    }

    // The colours of the character at a position of the console's text.
    static QColor foregroundAt(int position)
    {
        QTextCursor cursor(console::window()->document());
        // QTextCursor::charFormat gives the format of the character before the cursor, hence
        // position + 1.
        cursor.setPosition(position + 1);
        return cursor.charFormat().foreground().color();
    }

    ormid::testing::ScopedEnvironment _environment;
    LogBeacon _beacon;
};

// A filter of 65535 passes every verbosity bit. close() is refused while the listener lives, and
// the console goes away only when the listener is destroyed.
TEST_F(LogConsoleListenerTest, OpensATitledConsoleTheUserCannotClose)
{
    {
        LogConsoleListener listener;
        ASSERT_TRUE(listener.open());
        EXPECT_TRUE(listener.allocated());
        EXPECT_TRUE(listener.isAttached());
        EXPECT_EQ(listener.getFilter(), 65535);
        ASSERT_NE(listener.findConsoleWindow(), nullptr);
        EXPECT_EQ(console::title(), L"Configurator Trace Output");
        EXPECT_TRUE(listener.findConsoleWindow()->closeButtonRemoved());
        EXPECT_FALSE(listener.findConsoleWindow()->close());
    }
    EXPECT_FALSE(console::exists()) << "deleting the listener closes its console";
}

// What the console's window looked like each time it was shown or hidden, from the time the
// record is made.
class ConsoleShows : public QObject {
public:
    struct Entry {
        QEvent::Type type;
        QString title;
        bool closeButton;
    };
    std::vector<Entry> entries;

    // A filter on the application instance sees events for every object, including the console
    // window created later.
    ConsoleShows() { QCoreApplication::instance()->installEventFilter(this); }
    ~ConsoleShows() override { QCoreApplication::instance()->removeEventFilter(this); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        const auto* window = qobject_cast<ormid::platform::qt::TraceConsoleWindow*>(watched);
        if (window && (event->type() == QEvent::Show || event->type() == QEvent::Hide))
            entries.push_back({event->type(), window->windowTitle(),
                               window->windowFlags().testFlag(Qt::WindowCloseButtonHint)});
        // Returning false lets the show and hide events still reach the window.
        return false;
    }
};

TEST_F(LogConsoleListenerTest, TheConsoleIsShownOnceTitledAndWithoutItsCloseButton)
{
    const ConsoleShows record;
    LogConsoleListener listener;
    ASSERT_TRUE(listener.open());
    // processEvents delivers any pending show or hide events before the entries are counted.
    QCoreApplication::processEvents();
    ASSERT_EQ(record.entries.size(), 1u) << "shown once, never hidden and shown again";
    EXPECT_EQ(record.entries[0].type, QEvent::Show);
    EXPECT_EQ(record.entries[0].title, QStringLiteral("Configurator Trace Output"));
    EXPECT_FALSE(record.entries[0].closeButton);
}

// The listener sets the console attribute for each line and leaves it there. Warning draws in 14,
// Error in 12, and UIInfo in 8.
TEST_F(LogConsoleListenerTest, LinesInTheColourOfTheirVerbosity)
{
    LogConsoleListener listener;
    ASSERT_TRUE(listener.open());
    listener.onLog(LogVerbosity::Warning, time(), L"ConfiguratorApp::openLog", L"Careful");
    EXPECT_EQ(listener.textAttribute(), 14);
    EXPECT_EQ(console::textAttribute(), 14) << "the console keeps the attribute";
    listener.onLog(LogVerbosity::Error, time(), L"MainFrame::Connect", L"Failed to connect! Reason [5].");
    listener.onLog(LogVerbosity::UIInfo, time(), L"KorrinDlg::addTransmitter", L"Adding transmitter [7]");

    const QString text = console::window()->toPlainText();
    EXPECT_EQ(text, QStringLiteral("12/08/2026 22:25:13.042 ConfiguratorApp::openLog Careful\n"
                                   "12/08/2026 22:25:13.042 MainFrame::Connect Failed to connect! Reason [5].\n"
                                   "12/08/2026 22:25:13.042 KorrinDlg::addTransmitter Adding transmitter [7]\n"));
    EXPECT_EQ(foregroundAt(0), console::textColour(14));
    EXPECT_EQ(foregroundAt(text.indexOf(QStringLiteral("MainFrame"))), console::textColour(12));
    EXPECT_EQ(foregroundAt(text.indexOf(QStringLiteral("KorrinDlg"))), console::textColour(8));
}

TEST_F(LogConsoleListenerTest, LinesOutsideTheMaskAreNotWritten)
{
    LogConsoleListener listener;
    ASSERT_TRUE(listener.open());
    // The filter is a mask of verbosity values. With only Error's bit set, the Debug1 line is
    // dropped.
    listener.setFilter(static_cast<std::uint16_t>(LogVerbosity::Error.value));
    listener.onLog(LogVerbosity::Debug1, time(), L"a", L"hidden");
    listener.onLog(LogVerbosity::Error, time(), L"b", L"shown");
    EXPECT_EQ(console::window()->toPlainText(), QStringLiteral("12/08/2026 22:25:13.042 b shown\n"));
}

TEST_F(LogConsoleListenerTest, LinesReachTheConsoleThroughTheBeacon)
{
    LogConsoleListener listener;
    ASSERT_TRUE(listener.open());
    // logMessage formats "%s" with "opened" and hands the line to the beacon. pumpLogMessages
    // delivers it to the attached listener, which draws the Debug1 line in colour 1.
    logMessage("kem::windows::logging::LogFileListener::open", LogVerbosity::Debug1, L"Log file %s", L"opened");
    pumpLogMessages();
    EXPECT_TRUE(console::window()->toPlainText().endsWith(
        QStringLiteral(" kem::windows::logging::LogFileListener::open Log file opened\n")));
    EXPECT_EQ(foregroundAt(0), console::textColour(1));
}

// open fails when the process already has a console, and the listener then writes nothing. The
// other console's title and text are left as they were.
TEST_F(LogConsoleListenerTest, AProcessWithAConsoleAlreadyGetsNoSecond)
{
    ASSERT_TRUE(console::allocate());
    (void)console::setTitle(L"Someone else's"); // the title is checked below
    LogConsoleListener listener;
    EXPECT_FALSE(listener.open());
    EXPECT_FALSE(listener.allocated());
    EXPECT_FALSE(listener.isAttached());
    listener.onLog(LogVerbosity::Error, time(), L"x", L"not written");
    EXPECT_TRUE(console::window()->toPlainText().isEmpty()) << "nothing is written to a console it did not open";
    EXPECT_EQ(console::title(), L"Someone else's");
}

// Without an active beacon the attach fails. The console that open allocated is released again
// instead of lingering.
TEST_F(LogConsoleListenerTest, RefusedAttachClosesTheConsoleAgain)
{
    activeLogBeacon = nullptr;
    LogConsoleListener listener;
    EXPECT_FALSE(listener.open());
    EXPECT_FALSE(console::exists());
    EXPECT_FALSE(listener.allocated());
}

// formatLine produces UTF-8, so é becomes the two bytes C3 A9. A year before 1970 is printed as
// the epoch, keeping the milliseconds.
TEST_F(LogConsoleListenerTest, FormatLineIsTheSameTextNarrow)
{
    const LogConsoleListener listener(L"Configurator Log");
    EXPECT_EQ(listener.formatLine(LogVerbosity::Information, time(), L"ctx", L"caf\u00e9"),
              "12/08/2026 22:25:13.042 ctx caf\xc3\xa9\n");
    SYSTEMTIME old = time();
    old.year = 1899;
    EXPECT_EQ(listener.formatLine(LogVerbosity::Information, old, L"c", L"m"), "01/01/1970 00:00:00.042 c m\n");
}

// The constructor argument replaces the default console title.
TEST_F(LogConsoleListenerTest, TitleOfTheOtherProgram)
{
    LogConsoleListener listener(L"Configurator Log");
    ASSERT_TRUE(listener.open());
    EXPECT_EQ(console::title(), L"Configurator Log");
}

} // namespace
