/*
 * Edits a selected transmitter's frequency, mode and power in a child widget built from a dialog
 * template. The controls exchange values with the working copy _working through _exchange and are
 * compared against _baseline through _compare. Host signals drive the view: a selection change
 * reloads _working and _baseline, update-all-views syncs the simulated transmitter's battery bits,
 * and link notifications finish a pending Save to Transmitter. Every edit ends in afterEdit, which
 * writes a simulated transmitter's fields straight into its record and reruns updateDialogControls
 * for the range and life labels and the Save rule. In pulse mode a ZQWaveDlg preview is fed
 * through _configChanged and reports pulse edits back through onPulseChanged.
 */
#include "configurator/zq/ZQDeviceView.h"

#include "configurator/zq/ZQBatteryCurvesWnd.h"
#include "configurator/zq/ZQDeviceLogic.h"
#include "configurator/zq/ZQExchange.h"
#include "configurator/zq/ZQFrequencySelector.h"
#include "configurator/zq/ZQWaveDlg.h"
#include "controls/SliderCtrlEx.h"
#include "controls/SnapDocking.h"
#include "dongle/link/VexaInterface.h"
#include "foundation/config/ConfigMgr.h"
#include "foundation/logging/Log.h"
#include "foundation/system/ErrorReport.h"
#include "foundation/system/FormatString.h"
#include "foundation/system/SystemHelpers.h"
#include "platform/kernel/Errors.h"
#include "platform/qt/Controls.h"
#include "platform/qt/UserInteraction.h"
#include "platform/system/KnownFolders.h"
#include "platform/text/CodePage.h"
#include "zq/ZQEstimates.h"
#include "zq/ZQProfileMgr.h"

#include <QApplication>
#include <QCursor>
#include <QFileInfo>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardPaths>
#include <QStyleOptionSlider>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <exception>
#include <filesystem>

namespace platform = ormid::platform;
namespace zq = ormid::zq;

using kem::windows::logging::logMessage;
using kem::windows::logging::LogVerbosity;
using kem::windows::system::formatString;
using platform::qt::ControlClass;
using platform::qt::ControlStyle;
using platform::qt::DataExchange;
using platform::qt::DialogStyle;
using platform::qt::kStaticId;
using platform::qt::userInteraction;
using zq::view::SliderRange;

namespace {

namespace ddx = kem::windows::ui::ddx;

using FloatField = ddx::Attribute<TransmitterConfig, TransmitterConfig, float>;
using ModeField = ddx::Attribute<TransmitterConfig, TransmitterConfig, int>;

// The status text shown while bandStep reports the thumb at the optimal position.
constexpr wchar_t kOptimalStatus[] = L"Optimal range vs. power setting";
// The folder path relative to the user's application data folder.
constexpr wchar_t kProfileFolder[] = L"Ormid/Configurator/ZQ";
// The id of the "Load configuration" command link; onLoadProfile treats any other button as
// cancel.
constexpr int kLoadConfiguration = 101;
// The colour of the outline that paintEvent draws when layoutDebug is on.
const QColor kLayoutOutline(0, 0, 255);

// Reads the range straight from the widget, so the logic functions see the same bounds the slider
// enforces.
SliderRange rangeOf(const QSlider& slider) { return SliderRange{slider.minimum(), slider.maximum()}; }

void errorBox(QWidget* owner, const std::wstring& text)
{
    userInteraction().messageBox(owner, {text, {}, platform::qt::MessageIcon::Error, platform::qt::MessageButtons::Ok});
}

// The messages of a profile operation, one a line.
std::wstring lines(const std::vector<std::wstring>& messages, const std::wstring& prefix = {})
{
    std::wstring text;
    // Each message gets the prefix and a trailing newline; an empty list gives empty text.
    for (const std::wstring& message : messages)
        text += prefix + message + L"\n";
    return text;
}

// The fields a save sends and the editor changes: channel, power, mode and pulse counts.
void takeEditedFields(TransmitterConfig& record, const TransmitterConfig& edited)
{
    // Serial number, family, battery bits and any other field keep the record's own values.
    record.frequency = edited.frequency;
    record.dutyCycle = edited.dutyCycle;
    zq::view::setPulseCounts(record, zq::view::pulseCounts(edited));
    record.transmitMode = edited.transmitMode;
}

// The folder the profile dialogs start in: "Ormid/Configurator/ZQ" in the user's application data,
// made when missing so that the dialog really opens there; where it cannot be made, the user's
// documents folder (the home folder while there is none).
std::wstring profileFolder()
{
    const std::filesystem::path folder = std::filesystem::path(platform::system::userAppDataFolder()) / kProfileFolder;
    std::error_code error;
    // The error_code overloads never throw. is_directory then decides, which also covers a folder
    // that already existed.
    std::filesystem::create_directories(folder, error);
    if (std::filesystem::is_directory(folder, error))
        return folder.wstring();
    // Falls back to Documents if it exists as a folder, otherwise to the home location.
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return (QFileInfo(documents).isDir() ? documents : QStandardPaths::writableLocation(QStandardPaths::HomeLocation))
        .toStdWString();
}

platform::qt::FileDialogRequest profileFileRequest(bool opening)
{
    platform::qt::FileDialogRequest request;
    request.initialFolder = profileFolder();
    request.defaultExtension = L"xml";
    request.filters = {{L"XML Files", L"*.XML"}};
    // Only the open dialog requires an existing file; the overwrite prompt only takes effect when
    // saving.
    request.fileMustExist = opening;
    request.overwritePrompt = true;
    return request;
}

// The profile manager's load and save. An exception the XML library lets through counts as a file
// that is no profile (load) or could not be written (save), so that it never leaves a command.
[[nodiscard]] std::uint32_t loadProfile(const std::string& file, const TransmitterConfig& current,
                                        TransmitterConfig& loaded, bool skipDigest, std::vector<std::wstring>& messages)
{
    // catch (...) also catches exceptions that do not derive from std::exception.
    try {
        return ZQProfileMgr::load(file, current, &loaded, skipDigest, &messages);
    } catch (...) {
        return platform::ERROR_XML_PARSE_ERROR;
    }
}

[[nodiscard]] std::uint32_t saveProfile(std::vector<std::wstring>& messages, const std::string& file,
                                        const TransmitterConfig& config)
{
    try {
        return ZQProfileMgr::save(&messages, file, config);
    } catch (...) {
        return platform::ERROR_WRITE_FAULT;
    }
}

// The question of Load Profile before a profile is applied that was altered or made for other
// hardware: load it (101) or cancel.
platform::qt::TaskDialogRequest compatibilityRequest(const wchar_t* content)
{
    platform::qt::TaskDialogRequest request;
    request.title = L"Load Profile";
    request.mainInstruction = L"Design Compatability.";
    request.content = content;
    request.mainIcon = platform::qt::TaskIcon::Warning;
    request.useCommandLinks = true;
    // The dialog offers only Cancel and the one command link.
    request.commonButtons = platform::qt::TaskCancel;
    request.buttons = {{kLoadConfiguration, L"Load configuration"}};
    request.positionRelativeToWindow = true;
    return request;
}

// A profile operation that failed, with the messages why as details.
platform::qt::TaskDialogRequest errorRequest(const wchar_t* title, const wchar_t* instruction, std::wstring content,
                                             const std::vector<std::wstring>& messages)
{
    platform::qt::TaskDialogRequest request;
    request.title = title;
    request.mainInstruction = instruction;
    request.content = std::move(content);
    request.mainIcon = platform::qt::TaskIcon::Error;
    request.commonButtons = platform::qt::TaskClose;
    request.positionRelativeToWindow = true;
    // The details list the messages one per line.
    request.expandedInformation = lines(messages);
    return request;
}

// The power's compare: the record's power as a thumb position against the thumb.
class PowerCompare : public ddx::CompareHandlerBase<TransmitterConfig, TransmitterConfig> {
public:
    // The slider is held by reference, so every copy and clone reads the same live widget.
    explicit PowerCompare(const QSlider& slider) : _slider(slider) {}

