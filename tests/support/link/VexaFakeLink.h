/*
 * Extends the shared scripted link with the Vexa program's own requests: each one counts its call
 * or records its argument, then returns the result field the test set, and each getter returns its
 * field unchanged. connectDongle sets the base's connection fields together with this class's
 * serial and firmware fields, so that connection state and dongle identity agree. The notify
 * helpers fill a header or record and hand it to the base's notify, so every subscriber runs
 * before the helper returns.
 */
#pragma once

// The Vexa program's radio link for widget tests: the scripted link of FakeLinkBase.h over
// vexa::VexaInterface, with the Vexa program's requests, dongle facts and notifications.
//
//     vexa_testing::FakeVexaLink link;
//     link.connected = true;
//     page.save();                                       // link.savedConfigs now holds the record
//     link.notifySaved(4101, 0);                         // every subscriber sees NotifyDeviceSaved

#include "support/link/FakeLinkBase.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace ormid::vexa_testing {

class FakeVexaLink : public testing_support::FakeLinkBase<vexa::VexaInterface, vexa::tagVEXANMHDR> {
public:
    // ---- answers ----
    std::uint32_t resetDeviceListResult = 0;
    std::uint32_t updateFirmwareResult = 0;
    std::uint32_t resetUSBResult = 0;
    std::uint32_t pollUSBInfoResult = 0;
    std::uint32_t saveUSBResult = 0;
    std::uint32_t requestListResult = 0;
    std::uint32_t saveResult = 0;
    // Starts at -1 and stays there until connectDongle or the test sets a revision.
    float firmwareRevision = -1.0f;
    std::string serialNumber;
    bool polling = false;
    DTEMap transmitters;

    // ---- what was asked ----
    int resetDeviceListCalls = 0;
    int updateFirmwareCalls = 0;
    int resetUSBCalls = 0;
    int pollUSBInfoCalls = 0;
    int requestListCalls = 0;
    // One entry per saveUSBConfig call, in call order, with repeats kept.
    std::vector<std::string> savedUSBSerials;
    // One pair per saveConfig call, in call order; saving the same serial twice adds two pairs.
    std::vector<std::pair<std::uint16_t, KorrinConfig>> savedConfigs;

    // ---- vexa::VexaInterface ----
    std::uint32_t resetDeviceList() override { return ++resetDeviceListCalls, resetDeviceListResult; }
    // The comma operator counts the call first and then yields the scripted result.
    std::uint32_t updateUSBFirmware() override { return ++updateFirmwareCalls, updateFirmwareResult; }
    std::uint32_t resetUSBDevice() override { return ++resetUSBCalls, resetUSBResult; }
    std::uint32_t pollUSBInfo() override { return ++pollUSBInfoCalls, pollUSBInfoResult; }
    std::uint32_t saveUSBConfig(const std::string& serial) override
    {
        savedUSBSerials.push_back(serial);
        return saveUSBResult;
    }
    std::uint32_t requestDeviceList() override { return ++requestListCalls, requestListResult; }
    std::uint32_t saveConfig(const std::uint16_t& serial, const KorrinConfig& config) override
    {
        savedConfigs.emplace_back(serial, config);
        return saveResult;
    }
    float getFirmwareRevision() override { return firmwareRevision; }
    std::string getSerialNumber() override { return serialNumber; }
    bool isPolling() override { return polling; }
    DTEMap getTransmitterMap() override { return transmitters; }
    // Every capability query answers false, whatever the two arguments; no field scripts it.
    bool queryCapability(int, int) override { return false; }

    // A connected dongle with its identity, as after a good dongle query.
    void connectDongle(std::string serial, float firmware)
    {
        connected = true;
        // connectedSerial copies serial before the next line moves it away; swapping the two lines
        // would leave connectedSerial holding the moved-from string.
        connectedSerial = serial;
        serialNumber = std::move(serial);
        firmwareRevision = firmware;
    }

    // ---- deliveries to the subscribers ----
    void notifyCode(const vexa::VexaNotification& code, int result = 0)
    {
        vexa::tagVEXANMHDR header;
        header.code = &code;
        header.result = result;
        notify(header);
    }
    // A test can pass only a result; info is then a DCEInfo built from {}.
    void notifyUSBInfo(int result, const DCEInfo& info = {})
    {
        vexa::VexaDCEQueryRecord record;
        record.code = &vexa::VexaNotification::NotifyUSBInfo;
        record.result = result;
        record.dceInfo = info;
        notify(record);
    }
    // Both polling deliveries go through notifyCode, so they carry only a code and a result, which
    // is 0 unless one is given.
    void notifyPollingBegin() { notifyCode(vexa::VexaNotification::NotifyDevicePollingBegin); }
    void notifyPollingEnd(int result = 0) { notifyCode(vexa::VexaNotification::NotifyDevicePollingEnd, result); }
    // NotifyDeviceAdd, NotifyDeviceDrop or NotifyDeviceUpdate with the transmitter's record.
    void notifyDevice(const vexa::VexaNotification& code, std::uint16_t serial, const KorrinConfig& config)
    {
        // record.config holds the caller's config by address, which only has to stay valid while
        // the subscribers run. This overload shares its name with the base's USB device-change
        // delivery, and the using-declaration below keeps both callable.
        vexa::VexaDTERecord record;
        record.code = &code;
        record.serialNumber = serial;
        record.config = &config;
        notify(record);
    }
    using FakeLinkBase::notifyDevice;
    void notifySaved(std::uint16_t serial, int result)
    {
        vexa::VexaDTESaveRecord record;
        record.code = &vexa::VexaNotification::NotifyDeviceSaved;
        record.result = result;
        record.serialNumber = serial;
        notify(record);
    }
    void notifyUSBSaved(int result) { notifyCode(vexa::VexaNotification::NotifyUSBSaved, result); }
};

} // namespace ormid::vexa_testing
