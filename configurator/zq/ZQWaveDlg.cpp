/*
 * Runs the non-modal pulse preview: two sliders for the on and off widths, two count edits with
 * spin buttons for the repeats, and a ZQWaveWnd that draws the train. create connects the dialog
 * to configuration changes, which set the slider ranges and load the controls while _loading holds
 * back user-edit handling. User edits are read back by a save exchange into a copy of _config,
 * clamped for the preview, passed to _pulseChanged and drawn. _config changes only through
 * onConfigChanged. Until create succeeds, _created stays false and the config-reading paths do
 * nothing.
 */
#include "configurator/zq/ZQWaveDlg.h"

#include "configurator/zq/ZQDeviceLogic.h"
#include "configurator/zq/ZQPulseDrawing.h"
#include "configurator/zq/ZQWaveWnd.h"
#include "controls/CustomControls.h"
#include "controls/SliderCtrlEx.h"
#include "controls/SpinButtonCtrl.h"
#include "foundation/logging/Log.h"
#include "foundation/ui/UiHelpers.h"
#include "platform/qt/Controls.h"
#include "platform/qt/UserInteraction.h"
#include "zq/ZQPulseTrain.h"

#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QSlider>

#include <algorithm>
#include <utility>

namespace platform = ormid::platform;

using kem::windows::logging::logMessage;
using kem::windows::logging::LogVerbosity;
using platform::qt::ControlClass;
using platform::qt::ControlStyle;
using platform::qt::DataExchange;
using platform::qt::DialogStyle;
using platform::qt::kStaticId;

namespace {

namespace ddx = kem::windows::ui::ddx;
using Count = ddx::Attribute<TransmitterConfig, TransmitterConfig, std::uint16_t>;

// The default slider range of 1 to 511 with a tick every 32. It holds until a hardware entry
// supplies pulse limits.
constexpr int kWidestWidth = 511;
constexpr int kNarrowestWidth = 1;
constexpr int kTickFrequency = 32;
// The spin ranges, also enforced when an edit loses focus: 1 to 10 on-pulses and 0 to 20 off
// repeats.
constexpr int kMinOnRepeats = 1;
constexpr int kMaxOnRepeats = 10;
constexpr int kMinOffRepeats = 0;
constexpr int kMaxOffRepeats = 20;

void textRoutine(DataExchange& dx, int id, std::uint16_t& value) { kem::windows::ui::DDX_TextFormat(dx, id, value); }

void trackbarRoutine(DataExchange& dx, int id, std::uint16_t& value)
{
    kem::windows::ui::DDX_TrackbarPos(dx, id, value);
}

template <typename Widget>
Widget* controlOf(const QWidget& dialog, int id)
{
    // Returns the control with that id, or null when it is not a Widget.
    return dynamic_cast<Widget*>(platform::qt::findControl(dialog, id));
}

} // namespace

const platform::qt::DialogTemplate& zqWaveTemplate()
{
    static const platform::qt::DialogTemplate kTable{
        L"106",
        L"Pulse Preview",
        {264, 222},
        L"MS Shell Dlg",
        8,
        DialogStyle::ModalFrame | DialogStyle::Caption | DialogStyle::SystemMenu,
        {{ZQWaveDlg::kWaveId, ControlClass::Static, L"", {7, 7, 250, 122}},
         {kStaticId, ControlClass::Button, L"Pulse Properties", {7, 133, 250, 82}, ControlStyle::GroupBox},
         {kStaticId, ControlClass::Static, L"On Time :", {14, 148, 45, 8}},
         {ZQWaveDlg::kOnWidthId, ControlClass::Trackbar, L"", {60, 145, 140, 15}, ControlStyle::AutoTicks},
         {ZQWaveDlg::kOnTimeId, ControlClass::Static, L"0 secs", {204, 148, 50, 8}},
         {kStaticId, ControlClass::Static, L"Off Time :", {14, 166, 45, 8}},
         {ZQWaveDlg::kOffWidthId, ControlClass::Trackbar, L"", {60, 163, 140, 15}, ControlStyle::AutoTicks},
         {ZQWaveDlg::kOffTimeId, ControlClass::Static, L"0 secs", {204, 166, 50, 8}},
         {kStaticId, ControlClass::Static, L"On Pulse(s) :", {14, 184, 45, 8}},
         {ZQWaveDlg::kOnRepeatsId, ControlClass::Edit, L"", {60, 182, 28, 12}, ControlStyle::Number},
         {ZQWaveDlg::kOnSpinId, ControlClass::Custom, L"", {88, 182, 10, 12}, ControlStyle::None, L"msctls_updown32"},
         {ZQWaveDlg::kOnDurationId, ControlClass::Static, L"0 secs", {104, 184, 150, 8}},
         {kStaticId, ControlClass::Static, L"Off Duration :", {14, 200, 45, 8}},
         {ZQWaveDlg::kOffRepeatsId, ControlClass::Edit, L"", {60, 198, 28, 12}, ControlStyle::Number},
         {ZQWaveDlg::kOffSpinId, ControlClass::Custom, L"", {88, 198, 10, 12}, ControlStyle::None, L"msctls_updown32"},
         {ZQWaveDlg::kOffDurationId, ControlClass::Static, L"9 min(s) 41 seconds", {104, 200, 150, 8}}}};
    return kTable;
}