    std::unique_ptr<CompareHandlerBase> clone() const override { return std::make_unique<PowerCompare>(*this); }

    bool equals(const TransmitterConfig& record, QWidget&) const override
    {
        // A slider without width, range 0..0 before fitSlider, never counts as equal.
        return rangeOf(_slider).span() > 0 &&
               zq::view::thumbHoldsPower(_slider.value(), record.dutyCycle, rangeOf(_slider));
    }

    void apply(const TransmitterConfig& reference, TransmitterConfig& target, QWidget& window) const override
    {
        // While the thumb still holds the reference's power, the target keeps its own power.
        // Otherwise it takes the thumb's power, for example position 75 on 0..200 gives 37.5 %.
        if (equals(reference, window))
            return;
        const std::optional<float> power = zq::view::powerForSliderPosition(_slider.value(), rangeOf(_slider));
        if (power)
            target.setDutyCycle(*power);
    }

private:
    const QSlider& _slider;
};

} // namespace

const platform::qt::DialogTemplate& zqDeviceViewTemplate()
{
    using View = ZQDeviceView;
    // Built once. Each id matches a member that bindControls looks up, and the chart entry is only
    // a placeholder whose geometry the battery chart takes over.
    static const platform::qt::DialogTemplate kTable{
        L"313",
        L"",
        {236, 196},
        L"MS Shell Dlg",
        8,
        DialogStyle::Child,
        {{kStaticId, ControlClass::Static, L"Frequency :", {7, 10, 42, 8}},
         {View::kFrequencyId,
          ControlClass::ComboBox,
          L"",
          {50, 7, 90, 100},
          ControlStyle::DropDownList | ControlStyle::OwnerDraw},
         {View::kSaveId, ControlClass::Button, L"Save to Transmitter", {146, 6, 83, 15}},
         {kStaticId, ControlClass::Button, L"Mode", {7, 26, 222, 26}, ControlStyle::GroupBox},
         {kStaticId, ControlClass::Static, L"Mode :", {14, 38, 30, 8}},
         {View::kConstantId,
          ControlClass::Button,
          L"Constant",
          {50, 37, 55, 10},
          ControlStyle::RadioButton | ControlStyle::Group},
         {View::kPulseId, ControlClass::Button, L"Pulse", {110, 37, 55, 10}, ControlStyle::RadioButton},
         {kStaticId, ControlClass::Static, L"Range vs. Battery Life:", {7, 58, 120, 8}},
         {View::kPowerId, ControlClass::Trackbar, L"", {7, 68, 222, 14}},
         {View::kRangeId, ControlClass::Static, L"", {7, 176, 222, 8}},
         {View::kLifeId, ControlClass::Static, L"", {7, 186, 222, 8}},
         {View::kChartId, ControlClass::Static, L"Static", {7, 84, 222, 90}}}};
    return kTable;
}

