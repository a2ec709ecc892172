#include "platform/qt/TraceConsole.h"

#include "platform/kernel/Errors.h"
#include "platform/kernel/Sync.h"
#include "platform/qt/WindowPlacement.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QScreen>
#include <QScrollBar>
#include <QThread>
#include <QTimer>
#include <QWindow>

#include <array>
#include <atomic>
#include <memory>
#include <mutex>
#include <utility>

namespace ormid::platform::qt {
namespace {

constexpr std::array<QRgb, 16> kPalette{
    qRgb(0, 0, 0),       qRgb(0, 0, 128),   qRgb(0, 128, 0),   qRgb(0, 128, 128),
    qRgb(128, 0, 0),     qRgb(128, 0, 128), qRgb(128, 128, 0), qRgb(192, 192, 192),
    qRgb(128, 128, 128), qRgb(0, 0, 255),   qRgb(0, 255, 0),   qRgb(0, 255, 255),
    qRgb(255, 0, 0),     qRgb(255, 0, 255), qRgb(255, 255, 0), qRgb(255, 255, 255),
};

// The shades text is drawn in where the palette's own would read at under 4.5:1 on the console's
// black background: its two blues, lightened and still apart.
constexpr std::array<std::pair<int, QRgb>, 2> kReadableText{{
    {1, qRgb(80, 112, 255)},
    {9, qRgb(144, 176, 255)},
}};

// The lines a console keeps; older lines scroll away.
constexpr int kKeptLines = 9999;

// The attribute of a new console: white on black.
constexpr std::uint16_t kDefaultAttribute = 7;

struct Console {
    // Guards the window pointer against writes from other threads.
    std::mutex lock;
    std::unique_ptr<TraceConsoleWindow> window;
    std::atomic<std::uint16_t> attribute{kDefaultAttribute};
};

Console& state()
{
    static Console instance;
    return instance;
}

} // namespace

TraceConsoleWindow::TraceConsoleWindow()
{
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint);
    setReadOnly(true);
    setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    setMaximumBlockCount(kKeptLines);
    setLineWrapMode(QPlainTextEdit::WidgetWidth);
    setUndoRedoEnabled(false);
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setPointSize(9);
    setFont(font);
    QPalette colours = palette();
    colours.setColor(QPalette::Base, console::paletteColour(0));
    colours.setColor(QPalette::Text, console::paletteColour(7));
    setPalette(colours);
    // Eighty columns by twenty-five rows.
    const QFontMetrics metrics(font);
    resize(metrics.horizontalAdvance(QLatin1Char('M')) * 80 + verticalScrollBar()->sizeHint().width() + 12,
           metrics.lineSpacing() * 25 + 12);
}

void TraceConsoleWindow::write(std::wstring_view text, std::uint16_t attribute)
{
    QString value = QString::fromWCharArray(text.data(), static_cast<qsizetype>(text.size()));
    value.remove(QLatin1Char('\r'));
    QTextCharFormat format;
    format.setForeground(console::textColour(attribute & 0x0F));
    format.setBackground(console::paletteColour((attribute >> 4) & 0x0F));
    QTextCursor end(document());
    end.movePosition(QTextCursor::End);
    end.insertText(value, format);
    verticalScrollBar()->setValue(verticalScrollBar()->maximum());
}

void TraceConsoleWindow::writeLater(std::wstring text, std::uint16_t attribute)
{
    // The queue goes with the window, and the calls still in it with the queue.
    _handOver.post([this, copy = std::move(text), attribute] { write(copy, attribute); });
}

void TraceConsoleWindow::setCursorShown(bool shown)
{
    _cursorShown = shown;
    setCursorWidth(shown ? 1 : 0);
}

void TraceConsoleWindow::removeCloseButton()
{
    _closeRemoved = true;
    const Qt::WindowFlags flags = windowFlags() & ~Qt::WindowCloseButtonHint;
    QWindow* shown = windowHandle();
    if (!shown) {
        setWindowFlags(flags);
        return;
    }
    // The window system has the window: its decoration changes in place. setWindowFlags would hide
    // and show it again, which a window manager takes for a new window: placed anew from where the
    // client area stood, or, when the second show crosses the first, not shown at all.
    overrideWindowFlags(flags);
    shown->setFlags(flags);
}

