#pragma once

// Configurator's radio link for widget tests (the Vexa program's is in VexaFakeLink.h): answers every request from
// fields the test sets, records what was asked, and delivers notifications and USB device changes to the subscribers
// when the test says so (synchronously, on the calling thread, as the broadcast windows deliver them on the UI thread).
//
//     FakeVexaLink link;
//     link.connected = true;
//     link.saveResult = ERROR_SUCCESS;
//     view.save();                                   // link.savedConfigs now holds the record
//     link.notifySave(1234, ERROR_SUCCESS);          // every subscriber sees NotifyDTESave

#include "support/link/FakeLinkBase.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace ormid::testing_support {

class FakeVexaLink : public FakeLinkBase<VexaInterface, tagVEXANMHDR> {
public:
    // ---- answers ----
    std::uint32_t queryDCEResult = 0;
    std::uint32_t saveDCEResult = 0;
    std::uint32_t bootloaderResult = 0;
    std::uint32_t resetDCEResult = 0;
    std::uint32_t queryDTEListResult = 0;
    std::uint32_t saveResult = 0;
    std::uint32_t resetDTEListResult = 0;
    DCEInfo dceInfo;
    PollingMode pollingMode = PollingMode::Automatic;
    DTEMap dtes;

    // ---- what was asked ----
    int queryDCECalls = 0;
    int bootloaderCalls = 0;
    int resetDCECalls = 0;
    int queryDTEListCalls = 0;
    int resetDTEListCalls = 0;
    std::vector<std::string> savedDCESerials;
    std::vector<std::pair<std::uint16_t, TransmitterConfig>> savedConfigs;

    // ---- VexaInterface ----
    std::uint32_t queryDCE() override { return ++queryDCECalls, queryDCEResult; }
    std::uint32_t saveDCEConfig(const std::string& serialNumber) override
    {
        savedDCESerials.push_back(serialNumber);
        return saveDCEResult;
    }
    std::uint32_t enableDCEBootloader() override { return ++bootloaderCalls, bootloaderResult; }
    std::uint32_t resetDCE() override { return ++resetDCECalls, resetDCEResult; }
    std::uint32_t queryDTEList() override { return ++queryDTEListCalls, queryDTEListResult; }
    std::uint32_t saveDTEConfig(const std::uint16_t& serialNumber, const TransmitterConfig& config) override
    {
        savedConfigs.emplace_back(serialNumber, config);
        return saveResult;
    }
    std::uint32_t resetDTEList() override { return ++resetDTEListCalls, resetDTEListResult; }
    DCEInfo getDCEInfo() override { return dceInfo; }
    PollingMode getPollingMode() override { return pollingMode; }
    int getDTECount() override { return static_cast<int>(dtes.size()); }
    DTEMap getDTEList() override { return dtes; }

    // ---- deliveries to the subscribers ----
    void notifyDCEQuery(int result, const DCEInfo& info)
    {
        VexaDCEQueryRecord record;
        record.code = &VexaNotification::NotifyDCEQuery;
        record.result = result;
        record.dceInfo = info;
        notify(record);
    }
    void notifyPolling(bool started, bool automatic, int result = 0)
    {
        VexaPollingRecord record;
        record.code = &VexaNotification::NotifyDTEPolling;
        record.result = result;
        record.started = started;
        record.automatic = automatic;
        notify(record);
    }
    // NotifyDTEAdd, NotifyDTEDrop or NotifyDTEUpdate with the transmitter's record.
    void notifyDTE(const VexaNotification& code, const TransmitterConfig& config, int result = 0)
    {
        VexaDTERecord record;
        record.code = &code;
        record.result = result;
        record.serialNumber = static_cast<std::uint16_t>(config.serialNumber);
        record.config = &config;
        notify(record);
    }
    void notifySave(std::uint16_t serialNumber, int result)
    {
        VexaDTESaveRecord record;
        record.code = &VexaNotification::NotifyDTESave;
        record.result = result;
        record.serialNumber = serialNumber;
        notify(record);
    }
    void notifyDCESave(int result)
    {
        tagVEXANMHDR header;
        header.code = &VexaNotification::NotifyDCESave;
        header.result = result;
        notify(header);
    }
};

} // namespace ormid::testing_support
