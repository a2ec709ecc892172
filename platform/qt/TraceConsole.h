#pragma once

// The process's trace console: a window of its own that shows lines of text, each written in the
// colours of a 16-bit character attribute (bits 0-3 the foreground, 4-7 the background; bit 3 and
// bit 7 the bright halves of the palette). A process has at most one console; it lives from
// allocate() to release() and belongs to the UI thread.

#include "platform/qt/HandOverQueue.h"

#include <QColor>
#include <QPlainTextEdit>

#include <cstdint>
#include <string>
#include <string_view>

namespace ormid::platform::qt {

class TraceConsoleWindow : public QPlainTextEdit {
    Q_OBJECT
public:
    TraceConsoleWindow();

    // Appends text in the colours of the attribute; "\n" ends a line.
    void write(std::wstring_view text, std::uint16_t attribute);
    void setCursorShown(bool shown);
    bool cursorShown() const { return _cursorShown; }
    // Takes the close button away; the user can no longer close the window. A window already shown
    // stays where it is.
    void removeCloseButton();
    bool closeButtonRemoved() const { return _closeRemoved; }
    // Any thread: writes on the window's thread once its event loop comes to it.
    void writeLater(std::wstring text, std::uint16_t attribute);
    // Shows the window the first time: made to fit the screen of the program's main window (else
    // the primary screen), frame included, and in its middle. While the main window is shown but
    // not yet framed it waits for that frame, for two seconds at most. Nothing once it is shown.
    void appear();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    static constexpr int kFramingWaitMs = 25;

    bool _cursorShown = true;
    bool _closeRemoved = false;
    int _framingWaits = 80; // of kFramingWaitMs each
    HandOverQueue _handOver{this}; // writes from other threads
};

namespace console {

// The colour of a palette index 0-15 (0 black ... 7 white, 8-15 their bright forms).
QColor paletteColour(int index);
// The colour text of a foreground index 0-15 is drawn in: the palette's, but lighter where the
// palette's own reads poorly on black (the blues).
QColor textColour(int index);

// Opens this process's console window; false, with ERROR_ACCESS_DENIED as the thread's last error,
// when the process has one already. The window appears (TraceConsoleWindow::appear) when the UI
// thread's event loop next runs, so what the caller sets meanwhile (title, close button, cursor)
// is there from its first show on.
bool allocate();
// Closes the console; false, with ERROR_INVALID_HANDLE, when there is none.
[[nodiscard]] bool release();
bool exists();
// The console's window; null when there is none.
TraceConsoleWindow* window();

[[nodiscard]] bool setTitle(std::wstring_view title);
// The title; empty when there is no console.
std::wstring title();
// The attribute of later writes; the console keeps it until it is set again.
[[nodiscard]] bool setTextAttribute(std::uint16_t attribute);
std::uint16_t textAttribute();
// Writes the text in the current attribute; false when there is no console. May be called on any
// thread: the text reaches the window through the UI thread's event loop.
[[nodiscard]] bool write(std::wstring_view text);
[[nodiscard]] bool setCursorVisible(bool visible);
bool cursorVisible();

} // namespace console
} // namespace ormid::platform::qt
