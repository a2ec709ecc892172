#pragma once

// The base of the log listeners, which receive every log line from the beacon's log signal on the
// UI thread, and the verbosity filter they share.

#include "foundation/logging/LogBeacon.h"
#include "foundation/logging/LogVerbosity.h"

#include <boost/signals2.hpp>

#include <cstdint>

namespace kem::windows::logging {

class LogListener {
public:
    virtual ~LogListener();
    LogListener(const LogListener&) = delete;
    LogListener& operator=(const LogListener&) = delete;

    // Connects onLog to the active beacon's log signal: ERROR_SUCCESS, ERROR_ALREADY_INITIALIZED when
    // already connected, ERROR_CONNECTION_REFUSED when the connection is not made (also when no
    // beacon is active).
    [[nodiscard]] std::uint32_t attach();
    // ERROR_SUCCESS, or ERROR_NOT_CONNECTED when not connected.
    [[nodiscard]] std::uint32_t detach();
    bool isAttached() const { return _connection.connected(); }

    // One log line, on the UI thread; the texts live only during the call.
    virtual void onLog(const LogVerbosity& verbosity, SYSTEMTIME time, const wchar_t* context,
                       const wchar_t* message) = 0;

protected:
    LogListener() = default;

private:
    boost::signals2::connection _connection;
};

// A 16-bit set of verbosity values; a line passes when its value and the mask share a bit.
class ILogFilter {
public:
    virtual std::uint16_t getFilter() const = 0;
    virtual void setFilter(std::uint16_t mask) = 0;
    // Lets every verbosity pass again; returns 65535.
    virtual std::uint16_t resetFilter() = 0;

protected:
    ~ILogFilter() = default;
};

template <typename T>
class TLogFilter : public ILogFilter {
public:
    static constexpr std::uint16_t kAll = 0xFFFF;

    std::uint16_t getFilter() const override { return _mask; }
    void setFilter(std::uint16_t mask) override { _mask = mask; }
    std::uint16_t resetFilter() override { return _mask = kAll; }

    bool passes(const LogVerbosity& verbosity) const
    {
        return (static_cast<std::uint32_t>(verbosity.value) & _mask) != 0;
    }

protected:
    ~TLogFilter() = default;

private:
    std::uint16_t _mask = kAll;
};

} // namespace kem::windows::logging
