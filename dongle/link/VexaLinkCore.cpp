/*
 * Holds the radio link for either program: the open dongle, the messaging and polling threads, the
 * broadcast window and the cached DCE information, all driven from the UI thread. initialize
 * subscribes to USB device changes and starts the USB side. connect opens a dongle, starts the
 * messaging thread with the window and dongle, then the polling thread that refers to it, and last
 * subscribes to the link's own notifications. Requests are forwarded to the messaging thread's
 * adapter once that thread runs, and its reports come back through the window to
 * onVexaNotification. A failed DCE query tears the link down; a successful one enables polling or
 * asks for the list, and each poll end or transmitter save turns automatic polling on again. The
 * automatic-polling setting is read from the configuration on each use, with _automaticPolling as
 * the fallback.
 */
#include "dongle/link/VexaLinkCore.h"

#include "dongle/link/LinkLog.h"
#include "foundation/logging/Log.h"
#include "foundation/system/FormatString.h"
#include "platform/kernel/Errors.h"

#include <cmath>

namespace platform = ormid::platform;

using kem::windows::logging::logMessage;
using kem::windows::logging::LogVerbosity;
using kem::windows::system::formatString;
using kem::windows::system::threading::ThreadState;

namespace {

constexpr std::uint32_t kNotRunning = platform::ERROR_INVALID_HANDLE_STATE; // 1609
constexpr std::uint32_t kNoDongle = platform::ERROR_DEVICE_NOT_CONNECTED;   // 1167
constexpr std::uint32_t kNotSupported = platform::ERROR_NOT_SUPPORTED;      // 50

} // namespace

// Both values must match exactly: the serial text "00000" and a revision of exactly -1.0.
bool isBootloaderDongle(const DCEInfo& info) { return info.serialNumber == "00000" && info.firmwareRevision == -1.0f; }

bool supportsBootloaderCommand(const std::string& serialNumber, float firmwareRevision)
{
    const double f = firmwareRevision;
    // Non-negative revisions are scaled by 10000 and rounded, so 0.0021f, which may scale to just
    // under 21, still gives 21 and 0.0020 gives 20. Negative revisions are truncated toward zero,
    // so -1.0 gives -1 and -0.5 gives 0.
    const int v = f >= 0.0 ? static_cast<int>(std::floor(f * 10000.0 + 0.5)) : static_cast<int>(f);
    // The command is allowed from revision 21 up, or for a bootloader dongle (-1 with serial
    // "00000"). Example: 0.0020 is refused.
    return v >= 21 || (v == -1 && serialNumber == "00000");
}

template <typename Link>
VexaLinkCore<Link>::VexaLinkCore(usbx::USBXDeviceInterface& usb, DongleConnector connector)
    : _usb(usb), _connectDongle(std::move(connector))
{
    // Without a supplied connector, dongles are opened through the USB interface's own connect.
    if (!_connectDongle)
        _connectDongle = [this](const std::string& serial, usbx::USBXDongleInterface*& dongle) {
            return _usb.connect(serial, dongle);
        };
    const std::wstring key = ormid::link_settings::key<Link>(L"Vexa.AutomaticPolling");
    auto& settings = kem::windows::config::ConfigMgr::instance();
    // A missing key is written as true so that it exists for later reads. An existing but
    // unreadable value leaves _automaticPolling at its initial value.
    if (settings.contains(key)) {
        if (const auto value = ormid::link_settings::readBool("VexaImpl::VexaImpl", key))
            _automaticPolling = *value;
    } else {
        settings.set(key, true);
    }
    // This subscription stays open for the object's whole life and is the first thing the
    // destructor closes.
    _configConnection = ormid::link_settings::subscribe(
        [this](const std::wstring& changed, const ormid::link_settings::ConfigValue& value) {
            onConfigChange(changed, value);
        });
}

