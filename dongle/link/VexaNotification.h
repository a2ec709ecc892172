#pragma once

// What the radio link reports to the UI thread: the notification codes, the dongle's identity from
// a dongle query (DCEInfo) and the notification records, a header (tagVEXANMHDR) with the payload of
// its code. Records and everything they point to live only while the notification is emitted; a
// subscriber that keeps a configuration copies it.
//
// Configurator's codes and records sit in the global namespace, the Vexa program's in `vexa`.

#include "dongle/KorrinConfig.h"
#include "dongle/LinkVariants.h"
#include "dongle/TransmitterConfig.h"
#include "foundation/system/ConstantTable.h"
#include "platform/kernel/Errors.h"

#include <cstdint>
#include <string>

// The dongle's USB serial-number string and the firmware revision its query returned.
struct DCEInfo {
    std::string serialNumber;
    float firmwareRevision = 0.0f;

    bool operator==(const DCEInfo&) const = default;
};

// A notification code: a static entry compared by address or by id.
template <typename Self>
struct BasicVexaNotification : kem::RegisteredConstant<Self> {
    int id;
    std::wstring name;

    BasicVexaNotification(int id, std::wstring name) : id(id), name(std::move(name)) { this->registerConstant(); }
    BasicVexaNotification(const BasicVexaNotification&) = delete;
    BasicVexaNotification& operator=(const BasicVexaNotification&) = delete;
};

struct VexaNotification : BasicVexaNotification<VexaNotification> {
    using BasicVexaNotification::BasicVexaNotification;

    static const VexaNotification NotifyDCEQuery;   // a dongle query has finished
    static const VexaNotification NotifyDCESave;    // the dongle's serial-number save was written (or failed)
    static const VexaNotification NotifyDTEPolling; // a transmitter-list poll starts or ends
    static const VexaNotification NotifyDTEAdd;     // a poll found a transmitter that was not known
    static const VexaNotification NotifyDTEDrop;    // a known transmitter is missing from a poll
    static const VexaNotification NotifyDTEUpdate;  // a poll found a known transmitter again
    static const VexaNotification NotifyDTESave;    // a transmitter configuration save has finished
};

// The header of every notification record.
template <typename Notification>
struct BasicVexaNMHDR {
    const Notification* code = nullptr;
    int result = ormid::platform::ERROR_SUCCESS; // else a result code of the exchange
};

// The payloads that follow the header, by code.
template <typename Header>
struct BasicDCEQueryRecord : Header {
    DCEInfo dceInfo; // empty serial number and 0.0 unless the result is ERROR_SUCCESS
};

template <typename Header>
struct BasicPollingRecord : Header {
    bool automatic = false; // started by the polling timer, not asked for by the user
    bool started = false;   // true when the poll begins, false when it has ended
};

template <typename Header, typename Config>
struct BasicDTERecord : Header {
    std::uint16_t serialNumber = 0;
    const Config* config = nullptr;
};

template <typename Header>
struct BasicDTESaveRecord : Header {
    std::uint16_t serialNumber = 0;
};

using tagVEXANMHDR = BasicVexaNMHDR<VexaNotification>;
using VexaDCEQueryRecord = BasicDCEQueryRecord<tagVEXANMHDR>;          // NotifyDCEQuery
using VexaPollingRecord = BasicPollingRecord<tagVEXANMHDR>;            // NotifyDTEPolling
using VexaDTERecord = BasicDTERecord<tagVEXANMHDR, TransmitterConfig>; // NotifyDTEAdd, NotifyDTEDrop, NotifyDTEUpdate
using VexaDTESaveRecord = BasicDTESaveRecord<tagVEXANMHDR>;            // NotifyDTESave; NotifyDCESave has no payload

namespace ormid::vexa {

struct VexaNotification : BasicVexaNotification<VexaNotification> {
    using BasicVexaNotification::BasicVexaNotification;

    static const VexaNotification NotifyUSBInfo;
    static const VexaNotification NotifyDevicePollingBegin;
    static const VexaNotification NotifyDevicePollingEnd;
    static const VexaNotification NotifyDeviceAdd;
    static const VexaNotification NotifyDeviceDrop;
    static const VexaNotification NotifyDeviceUpdate;
    static const VexaNotification NotifyDeviceSaved;
    static const VexaNotification NotifyUSBSaved; // the dongle's serial-number save was written (or failed)
};

using tagVEXANMHDR = BasicVexaNMHDR<VexaNotification>; // the polling codes carry no payload
using VexaDCEQueryRecord = BasicDCEQueryRecord<tagVEXANMHDR>;
using VexaDTERecord = BasicDTERecord<tagVEXANMHDR, KorrinConfig>;
using VexaDTESaveRecord = BasicDTESaveRecord<tagVEXANMHDR>;

} // namespace ormid::vexa

// The types and codes of one program's radio link, by its description (ConfiguratorLink or VexaLink).
template <typename Link>
struct LinkProgram;

template <>
struct LinkProgram<ConfiguratorLink> {
    using Record = TransmitterConfig;
    using Notification = ::VexaNotification;
    using Header = ::tagVEXANMHDR;

    static constexpr const Notification* kDceQueryCode = &Notification::NotifyDCEQuery;
    static constexpr const Notification* kDceSaveCode = &Notification::NotifyDCESave;
    static constexpr const Notification* kAddCode = &Notification::NotifyDTEAdd;
    static constexpr const Notification* kDropCode = &Notification::NotifyDTEDrop;
    static constexpr const Notification* kUpdateCode = &Notification::NotifyDTEUpdate;
    static constexpr const Notification* kSaveCode = &Notification::NotifyDTESave;

    // A poll has ended.
    static bool isPollEnd(const Header& header)
    {
        return header.code == &Notification::NotifyDTEPolling && !static_cast<const VexaPollingRecord&>(header).started;
    }
};

template <>
struct LinkProgram<VexaLink> {
    using Record = KorrinConfig;
    using Notification = ormid::vexa::VexaNotification;
    using Header = ormid::vexa::tagVEXANMHDR;

    static constexpr const Notification* kDceQueryCode = &Notification::NotifyUSBInfo;
    static constexpr const Notification* kDceSaveCode = &Notification::NotifyUSBSaved;
    static constexpr const Notification* kAddCode = &Notification::NotifyDeviceAdd;
    static constexpr const Notification* kDropCode = &Notification::NotifyDeviceDrop;
    static constexpr const Notification* kUpdateCode = &Notification::NotifyDeviceUpdate;
    static constexpr const Notification* kSaveCode = &Notification::NotifyDeviceSaved;

    static bool isPollEnd(const Header& header) { return header.code == &Notification::NotifyDevicePollingEnd; }
};
