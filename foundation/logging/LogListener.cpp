/*
 * Connects a listener's onLog to the active LogBeacon's signal through one boost::signals2
 * connection, and reports the outcome as a platform error code. attach and detach each check the
 * connection's state first, so a repeated call gives an error code rather than a second
 * connection.
 */
#include "foundation/logging/LogListener.h"

#include "platform/kernel/Errors.h"

namespace kem::windows::logging {

// Disconnecting here means the beacon's signal can no longer call the lambda, which holds `this`,
// once the listener is destroyed.
LogListener::~LogListener() { _connection.disconnect(); }

std::uint32_t LogListener::attach()
{
    if (_connection.connected())
        return ormid::platform::ERROR_ALREADY_INITIALIZED;
    // The beacon is read once from the atomic; null means no beacon is active, so there is nothing
    // to connect to.
    LogBeacon* beacon = activeLogBeacon.load();
    if (!beacon)
        return ormid::platform::ERROR_CONNECTION_REFUSED;
    _connection = beacon->connect([this](const LogVerbosity& verbosity, SYSTEMTIME time, const wchar_t* context,
                                         const wchar_t* message) { onLog(verbosity, time, context, message); });
    // connect can hand back a connection that is not connected, so success is judged from the
    // connection itself.
    return _connection.connected() ? ormid::platform::ERROR_SUCCESS : ormid::platform::ERROR_CONNECTION_REFUSED;
}

std::uint32_t LogListener::detach()
{
    if (!_connection.connected())
        return ormid::platform::ERROR_NOT_CONNECTED;
    _connection.disconnect();
    return ormid::platform::ERROR_SUCCESS;
}

} // namespace kem::windows::logging