ZQDeviceView::ZQDeviceView(ViewHost& host, QWidget* parent) : QWidget(parent), _host(host)
{
    // A configuration of the editor starts with Alkaline cells.
    _working.setBatteryChemistry(static_cast<std::uint16_t>(BatteryChemistry::Alkaline.id));
    // The order matters: controls must exist before bindControls finds them, buildTables needs
    // _power for PowerCompare, and connectControls needs the bound widgets.
    platform::qt::buildControls(*this, zqDeviceViewTemplate());
    bindControls();
    buildTables();
    connectControls();
    connectHost();
    _commands.on(kLoadProfileCommand, [this] { onLoadProfile(); });
    _commands.on(kSaveProfileAsCommand, [this] { onSaveProfileAs(); });
    // Load Profile and Save Profile As are always enabled.
    for (const int command : {kLoadProfileCommand, kSaveProfileAsCommand})
        _commands.onUpdate(command, [](platform::qt::CommandUi& ui) { ui.enable(true); });
}

// Unhooks the preview from the host's snappers and deletes it before the view itself goes.
ZQDeviceView::~ZQDeviceView() { closePulsePreview(); }

void ZQDeviceView::bindControls()
{
    _save = qobject_cast<QPushButton*>(platform::qt::findControl(*this, kSaveId));
    // replace swaps the template's combo for a selector, and _frequency keeps the returned widget,
    // not the old one.
    _frequency = ZQFrequencySelector::replace(qobject_cast<QComboBox*>(platform::qt::findControl(*this, kFrequencyId)));
    _constant = qobject_cast<QRadioButton*>(platform::qt::findControl(*this, kConstantId));
    _pulse = qobject_cast<QRadioButton*>(platform::qt::findControl(*this, kPulseId));
    // The replacing slider supplies the onEndScroll hook that connectControls sets.
    _power = SliderCtrlEx::replace(qobject_cast<QSlider*>(platform::qt::findControl(*this, kPowerId)));
    _range = qobject_cast<QLabel*>(platform::qt::findControl(*this, kRangeId));
    _life = qobject_cast<QLabel*>(platform::qt::findControl(*this, kLifeId));
    for (QLabel* label : {_range, _life})
        label->setWordWrap(false);

    QWidget* placeholder = platform::qt::findControl(*this, kChartId);
    // The chart takes the placeholder's geometry before the placeholder is deleted, and create
    // receives the address of _working rather than a copy.
    _chart = new ZQBatteryCurvesWnd(this);
    _chart->setGeometry(placeholder->geometry());
    delete placeholder;
    _chart->create(&_working);
    // Until fitSlider sets the range from the chart, the span is zero and every power conversion
    // returns nothing.
    _power->setRange(0, 0);
}

void ZQDeviceView::buildTables()
{
    using FloatRoutine = ddx::ExchangeFunctor<float>;
    using IntRoutine = ddx::ExchangeFunctor<int>;
    const FloatField frequency{&TransmitterConfig::getFrequency, &TransmitterConfig::setFrequency};
    const ModeField mode{&TransmitterConfig::getPulseMode, &TransmitterConfig::setPulseMode};
    const FloatField power{&TransmitterConfig::getDutyCycle, &TransmitterConfig::setDutyCycle};
    const FloatRoutine frequencyRoutine(zq::view::DDX_FrequencyCombo);
    const IntRoutine modeRoutine(platform::qt::DDX_Radio);
    // A member routine, so loading and saving the power can use _baseline and _working.
    const FloatRoutine powerRoutine(
        [this](DataExchange& dx, int id, float& value) { this->powerRoutine(dx, id, value); });

    _exchange.addHandler(ddx::ExchangeHandler<FloatField, FloatRoutine>(kFrequencyId, frequency, frequencyRoutine));
    // The mode is keyed on the first radio of the Constant/Pulse group.
    _exchange.addHandler(ddx::ExchangeHandler<ModeField, IntRoutine>(kConstantId, mode, modeRoutine));
    _exchange.addHandler(ddx::ExchangeHandler<FloatField, FloatRoutine>(kPowerId, power, powerRoutine));
    _compare.addHandler(ddx::CompareHandler<TransmitterConfig, TransmitterConfig, FloatField, FloatRoutine>(
        kFrequencyId, frequency, frequencyRoutine));
    _compare.addHandler(ddx::CompareHandler<TransmitterConfig, TransmitterConfig, ModeField, IntRoutine>(
        kConstantId, mode, modeRoutine));
    // Frequency and mode compare through their exchange routines; the power compares by thumb
    // position through PowerCompare.
    _compare.addHandler(PowerCompare(*_power));
}

void ZQDeviceView::connectControls()
{
    connect(_save, &QPushButton::clicked, this, [this] { onSaveToTransmitter(); });
    connect(_frequency, &QComboBox::activated, this, [this] { onSelChangeFrequency(); });
    // The drop-down handlers only log. On close-up the idle update is queued for the next
    // event-loop turn, catching up on what updateDialogControls skipped while the list was open.
    _frequency->setDropDownHandlers(
        [] {
            logMessage("ZQDeviceView::OnDropdownFrequencySelector", LogVerbosity::UIInfo, L"IdleProcessing disabled.");
        },
        [this] {
            logMessage("ZQDeviceView::OnCloseupFrequencySelector", LogVerbosity::UIInfo, L"IdleProcessing enabled.");
            QTimer::singleShot(0, this, [this] { updateDialogControls(); });
        });
    connect(_constant, &QRadioButton::clicked, this, [this] { onModeConstant(); });
    connect(_pulse, &QRadioButton::clicked, this, [this] { onModePulse(); });
    // Qt emits actionTriggered after sliderPosition has moved but before the value follows, so
    // onPowerAction can override the target position.
    connect(_power, &QSlider::actionTriggered, this, [this](int action) { onPowerAction(action); });
    connect(_power, &QSlider::sliderReleased, this, [this] { onPowerReleased(); });
    // Both the release signal and the end-of-scroll hook return the status bar to idle.
    _power->onEndScroll = [this] { onPowerReleased(); };
}