template <typename Link>
VexaLinkCore<Link>::~VexaLinkCore()
{
    // Both slots are cut before disconnect() so that no configuration change or link notification
    // reaches this half-destroyed object.
    _configConnection.disconnect();
    _notificationConnection.disconnect();
    disconnect();
    // Threads started without a dongle (never the case through connect) would outlive their adapters.
    if (_polling_thread.getState() != ThreadState::Stopped)
        (void)_polling_thread.shutdown(kShutdownLimit); // a shutdown that times out is logged by the thread
    if (_message_thread.getState() != ThreadState::Stopped)
        (void)_message_thread.shutdown(kShutdownLimit); // a shutdown that times out is logged by the thread
}

template <typename Link>
bool VexaLinkCore<Link>::isMessagingRunning() const
{
    const ThreadState& state = _message_thread.getState();
    // Every other thread state makes a request return kNotRunning.
    return state == ThreadState::Run || state == ThreadState::Wait;
}

template <typename Link>
bool VexaLinkCore<Link>::readAutomaticPolling(const char* context)
{
    // The configuration is read afresh on each call. The cached value answers only when the read
    // fails.
    if (const auto value =
            ormid::link_settings::readBool(context, ormid::link_settings::key<Link>(L"Vexa.AutomaticPolling")))
        return *value;
    return _automaticPolling;
}

// ---- Life of the link -------------------------------------------------------------------------

template <typename Link>
std::uint32_t VexaLinkCore<Link>::initialize()
{
    constexpr const char* context = "VexaImpl::initialize";
    logMessage(context, LogVerbosity::Debug1, L" ");
    // finalize() disconnects this connection again if USB initialisation fails.
    _deviceConnection =
        _usb.subscribe([this](const usbx::USBXNotification* code, char* serial) { onDeviceChange(code, serial); });
    if (const int result = _usb.initialize(); result != platform::ERROR_SUCCESS) {
        (void)finalize(); // the initialisation's own error is the one to report
        return static_cast<std::uint32_t>(result);
    }
    _automaticPolling = readAutomaticPolling(context);
    ormid::link_log::logBlock(
        context, LogVerbosity::Information, L'=', L"             VEXA INTERFACE CONFIGURATION",
        {formatString(L"Automatic Polling         : %s", ormid::link_log::upperBool(_automaticPolling))});
    return platform::ERROR_SUCCESS;
}

template <typename Link>
std::uint32_t VexaLinkCore<Link>::finalize()
{
    logMessage("VexaImpl::finalize", LogVerbosity::Debug1, L" ");
    _deviceConnection.disconnect();
    disconnect();
    _usb.finalize();
    return platform::ERROR_SUCCESS;
}

template <typename Link>
boost::signals2::connection
VexaLinkCore<Link>::subscribeDeviceChange(const std::function<void(const usbx::USBXNotification*, char*)>& slot)
{
    logMessage("VexaImpl::subscribeDeviceChange", LogVerbosity::Debug1, L" ");
    return _usb.subscribe(slot);
}

template <typename Link>
boost::signals2::connection VexaLinkCore<Link>::subscribe(const std::function<void(const Header*)>& slot)
{
    logMessage("VexaImpl::subscribe", LogVerbosity::Debug1, L" ");
    return _window.subscribe(slot);
}

