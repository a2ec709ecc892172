#pragma once

// The emulated USB bus, the default backend of the USB library: dongles in the order they were
// plugged in (which gives their indices), each with its identification strings, its receive queue
// toward the host and its transmitters, and the driver. A dongle answers what the host writes through
// its firmware (DongleFirmware), which schedules replies on the platform clock; replies reach the
// receive queue when their time comes, and a pending read ends when bytes arrive.
//
// Plugging a dongle in or out raises the device-interface arrival or removal of the library's class
// (DeviceNotification.h), one per dongle. Removing a dongle ends its pending transfers with
// ERROR_DEVICE_NOT_CONNECTED; its open handles then fail (read ReadError, write WriteError, flush and
// queue check DeviceIoFailed) until they are closed.
//
// Tests build scenarios in code: plug dongles in and out, one or several at once, and inject faults
// into the next operations and replies of a dongle. Every call first brings the bus up to the
// clock's time, so what a test sees right after advancing a manual clock does not depend on the
// bus's worker thread. A test installs its clock before it builds its bus.

#include "platform/kernel/Clock.h"
#include "platform/usbxpress/Backend.h"
#include "platform/usbxpress/EmulatedHardware.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace ormid::platform::usbxpress {

using Bytes = std::vector<std::uint8_t>;

// What a dongle's firmware may see and do while it answers one request.
class FirmwareContext {
public:
    // As the dongle enumerates: "00000" and -1.0 while it is in its bootloader.
    virtual std::string serialNumber() const = 0;
    virtual float firmwareRevision() const = 0;
    virtual bool inBootloader() const = 0;
    virtual std::vector<EmulatedTransmitter>& transmitters() = 0;
    // The code a transmitter answers a save with instead of taking it, when a test has set one.
    virtual std::optional<std::uint8_t> saveAnswer() const = 0;
    virtual const EmulatedTiming& timing() const = 0;
    // Sends bytes to the host after the given time (a test may reshape or drop the reply).
    virtual void reply(Bytes bytes, kernel::Clock::Duration after) = 0;
    // Re-enumerates the dongle in its bootloader state.
    virtual void enterBootloader() = 0;
    // The serial number the dongle takes the next time it is plugged in.
    virtual void setNextSerialNumber(std::string serialNumber) = 0;
    // Removal now, arrival after the re-enumeration time.
    virtual void reenumerate() = 0;

protected:
    ~FirmwareContext() = default;
};

class DongleFirmware {
public:
    virtual ~DongleFirmware() = default;
    // Answers one write of the host.
    virtual void handleRequest(FirmwareContext& dongle, std::span<const std::uint8_t> request) const = 0;
};

// The firmware of dongles whose bus was given none; without one a dongle answers nothing.
void setDefaultDongleFirmware(std::shared_ptr<const DongleFirmware> firmware);
std::shared_ptr<const DongleFirmware> defaultDongleFirmware();

// The library operations a test can make fail.
enum class Operation { Open, Close, Read, Write, Flush, CheckRXQueue };

// How the next reply of a dongle reaches the host.
struct ReplyShape {
    bool drop = false;                    // it never comes
    kernel::Clock::Duration extraDelay{}; // later than usual
    int parts = 1;                        // split into this many deliveries
    kernel::Clock::Duration partGap{};    // between two parts
    std::optional<Bytes> replaceWith{};   // these bytes instead of the firmware's
};

namespace detail {
struct BusState;
struct DongleState;
} // namespace detail

// A test's handle on one emulated dongle; it stays usable while the dongle is unplugged.
class EmulatedDongle {
public:
    EmulatedDongle() = default;
    explicit operator bool() const { return static_cast<bool>(_dongle); }

    bool isAttached() const;
    std::string serialNumber() const; // as it enumerates now
    float firmwareRevision() const;
    bool inBootloader() const;
    std::vector<EmulatedTransmitter> transmitters() const;
    void setTransmitters(std::vector<EmulatedTransmitter> transmitters);
    // Every write the dongle received, in order.
    std::vector<Bytes> requests() const;
    // Transfers started and not yet ended.
    std::size_t pendingTransfers() const;