namespace {

// The table with its custom classes registered first.
const platform::qt::DialogTemplate& registeredTemplate()
{
    registerCustomControls();
    return zqWaveTemplate();
}

} // namespace

ZQWaveDlg::ZQWaveDlg(QWidget* parent) : TSnapWnd<platform::qt::Dialog>(registeredTemplate(), parent)
{
    // Showing the preview does not take the focus from the window that opened it.
    setAttribute(Qt::WA_ShowWithoutActivating);
    setModal(false);
    buildTables();
}

ZQWaveDlg::~ZQWaveDlg() = default;

void ZQWaveDlg::buildTables()
{
    const struct {
        int id;
        Count attribute;
        void (*routine)(DataExchange&, int, std::uint16_t&);
    } handlers[] = {
        {kOnRepeatsId, {&TransmitterConfig::getOnRepeats, &TransmitterConfig::setOnRepeats}, textRoutine},
        {kOffRepeatsId, {&TransmitterConfig::getOffRepeats, &TransmitterConfig::setOffRepeats}, textRoutine},
        {kOnWidthId, {&TransmitterConfig::getOnWidth, &TransmitterConfig::setOnWidth}, trackbarRoutine},
        {kOffWidthId, {&TransmitterConfig::getOffWidth, &TransmitterConfig::setOffWidth}, trackbarRoutine},
    };
    // Each field gets the same attribute and routine in _exchange and _compare, so both cover
    // exactly the same fields.
    for (const auto& handler : handlers) {
        const ddx::ExchangeFunctor<std::uint16_t> routine(handler.routine);
        _exchange.addHandler(
            ddx::ExchangeHandler<Count, ddx::ExchangeFunctor<std::uint16_t>>(handler.id, handler.attribute, routine));
        _compare.addHandler(
            ddx::CompareHandler<TransmitterConfig, TransmitterConfig, Count, ddx::ExchangeFunctor<std::uint16_t>>(
                handler.id, handler.attribute, routine));
    }
}

bool ZQWaveDlg::create(const ConfigChangedConnector& connectConfigChanged)
{
    // _created is set only after Create succeeds. A configuration notified before that is dropped
    // by onConfigChanged.
    if (!Create())
        return false;
    _created = true;
    // With an empty connector, configuration changes never reach the dialog.
    if (connectConfigChanged)
        _configConnection = connectConfigChanged([this](const TransmitterConfig& config) { onConfigChanged(config); });
    // The wave window starts from _config, which create leaves unchanged.
    _wave->setConfig(_config);
    _wave->rebuild();
    return true;
}

boost::signals2::connection ZQWaveDlg::connectPulseChanged(const std::function<PulseChangedSlot>& slot)
{
    return _pulseChanged.connect(slot);
}

bool ZQWaveDlg::OnInitDialog()
{
    platform::qt::Dialog::OnInitDialog();
    _onWidth = SliderCtrlEx::replace(controlOf<QSlider>(*this, kOnWidthId));
    _offWidth = SliderCtrlEx::replace(controlOf<QSlider>(*this, kOffWidthId));
    _onRepeats = controlOf<QLineEdit>(*this, kOnRepeatsId);
    _offRepeats = controlOf<QLineEdit>(*this, kOffRepeatsId);
    _onSpin = controlOf<SpinButtonCtrl>(*this, kOnSpinId);
    _offSpin = controlOf<SpinButtonCtrl>(*this, kOffSpinId);
    placeWaveWindow();

    const struct {
        SpinButtonCtrl* spin;
        QLineEdit* edit;
        int low;
        int high;
    } spins[] = {{_onSpin, _onRepeats, kMinOnRepeats, kMaxOnRepeats},
                 {_offSpin, _offRepeats, kMinOffRepeats, kMaxOffRepeats}};
    for (const auto& s : spins) {
        s.spin->setBuddy(s.edit);
        s.spin->setRange(s.low, s.high);
        // A spin step marks _spinChanged, so the textChanged that the buddy edit then emits
        // redraws the preview. Typed digits alone wait for focus loss or Enter.
        s.spin->onDeltaPos = [this](int) { _spinChanged = true; };
        const int id = platform::qt::controlId(*s.edit);
        connect(s.edit, &QLineEdit::textChanged, this, [this, id] { onEditChanged(id); });
        // The filter sees each edit's focus loss; see eventFilter.
        s.edit->installEventFilter(this);
    }
    for (SliderCtrlEx* slider : {_onWidth, _offWidth}) {
        slider->setRange(kNarrowestWidth, kWidestWidth);
        slider->setTickInterval(kTickFrequency);
        // The labels follow every slider move, but only user moves redraw and notify.
        connect(slider, &QSlider::valueChanged, this, [this] {
            updateLabels();
            if (!_loading)
                updatePreview();
        });
    }
    return true;
}