void ZQDeviceView::connectHost()
{
    // The connections are kept in members, so their lifetime follows the view's.
    _updateConnection =
        _host.connectUpdateAllViews([this](QWidget* sender, long hint) { onUpdateAllViews(sender, hint); });
    _selectionConnection =
        _host.connectSelectionChanged([this](TransmitterConfig* selected) { onDeviceSelChange(selected); });
    _linkConnection =
        _host.link().subscribe([this](const tagVEXANMHDR* notification) { onDTENotification(notification); });
}

boost::signals2::connection ZQDeviceView::connectConfigChanged(const std::function<ConfigChangedSlot>& slot)
{
    return _configChanged.connect(slot);
}

// ---- first update and selection ----

void ZQDeviceView::initialUpdate()
{
    logMessage("ZQDeviceView::OnInitialUpdate", LogVerbosity::Debug1, L" ");
    _chart->setDebugMode(_host.switches().debugMode);
    // The slider is fitted first, so updatePower and loadControls place the thumb on the chart's
    // current width.
    fitSlider();
    if (_selected) {
        updatePower();
        if (_selected->getPulseMode() == TransmitMode::Pulse.id)
            showPulsePreview();
    }
    loadControls();
    updateDialogControls();
}

void ZQDeviceView::onDeviceSelChange(TransmitterConfig* selected)
{
    logMessage("ZQDeviceView::onDeviceSelChange", LogVerbosity::Debug1, L" ");
    // Edits of a simulated record that is being left are written into that record before the
    // pointer changes.
    commitSimulatedEdits();
    _selected = selected;
    // With no selection the view shows a default configuration.
    _working = selected ? *selected : TransmitterConfig();
    _baseline = _working;
    // The band starts inactive for every newly shown record.
    _rubberband = false;
    loadControls();
    updatePower();
    if (_working.getPulseMode() == TransmitMode::Pulse.id)
        showPulsePreview();
    else
        closePulsePreview();
    // What the view itself corrects on showing a record (a power or pulse out of its limits) is no
    // edit of the user's.
    _baseline = _working;
    updateDialogControls();
}

void ZQDeviceView::onUpdateAllViews(QWidget* sender, long)
{
    // The view's own broadcasts are ignored.
    if (sender == this)
        return;
    // Only for the simulated transmitter are the record's battery bits and family taken into
    // _working; when the battery bits differ the whole configBits word is copied, and updatePower
    // then recomputes.
    if (_selected && _selected->serialNumber == -1) {
        bool changed = false;
        const std::uint32_t battery = ormid::config_bits::kChemistryMask | ormid::config_bits::kBatteryCountMask;
        if ((_selected->configBits & battery) != (_working.configBits & battery)) {
            _working.configBits = _selected->configBits;
            changed = true;
        }
        if (_selected->family != _working.family) {
            _working.family = _selected->family;
            changed = true;
        }
        if (changed)
            updatePower();
    }
    updateDialogControls();
}

// ---- the idle update ----

void ZQDeviceView::updateDialogControls()
{
    // Nothing is updated while the frequency list is open; the close-up handler queues this update
    // again.
    if (_frequency->isDroppedDown())
        return;
    const ZQHWConfig::Entry* entry = zq::view::hardwareEntry(_working);
    const TransmitterConfig* shown = _selected ? &_working : nullptr;
    _range->setText(QString::fromStdWString(estimatedRangeText(shown, entry)));
    _life->setText(QString::fromStdWString(estimatedLifeText(shown, entry)));

    zq::view::SaveRuleInput rule;
    rule.selected = _selected != nullptr;
    if (_selected) {
        // Reading goes into a copy, so checking readability never changes _working.
        TransmitterConfig read = _working;
        rule.serialNumber = _selected->serialNumber;
        rule.associated = _selected->associated;
        rule.controlsReadable = readControls(read) && (!_preview || _preview->readable());
        // The comparison is against _baseline, not _selected, so corrections the view made when
        // showing the record do not count as edits.
        rule.controlsDiffer = _compare.isModified(_baseline, *this);
        rule.previewDiffers = _preview && _preview->differsFrom(_baseline);
    }
    const bool enabled = zq::view::saveEnabled(rule);
    _save->setEnabled(enabled);
    // The host's modified flag always equals Save's enabled state.
    _host.setModified(enabled);
    if (_preview)
        _preview->updateLabels();
}

void ZQDeviceView::afterEdit()
{
    commitSimulatedEdits();
    updateDialogControls();
}

void ZQDeviceView::commitSimulatedEdits()
{
    // Only the simulated transmitter's record is edited live; a real one changes only after a
    // confirmed save.
    if (!_selected || _selected->serialNumber != -1)
        return;
    TransmitterConfig edited = _working;
    // Fields are taken only when every control reads successfully.
    if (readControls(edited))
        takeEditedFields(*_selected, edited);
}

// ---- exchange ----

void ZQDeviceView::loadControls()
{
    DataExchange dx(*this, DataExchange::Direction::Load);
    // Loading uses a copy, so the exchange cannot change _working. A DataExchangeFailure is
    // swallowed, which can leave the controls partly loaded.
    TransmitterConfig shown = _working;
    try {
        _exchange.exchange(shown, dx);
    } catch (const platform::qt::DataExchangeFailure&) {}
}

bool ZQDeviceView::readControls(TransmitterConfig& config)
{
    DataExchange dx(*this, DataExchange::Direction::Save, true);
    try {
        _exchange.exchange(config, dx);
    } catch (const platform::qt::DataExchangeFailure&) {
        return false;
    }
    // A successful exchange still counts as a failure if the power or frequency is not finite.
    return std::isfinite(config.dutyCycle) && std::isfinite(config.frequency);
}

