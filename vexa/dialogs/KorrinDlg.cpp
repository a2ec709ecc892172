/*
 * The KORRIN page lists the transmitters the link reports in a drop-down, keeps each one's record
 * in a map keyed by serial, and shows the selected record in its controls through exchange tables
 * built in the constructor. A second table compares the controls with the stored record, so an
 * edited transmitter gets its marked list item and the Save button. The link's reports arrive
 * through two subscriptions made in activate and cut in deactivate and the destructor; each report
 * ends by asking the frame for an idle pass, where kickIdle re-applies the update rules. Refresh
 * and Save put the main window into a wait that a polling end or a save report ends. The page
 * keeps each record's chemistry bits itself: updates and saves restore them, and they are stripped
 * from what is sent.
 */
#include "vexa/dialogs/KorrinDlg.h"

#include "platform/kernel/Errors.h"
#include "vexa/controls/CGdipButton.h"
#include "vexa/controls/KorrinFrequencySelector.h"
#include "vexa/dialogs/SelectBatteryChemistryDlg.h"
#include "vexa/dialogs/VexaMessages.h"
#include "vexa/frame/DialogFrame.h"
#include "vexa/logic/KorrinRules.h"

#include "controls/COXSeparator.h"
#include "controls/DropDownCombo.h"
#include "controls/SpinButtonCtrl.h"
#include "dongle/link/VexaLinkCore.h"
#include "foundation/logging/Log.h"
#include "foundation/system/ErrorReport.h"
#include "foundation/system/SystemHelpers.h"
#include "foundation/ui/UiHelpers.h"
#include "foundation/ui/WaitCursor.h"
#include "platform/qt/Controls.h"
#include "platform/qt/UserInteraction.h"

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QSlider>

