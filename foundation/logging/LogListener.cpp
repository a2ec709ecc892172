#include "foundation/logging/LogListener.h"

#include "platform/kernel/Errors.h"

namespace kem::windows::logging {

LogListener::~LogListener() { _connection.disconnect(); }

std::uint32_t LogListener::attach()
{
    if (_connection.connected())
        return platform::ERROR_ALREADY_INITIALIZED;
    LogBeacon* beacon = activeLogBeacon.load();
    if (!beacon)
        return platform::ERROR_CONNECTION_REFUSED;
    _connection = beacon->connect([this](const LogVerbosity& verbosity, SYSTEMTIME time, const wchar_t* context,
                                         const wchar_t* message) { onLog(verbosity, time, context, message); });
    return _connection.connected() ? platform::ERROR_SUCCESS : platform::ERROR_CONNECTION_REFUSED;
}

std::uint32_t LogListener::detach()
{
    if (!_connection.connected())
        return platform::ERROR_NOT_CONNECTED;
    _connection.disconnect();
    return platform::ERROR_SUCCESS;
}

} // namespace kem::windows::logging