void ZQDeviceView::powerRoutine(DataExchange& dx, int id, float& value)
{
    auto* slider = qobject_cast<QSlider*>(&dx.prepareControl(id));
    const SliderRange range = rangeOf(*slider);
    // In the load direction the thumb is set only for a finite power; otherwise it stays put.
    if (!dx.saving()) {
        if (const std::optional<int> position = zq::view::sliderPositionForPower(value, range))
            setThumb(*position);
        return;
    }
    // The selected reference is _baseline's power, the record as shown, with _working's power
    // tried second.
    const std::optional<float> selectedPower = _selected ? std::optional<float>(_baseline.dutyCycle) : std::nullopt;
    const std::optional<float> power =
        zq::view::powerForThumb(slider->value(), range, selectedPower, _working.dutyCycle);
    // dx.fail() reports the failure that readControls turns into false.
    if (!power || !std::isfinite(*power))
        dx.fail();
    value = *power;
}

// ---- power ----

void ZQDeviceView::setThumb(int position) { _power->setValue(position); }

void ZQDeviceView::fitSlider()
{
    const int maximum = _chart->sliderMaximum();
    // The range is refitted only when it changed. The thumb is then placed again from the power,
    // because the old position belonged to a different width.
    if (_power->maximum() != maximum || _power->minimum() != 0) {
        _power->setRange(0, maximum);
        if (const std::optional<int> position = zq::view::sliderPositionForPower(_working.dutyCycle, rangeOf(*_power)))
            setThumb(*position);
    }
    // The thumb's centre stands over the chart's marker: at position v, v pixels right of the
    // label area's left edge.
    const zq::view::ChartLayout chart = _chart->layout();
    QStyleOptionSlider option;
    option.initFrom(_power);
    option.orientation = Qt::Horizontal;
    option.minimum = 0;
    option.maximum = maximum;
    const int handle = _power->style()->pixelMetric(QStyle::PM_SliderLength, &option, _power);
    // With a 20-pixel handle, a label left of 40.4 and the chart at x 10, left is 10 + 40 − 10 =
    // 40. The width is maximum + handle, so position v centres the handle at the chart's label
    // edge + v.
    const int left = _chart->x() + static_cast<int>(std::lround(chart.label.left())) - handle / 2;
    _power->setGeometry(left, _power->y(), maximum + handle, _power->height());
}

void ZQDeviceView::updatePower()
{
    // The chart is refreshed before fitSlider reads its slider maximum.
    refreshChart();
    fitSlider();
    const ZQHWConfig::Entry* entry = zq::view::hardwareEntry(_working);
    // Without a hardware entry there is no optimal power, so the band is off.
    if (!entry) {
        _optimalPosition = -1;
        logConfiguration();
        return;
    }
    const SliderRange range = rangeOf(*_power);
    const std::optional<double> optimal = zq::view::optimalPower(*entry, _working.getChannel().id);
    // Pulse widths are brought into the channel's limits here without telling the user.
    if (_working.getPulseMode() == TransmitMode::Pulse.id) {
        const ZQPulseLimits limits = ZQHWConfig::pulseLimits(_working.getChannel());
        _working.onWidth =
            static_cast<std::uint16_t>(std::clamp<int>(_working.onWidth, limits.minOnWidth, limits.maxOnWidth));
        _working.offWidth =
            static_cast<std::uint16_t>(std::clamp<int>(_working.offWidth, limits.minOffWidth, limits.maxOffWidth));
    }
    // With min 10, max 50 and a power of 150 %, the absolute power is 70, out of range, so the
    // power becomes the optimum. A NaN power also fails both comparisons. Nothing changes when no
    // optimal power exists.
    const double absolute = entry->minPower + _working.dutyCycle * (entry->maxPower - entry->minPower) / 100.0;
    if (optimal && !(absolute >= entry->minPower && absolute <= entry->maxPower)) {
        _working.dutyCycle = static_cast<float>(*optimal);
        // The optimum is finite, so the position is always present here.
        setThumb(*zq::view::sliderPositionForPower(_working.dutyCycle, range));
    }
    _optimalPosition = zq::view::optimalSliderPosition(optimal, range);

    const int position = _power->value();
    const bool heldBySelected = _selected && zq::view::thumbHoldsPower(position, _baseline.dutyCycle, range);
    // A thumb at 0, for example on a freshly fitted slider, is placed from the power.
    if (position == 0) {
        if (const std::optional<int> fromPower = zq::view::sliderPositionForPower(_working.dutyCycle, range))
            setThumb(*fromPower);
    } else if (_optimalPosition >= 0 && std::abs(position - _optimalPosition) <= _chart->bandRadius() &&
               !heldBySelected) {
        // Near the optimum the power is the optimum, and the thumb shows it.
        if (const std::optional<float> power = zq::view::powerForSliderPosition(_optimalPosition, range))
            _working.dutyCycle = *power;
        setThumb(_optimalPosition);
    }
    logConfiguration();
}