template <typename Link>
std::uint32_t VexaLinkCore<Link>::connect(const std::string& serialNumber)
{
    constexpr const char* context = "VexaImpl::connect";
    logMessage(context, LogVerbosity::Debug1, L" ");
    // Connecting while connected first closes the previous dongle and stops both threads.
    if (_dongle)
        disconnect();

    usbx::USBXDongleInterface* dongle = nullptr;
    // A failed open returns the connector's code and leaves the link unconnected.
    if (const int result = _connectDongle(serialNumber, dongle); result != platform::ERROR_SUCCESS)
        return static_cast<std::uint32_t>(result);
    _dongle = dongle;
    _dongleSerial = serialNumber;

    // A failure from here on undoes what was started, so the link is never left half connected.
    typename MessageThread::StartParameter messaging{_window.handle(), _dongle};
    if (const std::uint32_t result = _message_thread.create("Vexa Messaging", &messaging);
        result != platform::ERROR_SUCCESS) {
        logMessage(context, LogVerbosity::Error, L"Failed to create _message_thread.");
        disconnect();
        return result;
    }
    int priority = 0;
    (void)_message_thread.getPriority(priority); // a priority that cannot be read is logged as 0
    logMessage(context, LogVerbosity::Information, L"Successfully created _message_thread [0x%X], pritority : [%d].",
               _message_thread.getThreadId(), priority);

    logMessage(context, LogVerbosity::Debug4, L"Vexa.AutomaticPolling [%s]",
               ormid::link_log::upperBool(readAutomaticPolling(context)));

    // The polling thread is given the messaging thread, so it starts only after that thread
    // exists. If it cannot start, disconnect() stops the messaging thread as well.
    typename PollingThread::StartParameter polling{&_message_thread};
    if (const std::uint32_t result = _polling_thread.create("Vexa Polling", &polling);
        result != platform::ERROR_SUCCESS) {
        logMessage(context, LogVerbosity::Error, L"Failed to create _polling_thread.");
        disconnect();
        return result;
    }
    (void)_polling_thread.getPriority(priority); // a priority that cannot be read is logged as 0
    logMessage(context, LogVerbosity::Information, L"Successfully created _polling_thread [0x%X], pritority : [%d].",
               _polling_thread.getThreadId(), priority);

    // The link subscribes to its own notifications last, only once both threads are running.
    _notificationConnection = _window.subscribe([this](const Header* header) { onVexaNotification(header); });
    return platform::ERROR_SUCCESS;
}

template <typename Link>
void VexaLinkCore<Link>::disconnect()
{
    logMessage("VexaImpl::disconnect", LogVerbosity::Debug1, L" ");
    // A second call, or a call before any connect, does nothing.
    if (!_dongle)
        return;
    // The cached DCE information is cleared first. The polling thread stops before the messaging
    // thread it refers to, and the USB dongle closes only after both threads are down.
    _dceInfo = DCEInfo{};
    _notificationConnection.disconnect();
    (void)_polling_thread.shutdown(kShutdownLimit); // a shutdown that times out is logged by the thread
    (void)_message_thread.shutdown(kShutdownLimit); // a shutdown that times out is logged by the thread
    _usb.disconnect();
    _dongle = nullptr;
    _dongleSerial.clear();
}

// ---- Requests ---------------------------------------------------------------------------------

template <typename Link>
std::uint32_t VexaLinkCore<Link>::queryDCE()
{
    logMessage("VexaImpl::queryDCE", LogVerbosity::Debug1, L" ");
    if (!isMessagingRunning())
        return kNotRunning;
    return _message_thread.getAdapter()->queryDCE(true);
}

template <typename Link>
std::uint32_t VexaLinkCore<Link>::saveDCEConfig(const std::string& serialNumber)
{
    logMessage("VexaImpl::saveDCEConfig", LogVerbosity::Debug1, L" ");
    if (!isMessagingRunning())
        return kNotRunning;
    return _message_thread.getAdapter()->saveDCEConfig(serialNumber);
}

template <typename Link>
std::uint32_t VexaLinkCore<Link>::enableDCEBootloader()
{
    logMessage("VexaImpl::enableDCEBootloader", LogVerbosity::Debug1, L" ");
    if (!isMessagingRunning())
        return kNotRunning;
    // The checks run in order: thread running, dongle open, then firmware. The firmware revision
    // is the cached one, so before a DCE query has succeeded it is DCEInfo's default.
    if (!_dongle || !_dongle->isOpen())
        return kNoDongle;
    if (!supportsBootloaderCommand(_dongle->getSerialNumber(), _dceInfo.firmwareRevision))
        return kNotSupported;
    return _message_thread.getAdapter()->enableDCEBootloader();
}

template <typename Link>
std::uint32_t VexaLinkCore<Link>::resetDCE()
{
    logMessage("VexaImpl::resetDCE", LogVerbosity::Debug1, L" ");
    if (!isMessagingRunning())
        return kNotRunning;
    // Only a dongle whose serial number ends in '~' may be reset.
    if (!_dongle || !_dongle->isOpen() || !_dongle->getSerialNumber().ends_with('~'))
        return kNoDongle;
    return _message_thread.getAdapter()->resetDCE();
}

