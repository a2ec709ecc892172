/*
 * Registers one handler on the hidden window for each link message and turns the message into a
 * notification record, which is emitted on _signal to every subscriber. Each record is a stack
 * local and lives only while the signal runs, so subscribers must copy what they want to keep.
 * Heap payloads are taken out of the message as owned objects and released when the handler
 * returns. The PollingReport specialisations decode the polling message differently for each
 * program. Both window types are instantiated here for the extern templates in the header.
 */
#include "dongle/link/VexaBroadcastWnd.h"

#include "dongle/WireProtocol.h"
#include "dongle/link/LinkMessages.h"
#include "platform/kernel/Errors.h"

namespace msg = ormid::platform::messaging;

namespace {

// Example: for wParam 0x00010001 the low word is 1 and the high word is 1.
constexpr std::uint16_t lowWord(std::uintptr_t value) { return static_cast<std::uint16_t>(value & 0xFFFF); }
constexpr std::uint16_t highWord(std::uintptr_t value) { return static_cast<std::uint16_t>((value >> 16) & 0xFFFF); }

// The start and end of a poll, as each program reports them.
template <typename Link>
struct PollingReport;

template <>
struct PollingReport<ConfiguratorLink> {
    // Low word: 1 started, 0 ended; high word: 1 asked for by the user. Every poll is reported.
    template <typename Signal>
    static void emit(Signal& signal, std::uintptr_t wParam, std::intptr_t lParam)
    {
        // Worked value: wParam 0x00010001 reports a started poll the user asked for (automatic
        // false), and wParam 0 reports an ended automatic poll. lParam is always copied into
        // result, even at the start.
        VexaPollingRecord record;
        record.code = &VexaNotification::NotifyDTEPolling;
        record.result = static_cast<int>(lParam);
        record.automatic = highWord(wParam) == 0;
        record.started = lowWord(wParam) == 1;
        signal(&record);
    }
};

template <>
struct PollingReport<VexaLink> {
    // 1 begins a poll, 0 ends it with its result; nothing else is a polling report.
    template <typename Signal>
    static void emit(Signal& signal, std::uintptr_t wParam, std::intptr_t lParam)
    {
        ormid::vexa::tagVEXANMHDR record;
        // Only 0 and 1 are polling reports. Any other wParam returns before the signal, so
        // subscribers see nothing.
        if (wParam == 1) {
            record.code = &ormid::vexa::VexaNotification::NotifyDevicePollingBegin;
        } else if (wParam == 0) {
            record.code = &ormid::vexa::VexaNotification::NotifyDevicePollingEnd;
            record.result = static_cast<int>(lParam);
        } else {
            return;
        }
        signal(&record);
    }
};

} // namespace

template <typename Link>
BasicVexaBroadcastWnd<Link>::BasicVexaBroadcastWnd() : _window(L"VexaBroadcastWnd")
{
    // The message ids come from the program's link. A zero dceSave id means that program has no
    // such message, so no handler is registered for it.
    const LinkMessageIds& ids = linkMessages<Link>();
    _window.on(ids.onDCEQuery, [this](msg::Message& m) { return onDCEQuery(m); });
    if (ids.dceSave)
        _window.on(ids.dceSave, [this](msg::Message& m) { return onDCESave(m); });
    _window.on(ids.dtePolling, [this](msg::Message& m) { return onDTEPolling(m); });
    // Add, drop and update share one handler and differ only in the notification code they pass.
    _window.on(ids.dteAdd, [this](msg::Message& m) { return onDTEChange(Program::kAddCode, m); });
    _window.on(ids.dteDrop, [this](msg::Message& m) { return onDTEChange(Program::kDropCode, m); });
    _window.on(ids.dteUpdate, [this](msg::Message& m) { return onDTEChange(Program::kUpdateCode, m); });
    _window.on(ids.dteSave, [this](msg::Message& m) { return onDTESave(m); });
}

template <typename Link>
BasicVexaBroadcastWnd<Link>::~BasicVexaBroadcastWnd()
{
    // Slots are disconnected before the window is destroyed, so nothing handled during the
    // window's teardown reaches a subscriber.
    _signal.disconnect_all_slots();
    _window.destroy();
}

template <typename Link>
std::intptr_t BasicVexaBroadcastWnd<Link>::onDCEQuery(msg::Message& message)
{
    // The payload is taken even for a failed query, so its DCEInfo is released either way.
    const auto info = message.payload.take<DCEInfo>();
    BasicDCEQueryRecord<Header> record;
    record.code = Program::kDceQueryCode;
    record.result = static_cast<int>(message.lParam);
    // DCE information is copied only when the query succeeded and carried its payload. Otherwise
    // the record keeps its default DCEInfo.
    if (message.lParam == 0 && info)
        record.dceInfo = *info;
    _signal(&record);
    return 0;
}

template <typename Link>
std::intptr_t BasicVexaBroadcastWnd<Link>::onDCESave(msg::Message& message)
{
    // Every failure of the save is a failed write.
    Header record;
    record.code = Program::kDceSaveCode;
    // Example: an lParam of 5 or of -1 reports ERROR_WRITE_FAULT, and only 0 reports
    // ERROR_SUCCESS.
    record.result =
        static_cast<int>(message.lParam != 0 ? ormid::platform::ERROR_WRITE_FAULT : ormid::platform::ERROR_SUCCESS);
    _signal(&record);
    return 0;
}

template <typename Link>
std::intptr_t BasicVexaBroadcastWnd<Link>::onDTEPolling(msg::Message& message)
{
    PollingReport<Link>::emit(_signal, message.wParam, message.lParam);
    return 0;
}

template <typename Link>
std::intptr_t BasicVexaBroadcastWnd<Link>::onDTEChange(const typename Program::Notification* code,
                                                       msg::Message& message)
{
    using Record = typename Program::Record;
    const auto config = message.payload.take<Record>();
    // A change without its configuration would leave subscribers a null record: nothing to report.
    if (!config)
        return 0;
    BasicDTERecord<Header, Record> record;
    record.code = code;
    // Only the low 16 bits of wParam form the transmitter's serial number.
    record.serialNumber = lowWord(message.wParam);
    // The pointer refers to the taken copy, which is freed when this handler returns.
    record.config = config.get();
    _signal(&record);
    return 0;
}

template <typename Link>
std::intptr_t BasicVexaBroadcastWnd<Link>::onDTESave(msg::Message& message)
{
    BasicDTESaveRecord<Header> record;
    record.code = Program::kSaveCode;
    record.result = static_cast<int>(message.lParam);
    // As in onDTEChange, the serial number is the low word of wParam.
    record.serialNumber = lowWord(message.wParam);
    _signal(&record);
    return 0;
}

// These instantiations back the extern template declarations in the header.
template class BasicVexaBroadcastWnd<ConfiguratorLink>;
template class BasicVexaBroadcastWnd<VexaLink>;