void ZQDeviceView::onPowerAction(int action)
{
    using zq::view::SliderAction;
    SliderAction step = SliderAction::Track;
    if (action == QAbstractSlider::SliderSingleStepSub)
        step = SliderAction::LineLeft;
    else if (action == QAbstractSlider::SliderSingleStepAdd)
        step = SliderAction::LineRight;
    else if (action == QAbstractSlider::SliderPageStepSub)
        step = SliderAction::PageLeft;
    else if (action == QAbstractSlider::SliderPageStepAdd)
        step = SliderAction::PageRight;

    const int position = _power->sliderPosition();
    const int radius = _chart->bandRadius();
    logMessage("ZQDeviceView::OnHScroll", LogVerbosity::UIInfo,
               L"------------------------------------------------------------\n"
               L"                 WM_HSCROLL (IDC_ZQD_POWER)\n"
               L"------------------------------------------------------------\n"
               L"nSBCode                : %d\nnPos                   : %d\nRubberband Active      : %s\n"
               L"Scroll Position        : %d\nOptimal Position       : %d\nRubberband (min, max)  : (%d, %d)\n"
               L"------------------------------------------------------------",
               action, position, _rubberband ? L"TRUE" : L"FALSE", position, _optimalPosition,
               _optimalPosition - radius, _optimalPosition + radius);

    const zq::view::BandResult band =
        zq::view::bandStep({position, step, _rubberband, _optimalPosition, radius, rangeOf(*_power)});
    _rubberband = band.active;
    // The pointer moves only during a left-button drag, so it stays over the snapped thumb.
    if (band.snapped && (QApplication::mouseButtons() & Qt::LeftButton))
        QCursor::setPos(QCursor::pos() + QPoint(band.cursorShift, 0));
    if (band.setThumb)
        _power->setSliderPosition(band.position);
    if (band.atOptimal)
        _host.setStatusText(kOptimalStatus);
    else
        _host.showIdleStatus();

    const std::optional<float> selectedPower = _selected ? std::optional<float>(_baseline.dutyCycle) : std::nullopt;
    // The thumb's power is still preferred to a selected or working power it holds, so a snap to
    // an unchanged spot does not alter the power.
    if (const std::optional<float> power =
            zq::view::powerForThumb(band.position, rangeOf(*_power), selectedPower, _working.dutyCycle))
        _working.dutyCycle = *power;
    _chart->update();
    // The slider takes the position once this action is over.
    QTimer::singleShot(0, this, [this] { afterEdit(); });
}

// The end of a scroll: the status bar is idle again.
void ZQDeviceView::onPowerReleased() { _host.showIdleStatus(); }

// ---- frequency and mode ----

bool ZQDeviceView::frequencyListDropped(const char* context) const
{
    // A radio click that arrives while the frequency list is open is treated as spurious.
    if (!_frequency->isDroppedDown())
        return false;
    logMessage(context, LogVerbosity::UIInfo, L"Frequency selector is in drop state - False click event.");
    return true;
}

void ZQDeviceView::onSelChangeFrequency()
{
    logMessage("ZQDeviceView::OnSelChangeTransmitterFrequency", LogVerbosity::UIInfo, L" ");
    // If reading fails, _working keeps its old values, but updatePower and afterEdit still run.
    TransmitterConfig edited = _working;
    if (readControls(edited))
        _working = edited;
    updatePower();
    // The preview is told about the new configuration only while it is open.
    if (_preview)
        _configChanged(_working);
    afterEdit();
}

void ZQDeviceView::onModeConstant()
{
    logMessage("ZQDeviceView::OnModeConstant", LogVerbosity::UIInfo, L" ");
    if (frequencyListDropped("ZQDeviceView::OnModeConstant"))
        return;
    // Both radios are set explicitly, so the group always shows the chosen mode.
    _pulse->setChecked(false);
    _constant->setChecked(true);
    _working.setPulseMode(TransmitMode::Constant.id);
    closePulsePreview();
    refreshChart();
    afterEdit();
}

void ZQDeviceView::onModePulse()
{
    logMessage("ZQDeviceView::OnModePulse", LogVerbosity::UIInfo, L" ");
    if (frequencyListDropped("ZQDeviceView::OnModePulse"))
        return;
    _constant->setChecked(false);
    _pulse->setChecked(true);
    // Counts are chosen only when no preview is open. A record that was already pulsing gets its
    // own counts back; otherwise the counts come from the channel's frequency.
    if (!_preview) {
        _working.setPulseMode(TransmitMode::Pulse.id);
        if (_selected && _selected->getPulseMode() == TransmitMode::Pulse.id)
            zq::view::setPulseCounts(_working, zq::view::pulseCounts(*_selected));
        else
            zq::view::setPulseCounts(_working, zq::view::pulseDefaults(zq::view::pulseFrequency(_working)));
        refreshChart();
    }
    // A preview hidden with Escape, Enter or its close box comes back.
    showPulsePreview();
    afterEdit();
}

void ZQDeviceView::onPulseChanged(unsigned short& onWidth, unsigned short& offWidth, unsigned short& onRepeats,
                                  unsigned short& offRepeats)
{
    // The parameters are references but are only read here.
    _working.onWidth = onWidth;
    _working.offWidth = offWidth;
    _working.onRepeats = onRepeats;
    _working.offRepeats = offRepeats;
    refreshChart();
    afterEdit();
}

// ---- pulse preview ----

void ZQDeviceView::showPulsePreview()
{
    // A window opened while the frame closes would outlive it and keep the program running.
    if (_host.closing())
        return;
    // A pulse train beyond what the preview offers is brought into it; a transmitter that was
    // already pulsing is told.
    const bool selectedInPulse = _selected && _selected->getPulseMode() == TransmitMode::Pulse.id;
    // The clamp always runs, being the left operand of &&. The warning is shown only for a record
    // that was already pulsing; a fresh switch is adjusted silently.
    const bool adjusted =
        zq::view::clampPulseForPreview(_working, zq::view::hardwareEntry(_working)) && selectedInPulse;
    if (!_preview) {
        // The preview's parent is this view.
        _preview = new ZQWaveDlg(this);
        _pulseConnection = _preview->connectPulseChanged(
            [this](unsigned short& on, unsigned short& off, unsigned short& onRepeats, unsigned short& offRepeats) {
                onPulseChanged(on, off, onRepeats, offRepeats);
            });
        _preview->onEdited = [this] { updateDialogControls(); };
        // Docked before it is created, so that it is shown at its side and nowhere else first.
        _host.addSnapper(_preview);
        markPreviewDocked();
        // create receives a connector to _configChanged. On failure the preview is closed again,
        // which also removes it from the snappers.
        if (!_preview->create(
                [this](const std::function<ConfigChangedSlot>& slot) { return connectConfigChanged(slot); })) {
            closePulsePreview();
            return;
        }
        dockPulsePreview();
    } else if (!_preview->isVisible()) {
        markPreviewDocked();
        _preview->show();
        dockPulsePreview();
    }
    if (adjusted)
        userInteraction().messageBox(_host.mainWindow(),
                                     {L"Pulse characteristics were out of operational limits and have been adjusted.",
                                      {},
                                      platform::qt::MessageIcon::Warning,
                                      platform::qt::MessageButtons::Ok});
    // The preview receives _working every time the view shows it.
    _configChanged(_working);
}