void ZQWaveDlg::placeWaveWindow()
{
    QWidget* placeholder = platform::qt::findControl(*this, kWaveId);
    const QRect place = placeholder->geometry();
    // The placeholder only supplies the place. The wave window takes its left, top and width, and
    // its own height.
    delete placeholder;
    _wave = new ZQWaveWnd(this);
    _wave->setGeometry(place.left(), place.top(), place.width(), _wave->windowHeight());
    _wave->show();

    // The window's height comes from the display's DPI, not from the table: the controls below it
    // move with its bottom edge.
    const int shift = _wave->height() - place.height();
    // Example: a wave window 30 pixels taller than the placeholder moves every direct child whose
    // top is at or below the placeholder's bottom down 30, and the dialog grows by 30.
    for (QWidget* child : findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
        if (child != _wave && child->geometry().top() >= place.bottom())
            child->move(child->x(), child->y() + shift);
    setFixedSize(width(), height() + shift);
}

void ZQWaveDlg::setTrackbarRanges()
{
    // A range that moves a thumb is no change of the user's.
    const bool loading = std::exchange(_loading, true);
    const ZQHWConfig::Entry* entry = ormid::zq::view::hardwareEntry(_config);
    ZQPulseLimits limits{kNarrowestWidth, kWidestWidth, kNarrowestWidth, kWidestWidth};
    // Without a hardware entry, both sliders keep the full default range.
    if (entry)
        limits = ZQHWConfig::pulseLimits(_config.getChannel());
    _onWidth->setRange(limits.minOnWidth, limits.maxOnWidth);
    _offWidth->setRange(limits.minOffWidth, limits.maxOffWidth);
    // The tick interval is set again after the range change.
    for (SliderCtrlEx* slider : {_onWidth, _offWidth})
        slider->setTickInterval(kTickFrequency);
    _loading = loading;
}

void ZQWaveDlg::loadControls()
{
    // The valueChanged and textChanged signals that the load triggers then neither redraw nor call
    // onEdited.
    _loading = true;
    DataExchange dx(*this, DataExchange::Direction::Load);
    TransmitterConfig shown = _config;
    try {
        _exchange.exchange(shown, dx);
    } catch (const platform::qt::DataExchangeFailure&) {}
    _loading = false;
}

void ZQWaveDlg::onConfigChanged(const TransmitterConfig& config)
{
    if (!_created)
        return;
    _config = config;
    // The ranges come first: setRange clamps a slider's value, so the old range could clip a
    // loaded width.
    setTrackbarRanges();
    loadControls();
    _wave->setConfig(_config);
    _wave->rebuild();
    updateLabels();
}

std::optional<TransmitterConfig> ZQWaveDlg::readControls() const
{
    if (!_created)
        return std::nullopt;
    TransmitterConfig copy = _config;
    // const_cast is needed because DataExchange takes a non-const dialog.
    DataExchange dx(const_cast<ZQWaveDlg&>(*this), DataExchange::Direction::Save, true);
    try {
        _exchange.exchange(copy, dx);
    } catch (const platform::qt::DataExchangeFailure&) {
        return std::nullopt;
    }
    ormid::zq::view::clampPulseForPreview(copy, nullptr);
    return copy;
}

bool ZQWaveDlg::differsFrom(const TransmitterConfig& config) const
{
    const std::optional<TransmitterConfig> shown = readControls();
    // Unreadable controls count as differing. Otherwise only the pulseCounts of both
    // configurations are compared.
    if (!shown)
        return true;
    return ormid::zq::view::pulseCounts(*shown) != ormid::zq::view::pulseCounts(config);
}

void ZQWaveDlg::updatePreview()
{
    if (!_wave)
        return;
    std::optional<TransmitterConfig> copy = readControls();
    if (!copy)
        return;
    // The values go to _pulseChanged, and the wave draws the copy. _config itself is not updated.
    unsigned short onWidth = copy->onWidth;
    unsigned short offWidth = copy->offWidth;
    unsigned short onRepeats = copy->onRepeats;
    unsigned short offRepeats = copy->offRepeats;
    _pulseChanged(onWidth, offWidth, onRepeats, offRepeats);
    _wave->setConfig(*copy);
    _wave->rebuild();
    updateLabels();
}

void ZQWaveDlg::updateLabels()
{
    if (!_created)
        return;
    const struct {
        int id;
        const SliderCtrlEx* slider;
    } widths[] = {{kOnTimeId, _onWidth}, {kOffTimeId, _offWidth}};
    for (const auto& w : widths)
        if (QWidget* label = platform::qt::findControl(*this, w.id))
            platform::qt::setWindowText(*label, ormid::zq::view::pulseWidthText(w.slider->value(), _config.frequency));

    const std::optional<TransmitterConfig> shown = readControls();
    if (!shown)
        return;
    // The duration labels come from a train built from the controls, not from _config.
    const ZQPulseTrain train(*shown);
    const struct {
        int id;
        double seconds;
        ormid::zq::view::DurationLabel label;
    } durations[] = {{kOnDurationId, ormid::zq::view::onDuration(train), ormid::zq::view::DurationLabel::On},
                     {kOffDurationId, ormid::zq::view::offDuration(train), ormid::zq::view::DurationLabel::Off}};
    for (const auto& d : durations)
        if (QWidget* label = platform::qt::findControl(*this, d.id))
            platform::qt::setWindowText(*label, ormid::zq::view::pulseDurationText(d.seconds, d.label));
}

void ZQWaveDlg::onEditChanged(int id)
{
    // The labels follow every text change, including those of a load.
    updateLabels();
    if (_loading)
        return;
    // onEdited runs for each user edit, even while the dialog is hidden.
    if (onEdited)
        onEdited();
    if (!isVisible())
        return;
    logMessage(id == kOnRepeatsId ? "ZQWaveDlg::OnChangeOnPulseCount" : "ZQWaveDlg::OnChangeOffTime",
               LogVerbosity::UIInfo, L"");
    // Only a spin step redraws here. The flag is cleared so the next typed change does not redraw.
    if (_spinChanged) {
        _spinChanged = false;
        updatePreview();
    }
}

bool ZQWaveDlg::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::FocusOut && (watched == _onRepeats || watched == _offRepeats))
        onEditKillFocus(*static_cast<QLineEdit*>(watched));
    // The event is always passed on, so focus handling continues as usual.
    return TSnapWnd<platform::qt::Dialog>::eventFilter(watched, event);
}

