#pragma once

// The administrator's "Device Configuration" dialog: the serial number, battery count, KORRIN and
// Mervale options and series of one transmitter. OK builds the record to send (DeviceConfigRules.h),
// logs it and saves it through the radio link; the dialog then waits, disabled under the hour-glass,
// for the link's notice of that save: success ends it with IDOK, a failure is reported and leaves
// it open for another try or Cancel. A save the link refuses at once is reported at once.
//
// The dialog works on its own copy of the caller's record, so a transmitter dropped from the device
// list while the dialog is open changes nothing here. It listens to the link only while open and
// answers only the notice of its own save (same serial number, after its own request).
//
// Run it wrapped in TWaitCursor (the hour-glass), as runDeviceConfigDialog does. UI thread only.

#include "configurator/dialogs/DeviceConfigRules.h"
#include "dongle/link/VexaInterface.h"
#include "platform/qt/Dialog.h"
#include "zq/ZQHWConfig.h"

#include <boost/signals2.hpp>

#include <cstdint>
#include <optional>

namespace ormid::configurator_dialogs {

// The dialog's table, resource 105.
const platform::qt::DialogTemplate& deviceConfigTemplate();

// The series combo box to or from a model code: saving fails without a selection or item data;
// loading selects the item named as the code's model (an unknown code changes nothing).
void DDX_SeriesCombo(platform::qt::DataExchange& dx, int id, std::uint16_t& code);

class CommonConfigDlg : public platform::qt::Dialog {
    Q_OBJECT
public:
    static constexpr int kSerialNumberId = 1501;
    static constexpr int kBatteryInfoId = 1502;
    static constexpr int kBatteryCountId = 1503;
    static constexpr int kOptionsId = 1504;
    static constexpr int kKorrinId = 1505;
    static constexpr int kSeriesId = 1506;
    static constexpr int kMervaleId = 1507;

    // `config` is copied; `table` is the hardware table the duty comes from.
    CommonConfigDlg(VexaInterface& link, const TransmitterConfig& config, const ZQHWConfig::Table& table,
                    QWidget* parent = nullptr);
    ~CommonConfigDlg() override;

    // The record of the last save sent; the caller's copy until OK was pressed.
    const TransmitterConfig& working() const { return _working; }
    // Whether a save was sent and its notice has not come yet.
    bool waitingForSave() const { return _pendingSave.has_value(); }

protected:
    bool OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    void DoDataExchange(platform::qt::DataExchange& dx) override;
    void DestroyWindow() override;

private:
    void onVexaNotification(const tagVEXANMHDR* header);
    void updateControls();
    void wireControls();
    std::optional<std::uint16_t> selectedSeries();
    void sendSave(std::uint16_t serialNumber);
    void beginWait();
    void endWait();

    VexaInterface& _link;
    const TransmitterConfig _config;
    const ZQHWConfig::Table& _table;
    TransmitterConfig _working;
    boost::signals2::scoped_connection _connection;
    std::optional<std::uint16_t> _pendingSave;

    int _serialNumber = 0;
    int _batteryCount = 0;
    int _korrin = 1;
    int _mervale = 0;
};

} // namespace ormid::configurator_dialogs