// The preview opens docked at the main window's right edge.
void ZQDeviceView::markPreviewDocked()
{
    _preview->docked = 1;
    _preview->side = DockRight;
}

void ZQDeviceView::dockPulsePreview()
{
    markPreviewDocked();
    // The dock status is posted only once the preview has a parent window.
    if (_preview->parentWnd)
        _preview->postDockStatus();
}

void ZQDeviceView::closePulsePreview()
{
    // Disconnecting first means no pulse callback can arrive while the preview is being deleted.
    _pulseConnection.disconnect();
    if (!_preview)
        return;
    ZQWaveDlg* preview = _preview.data();
    // _preview is cleared before the deletion, so calls made meanwhile see no preview.
    _preview = nullptr;
    _host.removeSnapper(preview);
    delete preview;
}

void ZQDeviceView::refreshChart()
{
    int unit = 1; // the `UOM` setting's default
    try {
        (void)kem::windows::config::ConfigMgr::instance().get(L"UOM", unit); // a missing key leaves the default
    } catch (const std::exception&) {
        // A setting of another type leaves the default.
    }
    // Applied before refresh, so the chart draws its ranges in the configured unit.
    _chart->setDistanceUnit(unit);
    _chart->refresh();
}

// ---- Save to Transmitter ----

void ZQDeviceView::onSaveToTransmitter()
{
    logMessage("ZQDeviceView::OnSaveToTransmitter", LogVerbosity::UIInfo, L" ");
    // Only one save can be pending, and nothing happens without a selection.
    if (!_selected || _pending)
        return;
    TransmitterConfig sent = _working;
    if (!readControls(sent) || (_preview && !_preview->readable())) {
        updateDialogControls();
        return;
    }
    // Only the sent copy loses its chemistry; _working keeps it.
    sent.setBatteryChemistry(0); // the chemistry is not sent
    // The serial is narrowed once, and the same 16-bit value is later matched against the
    // notification.
    const auto serialNumber = static_cast<std::uint16_t>(sent.serialNumber);
    const std::uint32_t result = _host.link().saveDTEConfig(serialNumber, sent);
    if (result != platform::ERROR_SUCCESS) {
        errorBox(_host.mainWindow(), kem::windows::system::errorReportText(L"Unable to save configuration.\n", result));
        return;
    }
    // Keeps the record pointer so that the confirmation updates the record only if it is still the
    // one selected.
    _pending = PendingSave{serialNumber, sent, _selected};
    // Each beginWait here is paired with the endWait in onDTENotification.
    _host.beginWait();
}

void ZQDeviceView::onDTENotification(const tagVEXANMHDR* notification)
{
    if (!notification || !notification->code)
        return;
    logMessage("ZQDeviceView::onDTENotification", LogVerbosity::UIInfo, L"%s", notification->code->name.c_str());
    // The device list updates its records in its own slot: the labels and Save follow once it has.
    QTimer::singleShot(0, this, [this] { updateDialogControls(); });
    // Only a DTE save notification for the pending serial completes the save; all others just
    // refresh.
    if (notification->code != &VexaNotification::NotifyDTESave || !_pending)
        return;
    const auto& save = static_cast<const VexaDTESaveRecord&>(*notification);
    if (save.serialNumber != _pending->serialNumber)
        return;
    // The pending save is copied and cleared before any dialog, so a new save can start at once.
    const PendingSave pending = *_pending;
    _pending.reset();
    if (notification->result == platform::ERROR_SUCCESS) {
        // _baseline takes the sent fields too, so the saved values no longer enable Save.
        if (_selected && _selected == pending.record) {
            takeEditedFields(*_selected, pending.sent);
            takeEditedFields(_baseline, pending.sent);
        }
    } else {
        const std::wstring text = kem::windows::system::errorReportText(
            L"Failed to save configuration.\n", static_cast<std::uint32_t>(notification->result));
        // Once the frame is closing a box would stand alone after it: the failure goes to the log.
        if (_host.closing())
            logMessage("ZQDeviceView::onDTENotification", LogVerbosity::Error, L"%s", text);
        else
            errorBox(_host.mainWindow(), text);
    }
    updateDialogControls();
    _host.endWait();
}

// ---- profiles ----

