/*
 * Moves log lines from any thread to the thread of the beacon's window. post builds a LogRecord
 * and posts it in a registered message whose payload owns it. When that window's messages are
 * dispatched, onWriteMessage takes the record back and raises the signal. pumpLogMessages
 * dispatches the waiting messages on demand.
 */
#include "foundation/logging/LogBeacon.h"

#include "platform/messaging/Queue.h"
#include "platform/text/CodePage.h"

namespace kem::windows::logging {

namespace msg = ormid::platform::messaging;

std::atomic<LogBeacon*> activeLogBeacon{nullptr};

msg::MessageId logWriteMessage()
{
    // The message is registered on the first call only, and the static keeps post and the handler
    // on one id.
    static const msg::MessageId id =
        msg::registerMessage(L"WM_LOG_WRITEMESSAGE-{4D320642-D342-4FD8-906E-03B1C7E168F8}");
    return id;
}

LogNotificationWnd::LogNotificationWnd() : _window(L"LogNotificationWnd")
{
    _window.on(logWriteMessage(), [this](msg::Message& message) { return onWriteMessage(message); });
}

LogNotificationWnd::~LogNotificationWnd()
{
    // Listeners are dropped before the window is destroyed, so no record handled from here on
    // reaches one.
    _signal.disconnect_all_slots();
    _window.destroy();
}

std::intptr_t LogNotificationWnd::onWriteMessage(msg::Message& message)
{
    const auto record = message.payload.take<LogRecord>();
    if (!record)
        return 0;
    // The verbosity comes from wParam, not from the record. A value that findVerbosity does not
    // know drops the line.
    if (const LogVerbosity* verbosity = findVerbosity(static_cast<std::int32_t>(message.wParam)))
        _signal(*verbosity, record->time, record->context.c_str(), record->message.c_str());
    return 0;
}

LogBeacon::~LogBeacon()
{
    // Late log calls must find logging off rather than a destroyed beacon.
    LogBeacon* self = this;
    // The pointer is cleared only while it still names this beacon, so a newer active beacon stays
    // in place.
    activeLogBeacon.compare_exchange_strong(self, nullptr);
    _window.destroyWindow();
}

void LogBeacon::post(const LogVerbosity& verbosity, std::wstring_view message, std::string_view context)
{
    if (_window.signal().num_slots() == 0)
        return;
    auto record = std::make_unique<LogRecord>();
    record->time = ormid::platform::kernel::getLocalTime();
    record->verbosity = findVerbosity(verbosity.value);
    record->context = ormid::platform::text::ansiToWide(context);
    if (!message.empty())
        record->message = std::wstring(message);
    // Ownership stays with the payload that is moved into the message, and the handler reads the
    // record from that payload.
    const auto lParam = reinterpret_cast<std::intptr_t>(record.get());
    // A record that cannot be posted is freed with the message; such a line is lost silently.
    // A line that cannot be posted is lost; logging it would post again.
    (void)msg::postMessage(_window.handle(), logWriteMessage(), static_cast<std::uintptr_t>(verbosity.value), lParam,
                           msg::Payload(std::move(record)));
}

boost::signals2::connection LogBeacon::connect(const LogSignal::slot_type& slot)
{
    return _window.signal().connect(slot);
}

void pumpLogMessages()
{
    LogBeacon* beacon = activeLogBeacon.load();
    if (!beacon || !msg::isWindow(beacon->window().handle()))
        return;
    msg::dispatchPendingMessages(beacon->window().handle());
}

} // namespace kem::windows::logging