    // The next `times` calls of the operation fail with the status (-1: every call); status
    // kSystemErrorCode sets the system error as the caller's last error.
    void failNext(Operation operation, int status, std::uint32_t systemError = 0, int times = 1);
    // The next read or write is pending and never ends (until it is cancelled or the dongle removed).
    void stallNext(Operation operation);
    // The next read or write is pending and ends with the system error after the dongle's reply time.
    void failCompletionOfNext(Operation operation, std::uint32_t error);
    // The next write moves only this many bytes.
    void shortenNextWrite(std::uint32_t bytesMoved);
    // The identification string fails with the status on every query (0 clears).
    void failStringQuery(StringOption option, int status);
    // The next reply (one call per reply, in order) takes this shape.
    void shapeNextReply(ReplyShape shape);
    void setSaveAnswer(std::optional<std::uint8_t> code);
    // Bytes put into the receive queue now, as if the dongle had sent them.
    void deliver(Bytes bytes);
    void clearFaults();

private:
    friend class EmulatedBus;
    EmulatedDongle(std::shared_ptr<detail::BusState> bus, std::shared_ptr<detail::DongleState> dongle)
        : _bus(std::move(bus)), _dongle(std::move(dongle))
    {}

    std::shared_ptr<detail::BusState> _bus;
    std::shared_ptr<detail::DongleState> _dongle;
};

class EmulatedBus final : public Backend {
public:
    // The hardware's dongles are plugged in in order; `firmware` answers for every dongle of the
    // bus (none: the default firmware, looked up at each request).
    explicit EmulatedBus(const EmulatedHardware& hardware = {},
                         std::shared_ptr<const DongleFirmware> firmware = nullptr);
    ~EmulatedBus() override;
    EmulatedBus(const EmulatedBus&) = delete;
    EmulatedBus& operator=(const EmulatedBus&) = delete;

    // Plugs in one dongle, or several at once (each raises its own arrival, after all are in).
    EmulatedDongle attach(const EmulatedDongleDescription& description);
    std::vector<EmulatedDongle> attach(const std::vector<EmulatedDongleDescription>& descriptions);
    // Unplugs dongles (several at once: all are out before the first removal is raised).
    void detach(const EmulatedDongle& dongle);
    void detach(const std::vector<EmulatedDongle>& dongles);
    // Unplugs and plugs in again; a serial number saved meanwhile takes effect.
    void replug(const EmulatedDongle& dongle);

    // The plugged-in dongles in index order; the one with this serial number, or none.
    std::vector<EmulatedDongle> dongles() const;
    EmulatedDongle find(std::string_view serialNumber) const;

    void setDriverLoaded(bool loaded);
    // The list of loaded drivers cannot be read (with this error); 0 clears.
    void failDriverList(std::uint32_t error);
    // The next device count fails with the status.
    void failNextDeviceCount(int status, std::uint32_t systemError = 0);
    EmulatedTiming timing() const;
    void setTiming(const EmulatedTiming& timing);

    [[nodiscard]] int getNumDevices(std::uint32_t& count) override;
    [[nodiscard]] int getProductString(std::uint32_t index, DeviceString& buffer, StringOption option) override;
    [[nodiscard]] int open(std::uint32_t index, DeviceHandle& handle) override;
    [[nodiscard]] int close(DeviceHandle handle) override;
    [[nodiscard]] int read(DeviceHandle handle, std::uint8_t* buffer, std::uint32_t toRead, std::uint32_t& bytesRead,
                           Overlapped* overlapped) override;
    [[nodiscard]] int write(DeviceHandle handle, const std::uint8_t* data, std::uint32_t length,
                            std::uint32_t& bytesWritten, Overlapped* overlapped) override;
    [[nodiscard]] bool getOverlappedResult(DeviceHandle handle, Overlapped& overlapped, std::uint32_t& transferred,
                                           bool wait) override;
    [[nodiscard]] bool cancelIo(DeviceHandle handle, Overlapped& overlapped) override;
    [[nodiscard]] int flushBuffers(DeviceHandle handle, std::uint8_t flushTransmit, std::uint8_t flushReceive) override;
    [[nodiscard]] int checkRXQueue(DeviceHandle handle, std::uint32_t& bytesInQueue,
                                   std::uint32_t& queueStatus) override;
    [[nodiscard]] int getLibraryVersion(std::uint32_t& high, std::uint32_t& low) override;
    [[nodiscard]] int getDriverVersion(std::uint32_t& high, std::uint32_t& low) override;
    std::optional<bool> isDriverLoaded() override;

    // Set before the bus is shared: why it holds no hardware.
    void setProblem(std::wstring problem) { _problem = std::move(problem); }
    std::wstring problem() const override { return _problem; }

private:
    std::shared_ptr<detail::BusState> _state;
    std::wstring _problem;
};

} // namespace ormid::platform::usbxpress