void ZQWaveDlg::onEditKillFocus(QLineEdit& edit)
{
    const bool on = &edit == _onRepeats;
    int value = 0;
    // A non-integer text brings a warning, stays as typed and leaves the preview unchanged.
    if (!platform::qt::parseInt(edit.text().toStdWString(), value)) {
        platform::qt::userInteraction().messageBox(
            this,
            {L"Please enter an integer.", {}, platform::qt::MessageIcon::Warning, platform::qt::MessageButtons::Ok});
        return;
    }
    const int low = on ? kMinOnRepeats : kMinOffRepeats;
    const int high = on ? kMaxOnRepeats : kMaxOffRepeats;
    // Example: an on count of 15 becomes 10, and an off count of -3 becomes 0.
    if (value < low || value > high) {
        // _loading is raised around setText, so the textChanged it triggers does not call
        // onEdited.
        _loading = true;
        edit.setText(QString::number(std::clamp(value, low, high)));
        _loading = false;
    }
    updatePreview();
}

void ZQWaveDlg::keyPressEvent(QKeyEvent* event)
{
    // Enter takes a count being typed, then hides the window like the dialog's OK.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        // A count being typed is validated first, so it reaches the preview before the window
        // hides. Enter never reaches the base class.
        if (auto* edit = qobject_cast<QLineEdit*>(focusWidget()); edit && (edit == _onRepeats || edit == _offRepeats))
            onEditKillFocus(*edit);
        OnOK();
        return;
    }
    TSnapWnd<platform::qt::Dialog>::keyPressEvent(event);
}

// The preview hides instead of ending, so it keeps its state and connection for the next time it
// is shown.
void ZQWaveDlg::OnOK() { hide(); }

void ZQWaveDlg::OnCancel() { hide(); }