template <typename Link>
bool VexaLinkCore<Link>::disableAutomaticPolling()
{
    logMessage("VexaImpl::disableAutomaticPolling", LogVerbosity::Debug1, L" ");
    // The return value tells the caller whether it held polling back and must enable it again when
    // its request is not posted.
    if (!_dongle || !readAutomaticPolling("VexaImpl::disableAutomaticPolling"))
        return false;
    _polling_thread.getAdapter()->disable();
    return true;
}

template <typename Link>
std::uint32_t VexaLinkCore<Link>::queryDTEList()
{
    logMessage("VexaImpl::queryDTEList", LogVerbosity::Debug1, L" ");
    if (!isMessagingRunning())
        return kNotRunning;
    // The Vexa program holds automatic polling back while the user's poll runs; the end of the poll
    // turns it on again, or this call when the poll is not posted.
    bool held = false;
    // Only the program whose poll cannot carry a user request holds automatic polling back.
    if constexpr (!Link::kPollCarriesUserRequest)
        held = disableAutomaticPolling();
    const std::uint32_t result = _message_thread.getAdapter()->queryDTEList(1);
    if (result != platform::ERROR_SUCCESS && held)
        _polling_thread.getAdapter()->enable();
    return result;
}

template <typename Link>
std::uint32_t VexaLinkCore<Link>::saveDTEConfig(const std::uint16_t& serialNumber, const Record& config)
{
    logMessage("VexaImpl::saveDTEConfig", LogVerbosity::Debug1, L" ");
    if (!isMessagingRunning())
        return kNotRunning;
    bool held = false;
    // Here polling is held only while the polling timer is armed. The other program's path holds
    // it only when the dongle is open and automatic polling is set.
    if constexpr (Link::kPollCarriesUserRequest) {
        held = isPolling();
        if (held)
            _polling_thread.getAdapter()->disable();
    } else {
        held = disableAutomaticPolling();
    }
    const std::uint32_t result = _message_thread.getAdapter()->saveDTEConfig(serialNumber, config, true);
    // A save that never reaches the messaging thread reports nothing, so polling resumes here.
    if (result != platform::ERROR_SUCCESS && held)
        _polling_thread.getAdapter()->enable();
    return result;
}

template <typename Link>
std::uint32_t VexaLinkCore<Link>::resetDTEList()
{
    logMessage("VexaImpl::resetDTEList", LogVerbosity::Debug1, L" ");
    // Unlike the other requests, this one goes to the adapter without checking that the messaging
    // thread runs.
    return _message_thread.getAdapter()->resetDTEList();
}

// ---- State ------------------------------------------------------------------------------------

template <typename Link>
bool VexaLinkCore<Link>::isConnectedTo(const std::string& serialNumber)
{
    logMessage("VexaImpl::isConnectedTo", LogVerbosity::Debug1, L" ");
    // A dongle that matches by serial number but is no longer open does not count.
    return _dongle && _dongle->getSerialNumber() == serialNumber && _dongle->isOpen();
}

template <typename Link>
bool VexaLinkCore<Link>::isConnected()
{
    logMessage("VexaImpl::isConnected", LogVerbosity::Debug1, L" ");
    return _dongle && _dongle->isOpen();
}

template <typename Link>
int VexaLinkCore<Link>::getDeviceCount()
{
    logMessage("VexaImpl::getDeviceCount", LogVerbosity::Debug1, L" ");
    return _usb.getDeviceCount();
}

template <typename Link>
std::vector<usbx::USBXDeviceInfo> VexaLinkCore<Link>::getDeviceList()
{
    logMessage("VexaImpl::getDeviceList", LogVerbosity::Debug1, L" ");
    return _usb.getDeviceList();
}

template <typename Link>
PollingMode VexaLinkCore<Link>::getPollingMode()
{
    constexpr const char* context = "VexaImpl::getPollingMode";
    logMessage(context, LogVerbosity::Debug1, L" ");
    return readAutomaticPolling(context) ? PollingMode::Automatic : PollingMode::Manual;
}

template <typename Link>
int VexaLinkCore<Link>::getDTECount()
{
    logMessage("VexaImpl::getDTECount", LogVerbosity::Debug1, L" ");
    // The count and the list come from the messaging thread's adapter, not from state kept here.
    return _message_thread.getAdapter()->getDTECount();
}

