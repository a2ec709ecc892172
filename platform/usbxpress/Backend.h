#pragma once

// What carries the USB library's calls: a backend. The process uses one backend at a time; until
// one is installed, the first call builds the default, an emulated USB bus holding the emulated
// hardware described by a file (HardwareDescription.h). Tests install a bus of their own for the
// life of a scope.

#include "platform/usbxpress/UsbXpress.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace ormid::platform::usbxpress {

class Backend {
public:
    virtual ~Backend() = default;

    [[nodiscard]] virtual int getNumDevices(std::uint32_t& count) = 0;
    [[nodiscard]] virtual int getProductString(std::uint32_t index, DeviceString& buffer, StringOption option) = 0;
    [[nodiscard]] virtual int open(std::uint32_t index, DeviceHandle& handle) = 0;
    [[nodiscard]] virtual int close(DeviceHandle handle) = 0;
    [[nodiscard]] virtual int read(DeviceHandle handle, std::uint8_t* buffer, std::uint32_t toRead,
                                   std::uint32_t& bytesRead, Overlapped* overlapped) = 0;
    [[nodiscard]] virtual int write(DeviceHandle handle, const std::uint8_t* data, std::uint32_t length,
                                    std::uint32_t& bytesWritten, Overlapped* overlapped) = 0;
    [[nodiscard]] virtual bool getOverlappedResult(DeviceHandle handle, Overlapped& overlapped,
                                                   std::uint32_t& transferred, bool wait) = 0;
    [[nodiscard]] virtual bool cancelIo(DeviceHandle handle, Overlapped& overlapped) = 0;
    [[nodiscard]] virtual int flushBuffers(DeviceHandle handle, std::uint8_t flushTransmit,
                                           std::uint8_t flushReceive) = 0;
    [[nodiscard]] virtual int checkRXQueue(DeviceHandle handle, std::uint32_t& bytesInQueue,
                                           std::uint32_t& queueStatus) = 0;
    [[nodiscard]] virtual int getLibraryVersion(std::uint32_t& high, std::uint32_t& low) = 0;
    [[nodiscard]] virtual int getDriverVersion(std::uint32_t& high, std::uint32_t& low) = 0;
    virtual std::optional<bool> isDriverLoaded() = 0;

    // Why the backend holds no hardware although it should (the description it was to hold could
    // not be used); empty when nothing is wrong.
    virtual std::wstring problem() const { return {}; }
};

// The default backend: an emulated bus holding the hardware of emulatedHardwareFile(), or an empty
// bus when that file cannot be used; then the bus's problem() is "Emulated USB hardware: ", the
// file and the reason, also written to the standard error stream.
std::shared_ptr<Backend> makeDefaultBackend();

// The backend in use (the default one is built on first use).
std::shared_ptr<Backend> backend();
// A message for the user, followed after a blank line by the problem() of the backend in use when
// it has one: a window that reports an empty bus also tells why it is empty.
std::wstring withBackendProblem(std::wstring message);

// Installs a backend; null brings back the default on the next call.
void setBackend(std::shared_ptr<Backend> backend);

// Installs a backend for the life of a scope and puts the previous one back afterwards.
class ScopedBackend {
public:
    explicit ScopedBackend(std::shared_ptr<Backend> backend);
    ~ScopedBackend();
    ScopedBackend(const ScopedBackend&) = delete;
    ScopedBackend& operator=(const ScopedBackend&) = delete;

private:
    std::shared_ptr<Backend> _previous;
};

} // namespace ormid::platform::usbxpress
