#pragma once

// The log listener of the trace console: it opens the process's console and writes every log line
// there in the colour of the line's verbosity:
//     12/08/2026 22:25:13.042 kem::windows::logging::LogFileListener::open Log file opened
// It writes only to a console it opened itself. Deleting it closes that console and disconnects.

#include "foundation/logging/LogListener.h"
#include "foundation/system/ConstantTable.h"

#include <cstdint>
#include <string>

namespace ormid::platform::qt {
class TraceConsoleWindow;
}

namespace kem::windows::logging {

enum class ConsoleColorKind { Foreground, Background, Highlight };

// The console's colours by name: character attribute bits.
template <ConsoleColorKind Kind>
struct ConsoleColor : kem::RegisteredConstant<ConsoleColor<Kind>> {
    std::uint16_t id;
    std::wstring name;

    ConsoleColor(std::uint16_t id, std::wstring name) : id(id), name(std::move(name)) { this->registerConstant(); }
    ConsoleColor(const ConsoleColor&) = delete;
    ConsoleColor& operator=(const ConsoleColor&) = delete;
};

using ConsoleForeground = ConsoleColor<ConsoleColorKind::Foreground>;
using ConsoleBackground = ConsoleColor<ConsoleColorKind::Background>;
using ConsoleHighlight = ConsoleColor<ConsoleColorKind::Highlight>;

// The attribute of a line: the foreground and highlight of its verbosity on "BG Black".
std::uint16_t consoleAttribute(const LogVerbosity& verbosity);

class LogConsoleListener : public LogListener, public TLogFilter<LogConsoleListener> {
public:
    static constexpr wchar_t kTitle[] = L"Configurator Trace Output";

    // Not attached, no console. The title is the console's; the programs differ in it.
    explicit LogConsoleListener(std::wstring title = kTitle);
    // Closes the console when this listener opened it, then disconnects.
    ~LogConsoleListener() override;

    // Opens the console (titled, without a close button) and attaches; false, leaving neither a
    // console nor a connection, when the process has a console already or the attach fails.
    [[nodiscard]] bool open();
    // The window of this process's console; null when there is none.
    ormid::platform::qt::TraceConsoleWindow* findConsoleWindow() const;

    void onLog(const LogVerbosity& verbosity, SYSTEMTIME time, const wchar_t* context, const wchar_t* message) override;
    // The line as onLog writes it, as narrow text.
    virtual std::string formatLine(const LogVerbosity& verbosity, SYSTEMTIME time, const wchar_t* context,
                                   const wchar_t* message) const;

    bool allocated() const { return _allocated; }
    std::uint16_t textAttribute() const { return _attribute; }

private:
    std::wstring lineText(SYSTEMTIME time, const wchar_t* context, const wchar_t* message) const;

    std::wstring _title;
    bool _allocated = false;
    ormid::platform::qt::TraceConsoleWindow* _window = nullptr;
    std::uint16_t _attribute = 0;
};

} // namespace kem::windows::logging
