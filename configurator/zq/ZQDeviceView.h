#pragma once

// The ZQ editor of the Configurator's lower right pane, for a ZQ transmitter or the simulated one.
// It edits a working copy of the selected transmitter's record (the device list keeps the record):
// the channel, Constant or Pulse mode and the power, on a slider fitted under the battery-curves
// chart whose thumb snaps to the factory-optimal power. It shows the estimated open-air range and
// battery life, opens the pulse preview in Pulse mode, writes the record to the transmitter over
// the radio link (Save to Transmitter) and loads and saves profiles (commands 32783 Load Profile
// and 32784 Save Profile As, on the frame's command route while the view fills the pane).
//
// What it keeps to:
// - Modified means changed by the user: the controls are compared with the selected record as the
//   view first showed it (a power or pulse out of its limits already corrected), the power as thumb
//   positions; a record whose position the thumb still holds keeps its own power.
//   Save to Transmitter is enabled, and the device list's modified flag set, exactly while a real,
//   associated transmitter's readable controls differ from its record.
// - A control that cannot be read (no channel selected, a slider without range, a repeat count
//   that is no number) sends nothing.
// - A save's notice is acted on only while this view has a save pending for that serial number: on
//   success the record takes the fields that were sent; on failure one message box is shown; either
//   way the frame's busy state ends once.
// - The simulated transmitter's edits are kept in its record as they are made, so they survive any
//   change of selection or pane.
//
// UI thread only. The host outlives the view; the selected record stays valid until the device list
// selects another one.

#include "configurator/host/ProgramDialogs.h"
#include "configurator/host/ViewHost.h"
#include "configurator/zq/ZQWaveDlg.h"
#include "dongle/TransmitterConfig.h"
#include "dongle/link/VexaNotification.h"
#include "foundation/ui/Ddx.h"
#include "platform/qt/CommandRouter.h"
#include "platform/qt/DialogTemplate.h"

#include <QPointer>
#include <QWidget>

#include <boost/signals2.hpp>

#include <cstdint>
#include <functional>
#include <optional>

class QLabel;
class QPushButton;
class QRadioButton;
class SliderCtrlEx;
class ZQBatteryCurvesWnd;
class ZQFrequencySelector;

// The form's table (resource 313).
const ormid::platform::qt::DialogTemplate& zqDeviceViewTemplate();

class ZQDeviceView : public QWidget, public PaneView {
public:
    static constexpr int kFrequencyId = 1805;
    static constexpr int kSaveId = 1806;
    static constexpr int kConstantId = 1807;
    static constexpr int kPulseId = 1808;
    static constexpr int kChartId = 1809;
    static constexpr int kPowerId = 1810;
    static constexpr int kRangeId = 1811;
    static constexpr int kLifeId = 1812;
    static constexpr int kLoadProfileCommand = 32783;
    static constexpr int kSaveProfileAsCommand = 32784;

    using ConfigChangedSlot = void(const TransmitterConfig&);

    ZQDeviceView(ViewHost& host, QWidget* parent = nullptr);
    ~ZQDeviceView() override;

    // ---- PaneView ----
    QWidget* widget() override { return this; }
    void initialUpdate() override;
    bool onCommand(int id) override { return _commands.onCommand(id); }
    bool onUpdateCommand(ormid::platform::qt::CommandUi& ui) override { return _commands.onUpdateCommand(ui); }
    bool hasHandler(int id) const override { return _commands.hasHandler(id); }

    // The working configuration, announced when the pulse preview opens and when the channel
    // changes while it is open.
    boost::signals2::connection connectConfigChanged(const std::function<ConfigChangedSlot>& slot);

    // The idle update: the range and battery-life labels, Save to Transmitter with the device list's
    // modified flag, and the pulse preview's labels. Nothing while the channel list is open. Runs
    // after every change the view sees; the frame may also run it when idle.
    void updateDialogControls();

    // ---- what the view holds ----
    const TransmitterConfig& workingConfig() const { return _working; }
    const TransmitterConfig* selectedConfig() const { return _selected; }
    ZQWaveDlg* pulsePreview() const { return _preview.data(); }
    ZQBatteryCurvesWnd* chart() const { return _chart; }
    ZQFrequencySelector* frequencySelector() const { return _frequency; }
    SliderCtrlEx* powerSlider() const { return _power; }
    QPushButton* saveButton() const { return _save; }
    QRadioButton* constantButton() const { return _constant; }
    QRadioButton* pulseButton() const { return _pulse; }
    // The optimal slider position, -1 without one; whether the snap band holds the thumb.
    int optimalPosition() const { return _optimalPosition; }
    bool rubberbandActive() const { return _rubberband; }
    // A save sent and not yet answered.
    bool savePending() const { return _pending.has_value(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    struct PendingSave {
        std::uint16_t serialNumber = 0;
        TransmitterConfig sent;
        const TransmitterConfig* record = nullptr;
    };
    using Exchange = kem::windows::ui::ddx::ExchangeInterface<TransmitterConfig>;
    using Compare = kem::windows::ui::ddx::CompareInterface<TransmitterConfig, TransmitterConfig>;

    // ---- set-up ----
    void bindControls();
    void buildTables();
    void connectControls();
    void connectHost();

    // ---- slots ----
    void onDeviceSelChange(TransmitterConfig* selected);
    void onUpdateAllViews(QWidget* sender, long hint);
    void onDTENotification(const tagVEXANMHDR* notification);
    void onPulseChanged(unsigned short& onWidth, unsigned short& offWidth, unsigned short& onRepeats,
                        unsigned short& offRepeats);

    // ---- controls ----
    void onSaveToTransmitter();
    void onSelChangeFrequency();
    void onModeConstant();
    void onModePulse();
    void onPowerAction(int action);
    void onPowerReleased();
    bool frequencyListDropped(const char* context) const;

    // ---- commands ----
    void onLoadProfile();
    void onSaveProfileAs();
    void applyProfile(const TransmitterConfig& loaded);

    // ---- the steps the handlers share ----
    void updatePower();
    void fitSlider();
    void setThumb(int position);
    void showPulsePreview();
    void markPreviewDocked();
    void dockPulsePreview();
    void closePulsePreview();
    void refreshChart();
    void loadControls();
    [[nodiscard]] bool readControls(TransmitterConfig& config);
    void powerRoutine(ormid::platform::qt::DataExchange& dx, int id, float& value);
    void commitSimulatedEdits();
    void logConfiguration() const;
    void afterEdit();

    ViewHost& _host;
    ormid::platform::qt::CommandMap _commands;

    QPushButton* _save = nullptr;
    ZQFrequencySelector* _frequency = nullptr;
    QRadioButton* _constant = nullptr;
    QRadioButton* _pulse = nullptr;
    ZQBatteryCurvesWnd* _chart = nullptr;
    SliderCtrlEx* _power = nullptr;
    QLabel* _range = nullptr;
    QLabel* _life = nullptr;

    boost::signals2::scoped_connection _updateConnection;
    boost::signals2::scoped_connection _selectionConnection;
    boost::signals2::scoped_connection _linkConnection;
    boost::signals2::scoped_connection _pulseConnection;

    TransmitterConfig* _selected = nullptr;
    TransmitterConfig _working;
    // The selected record as the view first showed it: what the controls are compared with.
    TransmitterConfig _baseline;
    Exchange _exchange;
    Compare _compare;
    boost::signals2::signal<ConfigChangedSlot> _configChanged;
    QPointer<ZQWaveDlg> _preview;
    int _optimalPosition = -1;
    bool _rubberband = false;
    std::optional<PendingSave> _pending;
};
