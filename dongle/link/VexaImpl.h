/*
 * Maps each program's radio-link interface onto one VexaLinkCore. BasicVexaImpl owns that core and
 * forwards the operations both interfaces share, and each program class forwards its own
 * operations to the same core calls under its own names. The Usb alias names the USB half that
 * BasicVexaExecutive also derives from and passes to these constructors, so the core keeps a
 * reference to an object that outlives it. The two programs differ in how a dongle is opened:
 * Configurator's class leaves the connector empty, and the Vexa program's class supplies one.
 */
#pragma once

// The radio-link interface of each program over the shared link: Configurator's VexaImpl and the
// Vexa program's vexa::VexaImpl, each built on the USB device interface it is given.

#include "dongle/link/VexaInterface.h"
#include "dongle/link/VexaLinkCore.h"
#include "dongle/usbx/VexaUSBXDeviceImpl.h"
#include "foundation/logging/Log.h"

// The operations both interfaces share, over the link of that program.
template <typename Interface, typename Link>
class BasicVexaImpl : public Interface {
public:
    using typename Interface::NotificationSlot;

    // An empty connector makes the core fall back to opening the dongle through the USB
    // interface's own connect with an out pointer.
    explicit BasicVexaImpl(usbx::USBXDeviceInterface& usb, typename VexaLinkCore<Link>::DongleConnector connector = {})
        : _link(usb, std::move(connector))
    {}

    [[nodiscard]] std::uint32_t initialize() override { return _link.initialize(); }
    [[nodiscard]] std::uint32_t finalize() override { return _link.finalize(); }
    boost::signals2::connection subscribeDeviceChange(const std::function<DeviceChangeSlot>& slot) override
    {
        return _link.subscribeDeviceChange(slot);
    }
    boost::signals2::connection subscribe(const std::function<NotificationSlot>& slot) override
    {
        return _link.subscribe(slot);
    }
    [[nodiscard]] std::uint32_t connect(const std::string& serialNumber) override
    {
        return _link.connect(serialNumber);
    }
    void disconnect() override { _link.disconnect(); }
    bool isConnectedTo(const std::string& serialNumber) override { return _link.isConnectedTo(serialNumber); }
    bool isConnected() override { return _link.isConnected(); }
    int getDeviceCount() override { return _link.getDeviceCount(); }
    std::vector<usbx::USBXDeviceInfo> getDeviceList() override { return _link.getDeviceList(); }

    // Gives direct access to the core for operations the interfaces do not expose.
    VexaLinkCore<Link>& link() { return _link; }

protected:
    VexaLinkCore<Link> _link;
};

class VexaImpl : public BasicVexaImpl<VexaInterface, ConfiguratorLink> {
public:
    using Usb = usbx::USBXDeviceImpl; // the USB half it is built on

    // Passes no connector, so Configurator opens dongles through the core's default path.
    explicit VexaImpl(usbx::USBXDeviceInterface& usb) : BasicVexaImpl(usb) {}

    [[nodiscard]] std::uint32_t queryDCE() override { return _link.queryDCE(); }
    [[nodiscard]] std::uint32_t saveDCEConfig(const std::string& serialNumber) override
    {
        return _link.saveDCEConfig(serialNumber);
    }
    [[nodiscard]] std::uint32_t enableDCEBootloader() override { return _link.enableDCEBootloader(); }
    [[nodiscard]] std::uint32_t resetDCE() override { return _link.resetDCE(); }
    [[nodiscard]] std::uint32_t queryDTEList() override { return _link.queryDTEList(); }
    [[nodiscard]] std::uint32_t saveDTEConfig(const std::uint16_t& serialNumber,
                                              const TransmitterConfig& config) override
    {
        return _link.saveDTEConfig(serialNumber, config);
    }
    [[nodiscard]] std::uint32_t resetDTEList() override { return _link.resetDTEList(); }
    // This is the only operation here that logs before forwarding.
    DCEInfo getDCEInfo() override
    {
        kem::windows::logging::logMessage("VexaImpl::getDCEInfo", kem::windows::logging::LogVerbosity::Debug1, L" ");
        return _link.getDCEInfo();
    }
    PollingMode getPollingMode() override { return _link.getPollingMode(); }
    int getDTECount() override { return _link.getDTECount(); }
    DTEMap getDTEList() override { return _link.getDTEList(); }
};

namespace ormid::vexa {

class VexaImpl : public BasicVexaImpl<VexaInterface, VexaLink> {
public:
    using Usb = usbx::vexa::USBXDeviceImpl;

    // Dongles are opened by the serial number alone; a dongle that cannot be opened gives 1167.
    explicit VexaImpl(usbx::vexa::USBXDeviceImpl& usb)
        : BasicVexaImpl(usb, [&usb](const std::string& serial, usbx::USBXDongleInterface*& dongle) {
              // The lambda keeps a reference to the USB half, which must outlive the core. The out
              // pointer is set even on failure, to null, and 1167 is the value the core also uses
              // for ERROR_DEVICE_NOT_CONNECTED.
              dongle = usb.connect(serial);
              return dongle ? 0 : 1167;
          })
    {}

    // The Vexa names map onto the shared core: resetting the device list resets the transmitter
    // list, a firmware update enables the dongle's bootloader, and resetting or polling the USB
    // device resets or queries the dongle.
    [[nodiscard]] std::uint32_t resetDeviceList() override { return _link.resetDTEList(); }
    [[nodiscard]] std::uint32_t updateUSBFirmware() override { return _link.enableDCEBootloader(); }
    [[nodiscard]] std::uint32_t resetUSBDevice() override { return _link.resetDCE(); }
    [[nodiscard]] std::uint32_t pollUSBInfo() override { return _link.queryDCE(); }
    [[nodiscard]] std::uint32_t saveUSBConfig(const std::string& serialNumber) override
    {
        return _link.saveDCEConfig(serialNumber);
    }
    [[nodiscard]] std::uint32_t requestDeviceList() override { return _link.queryDTEList(); }
    [[nodiscard]] std::uint32_t saveConfig(const std::uint16_t& serialNumber, const KorrinConfig& config) override
    {
        return _link.saveDTEConfig(serialNumber, config);
    }
    // With a dongle, the value is the cached DCE information, so it is only as current as the last
    // successful DCE query.
    float getFirmwareRevision() override { return _link.hasDongle() ? _link.getDCEInfo().firmwareRevision : -1.0f; }
    std::string getSerialNumber() override { return _link.getDongleSerialNumber(); }
    bool isPolling() override { return _link.isPolling(); }
    // This returns the same map that Configurator gets from getDTEList, typed with KorrinConfig
    // records.
    DTEMap getTransmitterMap() override { return _link.getDTEList(); }
    bool queryCapability(int, int) override { return false; }
};

} // namespace ormid::vexa
