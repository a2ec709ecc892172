#pragma once

// The radio link behind both programs' interfaces, on the UI thread: it owns the broadcast window,
// the messaging thread "Vexa Messaging" and the polling thread "Vexa Polling", holds the connected
// dongle and the last dongle identity, and steers automatic polling by its own notifications and by
// the setting "Vexa.AutomaticPolling". The USB half (device list, connecting a dongle) is the
// device interface it is given.

#include "dongle/VocabularyTables.h"
#include "dongle/link/LinkSettings.h"
#include "dongle/link/VexaBroadcastWnd.h"
#include "dongle/link/VexaMessageThread.h"
#include "dongle/link/VexaNotification.h"
#include "dongle/link/VexaPollingThread.h"
#include "dongle/usbx/USBXDeviceInterface.h"
#include "foundation/threading/ThreadImpl.h"

#include <boost/signals2.hpp>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

template <typename Link>
class VexaLinkCore {
public:
    using Program = LinkProgram<Link>;
    using Record = typename Program::Record;
    using Header = typename Program::Header;
    using MessageThread = BasicVexaMessageThread<Link>;
    using PollingThread = BasicVexaPollingThread<Link>;
    using DTEMap = typename MessageThread::DTEMap;

    // The limit of each thread's shutdown.
    static constexpr std::uint32_t kShutdownLimit = 2000;

    // Opens the dongle of a serial number on the USB half: 0 with the dongle, or the reason.
    using DongleConnector = std::function<int(const std::string&, usbx::USBXDongleInterface*&)>;

    // Connects dongles with the USB half's own connect unless given another connector.
    explicit VexaLinkCore(usbx::USBXDeviceInterface& usb, DongleConnector connector = {});
    // Stops what still runs: no thread outlives the objects it works on.
    ~VexaLinkCore();
    VexaLinkCore(const VexaLinkCore&) = delete;
    VexaLinkCore& operator=(const VexaLinkCore&) = delete;

    [[nodiscard]] std::uint32_t initialize();
    [[nodiscard]] std::uint32_t finalize();
    boost::signals2::connection
    subscribeDeviceChange(const std::function<void(const usbx::USBXNotification*, char*)>& slot);
    boost::signals2::connection subscribe(const std::function<void(const Header*)>& slot);
    // Connects the dongle and starts both threads; a failure part-way stops what was started.
    [[nodiscard]] std::uint32_t connect(const std::string& serialNumber);
    void disconnect();
    [[nodiscard]] std::uint32_t queryDCE();
    [[nodiscard]] std::uint32_t saveDCEConfig(const std::string& serialNumber);
    [[nodiscard]] std::uint32_t enableDCEBootloader();
    [[nodiscard]] std::uint32_t resetDCE();
    // A poll asked for by the user.
    [[nodiscard]] std::uint32_t queryDTEList();
    [[nodiscard]] std::uint32_t saveDTEConfig(const std::uint16_t& serialNumber, const Record& config);
    [[nodiscard]] std::uint32_t resetDTEList();
    bool isConnectedTo(const std::string& serialNumber);
    bool isConnected();
    DCEInfo getDCEInfo() const { return _dceInfo; }
    int getDeviceCount();
    std::vector<usbx::USBXDeviceInfo> getDeviceList();
    PollingMode getPollingMode();
    int getDTECount();
    DTEMap getDTEList();

    // The polling timer is armed.
    bool isPolling() { return _polling_thread.getAdapter()->isPolling() != 0; }
    // The open dongle's serial number; empty without one.
    std::string getDongleSerialNumber() const { return _dongle ? _dongle->getSerialNumber() : std::string(); }
    bool hasDongle() const { return _dongle != nullptr; }

    // Slots, on the UI thread.
    void onConfigChange(const std::wstring& key, const ormid::link_settings::ConfigValue& value);
    void onDeviceChange(const usbx::USBXNotification* code, const char* serialNumber);
    void onVexaNotification(const Header* header);

    // The threads, for whoever needs their state.
    kem::windows::system::threading::ThreadImpl<MessageThread>& messageThread() { return _message_thread; }
    kem::windows::system::threading::ThreadImpl<PollingThread>& pollingThread() { return _polling_thread; }

private:
    // The messaging thread runs or waits.
    bool isMessagingRunning() const;
    bool readAutomaticPolling(const char* context);
    // Turns automatic polling off for a request of the user; true when it was on.
    [[nodiscard]] bool disableAutomaticPolling();

    usbx::USBXDeviceInterface& _usb;
    DongleConnector _connectDongle;
    BasicVexaBroadcastWnd<Link> _window;
    boost::signals2::scoped_connection _deviceConnection;
    usbx::USBXDongleInterface* _dongle = nullptr;
    std::string _dongleSerial; // the serial number the dongle was connected by
    DCEInfo _dceInfo;
    kem::windows::system::threading::ThreadImpl<MessageThread> _message_thread;
    kem::windows::system::threading::ThreadImpl<PollingThread> _polling_thread;
    boost::signals2::scoped_connection _notificationConnection;
    boost::signals2::scoped_connection _configConnection;
    bool _automaticPolling = true;
};

extern template class VexaLinkCore<ConfiguratorLink>;
extern template class VexaLinkCore<VexaLink>;

// A dongle in its bootloader: serial number "00000" and firmware revision exactly -1.0.
bool isBootloaderDongle(const DCEInfo& info);

// The dongle may be sent the bootloader command: firmware 0.0021 or later (rounded to four
// decimals), or a dongle in its bootloader.
bool supportsBootloaderCommand(const std::string& serialNumber, float firmwareRevision);