namespace ormid::vexa {

using kem::windows::logging::logMessage;
using kem::windows::logging::LogVerbosity;
using kem::windows::system::errorReportText;
using platform::qt::ControlClass;
using platform::qt::ControlStyle;
using platform::qt::DataExchange;
using platform::qt::kStaticId;
namespace ddx = kem::windows::ui::ddx;

namespace {

constexpr wchar_t kAddSound[] = L"Configurator_DeviceAdd";
constexpr wchar_t kDropSound[] = L"Configurator_DeviceDrop";

// Top of the repeat counts, shared by the spin ranges and the save-time check.
constexpr int kMaxRepeats = 32;
// Top of both width sliders; On Width starts at 1, Off Width at 0, or at 1 while Pulse is chosen.
constexpr int kMaxWidth = 511;
constexpr int kWidthTicks = 32;
constexpr int kPowerTicks = 10;

// The controls enabled only while Pulse is chosen.
constexpr int kPulseControls[] = {1312, 1313, 1314, 1315, 1316, 1317, 1318, 1319, 1320, 1321, 1322, 1323, 1324};

using Frequency = ddx::Attribute<KorrinConfig, KorrinConfig, float>;
using Duty = ddx::Attribute<KorrinConfig, KorrinConfig, int>;
using Count = ddx::Attribute<KorrinConfig, KorrinConfig, std::uint16_t>;
using Mode = ddx::Attribute<KorrinConfig, KorrinConfig, int>;

// Each field pairs a KorrinConfig getter with its setter, so one table can load a record into a
// control and read it back.
const Frequency kFrequencyField{&KorrinConfig::getFrequency, &KorrinConfig::setFrequency};
const Duty kDutyField{&KorrinConfig::getDutyCycle, &KorrinConfig::setDutyCycle};
const Count kOnRepeatsField{&KorrinConfig::getOnRepeats, &KorrinConfig::setOnRepeats};
const Count kOffRepeatsField{&KorrinConfig::getOffRepeats, &KorrinConfig::setOffRepeats};
const Count kOnWidthField{&KorrinConfig::getOnWidth, &KorrinConfig::setOnWidth};
const Count kOffWidthField{&KorrinConfig::getOffWidth, &KorrinConfig::setOffWidth};
const Mode kModeField{&KorrinConfig::getPulseMode, &KorrinConfig::setPulseMode};

// Adapts DDX_TextFormat to the routine signature a Row needs for the two repeat edits.
void repeatsText(DataExchange& dx, int id, std::uint16_t& value) { kem::windows::ui::DDX_TextFormat(dx, id, value); }

// One row of the page's tables: a control, a field and the routine that exchanges them.
template <typename V>
struct Row {
    int id;
    ddx::Attribute<KorrinConfig, KorrinConfig, V> field;
    // Runs in either direction; the DataExchange it gets says whether controls are loaded or read.
    void (*routine)(DataExchange&, int, V&);
};

const Row<float> kFrequencyRow{KorrinDlg::kFrequency, kFrequencyField, DDX_Frequency};
const Row<int> kDutyRow{KorrinDlg::kPower, kDutyField, platform::qt::DDX_Slider};
const Row<std::uint16_t> kOnRepeatsRow{KorrinDlg::kOnRepeats, kOnRepeatsField, repeatsText};
const Row<std::uint16_t> kOffRepeatsRow{KorrinDlg::kOffRepeats, kOffRepeatsField, repeatsText};
const Row<std::uint16_t> kOnWidthRow{KorrinDlg::kOnWidth, kOnWidthField, kem::windows::ui::DDX_TrackbarPos};
const Row<std::uint16_t> kOffWidthRow{KorrinDlg::kOffWidth, kOffWidthField, kem::windows::ui::DDX_TrackbarPos};
// Bound to Constant, the button the table marks as the first of its group; Pulse follows it.
const Row<int> kModeRow{KorrinDlg::kConstant, kModeField, platform::qt::DDX_Radio};

// Adds a row to the table that writeControls and readControls run.
template <typename V>
void addExchange(ddx::ExchangeInterface<KorrinConfig>& table, const Row<V>& row)
{
    using Handler = ddx::ExchangeHandler<ddx::Attribute<KorrinConfig, KorrinConfig, V>, ddx::ExchangeFunctor<V>>;
    table.addHandler(Handler(row.id, row.field, ddx::ExchangeFunctor<V>(row.routine)));
}

// Adds a row to the table isModified runs, which reads each control and compares it with the
// record's field.
template <typename V>
void addCompare(ddx::CompareInterface<KorrinConfig, KorrinConfig>& table, const Row<V>& row)
{
    using Handler = ddx::CompareHandler<KorrinConfig, KorrinConfig, ddx::Attribute<KorrinConfig, KorrinConfig, V>,
                                        ddx::ExchangeFunctor<V>>;
    table.addHandler(Handler(row.id, row.field, ddx::ExchangeFunctor<V>(row.routine)));
}

// Wide strings from the page's helpers become QString for Qt calls.
QString toQ(const std::wstring& text) { return QString::fromStdWString(text); }

} // namespace

// The page's controls, their ids and positions, built once on first call and shared by every page.
const platform::qt::DialogTemplate& korrinPageTemplate()
{
    static const platform::qt::DialogTemplate kTable{
        L"130",
        L"KORRIN",
        {306, 168},
        L"MS Shell Dlg",
        8,
        platform::qt::DialogStyle::Child,
        {{kStaticId, ControlClass::Static, L"Transmitter :", {7, 9, 46, 8}},
         {KorrinDlg::kTransmitterList,
          ControlClass::Custom,
          L"",
          {54, 7, 62, 100},
          ControlStyle::DropDownList | ControlStyle::Sort | ControlStyle::VScroll,
          L"DropDownCombo"},
         {KorrinDlg::kRefresh, ControlClass::Custom, L"", {119, 5, 16, 16}, ControlStyle::None, L"CGdipButton"},
         {kStaticId, ControlClass::Static, L"Model :", {146, 9, 28, 8}},
         {KorrinDlg::kModel, ControlClass::Static, L"", {176, 9, 40, 8}},
         {kStaticId, ControlClass::Static, L"Signal :", {222, 9, 28, 8}},
         {KorrinDlg::kSignal, ControlClass::Static, L"N/A", {252, 9, 48, 8}, ControlStyle::Notify},
         {KorrinDlg::kSeparator,
          ControlClass::Custom,
          L"Configuration",
          {7, 24, 292, 10},
          ControlStyle::None,
          L"COXSeparator"},
         {kStaticId, ControlClass::Static, L"Frequency :", {14, 42, 46, 8}},
         {KorrinDlg::kFrequency,
          ControlClass::Custom,
          L"",
          {62, 40, 126, 100},
          ControlStyle::DropDownList | ControlStyle::OwnerDraw,
          L"KorrinFrequencySelector"},
         {KorrinDlg::kPause, ControlClass::Static, L"Pause :", {200, 42, 30, 8}, ControlStyle::Hidden},
         {kStaticId, ControlClass::Static, L"Power :", {14, 61, 46, 8}},
         {KorrinDlg::kPower, ControlClass::Trackbar, L"", {58, 57, 192, 16}, ControlStyle::AutoTicks},
         {KorrinDlg::kPowerLevel, ControlClass::Static, L"", {254, 61, 44, 8}},
         {kStaticId, ControlClass::Static, L"Mode :", {14, 80, 46, 8}},
         {KorrinDlg::kConstant,
          ControlClass::Button,
          L"Constant",
          {62, 79, 50, 10},
          ControlStyle::RadioButton | ControlStyle::Group},
         {KorrinDlg::kPulse, ControlClass::Button, L"Pulse", {118, 79, 50, 10}, ControlStyle::RadioButton},
         {KorrinDlg::kPulseGroup, ControlClass::Button, L"Pulse Settings", {7, 94, 292, 52}, ControlStyle::GroupBox},
         {1313, ControlClass::Static, L"On Pulses :", {14, 108, 42, 8}},
         {KorrinDlg::kOnRepeats, ControlClass::Edit, L"", {58, 106, 26, 12}, ControlStyle::Number},
         {KorrinDlg::kOnRepeatsSpin,
          ControlClass::Custom,
          L"",
          {84, 106, 10, 12},
          ControlStyle::None,
          L"msctls_updown32"},
         {1316, ControlClass::Static, L"Off Pulses :", {112, 108, 42, 8}},
         {KorrinDlg::kOffRepeats, ControlClass::Edit, L"", {156, 106, 26, 12}, ControlStyle::Number},
         {KorrinDlg::kOffRepeatsSpin,
          ControlClass::Custom,
          L"",
          {182, 106, 10, 12},
          ControlStyle::None,
          L"msctls_updown32"},
         {1319, ControlClass::Static, L"On Width :", {14, 122, 42, 8}},
         {KorrinDlg::kOnWidth, ControlClass::Trackbar, L"", {56, 120, 180, 12}, ControlStyle::AutoTicks},
         {KorrinDlg::kOnWidthText, ControlClass::Static, L"0 secs", {240, 122, 54, 8}},
         {1321, ControlClass::Static, L"Off Width :", {14, 134, 42, 8}},
         {KorrinDlg::kOffWidth, ControlClass::Trackbar, L"", {56, 132, 180, 12}, ControlStyle::AutoTicks},
         {KorrinDlg::kOffWidthText, ControlClass::Static, L"0 secs", {240, 134, 54, 8}},
         {KorrinDlg::kSave, ControlClass::Button, L"Save to Transmitter", {209, 150, 90, 14}}}};
    return kTable;
}

KorrinDlg::KorrinDlg(::ormid::vexa::VexaInterface& link, bool adminMode, QWidget* parent)
    : Dialog(korrinPageTemplate(), parent), _link(link), _adminMode(adminMode)
{
    // Makes the page a plain child widget, so it sits inside the tab control instead of opening as
    // a window.
    setWindowFlags(Qt::Widget);
    // Both tables cover the same seven rows, so everything writeControls shows is what isModified
    // checks.
    addExchange(_exchange, kFrequencyRow);
    addExchange(_exchange, kDutyRow);
    addExchange(_exchange, kOnRepeatsRow);
    addExchange(_exchange, kOffRepeatsRow);
    addExchange(_exchange, kOnWidthRow);
    addExchange(_exchange, kOffWidthRow);
    addExchange(_exchange, kModeRow);
    addCompare(_compare, kFrequencyRow);
    addCompare(_compare, kDutyRow);
    addCompare(_compare, kModeRow);
    addCompare(_compare, kOnRepeatsRow);
    addCompare(_compare, kOffRepeatsRow);
    addCompare(_compare, kOnWidthRow);
    addCompare(_compare, kOffWidthRow);
}

// Cuts both subscriptions first, so no report from the link calls into the page while it is being
// destroyed.
KorrinDlg::~KorrinDlg()
{
    _deviceConnection.disconnect();
    _notificationConnection.disconnect();
}

// ---- set-up -----------------------------------------------------------------------------------

void KorrinDlg::DoDataExchange(DataExchange& dx)
{
    // Keeps typed pointers to the custom controls; the refresh button and frequency selector are
    // used through them from here on.
    _refreshButton = dynamic_cast<CGdipButton*>(&dx.prepareControl(kRefresh));
    _separator = dynamic_cast<COXSeparator*>(&dx.prepareControl(kSeparator));
    _frequencySelector = dynamic_cast<KorrinFrequencySelector*>(&dx.prepareControl(kFrequency));
    // Loading checks nothing; only reading the controls back validates the repeats.
    if (!dx.saving())
        return;
    // On Pulses must be 1 to 32 and Off Pulses 0 to 32, the same bounds as the spins, so a typed 0
    // On or 33 Off fails the check.
    for (const auto& [id, lowest] : {std::pair{kOnRepeats, 1}, std::pair{kOffRepeats, 0}}) {
        std::uint16_t repeats = 0;
        kem::windows::ui::DDX_TextFormat(dx, id, repeats);
        platform::qt::DDV_MinMaxInt(dx, repeats, lowest, kMaxRepeats);
    }
}

bool KorrinDlg::OnInitDialog()
{
    _list = dynamic_cast<DropDownCombo*>(control(kTransmitterList));
    _power = controlAs<QSlider>(kPower);
    // A placeholder range; showTransmitter replaces it with the one for the record's firmware.
    _power->setRange(0, 100);
    _power->setTickInterval(kPowerTicks);
    // Each spin drives its edit within the bounds the save-time check uses.
    for (const auto& [spin, buddy, low] :
         {std::tuple{kOnRepeatsSpin, kOnRepeats, 1}, std::tuple{kOffRepeatsSpin, kOffRepeats, 0}}) {
        auto* arrows = dynamic_cast<SpinButtonCtrl*>(control(spin));
        arrows->setBuddy(controlAs<QLineEdit>(buddy));
        arrows->setRange(low, kMaxRepeats);
        arrows->setStepRule(SpinButtonCtrl::StepRule::FromTyped);
    }
    // On Width can't go below 1, Off Width can reach 0 (Constant sets it there).
    for (const auto& [id, low] : {std::pair{kOnWidth, 1}, std::pair{kOffWidth, 0}}) {
        controlAs<QSlider>(id)->setRange(low, kMaxWidth);
        controlAs<QSlider>(id)->setTickInterval(kWidthTicks);
    }
    // Constant is chosen until a record says otherwise.
    platform::qt::setCheckState(*control(kConstant), 1);
    Dialog::OnInitDialog();

    // Without its image the button paints nothing but still works.
    (void)_refreshButton->loadStdImage(kRefreshImage);
    // A control whose id has a resource string gets it as its tooltip; ids of 0 or less (the plain
    // labels) and empty strings give none.
    for (QWidget* child : findChildren<QWidget*>()) {
        const int id = platform::qt::controlId(*child);
        if (id > 0)
            if (const std::wstring tip = kem::windows::system::loadResourceString(static_cast<std::uint32_t>(id));
                !tip.empty())
                child->setToolTip(toQ(tip));
    }

    // Opening the list pins the selected serial, so while the popup moves its highlight the page
    // still treats the shown transmitter as selected; _listOpen stops the update rules from
    // rewriting the list under the popup.
    _list->setDropDownHandlers(
        [this] {
            _pinnedSerial = getSelectedTransmitter().serial;
            _listOpen = true;
        },
        [this] { _listOpen = false; });
    // The frequency popup only pauses the update rules; it changes no selection.
    _frequencySelector->setDropDownHandlers([this] { _listOpen = true; }, [this] { _listOpen = false; });
    connect(_list, &QComboBox::activated, this, [this] { OnSelChangeTransmitterAddress(); });
    connect(_refreshButton, &QAbstractButton::clicked, this, [this] { OnRefresh(); });
    connect(controlAs<QAbstractButton>(kSave), &QAbstractButton::clicked, this, [this] { OnSave(); });
    connect(controlAs<QAbstractButton>(kConstant), &QAbstractButton::clicked, this, [this] { OnConstant(); });
    connect(controlAs<QAbstractButton>(kPulse), &QAbstractButton::clicked, this, [this] { OnPulse(); });

    // The list starts with the placeholder selected, so the selection resolves to no transmitter
    // and the controls load a default record.
    platform::qt::addString(*_list, kNoneDetected);
    platform::qt::setCurrentSelection(*_list, 0);
    (void)UpdateData(false); // loading the controls cannot fail
    // Subscribes at once; the main window may deactivate it later.
    activate();
    return true;
}

// ---- IVexaDlg ---------------------------------------------------------------------------------

void KorrinDlg::activate()
{
    // Each subscription is made only when missing, so calling activate twice never doubles the
    // reports.
    if (!_deviceConnection.connected())
        _deviceConnection = _link.subscribeDeviceChange(
            [this](const usbx::USBXNotification* code, char* serial) { onUSBXDeviceNotification(code, serial); });
    if (!_notificationConnection.connected())
        _notificationConnection = _link.subscribe([this](const tagVEXANMHDR* header) { onVexaNotification(header); });
}

// Also ends any wait, so a deactivated page can't leave the main window disabled.
void KorrinDlg::deactivate()
{
    _deviceConnection.disconnect();
    _notificationConnection.disconnect();
    endWait();
    resetList();
}

// Clears the map, pending saves and pin; with the map empty the selection yields a default record,
// which loads defaults into the controls.
void KorrinDlg::resetList()
{
    _transmitters.clear();
    _pendingSaves.clear();
    emptyList();
    platform::qt::addString(*_list, kNoneDetected);
    platform::qt::setCurrentSelection(*_list, 0);
    _pinnedSerial = 0;
    showTransmitter(0, getSelectedTransmitter().record);
}

float KorrinDlg::getFirmwareRevision()
{
    const Selected selected = getSelectedTransmitter();
    // 0 when no serial is selected, so the label doesn't show a default record's value.
    return selected.serial != 0 ? selected.record.firmwareRevision : 0.0f;
}

// The number of known transmitters, non-zero exactly when the map holds one.
int KorrinDlg::hasTransmitter() { return static_cast<int>(_transmitters.size()); }

BatteryChemistry KorrinDlg::getBatteryChemistry() { return chemistryOf(getSelectedTransmitter().record); }

BatteryConfig KorrinDlg::getBatteryConfig() { return batteryConfigOf(getSelectedTransmitter().record); }

float KorrinDlg::getBatteryVoltage()
{
    const Selected selected = getSelectedTransmitter();
    return selected.serial != 0 ? batteryVoltageOf(selected.record) : 0.0f;
}

// Uses the slider's position, not the stored record, so it follows unsaved power edits.
int KorrinDlg::getPowerEstimate() { return powerEstimate(_power->value(), getBatteryVoltage()); }

// The pinned serial wins over the list's text; the record is filled only for a non-zero serial
// found in the map, otherwise it stays default. Example: pinned 17 while the list shows 23 gives
// 17 and its record.
KorrinDlg::Selected KorrinDlg::getSelectedTransmitter() const
{
    Selected selected;
    selected.serial = _pinnedSerial != 0 ? _pinnedSerial : leadingSerial(platform::qt::windowText(*_list));
    if (const auto it = _transmitters.find(selected.serial); selected.serial != 0 && it != _transmitters.end())
        selected.record = it->second;
    return selected;
}

bool KorrinDlg::isModified() const
{
    const Selected selected = getSelectedTransmitter();
    // False with no selection; otherwise the compare table reads each control against the stored
    // record (it needs a non-const page, hence the cast).
    return selected.serial != 0 && _compare.isModified(selected.record, const_cast<KorrinDlg&>(*this));
}

// ---- the controls and the records -------------------------------------------------------------

void KorrinDlg::showTransmitter(std::uint16_t serial, const KorrinConfig& record)
{
    // Remembers whose record the controls hold; OnSelChangeTransmitterAddress uses it as the
    // previous transmitter.
    _shownSerial = serial;
    // The range is set before the controls are loaded, so the record's duty isn't clamped to the
    // previous firmware's range.
    rangePowerSlider(record.firmwareRevision);
    writeControls(record);
}

void KorrinDlg::writeControls(const KorrinConfig& record)
{
    // An invalid record is shown as a default one; a failing load is ignored and leaves the
    // controls as they are.
    KorrinConfig shown = record.isValid() ? record : KorrinConfig();
    DataExchange dx(*this, DataExchange::Direction::Load);
    try {
        _exchange.exchange(shown, dx);
    } catch (const platform::qt::DataExchangeFailure&) {}
}

// Returns false when any control fails; callers pass a copy, so the stored record is never
// half-written.
bool KorrinDlg::readControls(KorrinConfig& record)
{
    DataExchange dx(*this, DataExchange::Direction::Save);
    try {
        _exchange.exchange(record, dx);
        return true;
    } catch (const platform::qt::DataExchangeFailure&) {
        return false;
    }
}

void KorrinDlg::rangePowerSlider(float firmware)
{
    const SliderRange range = powerSliderRange(firmware);
    _power->setRange(range.low, range.high);
    // Repaints the slider so its ticks follow the new range.
    _power->update();
}

bool KorrinDlg::isBootloaderDongle()
{
    // Judged from the dongle's own serial and firmware revision, not the transmitter's.
    return ::isBootloaderDongle(DCEInfo{_link.getSerialNumber(), _link.getFirmwareRevision()});
}

void KorrinDlg::askChemistry(std::uint16_t serial)
{
    const auto it = _transmitters.find(serial);
    // Asks only for a listed transmitter whose record needs the question, given whether the dongle
    // is in its bootload mode.
    if (it == _transmitters.end() || !needsChemistryQuestion(it->second, isBootloaderDongle()))
        return;
    SelectBatteryChemistryDlg chooser(this);
    chooser.DoModal();
    // Whatever ended the dialog, its choice is kept, unless the transmitter was dropped meanwhile
    // (the link's reports go on while the chooser is open).
    const auto chosen = _transmitters.find(serial);
    if (chosen == _transmitters.end())
        return;
    KorrinConfig& entry = chosen->second;
    // Only the chemistry bits change: the old ones are cleared and the chosen id is shifted into
    // their place and masked, so an id wider than the field cannot touch other bits.
    entry.configBits = (entry.configBits & ~config_bits::kChemistryMask) |
                       ((static_cast<std::uint32_t>(chooser.chemistry().id) << config_bits::kChemistryShift) &
                        config_bits::kChemistryMask);
}

namespace {

// Bit 1 marks the plain item and bit 2 the edited item ending in '*'; a serial listed in both
// forms holds 3.
unsigned formBit(bool marked) { return marked ? 2u : 1u; }

} // namespace

// Returns -1 without touching the list when the index says that form isn't listed; otherwise the
// exact text is searched.
int KorrinDlg::findItem(std::uint16_t serial, bool marked) const
{
    // The index answers most lookups (a serial not listed in that form) without reading the list.
    const auto listed = _listedForms.find(serial);
    if (listed == _listedForms.end() || !(listed->second & formBit(marked)))
        return -1;
    return _list->findText(QString::fromStdWString(serialItemText(serial, marked)), Qt::MatchFixedString);
}

// Records the form before adding, keeping the index in step with the list; returns the item's
// index in the sorted list.
int KorrinDlg::addItem(std::uint16_t serial, bool marked)
{
    _listedForms[serial] |= formBit(marked);
    return platform::qt::addString(*_list, serialItemText(serial, marked));
}

// The serial and form come from the item's own text (a trailing '*' is the edited form); the
// serial's entry goes once neither form is left.
void KorrinDlg::removeItem(int index)
{
    const std::wstring text = platform::qt::itemText(*_list, index);
    if (const auto listed = _listedForms.find(leadingSerial(text)); listed != _listedForms.end()) {
        listed->second &= ~formBit(!text.empty() && text.back() == L'*');
        if (listed->second == 0)
            _listedForms.erase(listed);
    }
    _list->removeItem(index);
}

void KorrinDlg::emptyList()
{
    // The index is cleared with the list, so they never disagree.
    platform::qt::resetContent(*_list);
    _listedForms.clear();
}

// The plain item is preferred when both forms are listed.
int KorrinDlg::findAnyItem(std::uint16_t serial) const
{
    const int plain = findItem(serial, false);
    return plain >= 0 ? plain : findItem(serial, true);
}

void KorrinDlg::removeItems(std::uint16_t serial)
{
    // Searches again after each removal, as indices shift and both forms may be listed.
    for (int index = findAnyItem(serial); index >= 0; index = findAnyItem(serial)) {
        logMessage("KorrinDlg::dropTransmitter", LogVerbosity::Debug4,
                   L"Found serial number in list, index [%d].  Dropping....", index);
        removeItem(index);
    }
}

// ---- the link's reports -----------------------------------------------------------------------

void KorrinDlg::onUSBXDeviceNotification(const usbx::USBXNotification* code, const char*)
{
    constexpr const char* context = "KorrinDlg::onUSBXDeviceNotification";
    if (!code)
        return;
    logMessage(context, LogVerbosity::UIInfo, L"%s", code->name);
    if (code != &usbx::USBXNotification::DeviceDisconnect)
        return;
    logMessage(context, LogVerbosity::Debug4, L"%s - %d items in drop down.", code->name, _list->count());
    endWait();
    _transmitters.clear();
    _pendingSaves.clear();
    emptyList();
    logMessage(context, LogVerbosity::Debug4, L"%s - %d items in drop down after ResetContent().", code->name,
               _list->count());
    platform::qt::addString(*_list, kNoneDetected);
    platform::qt::setCurrentSelection(*_list, 0);
    logMessage(context, LogVerbosity::Debug4, L"%s - %d items in drop down after AddString(NO_TRANSMITTERS_DETECTED).",
               code->name, _list->count());
    _pinnedSerial = 0;
    showTransmitter(0, getSelectedTransmitter().record);
}

void KorrinDlg::onVexaNotification(const tagVEXANMHDR* header)
{
    // Reports without a header or code are ignored, and no idle pass is asked for.
    if (!header || !header->code)
        return;
    logMessage("KorrinDlg::onVexaNotification", LogVerbosity::UIInfo, L"%s", header->code->name);
    const VexaNotification* code = header->code;
    // Example: after Refresh (_wait is Refresh) any polling end ends the wait; with no wait, a
    // polling end ends it only when the link is not polling; during a save the wait goes on.
    if (code == &VexaNotification::NotifyDevicePollingEnd) {
        // A poll's end ends a refresh's wait whether or not the timer runs again, so the window
        // never stays disabled; a save's wait lasts until the save is reported (the link reports
        // every save). A poll of the timer without a wait changes nothing.
        if (_wait == Wait::Refresh || (_wait == Wait::None && !_link.isPolling()))
            endWait();
    } else if (code == &VexaNotification::NotifyDeviceSaved) {
        // The header is the leading part of the save report, so the cast reaches its serial and
        // result.
        onSaved(static_cast<const VexaDTESaveRecord&>(*header));
    } else if (code == &VexaNotification::NotifyDeviceAdd || code == &VexaNotification::NotifyDeviceDrop ||
               code == &VexaNotification::NotifyDeviceUpdate) {
        const auto& change = static_cast<const VexaDTERecord&>(*header);
        // Serial 0 means no transmitter throughout the page, so such a report and one without a
        // record are ignored.
        if (change.serialNumber == 0 || !change.config)
            return;
        if (code == &VexaNotification::NotifyDeviceAdd)
            addTransmitter(change.serialNumber, *change.config);
        else if (code == &VexaNotification::NotifyDeviceDrop)
            dropTransmitter(change.serialNumber);
        else
            updateTransmitter(change.serialNumber, *change.config);
    }
    // Every handled report asks for an idle pass, so kickIdle brings the controls up to date.
    if (auto* frame = dynamic_cast<kem::windows::ui::IDialogFrameWnd*>(window()))
        frame->requestIdle();
}

// The map takes the saved record only when the save succeeded and both the entry and its pending
// copy exist; the chemistry bits stay those in the map, which askChemistry may have changed
// meanwhile.
void KorrinDlg::onSaved(const VexaDTESaveRecord& record)
{
    const auto pending = _pendingSaves.find(record.serialNumber);
    const auto entry = _transmitters.find(record.serialNumber);
    if (record.result == platform::ERROR_SUCCESS && entry != _transmitters.end() && pending != _pendingSaves.end()) {
        // The map holds what was saved, with the chemistry the page knows.
        const std::uint32_t chemistry = entry->second.configBits & config_bits::kChemistryMask;
        entry->second = pending->second;
        entry->second.configBits = (entry->second.configBits & ~config_bits::kChemistryMask) | chemistry;
    }
    // The pending copy goes whatever the result, and the wait always ends.
    if (pending != _pendingSaves.end())
        _pendingSaves.erase(pending);
    endWait();
    // Shown last: the link's reports go on while the box is open.
    if (record.result != platform::ERROR_SUCCESS)
        errorBox(this, errorReportText(L"Failed to save configuration.\n", static_cast<std::uint32_t>(record.result)));
}

// The first transmitter replaces the placeholder and becomes selected; later ones are listed
// without moving the selection.
void KorrinDlg::addTransmitter(std::uint16_t serial, const KorrinConfig& record)
{
    constexpr const char* context = "KorrinDlg::addTransmitter";
    logMessage(context, LogVerbosity::UIInfo, L"Adding transmitter [%u]", static_cast<unsigned>(serial));
    (void)platform::qt::userInteraction().playSound(kAddSound); // without a sound for it, silence
    bool selectionChanged = false;
    if (_list->count() == 1 && platform::qt::itemText(*_list, 0) == kNoneDetected) {
        logMessage(context, LogVerbosity::Debug4, L"Removing default value \"%s\"", kNoneDetected);
        removeItem(0);
        selectionChanged = true;
    }
    // A transmitter is listed once, however often it is reported.
    if (findAnyItem(serial) < 0)
        addItem(serial, false);
    // A repeated add replaces the whole record, chemistry bits included, unlike updateTransmitter.
    if (const auto it = _transmitters.find(serial); it == _transmitters.end()) {
        logMessage(context, LogVerbosity::Debug4, L"Inserting into map.");
        _transmitters.emplace(serial, record);
    } else {
        logMessage(context, LogVerbosity::Debug4, L"Updating map.");
        it->second = record;
    }
    // With other transmitters already listed, the selection and the controls stay as they are.
    if (!selectionChanged)
        return;
    logMessage(context, LogVerbosity::Debug4, L"Selection changed.");
    // Selects the new plain item, loads its record and may ask for its chemistry.
    platform::qt::setCurrentSelection(*_list, findItem(serial, false));
    showTransmitter(serial, record);
    askChemistry(serial);
}

// Unknown serials are ignored, never added. The controls aren't reloaded, so edits in progress
// stay and isModified compares them with the new record.
void KorrinDlg::updateTransmitter(std::uint16_t serial, const KorrinConfig& record)
{
    logMessage("KorrinDlg::updateTransmitter", LogVerbosity::UIInfo, L"Updating transmitter [%u]",
               static_cast<unsigned>(serial));
    const auto it = _transmitters.find(serial);
    if (it == _transmitters.end())
        return;
    // The page's chemistry bits survive the update; the rest of the record is replaced.
    const std::uint32_t chemistry = it->second.configBits & config_bits::kChemistryMask;
    it->second = record;
    it->second.configBits = (it->second.configBits & ~config_bits::kChemistryMask) | chemistry;
}

// Removes every trace of the transmitter; when it was the selected one, the list falls back to its
// first item (or the placeholder) and the user is told.
void KorrinDlg::dropTransmitter(std::uint16_t serial)
{
    constexpr const char* context = "KorrinDlg::dropTransmitter";
    logMessage(context, LogVerbosity::UIInfo, L"Dropping transmitter [%u]", static_cast<unsigned>(serial));
    (void)platform::qt::userInteraction().playSound(kDropSound); // without a sound for it, silence
    const Selected selected = getSelectedTransmitter();
    logMessage(context, LogVerbosity::Debug4, L"Selected: %u, Drop: %u", static_cast<unsigned>(selected.serial),
               static_cast<unsigned>(serial));
    const bool wasSelected = serial == selected.serial;
    if (wasSelected) {
        logMessage(context, LogVerbosity::Debug4, L"Dropping selected transmitter.");
        // The open popup is closed because its selected item is about to vanish.
        if (_list->isDroppedDown()) {
            logMessage(context, LogVerbosity::Debug4, L"Drop State: %s", L"Visible");
            _list->hidePopup();
            logMessage(context, LogVerbosity::Debug4, L"Closed drop down.");
        } else {
            logMessage(context, LogVerbosity::Debug4, L"Drop State: %s", L"Hidden");
        }
    } else {
        logMessage(context, LogVerbosity::Debug4, L"Dropping non-selected transmitter.");
    }
    // Both forms of its item go, so nothing of the transmitter stays listed.
    removeItems(serial);
    _transmitters.erase(serial);
    // A save still pending for it is forgotten, so its later report updates nothing.
    _pendingSaves.erase(serial);
    // Dropping another transmitter leaves the selection and controls alone.
    if (!wasSelected)
        return;
    logMessage(context, LogVerbosity::Debug4, L"Selection changed");
    // An emptied list gets the placeholder back, so something is always selected.
    if (_list->count() == 0) {
        logMessage(context, LogVerbosity::Debug4, L"Adding \"%s\"", kNoneDetected);
        platform::qt::addString(*_list, kNoneDetected);
    }
    platform::qt::setCurrentSelection(*_list, 0);
    // The pin named the dropped transmitter, so it is cleared before the selection is read again.
    _pinnedSerial = 0;
    const Selected now = getSelectedTransmitter();
    showTransmitter(now.serial, now.record);
    // Told once the page is whole again: the link's reports go on while the box is open.
    errorBox(this, L"Connection lost to active transmitter");
}

// ---- user commands ----------------------------------------------------------------------------

void KorrinDlg::OnSelChangeTransmitterAddress()
{
    logMessage("KorrinDlg::OnSelChangeTransmitterAddress", LogVerbosity::Debug1, L" ");
    // The edits in the controls belong to the transmitter they were loaded for, whether the list was
    // opened or the selection moved with the keyboard.
    const std::uint16_t previous = _pinnedSerial != 0 ? _pinnedSerial : _shownSerial;
    _pinnedSerial = previous;
    const std::uint16_t chosen = leadingSerial(platform::qt::itemText(*_list, _list->currentIndex()));
    // Choosing the same transmitter again changes nothing but the pin.
    if (chosen == previous) {
        _pinnedSerial = 0;
        return;
    }
    if (previous != 0 && isModified()) {
        if (questionBox(this, L"Discard changes?") != platform::qt::IDYES) {
            // The edited transmitter stays selected, with its edits.
            platform::qt::setCurrentSelection(*_list, findAnyItem(previous));
            _pinnedSerial = 0;
            return;
        }
        // After discarding, the previous transmitter's edited item is replaced by its plain one,
        // as its edits are gone.
        if (const int marked = findItem(previous, true); marked >= 0) {
            removeItem(marked);
            addItem(previous, false);
        }
    }
    // The chosen transmitter's plain item is selected and its record loaded, a default one when it
    // isn't in the map.
    platform::qt::setCurrentSelection(*_list, findItem(chosen, false));
    _pinnedSerial = 0;
    const auto entry = _transmitters.find(chosen);
    showTransmitter(chosen, entry != _transmitters.end() ? entry->second : KorrinConfig());
    askChemistry(chosen);
}

// Reloads the selected record into the controls, dropping edits, then asks the link for the device
// list; only a request that went out starts the wait, which a polling end ends.
void KorrinDlg::OnRefresh()
{
    const Selected selected = getSelectedTransmitter();
    if (selected.serial != 0)
        showTransmitter(selected.serial, selected.record);
    const std::uint32_t result = _link.requestDeviceList();
    if (result != platform::ERROR_SUCCESS) {
        errorBox(this, errorReportText(L"Unable to refresh configuration information.\n", result));
        return;
    }
    beginWait(Wait::Refresh, kRetrievingPrompt);
}

// Sends the controls' values read over a copy of the selected record; nothing happens with no
// selection or a failed read.
void KorrinDlg::OnSave()
{
    const Selected selected = getSelectedTransmitter();
    if (selected.serial == 0)
        return;
    KorrinConfig sent = selected.record;
    if (!readControls(sent))
        return;
    // The chemistry bits are not sent; they are put back into the pending copy so onSaved keeps
    // them in the map.
    const std::uint32_t chemistry = sent.configBits & config_bits::kChemistryMask;
    sent.configBits &= ~config_bits::kChemistryMask;
    const std::uint32_t result = _link.saveConfig(selected.serial, sent);
    if (result != platform::ERROR_SUCCESS) {
        errorBox(this, errorReportText(L"Unable to save configuration.\n", result));
        return;
    }
    sent.configBits |= chemistry;
    // A second save of the same serial before its report replaces the pending copy.
    _pendingSaves[selected.serial] = sent;
    beginWait(Wait::Save, kSavingPrompt);
}

// Keeps the other edits (frequency, power) and forces the constant pattern: 1 on repeat, 0 off
// repeats, widths 1 and 0, with Off Width allowed down to 0 again.
void KorrinDlg::OnConstant()
{
    KorrinConfig record = getSelectedTransmitter().record;
    if (!readControls(record))
        return;
    record.setPulseMode(TransmitMode::Constant.id);
    record.setOnRepeats(1);
    record.setOffRepeats(0);
    record.setOnWidth(1);
    record.setOffWidth(0);
    controlAs<QSlider>(kOffWidth)->setRange(0, kMaxWidth);
    writeControls(record);
}

// Pulse needs an Off Width of at least 1, so the value and the slider's low end both become 1; the
// repeats and On Width stay as read.
void KorrinDlg::OnPulse()
{
    KorrinConfig record = getSelectedTransmitter().record;
    if (!readControls(record))
        return;
    record.setPulseMode(TransmitMode::Pulse.id);
    record.setOffWidth(1);
    controlAs<QSlider>(kOffWidth)->setRange(1, kMaxWidth);
    writeControls(record);
}

// ---- the wait of the main window --------------------------------------------------------------

void KorrinDlg::beginWait(Wait kind, int prompt)
{
    if (auto* frame = dynamic_cast<kem::windows::ui::IDialogFrameWnd*>(window()))
        frame->setMessageString(prompt);
    if (auto* wait = dynamic_cast<kem::windows::ui::IWaitCursor*>(window()))
        wait->beginWait();
    _wait = kind;
}

void KorrinDlg::endWait()
{
    // Cleared first, so whatever ends the wait, the kind is None from then on.
    _wait = Wait::None;
    if (auto* wait = dynamic_cast<kem::windows::ui::IWaitCursor*>(window()))
        wait->endWait();
    if (auto* frame = dynamic_cast<kem::windows::ui::IDialogFrameWnd*>(window()))
        frame->setMessageString(frame::kIdlePrompt);
}

// ---- update rules -----------------------------------------------------------------------------

void KorrinDlg::kickIdle(long)
{
    if (isVisible())
        updateControls();
}

void KorrinDlg::updateControls()
{
    // Refresh works only while the link is connected.
    _refreshButton->setEnabled(_link.isConnected());
    updateSignal();
    // While a drop-down is open the list items, Save and labels are left alone; updateSaveButton
    // would swap and reselect items under the popup.
    if (_listOpen)
        return;
    updateModel();
    updateSaveButton();
    updatePowerLevel();
    updatePulseControls();
}

void KorrinDlg::updateModel()
{
    const Selected selected = getSelectedTransmitter();
    // Blank while no transmitter is known.
    platform::qt::setWindowText(*control(kModel), _transmitters.empty() ? std::wstring() : modelText(selected.record));
}

void KorrinDlg::updateSignal()
{
    platform::qt::setWindowText(*control(kSignal),
                                signalText(!_transmitters.empty(), getSelectedTransmitter().record.rssi));
}

// Save is enabled only for a valid record whose controls differ from it.
void KorrinDlg::updateSaveButton()
{
    const Selected selected = getSelectedTransmitter();
    const bool modified = isModified();
    control(kSave)->setEnabled(selected.record.isValid() && modified);
    if (selected.serial == 0)
        return;
    // The selected item carries the edit mark exactly while its record is edited.
    const int stale = findItem(selected.serial, !modified);
    if (stale >= 0)
        removeItem(stale);
    int current = findItem(selected.serial, modified);
    if (current < 0)
        current = addItem(selected.serial, modified);
    platform::qt::setCurrentSelection(*_list, current);
}

void KorrinDlg::updatePowerLevel()
{
    // Uses the slider's current position, so the label follows unsaved power edits.
    platform::qt::setWindowText(*control(kPowerLevel),
                                powerLevelText(_adminMode, getSelectedTransmitter().record, _power->value()));
}

void KorrinDlg::updatePulseControls()
{
    // The pulse settings are enabled only while Pulse is checked; ids without a control are
    // skipped.
    const bool pulse = platform::qt::checkState(*control(kPulse)) == 1;
    for (const int id : kPulseControls)
        if (QWidget* each = control(id))
            each->setEnabled(pulse);
    // Width texts use the selected channel's frequency, or 0 when the selector has no channel at
    // its index.
    const FrequencyChannel* channel = _frequencySelector->channelAt(_frequencySelector->currentIndex());
    const float frequency = channel ? channel->frequency : 0.0f;
    platform::qt::setWindowText(*control(kOnWidthText),
                                pulseWidthText(controlAs<QSlider>(kOnWidth)->value(), frequency));
    platform::qt::setWindowText(*control(kOffWidthText),
                                pulseWidthText(controlAs<QSlider>(kOffWidth)->value(), frequency));
}

} // namespace ormid::vexa
