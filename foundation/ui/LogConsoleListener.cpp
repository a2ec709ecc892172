/*
 * Writes each log line that passes the listener's filter to a console this object opened, coloured
 * by the line's verbosity. A table ties verbosities to a foreground and a highlight, and
 * consoleAttribute folds these into one attribute word. onLog writes nothing until open has
 * allocated a console, and the destructor releases only that console.
 */
#include "foundation/ui/LogConsoleListener.h"

#include "foundation/logging/LogTime.h"
#include "foundation/system/FormatString.h"
#include "platform/kernel/Errors.h"
#include "platform/qt/TraceConsole.h"
#include "platform/text/CodePage.h"

namespace kem::windows::logging {
namespace {

// Foreground colours take the low three bits of the attribute word.
const ConsoleForeground kFgBlack{0, L"FG Black"};
const ConsoleForeground kFgBlue{1, L"FG Blue"};
const ConsoleForeground kFgGreen{2, L"FG Green"};
const ConsoleForeground kFgCyan{3, L"FG Cyan"};
const ConsoleForeground kFgRed{4, L"FG Red"};
const ConsoleForeground kFgPurple{5, L"FG Purple"};
const ConsoleForeground kFgYellow{6, L"FG Yellow"};
const ConsoleForeground kFgWhite{7, L"FG White"};

// Background colours sit in bits four to six, as multiples of 16.
const ConsoleBackground kBgBlack{0, L"BG Black"};
const ConsoleBackground kBgBlue{16, L"BG Blue"};
const ConsoleBackground kBgGreen{32, L"BG Green"};
const ConsoleBackground kBgCyan{48, L"BG Cyan"};
const ConsoleBackground kBgRed{64, L"BG Red"};
const ConsoleBackground kBgPurple{80, L"BG Purple"};
const ConsoleBackground kBgYellow{96, L"BG Yellow"};
const ConsoleBackground kBgWhite{112, L"BG White"};

// Highlight brightens the foreground with bit 3 or the background with bit 7.
const ConsoleHighlight kHighlightNone{0, L"None"};
const ConsoleHighlight kHighlightForeground{8, L"Foreground"};
const ConsoleHighlight kHighlightBackground{128, L"Background"};

struct LineColour {
    const LogVerbosity& verbosity;
    const ConsoleForeground& foreground;
    const ConsoleHighlight& highlight;
};

const LineColour kLineColours[] = {
    {LogVerbosity::Debug1, kFgBlue, kHighlightNone},       {LogVerbosity::Debug2, kFgBlue, kHighlightForeground},
    {LogVerbosity::Debug3, kFgCyan, kHighlightForeground}, {LogVerbosity::Debug4, kFgGreen, kHighlightForeground},
    {LogVerbosity::Information, kFgWhite, kHighlightNone}, {LogVerbosity::Warning, kFgYellow, kHighlightForeground},
    {LogVerbosity::Error, kFgRed, kHighlightForeground},
};

} // namespace

std::uint16_t consoleAttribute(const LogVerbosity& verbosity)
{
    // The default for a verbosity not in the table is black with the foreground highlight,
    // attribute 8; a matching entry overwrites it, and with duplicates the last one wins.
    std::uint16_t low = kFgBlack.id | kHighlightForeground.id;
    for (const LineColour& colour : kLineColours)
        if (colour.verbosity.value == verbosity.value)
            low = colour.foreground.id | colour.highlight.id;
    // Only the low four bits of the table's colour survive, so a background or background
    // highlight in the table would be dropped; Warning gives 6 | 8 = 14.
    return static_cast<std::uint16_t>((low & 0x0F) | (kBgBlack.id & 0xF0));
}

LogConsoleListener::LogConsoleListener(std::wstring title) : _title(std::move(title)) {}

LogConsoleListener::~LogConsoleListener()
{
    if (_allocated)
        (void)ormid::platform::qt::console::release(); // the console goes either way
    (void)detach();                                    // not attached is as good as detached here
}

bool LogConsoleListener::open()
{
    _allocated = ormid::platform::qt::console::allocate();
    if (_allocated) {
        _window = findConsoleWindow();
        (void)ormid::platform::qt::console::setTitle(_title); // a console without its title still shows the lines
        // The user cannot close the console; the program does.
        if (_window)
            _window->removeCloseButton();
        // An attach that reports the console already set up counts as success.
        const std::uint32_t attached = attach();
        if (attached == 0 || attached == ormid::platform::ERROR_ALREADY_INITIALIZED)
            return true;
    }
    // Reached on any failure; it undoes the allocation and forgets the window, so the object is
    // back in its constructed state.
    if (_allocated) {
        (void)ormid::platform::qt::console::release(); // the console goes either way
        _allocated = false;
        _window = nullptr;
    }
    (void)detach(); // not attached is as good as detached here
    return false;
}

ormid::platform::qt::TraceConsoleWindow* LogConsoleListener::findConsoleWindow() const
{
    return ormid::platform::qt::console::window();
}

std::wstring LogConsoleListener::lineText(SYSTEMTIME time, const wchar_t* context, const wchar_t* message) const
{
    const std::tm local = recordLocalTime(time);
    // std::tm counts months from 0 and years from 1900, hence the offsets; the milliseconds come
    // from the record itself, not from the local time.
    std::wstring text = system::formatString(L"%02d/%02d/%04d %02d:%02d:%02d.%03d ", local.tm_mon + 1, local.tm_mday,
                                             local.tm_year + 1900, local.tm_hour, local.tm_min, local.tm_sec,
                                             static_cast<int>(time.milliseconds));
    // A null context or message becomes empty text, so a line with neither is the timestamp, two
    // spaces and a newline.
    text += context ? context : L"";
    text += L' ';
    text += message ? message : L"";
    text += L'\n';
    return text;
}

std::string LogConsoleListener::formatLine(const LogVerbosity&, SYSTEMTIME time, const wchar_t* context,
                                           const wchar_t* message) const
{
    return ormid::platform::text::wideToAnsi(lineText(time, context, message));
}

void LogConsoleListener::onLog(const LogVerbosity& verbosity, SYSTEMTIME time, const wchar_t* context,
                               const wchar_t* message)
{
    // A console that was never opened, or one closed elsewhere, makes every line a no-op.
    if (!_allocated || !ormid::platform::qt::console::exists() || !passes(verbosity))
        return;
    // Kept in the member so textAttribute reports the colour of the last line written.
    _attribute = consoleAttribute(verbosity);
    (void)ormid::platform::qt::console::setTextAttribute(_attribute); // a line in the default colours is still shown
    // A line the console cannot take is lost; logging it would loop.
    (void)ormid::platform::qt::console::write(lineText(time, context, message));
}

} // namespace kem::windows::logging
