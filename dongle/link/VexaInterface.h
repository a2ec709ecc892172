#pragma once

// What the user interface sees of the radio link: initialise and finalise it, subscribe to USB
// device changes and to radio-link notifications, connect to a dongle by its serial number, send
// the dongle and transmitter requests and ask for the link's state. Every operation is called on the
// UI thread; results are Windows error numbers (platform/kernel/Errors.h): ERROR_SUCCESS,
// ERROR_INVALID_HANDLE_STATE the messaging thread is not running, ERROR_DEVICE_NOT_CONNECTED no open
// dongle or one that may not be reset, ERROR_NOT_SUPPORTED a dongle too old for the bootloader
// command, ERROR_INVALID_PARAMETER an invalid request.
//
// Configurator's interface sits in the global namespace; the Vexa program's, with its own slots and
// names, in `vexa`.

#include "dongle/VocabularyTables.h"
#include "dongle/link/VexaNotification.h"
#include "dongle/usbx/USBXDeviceInfo.h"
#include "dongle/usbx/USBXNotification.h"
#include "foundation/system/ConstantTable.h"

#include <boost/signals2.hpp>

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

// The interfaces the radio link hands out, by id.
struct InterfaceId : kem::RegisteredConstant<InterfaceId> {
    int id;
    std::wstring name;

    InterfaceId(int id, std::wstring name) : id(id), name(std::move(name)) { registerConstant(); }
    InterfaceId(const InterfaceId&) = delete;
    InterfaceId& operator=(const InterfaceId&) = delete;

    static const InterfaceId VexaInterface;       // 1
    static const InterfaceId USBXDeviceInterface; // 2
};

// Slot of the USB device-change signal: the notification and the dongle's serial-number text.
using DeviceChangeSlot = void(const usbx::USBXNotification*, char*);

// The operations both programs' interfaces begin with, in this order.
template <typename Header>
class VexaLinkInterface {
public:
    using NotificationSlot = void(const Header*);

    [[nodiscard]] virtual std::uint32_t initialize() = 0;
    [[nodiscard]] virtual std::uint32_t finalize() = 0;
    virtual boost::signals2::connection subscribeDeviceChange(const std::function<DeviceChangeSlot>& slot) = 0;
    virtual boost::signals2::connection subscribe(const std::function<NotificationSlot>& slot) = 0;
    [[nodiscard]] virtual std::uint32_t connect(const std::string& serialNumber) = 0;
    virtual void disconnect() = 0;

protected:
    VexaLinkInterface() = default;
    ~VexaLinkInterface() = default;
};

class VexaInterface : public VexaLinkInterface<tagVEXANMHDR> {
public:
    using DTEMap = std::map<std::uint16_t, TransmitterConfig>;

    [[nodiscard]] virtual std::uint32_t queryDCE() = 0;
    [[nodiscard]] virtual std::uint32_t saveDCEConfig(const std::string& serialNumber) = 0;
    [[nodiscard]] virtual std::uint32_t enableDCEBootloader() = 0;
    [[nodiscard]] virtual std::uint32_t resetDCE() = 0;
    [[nodiscard]] virtual std::uint32_t queryDTEList() = 0;
    [[nodiscard]] virtual std::uint32_t saveDTEConfig(const std::uint16_t& serialNumber,
                                                      const TransmitterConfig& config) = 0;
    [[nodiscard]] virtual std::uint32_t resetDTEList() = 0;
    virtual bool isConnectedTo(const std::string& serialNumber) = 0;
    virtual bool isConnected() = 0;
    virtual DCEInfo getDCEInfo() = 0;
    virtual int getDeviceCount() = 0;
    virtual std::vector<usbx::USBXDeviceInfo> getDeviceList() = 0;
    virtual PollingMode getPollingMode() = 0;
    virtual int getDTECount() = 0;
    virtual DTEMap getDTEList() = 0;

protected:
    VexaInterface() = default;
    ~VexaInterface() = default;
};

namespace ormid::vexa {

class VexaInterface : public VexaLinkInterface<tagVEXANMHDR> {
public:
    using DTEMap = std::map<std::uint16_t, KorrinConfig>;

    [[nodiscard]] virtual std::uint32_t resetDeviceList() = 0;
    [[nodiscard]] virtual std::uint32_t updateUSBFirmware() = 0;
    [[nodiscard]] virtual std::uint32_t resetUSBDevice() = 0;
    [[nodiscard]] virtual std::uint32_t pollUSBInfo() = 0;
    [[nodiscard]] virtual std::uint32_t saveUSBConfig(const std::string& serialNumber) = 0;
    [[nodiscard]] virtual std::uint32_t requestDeviceList() = 0;
    [[nodiscard]] virtual std::uint32_t saveConfig(const std::uint16_t& serialNumber, const KorrinConfig& config) = 0;
    virtual bool isConnectedTo(const std::string& serialNumber) = 0;
    virtual bool isConnected() = 0;
    // The stored firmware revision; -1.0 without a dongle.
    virtual float getFirmwareRevision() = 0;
    // The open dongle's own serial-number string; empty without a dongle.
    virtual std::string getSerialNumber() = 0;
    // Whether the polling timer is armed.
    virtual bool isPolling() = 0;
    virtual int getDeviceCount() = 0;
    virtual std::vector<usbx::USBXDeviceInfo> getDeviceList() = 0;
    virtual DTEMap getTransmitterMap() = 0;
    // Asked by nothing the program needs; always false.
    virtual bool queryCapability(int first, int second) = 0;

protected:
    VexaInterface() = default;
    ~VexaInterface() = default;
};

} // namespace ormid::vexa
