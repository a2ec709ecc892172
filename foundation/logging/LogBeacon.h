#pragma once

// The logging core: a log call on any thread becomes a LogRecord posted to the beacon's hidden
// window, whose handler raises the log signal on the thread that created the beacon (the UI
// thread). Listeners connect to that signal; nothing is built into a record while none is
// connected.

#include "foundation/logging/LogVerbosity.h"
#include "platform/kernel/Time.h"
#include "platform/messaging/Message.h"
#include "platform/messaging/Window.h"

#include <boost/signals2.hpp>

#include <atomic>
#include <string>
#include <string_view>

namespace kem::windows::logging {

using SYSTEMTIME = ormid::platform::kernel::SystemTime;

// One posted log line. Owned by the message that carries it.
struct LogRecord {
    const LogVerbosity* verbosity = nullptr;
    SYSTEMTIME time;
    std::wstring context;
    std::wstring message;
};

// The log signal: verbosity, local time, context, message. The texts live only during the call.
using LogSignal = boost::signals2::signal<void(const LogVerbosity&, SYSTEMTIME, const wchar_t*, const wchar_t*)>;

// The registered message that carries a LogRecord: wParam is the verbosity value.
ormid::platform::messaging::MessageId logWriteMessage();

class LogNotificationWnd {
public:
    LogNotificationWnd();
    ~LogNotificationWnd();
    LogNotificationWnd(const LogNotificationWnd&) = delete;
    LogNotificationWnd& operator=(const LogNotificationWnd&) = delete;

    ormid::platform::messaging::WindowHandle handle() const { return _window.handle(); }
    LogSignal& signal() { return _signal; }
    void destroyWindow() { _window.destroy(); }

    // Handler of the log message: raises the signal for a known verbosity; always 0.
    std::intptr_t onWriteMessage(ormid::platform::messaging::Message& message);

private:
    ormid::platform::messaging::MessageWindow _window;
    LogSignal _signal;
};

class LogBeacon {
public:
    LogBeacon() = default;
    virtual ~LogBeacon();
    LogBeacon(const LogBeacon&) = delete;
    LogBeacon& operator=(const LogBeacon&) = delete;

    // Builds and posts one record, when a listener is connected.
    void post(const LogVerbosity& verbosity, std::wstring_view message, std::string_view context);
    boost::signals2::connection connect(const LogSignal::slot_type& slot);

    LogNotificationWnd& window() { return _window; }

private:
    LogNotificationWnd _window;
};

// The beacon in use; null means logging is off. A beacon clears it when it is destroyed.
extern std::atomic<LogBeacon*> activeLogBeacon;

// Dispatches every log record waiting for the active beacon's window (call on its thread).
void pumpLogMessages();

} // namespace kem::windows::logging
