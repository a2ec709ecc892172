#pragma once

// The modeless "Pulse Preview" window of the ZQ device view in pulse mode. It edits the four pulse
// values of the transmitter being edited (on and off widths on two trackbars, on and off repeats in
// two number edits with up-down buttons), shows the resulting times, and draws the pulse train in
// its pulse-train window. It docks to the main window like the other snapping windows.
//
// The dialog follows the view's configuration (configChanged, connected by create()); every change
// the user makes is announced through pulseChanged (on width, off width, on repeats, off repeats),
// with repeats typed out of range clamped to 1..10 and 0..20 first. Typing a repeat count updates
// the preview only when the edit loses the focus; a step of its up-down buttons updates it at once.
// A text that is no number is refused with a message when the edit loses the focus, and is never
// announced. Escape, Enter and the close box hide the window; the view shows it again.
//
// UI thread only.

#include "controls/SnapDocking.h"
#include "dongle/TransmitterConfig.h"
#include "foundation/ui/Ddx.h"
#include "platform/qt/Dialog.h"

#include <boost/signals2.hpp>

#include <functional>
#include <optional>

class QLabel;
class QLineEdit;
class SliderCtrlEx;
class SpinButtonCtrl;
class ZQWaveWnd;

// The dialog's table (resource 106).
const ormid::platform::qt::DialogTemplate& zqWaveTemplate();

class ZQWaveDlg : public TSnapWnd<ormid::platform::qt::Dialog> {
public:
    using PulseChangedSlot = void(unsigned short& onWidth, unsigned short& offWidth, unsigned short& onRepeats,
                                  unsigned short& offRepeats);
    using ConfigChangedSlot = void(const TransmitterConfig&);
    using ConfigChangedConnector = std::function<boost::signals2::connection(const std::function<ConfigChangedSlot>&)>;

    static constexpr int kWaveId = 1601;
    static constexpr int kOnWidthId = 1602;
    static constexpr int kOnTimeId = 1603;
    static constexpr int kOffWidthId = 1604;
    static constexpr int kOffTimeId = 1605;
    static constexpr int kOnRepeatsId = 1606;
    static constexpr int kOnSpinId = 1607;
    static constexpr int kOffRepeatsId = 1608;
    static constexpr int kOffSpinId = 1609;
    static constexpr int kOnDurationId = 1610;
    static constexpr int kOffDurationId = 1611;

    explicit ZQWaveDlg(QWidget* parent = nullptr);
    ~ZQWaveDlg() override;

    // Creates the window (shown without taking the focus) and follows the configuration the
    // connector announces.
    [[nodiscard]] bool create(const ConfigChangedConnector& connectConfigChanged);
    bool created() const { return _created; }

    boost::signals2::connection connectPulseChanged(const std::function<PulseChangedSlot>& slot);

    // The dialog's configuration follows the view's.
    void onConfigChanged(const TransmitterConfig& config);
    const TransmitterConfig& config() const { return _config; }

    // Whether the pulse values shown differ from the configuration's (a control that cannot be read
    // differs).
    bool differsFrom(const TransmitterConfig& config) const;
    // Whether every control can be read.
    bool readable() const { return readControls().has_value(); }

    // Updates the labels (the view's idle update).
    void updateLabels();

    ZQWaveWnd* waveWnd() const { return _wave; }

    // Told whenever the text of a repeat count changes, typed or stepped (the view's idle update).
    std::function<void()> onEdited;

protected:
    bool OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    using Exchange = kem::windows::ui::ddx::ExchangeInterface<TransmitterConfig>;
    using Compare = kem::windows::ui::ddx::CompareInterface<TransmitterConfig, TransmitterConfig>;

    void buildTables();
    void placeWaveWindow();
    void setTrackbarRanges();
    void loadControls();
    // The controls read into a copy of the configuration, repeats clamped; nothing when one cannot
    // be read.
    std::optional<TransmitterConfig> readControls() const;
    void updatePreview();
    void onEditChanged(int id);
    void onEditKillFocus(QLineEdit& edit);

    ZQWaveWnd* _wave = nullptr;
    SliderCtrlEx* _onWidth = nullptr;
    SliderCtrlEx* _offWidth = nullptr;
    QLineEdit* _onRepeats = nullptr;
    QLineEdit* _offRepeats = nullptr;
    SpinButtonCtrl* _onSpin = nullptr;
    SpinButtonCtrl* _offSpin = nullptr;
    TransmitterConfig _config;
    boost::signals2::signal<PulseChangedSlot> _pulseChanged;
    boost::signals2::scoped_connection _configConnection;
    Exchange _exchange;
    Compare _compare;
    bool _spinChanged = false;
    bool _created = false;
    bool _loading = false;
};