void ZQDeviceView::onLoadProfile()
{
    logMessage("ZQDeviceView::OnLoadProfile", LogVerbosity::UIInfo, L" ");
    const std::optional<std::wstring> path = userInteraction().openFile(_host.mainWindow(), profileFileRequest(true));
    if (!path)
        return;
    // The file manager takes an ANSI path, so the chosen path is converted.
    const std::string file = platform::text::wideToAnsi(*path);
    TransmitterConfig loaded;
    std::vector<std::wstring> messages;
    // The first load checks the profile's digest.
    std::uint32_t result = loadProfile(file, _working, loaded, false, messages);

    // After the user confirms, the file is loaded again with the digest skipped. The retry's
    // result then goes through the same branches, including a hardware mismatch.
    if (result == platform::ERROR_CRC) {
        const auto request = compatibilityRequest(
            L"This predefiend profile has been modified and may not perform as designed by Ormid.");
        if (userInteraction().taskDialog(_host.mainWindow(), request).button != kLoadConfiguration)
            return;
        result = loadProfile(file, _working, loaded, true, messages);
    }
    if (result == platform::ERROR_SUCCESS) {
        applyProfile(loaded);
    } else if (result == platform::ERROR_INVALID_HW_PROFILE) {
        auto request =
            compatibilityRequest(L"This profile was designed for a transmitter with a different configuration.");
        request.expandedInformation =
            L"The configurations differed in the following attributes:\n" + lines(messages, L"   ");
        request.footer = L"Any values out of range will be adjusted to valid values.";
        request.footerIcon = platform::qt::TaskIcon::Information;
        if (userInteraction().taskDialog(_host.mainWindow(), request).button != kLoadConfiguration)
            return;
        // Out-of-range values are clamped to the loaded profile's own hardware entry, when the
        // table has one.
        if (const ZQHWConfig::Entry* entry = zq::view::hardwareEntry(loaded))
            ZQHWConfig::clampToLimits(*entry, loaded);
        applyProfile(loaded);
    } else {
        userInteraction().taskDialog(
            _host.mainWindow(), errorRequest(L"Load Profile", L"Invalid file format.",
                                             L"There was an error parsing the XML file '" + *path + L"'.", messages));
    }
}

void ZQDeviceView::applyProfile(const TransmitterConfig& loaded)
{
    // _baseline is untouched, so the loaded values count as edits and can enable Save.
    _working = loaded;
    loadControls();
    refreshChart();
    if (_working.getPulseMode() == TransmitMode::Pulse.id)
        showPulsePreview();
    else
        closePulsePreview();
    afterEdit();
}

void ZQDeviceView::onSaveProfileAs()
{
    logMessage("ZQDeviceView::OnSaveProfileAs", LogVerbosity::UIInfo, L" ");
    const std::optional<std::wstring> path = userInteraction().saveFile(_host.mainWindow(), profileFileRequest(false));
    if (!path)
        return;
    std::vector<std::wstring> messages;
    const std::uint32_t result = saveProfile(messages, platform::text::wideToAnsi(*path), _working);
    if (result == platform::ERROR_SUCCESS)
        return;
    // A predefined profile gets a plain error box instead of the task dialog.
    if (result == platform::ERROR_NOT_ALLOWED_ON_SYSTEM_FILE) {
        errorBox(_host.mainWindow(), L"Cannot overwrite predefined proflie.");
        return;
    }
    // The main window is brought forward before the error dialog is shown.
    if (QWidget* main = _host.mainWindow())
        main->activateWindow();
    userInteraction().taskDialog(_host.mainWindow(),
                                 errorRequest(L"Save Profile", L"There was an error saving the profile",
                                              kem::windows::system::systemErrorText(result), messages));
}

// ---- painting and logging ----

void ZQDeviceView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), palette().color(QPalette::Window));
    // Outlines the template's size in pixels, showing where the dialog layout ends.
    if (_host.switches().layoutDebug) {
        painter.setPen(kLayoutOutline);
        painter.drawRect(
            QRect(QPoint(0, 0), platform::qt::dialogSizeInPixels(zqDeviceViewTemplate())).adjusted(0, 0, -1, -1));
    }
}

void ZQDeviceView::logConfiguration() const
{
    // The context names updatePower, its main caller.
    static constexpr char context[] = "ZQDeviceView::updatePower";
    const LogVerbosity& level = LogVerbosity::Debug3;
    const std::wstring rule(60, L'-');
    const DeviceChannel channel = _working.getChannel();
    logMessage(context, level, rule.c_str());
    logMessage(context, level, L"                 TRANSMITTER CONFIGURATION");
    logMessage(context, level, rule.c_str());
    if (_working.serialNumber == -1)
        logMessage(context, level, L"Serial Number          : Simulated");
    else
        logMessage(context, level, L"Serial Number          : %d", _working.serialNumber);
    logMessage(context, level, L"Frequency              : %s (%.3f)", channel.name.c_str(),
               static_cast<double>(_working.frequency));
    logMessage(context, level, L"Duty Cycle             : %2.3f", static_cast<double>(_working.scaledDutyCycle()));
    logMessage(context, level, L"Mode                   : %s", _working.transmitMode.name.c_str());
    if (_working.getPulseMode() == TransmitMode::Pulse.id) {
        logMessage(context, level, L"On Pulse Repeat        : %d", static_cast<int>(_working.onRepeats));
        logMessage(context, level, L"Off Pulse Repeat       : %d", static_cast<int>(_working.offRepeats));
        logMessage(context, level, L"On Pulse Width         : %d", static_cast<int>(_working.onWidth));
        logMessage(context, level, L"Off Pulse Width        : %d", static_cast<int>(_working.offWidth));
    }
    // Without a hardware entry, -1 is logged as the optimal power.
    const std::optional<double> optimal = zq::view::hardwareEntry(_working)
                                              ? zq::view::optimalPower(*zq::view::hardwareEntry(_working), channel.id)
                                              : std::nullopt;
    logMessage(context, level, L"Optimal Power          : %.5f", optimal.value_or(-1.0));
    logMessage(context, level, L"Optimal Position       : %d", _optimalPosition);
    logMessage(context, level, L"Slider (min, max)      : (%d, %d)", _power->minimum(), _power->maximum());
    logMessage(context, level, L"Rubberband (min, max)  : (%d, %d)", _optimalPosition - 4, _optimalPosition + 4);
    logMessage(context, level, rule.c_str());
}
