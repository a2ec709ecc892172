#pragma once

// The KORRIN page of the main dialog's tabs: the Korrin transmitters the dongle hears, in a sorted
// list of serial numbers, and the configuration of the selected one (frequency, power, constant or
// pulsed transmission with the pulse counts and widths), which the user edits and saves back through
// the radio link. The page keeps its own map of the transmitters the link reports, by serial number.
//
// A transmitter whose shown record has been edited is listed as "123*". The edits belong to that
// transmitter alone: choosing another one asks "Discard changes?", and No keeps the edited
// transmitter selected with its edits; Save sends the controls only to the transmitter they were
// loaded for. Refresh and Save make the main window wait (disabled, hour-glass) until the poll ends
// (whether or not the polling timer runs again) or the save is reported; the dongle's
// disconnection ends any wait.
//
// UI thread only; the link's notifications arrive there.

#include "vexa/controls/IdleTarget.h"
#include "vexa/dialogs/IVexaDlg.h"

#include "dongle/KorrinConfig.h"
#include "dongle/link/VexaInterface.h"
#include "foundation/ui/Ddx.h"
#include "platform/qt/Dialog.h"

#include <boost/signals2.hpp>

#include <cstdint>
#include <map>
#include <optional>
#include <unordered_map>

class COXSeparator;
class DropDownCombo;
class QSlider;

namespace ormid::vexa {

class CGdipButton;
class KorrinFrequencySelector;

// The page's table (130).
const platform::qt::DialogTemplate& korrinPageTemplate();

class KorrinDlg : public platform::qt::Dialog, public IVexaDlg, public IdleTarget {
    Q_OBJECT
public:
    // Control ids.
    enum : int {
        kTransmitterList = 1300,
        kRefresh = 1301,
        kModel = 1302,
        kSignal = 1303,
        kSeparator = 1304,
        kPause = 1305,
        kSave = 1306,
        kFrequency = 1307,
        kPower = 1308,
        kConstant = 1310,
        kPulse = 1311,
        kPulseGroup = 1312,
        kOnRepeats = 1314,
        kOnRepeatsSpin = 1315,
        kOffRepeats = 1317,
        kOffRepeatsSpin = 1318,
        kOnWidth = 1320,
        kOffWidth = 1322,
        kOnWidthText = 1323,
        kOffWidthText = 1324,
        kPowerLevel = 3010,
    };
    // The refresh button's image.
    static constexpr int kRefreshImage = 132;
    // Status-bar prompts while a poll or a save runs.
    static constexpr int kRetrievingPrompt = 32776;
    static constexpr int kSavingPrompt = 401;

    // The selected transmitter: its serial (0 for none) and its record (a default one for none).
    struct Selected {
        std::uint16_t serial = 0;
        KorrinConfig record;
    };

    KorrinDlg(::ormid::vexa::VexaInterface& link, bool adminMode, QWidget* parent = nullptr);
    ~KorrinDlg() override;

    // ---- IVexaDlg ----
    void activate() override;
    void deactivate() override;
    float getFirmwareRevision() override;
    int hasTransmitter() override;
    BatteryChemistry getBatteryChemistry() override;
    BatteryConfig getBatteryConfig() override;
    float getBatteryVoltage() override;
    int getPowerEstimate() override;

    // Runs the update rules of the page's controls while the page is visible.
    void kickIdle(long count) override;
    // The update rules, visible or not.
    void updateControls();

    Selected getSelectedTransmitter() const;
    // The controls differ from the selected transmitter's record.
    bool isModified() const;
    const std::map<std::uint16_t, KorrinConfig>& transmitters() const { return _transmitters; }
    // A wait of the main window runs.
    bool isWaiting() const { return _wait != Wait::None; }

    // ---- handlers ----
    void OnRefresh();
    void OnSave();
    void OnConstant();
    void OnPulse();
    void OnSelChangeTransmitterAddress();

protected:
    bool OnInitDialog() override;
    void DoDataExchange(platform::qt::DataExchange& dx) override;

private:
    enum class Wait { None, Refresh, Save };

    void onUSBXDeviceNotification(const usbx::USBXNotification* code, const char* serial);
    void onVexaNotification(const tagVEXANMHDR* header);
    void onSaved(const VexaDTESaveRecord& record);
    void addTransmitter(std::uint16_t serial, const KorrinConfig& record);
    void updateTransmitter(std::uint16_t serial, const KorrinConfig& record);
    void dropTransmitter(std::uint16_t serial);
    void resetList();

    // Shows a transmitter's record: the power slider ranged by its firmware, then every control
    // written from it (from a default record when it is not valid).
    void showTransmitter(std::uint16_t serial, const KorrinConfig& record);
    void writeControls(const KorrinConfig& record);
    // Reads the controls into the record; false when one cannot be read.
    [[nodiscard]] bool readControls(KorrinConfig& record);
    void rangePowerSlider(float firmware);
    void askChemistry(std::uint16_t serial);
    bool isBootloaderDongle();

    // The list item of a serial, plain or marked; -1 when it is not listed.
    int findItem(std::uint16_t serial, bool marked) const;
    int findAnyItem(std::uint16_t serial) const;
    void removeItems(std::uint16_t serial);
    // Every change of the list's items goes through these, which keep _listedForms.
    int addItem(std::uint16_t serial, bool marked);
    void removeItem(int index);
    void emptyList();

    void beginWait(Wait kind, int prompt);
    void endWait();

    void updateModel();
    void updateSignal();
    void updateSaveButton();
    void updatePowerLevel();
    void updatePulseControls();

    ::ormid::vexa::VexaInterface& _link;
    bool _adminMode;
    CGdipButton* _refreshButton = nullptr;
    COXSeparator* _separator = nullptr;
    KorrinFrequencySelector* _frequencySelector = nullptr;
    DropDownCombo* _list = nullptr;
    QSlider* _power = nullptr;
    // While the list is dropped down: the serial selected when it opened.
    std::uint16_t _pinnedSerial = 0;
    // The serial whose record the controls were last loaded from (0 for none).
    std::uint16_t _shownSerial = 0;
    kem::windows::ui::ddx::ExchangeInterface<KorrinConfig> _exchange;
    kem::windows::ui::ddx::CompareInterface<KorrinConfig, KorrinConfig> _compare;
    bool _listOpen = false;
    std::map<std::uint16_t, KorrinConfig> _transmitters;
    // The forms (1 plain, 2 marked) in which each serial is listed, kept beside the list so that
    // finding an item does not read every item's text.
    std::unordered_map<std::uint16_t, unsigned> _listedForms;
    // The records sent by saves not reported yet, by serial.
    std::map<std::uint16_t, KorrinConfig> _pendingSaves;
    Wait _wait = Wait::None;
    boost::signals2::scoped_connection _deviceConnection;
    boost::signals2::scoped_connection _notificationConnection;
};

} // namespace ormid::vexa