void TraceConsoleWindow::appear()
{
    if (isVisible())
        return;
    const QWidget* main = mainWindow();
    // A main window shown a moment ago is framed by the window manager a moment later (at start-up
    // with the console asked for, both come up together): the console waits for that frame, a
    // little, so as to be fitted and placed with a frame to go by.
    if (main && frameMarginsOf(*main).isNull() && _framingWaits > 0) {
        --_framingWaits;
        QTimer::singleShot(kFramingWaitMs, this, [this] { appear(); });
        return;
    }
    const QScreen* screen = main ? main->screen() : QGuiApplication::primaryScreen();
    // Made to fit, it is placed as well; one that fits goes in the middle.
    if (!fitToScreen(*this, screen))
        centerOnScreen(*this, screen);
    show();
}

void TraceConsoleWindow::closeEvent(QCloseEvent* event)
{
    if (_closeRemoved)
        event->ignore();
    else
        QPlainTextEdit::closeEvent(event);
}

namespace console {

QColor paletteColour(int index) { return QColor(kPalette[static_cast<std::size_t>(index) & 0x0F]); }

QColor textColour(int index)
{
    for (const auto& [entry, shade] : kReadableText)
        if (entry == (index & 0x0F))
            return QColor(shade);
    return paletteColour(index);
}

bool allocate()
{
    Console& console = state();
    if (console.window) {
        kernel::setLastError(ERROR_ACCESS_DENIED);
        return false;
    }
    {
        std::lock_guard guard(console.lock);
        console.window = std::make_unique<TraceConsoleWindow>();
    }
    TraceConsoleWindow* window = console.window.get();
    window->setWindowTitle(QCoreApplication::applicationFilePath());
    console.attribute = kDefaultAttribute;
    // Shown once the event loop comes to it, so that the opener's title and close button are in
    // place before the window system first shows it; dropped with a console released before that.
    QMetaObject::invokeMethod(window, [window] { window->appear(); }, Qt::QueuedConnection);
    return true;
}

bool release()
{
    Console& console = state();
    if (!console.window) {
        kernel::setLastError(ERROR_INVALID_HANDLE);
        return false;
    }
    std::unique_ptr<TraceConsoleWindow> closing;
    {
        std::lock_guard guard(console.lock);
        closing = std::move(console.window);
    }
    return true;
}

bool exists() { return state().window != nullptr; }

TraceConsoleWindow* window() { return state().window.get(); }

bool setTitle(std::wstring_view title)
{
    TraceConsoleWindow* console = window();
    if (!console)
        return false;
    console->setWindowTitle(QString::fromWCharArray(title.data(), static_cast<qsizetype>(title.size())));
    return true;
}

std::wstring title()
{
    const TraceConsoleWindow* console = window();
    return console ? console->windowTitle().toStdWString() : std::wstring();
}

bool setTextAttribute(std::uint16_t attribute)
{
    if (!exists())
        return false;
    state().attribute = attribute;
    return true;
}

std::uint16_t textAttribute() { return state().attribute; }

bool write(std::wstring_view text)
{
    std::unique_lock guard(state().lock);
    TraceConsoleWindow* console = state().window.get();
    if (!console)
        return false;
    const std::uint16_t attribute = state().attribute;
    if (QThread::currentThread() == console->thread()) {
        guard.unlock();
        console->write(text, attribute);
        return true;
    }
    console->writeLater(std::wstring(text), attribute);
    return true;
}

bool setCursorVisible(bool visible)
{
    TraceConsoleWindow* console = window();
    if (!console)
        return false;
    console->setCursorShown(visible);
    return true;
}

bool cursorVisible()
{
    const TraceConsoleWindow* console = window();
    return console && console->cursorShown();
}

} // namespace console
} // namespace ormid::platform::qt