template <typename Link>
typename VexaLinkCore<Link>::DTEMap VexaLinkCore<Link>::getDTEList()
{
    logMessage("VexaImpl::getDTEList", LogVerbosity::Debug1, L" ");
    return _message_thread.getAdapter()->getDTEList();
}

// ---- Slots ------------------------------------------------------------------------------------

template <typename Link>
void VexaLinkCore<Link>::onConfigChange(const std::wstring& key, const ormid::link_settings::ConfigValue& value)
{
    constexpr const char* context = "VexaImpl::onConfigChange";
    // Changes to other keys, and values that do not read as a boolean, are ignored.
    if (key != ormid::link_settings::key<Link>(L"Vexa.AutomaticPolling"))
        return;
    const auto automatic = ormid::link_settings::boolOf(context, key, value);
    if (!automatic)
        return;
    ormid::link_log::logBlock(
        context, LogVerbosity::Information, L'=', L"          VEXA INTERFACE CONFIGURATION CHANGE",
        {formatString(L"Automatic Polling         : %s", ormid::link_log::upperBool(*automatic))});
    // Enabling needs an open dongle, but disabling is sent either way.
    if (*automatic) {
        if (_dongle)
            _polling_thread.getAdapter()->enable();
    } else {
        _polling_thread.getAdapter()->disable();
    }
    // The cache is updated only after the polling thread has been told.
    _automaticPolling = *automatic;
}

template <typename Link>
void VexaLinkCore<Link>::onDeviceChange(const usbx::USBXNotification* code, const char* serialNumber)
{
    constexpr const char* context = "VexaImpl::onDeviceChange";
    // Only the removal of the open dongle, matched by its serial text, tears the link down. Any
    // other notification is only logged.
    if (!code)
        return;
    logMessage(context, LogVerbosity::Debug4, L"%s", code->name);
    if (_dongle && code->id == usbx::USBXNotification::DeviceRemoved.id && serialNumber &&
        _dongleSerial == serialNumber)
        disconnect();
}

template <typename Link>
void VexaLinkCore<Link>::onVexaNotification(const Header* header)
{
    constexpr const char* context = "VexaImpl::onVexaNotification";
    // A record without a code is ignored.
    if (!header || !header->code)
        return;
    logMessage(context, LogVerbosity::Debug4, L"%s", header->code->name);
    if (header->code == Program::kDceQueryCode) {
        // A failed DCE query disconnects the whole link, threads included.
        if (header->result != platform::ERROR_SUCCESS) {
            disconnect();
            return;
        }
        // The downcast holds because the window emits every DCE-query notification as a
        // BasicDCEQueryRecord.
        _dceInfo = static_cast<const BasicDCEQueryRecord<Header>*>(header)->dceInfo;
        ormid::link_log::logBlock(
            context, LogVerbosity::Information, L'=', L"                 VEXA DCE INFORMATION",
            {formatString(L"Serial Number             : %hs", _dceInfo.serialNumber),
             formatString(L"Firmware Revision         : %1.4f", static_cast<double>(_dceInfo.firmwareRevision))});
        const bool automatic = readAutomaticPolling(context);
        ormid::link_log::logBlock(
            context, LogVerbosity::Information, L'=', L"                  VEXA POLLING STATE",
            {formatString(L"Automatic Polling         : %s", ormid::link_log::upperBool(automatic)),
             formatString(L"Is Polling                : %s", ormid::link_log::upperBool(isPolling()))});
        // With automatic polling the polling thread takes over. Otherwise a single list query is
        // sent.
        if (automatic)
            _polling_thread.getAdapter()->enable();
        else
            (void)queryDTEList(); // a failed query is logged and reported by the messaging thread
        return;
    }
    // A poll end or a transmitter save releases the hold that queryDTEList and saveDTEConfig
    // placed, provided automatic polling is set.
    if (Program::isPollEnd(*header) || header->code == Program::kSaveCode) {
        if (readAutomaticPolling(context))
            _polling_thread.getAdapter()->enable();
    }
}

// One core is instantiated for each program's link.
template class VexaLinkCore<ConfiguratorLink>;
template class VexaLinkCore<VexaLink>;
