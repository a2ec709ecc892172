/*
 * Implements the device configuration dialog. OnInitDialog subscribes to the link's notices, fills
 * the series combo with every model and loads the record into the controls. Every edit, check or
 * combo change reruns updateControls, which enables OK through deviceConfigOkEnabled and enables
 * the series combo only while KORRIN is checked. OnOK reads the controls, builds and logs the
 * record, and sendSave sends it. _pendingSave holds the serial number until onVexaNotification
 * sees the matching save notice, or until an immediate refusal or Cancel clears it. The wait
 * cursor is shown only when the dialog's dynamic type implements IWaitCursor.
 */
#include "configurator/dialogs/CommonConfigDlg.h"

#include "controls/CustomControls.h"
#include "controls/SerialNumberEdit.h"
#include "foundation/logging/Log.h"
#include "foundation/system/ErrorReport.h"
#include "foundation/ui/CenterOverWindow.h"
#include "foundation/ui/Ddx.h"
#include "foundation/ui/WaitCursor.h"
#include "platform/kernel/Errors.h"
#include "platform/qt/Controls.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>

namespace ormid::configurator_dialogs {
namespace {

using namespace platform::qt;
using kem::windows::logging::logMessage;
using kem::windows::logging::LogVerbosity;
namespace ddx = kem::windows::ui::ddx;

using SeriesAttribute =
    ddx::Attribute<TransmitterConfig, TransmitterConfig, std::uint16_t, std::uint16_t (*)(const TransmitterConfig&),
                   void (BasicTransmitterConfig<ConfiguratorLink>::*)(const std::uint16_t&)>;

// A free function, because the attribute's getter must be a plain function pointer and family is a
// field.
std::uint16_t familyOf(const TransmitterConfig& config) { return config.family; }

// The one-row exchange table of the series combo box.
ddx::ExchangeInterface<TransmitterConfig>& seriesExchange(ddx::ExchangeInterface<TransmitterConfig>& exchange)
{
    // A single handler binds the series combo to the record's family through familyOf and
    // setFamily, converted by DDX_SeriesCombo; the exchange is returned so callers can chain
    // exchange().
    exchange.addHandler(ddx::ExchangeHandler<SeriesAttribute, ddx::ExchangeFunctor<std::uint16_t>>(
        CommonConfigDlg::kSeriesId, SeriesAttribute{&familyOf, &TransmitterConfig::setFamily},
        ddx::ExchangeFunctor<std::uint16_t>(DDX_SeriesCombo)));
    return exchange;
}

} // namespace

const DialogTemplate& deviceConfigTemplate()
{
    // The custom controls are registered on every call, before the table that names the
    // COXSeparator class can be used to build a dialog.
    registerCustomControls();
    static const DialogTemplate kTable{
        L"105",
        L"Device Configuration",
        {200, 128},
        L"MS Shell Dlg",
        8,
        DialogStyle::ModalFrame | DialogStyle::Caption | DialogStyle::SystemMenu,
        {{kStaticId, ControlClass::Static, L"Serial Number:", {7, 9, 64, 8}},
         {CommonConfigDlg::kSerialNumberId, ControlClass::Edit, L"", {76, 7, 60, 14}, ControlStyle::Number},
         {CommonConfigDlg::kBatteryInfoId,
          ControlClass::Custom,
          L"Battery Info",
          {7, 28, 186, 8},
          ControlStyle::None,
          L"COXSeparator"},
         {kStaticId, ControlClass::Static, L"Battery Count :", {14, 43, 58, 8}},
         {CommonConfigDlg::kBatteryCountId, ControlClass::Edit, L"", {76, 41, 30, 14}, ControlStyle::Number},
         {CommonConfigDlg::kOptionsId,
          ControlClass::Custom,
          L"Options",
          {7, 62, 186, 8},
          ControlStyle::None,
          L"COXSeparator"},
         {CommonConfigDlg::kKorrinId, ControlClass::Button, L"KORRIN", {14, 77, 56, 10}, ControlStyle::CheckBox},
         {CommonConfigDlg::kSeriesId, ControlClass::ComboBox, L"", {76, 75, 70, 60}, ControlStyle::DropDownList},
         {CommonConfigDlg::kMervaleId, ControlClass::Button, L"Mervale", {14, 92, 56, 10}, ControlStyle::CheckBox},
         {IDOK, ControlClass::Button, L"OK", {89, 107, 50, 14}, ControlStyle::DefaultButton},
         {IDCANCEL, ControlClass::Button, L"Cancel", {143, 107, 50, 14}}}};
    return kTable;
}

void DDX_SeriesCombo(DataExchange& dx, int id, std::uint16_t& code)
{
    QWidget& combo = dx.prepareControl(id);
    if (dx.saving()) {
        // A negative index means nothing is chosen; otherwise the item data is the model code
        // OnInitDialog stored with the item.
        const int selected = currentSelection(combo);
        const QVariant data = selected < 0 ? QVariant() : itemData(combo, selected);
        if (!data.isValid())
            dx.fail();
        code = static_cast<std::uint16_t>(data.toUInt());
        return;
    }
    // When loading, an unknown code leaves the combo as it is.
    const TransmitterModel* model = findModelBySeries(code);
    if (!model)
        return;
    // An exact name match selects that item; without one, the name is written as the combo's text.
    const int found = findStringExact(combo, model->name);
    if (found >= 0)
        setCurrentSelection(combo, found);
    else
        setWindowText(combo, model->name);
}

CommonConfigDlg::CommonConfigDlg(VexaInterface& link, const TransmitterConfig& config, const ZQHWConfig::Table& table,
                                 QWidget* parent)
    : Dialog(deviceConfigTemplate(), parent), _link(link), _config(config), _table(table), _working(config)
{
    // The controls already exist here because the base constructor built them from the template.
    wireControls();
}

CommonConfigDlg::~CommonConfigDlg() = default;

void CommonConfigDlg::wireControls()
{
    // Every change reruns updateControls, so OK and the series combo always follow the current
    // texts and checks.
    const auto update = [this] { updateControls(); };
    for (const int id : {kSerialNumberId, kBatteryCountId})
        connect(controlAs<QLineEdit>(id), &QLineEdit::textChanged, this, update);
    for (const int id : {kKorrinId, kMervaleId})
        connect(controlAs<QCheckBox>(id), &QCheckBox::clicked, this, update);
    // This also fires on the selection changes OnInitDialog makes.
    connect(controlAs<QComboBox>(kSeriesId), &QComboBox::currentIndexChanged, this, update);
}

void CommonConfigDlg::DoDataExchange(DataExchange& dx)
{
    // The series is not exchanged here; it goes through seriesExchange, only when KORRIN is set.
    DDX_Text(dx, kSerialNumberId, _serialNumber);
    DDX_Text(dx, kBatteryCountId, _batteryCount);
    DDX_Check(dx, kKorrinId, _korrin);
    DDX_Check(dx, kMervaleId, _mervale);
}

bool CommonConfigDlg::OnInitDialog()
{
    // Centres over the owner's top-level window, or with no window when there is no parent.
    kem::windows::ui::centerOverWindow(*this, parentWidget() ? parentWidget()->window() : nullptr);
    // Subscribing before any save means the save notice can always be heard; the scoped connection
    // also disconnects when the dialog is destroyed.
    _connection = _link.subscribe([this](const tagVEXANMHDR* header) { onVexaNotification(header); });

    QWidget& series = *control(kSeriesId);
    for (const TransmitterModel* model : TransmitterModel::table()) {
        const int index = addString(series, model->name);
        // The model code is stored as item data, so reading the combo yields the code rather than
        // the name.
        setItemData(series, index, QVariant::fromValue<uint>(model->code));
    }
    // Nothing is chosen until the record or the user chooses.
    setCurrentSelection(series, -1);

    // For an invalid record, the first series is selected and the text fields stay as the template
    // left them.
    if (!_config.isValid()) {
        // Nothing of the record is shown: the template's empty fields and the first series.
        setCurrentSelection(series, 0);
        updateControls();
        return true;
    }
    _serialNumber = _config.serialNumber;
    _batteryCount = _config.getBatteryCount();
    // Each radio bit becomes 0 or 1 for DDX_Check.
    _korrin = (_config.configBits & config_bits::kKorrinRadio) != 0 ? 1 : 0;
    _mervale = (_config.configBits & config_bits::kMervaleRadio) != 0 ? 1 : 0;
    (void)UpdateData(false); // loading the controls cannot fail
    // The series is loaded only with KORRIN; otherwise the combo stays unselected and disabled.
    // The copy exists because the exchange takes a modifiable record and _config is const.
    if (_korrin == 1) {
        ddx::ExchangeInterface<TransmitterConfig> exchange;
        DataExchange dx(*this, DataExchange::Direction::Load);
        TransmitterConfig shown = _config;
        seriesExchange(exchange).exchange(shown, dx);
    }
    updateControls();
    return true;
}

void CommonConfigDlg::updateControls()
{
    const bool korrin = checkState(*control(kKorrinId)) == 1;
    const DeviceConfigControls controls{windowText(*control(kSerialNumberId)), windowText(*control(kBatteryCountId)),
                                        korrin, currentSelection(*control(kSeriesId)) >= 0};
    // The same rule object decides OK, so the dialog and the rules cannot disagree.
    control(IDOK)->setEnabled(deviceConfigOkEnabled(controls));
    control(kSeriesId)->setEnabled(korrin);
}

std::optional<std::uint16_t> CommonConfigDlg::selectedSeries()
{
    // A separate exchange over a default record reads only the series; updateData returns false
    // when DDX_SeriesCombo fails, for example when nothing is selected.
    ddx::ExchangeInterface<TransmitterConfig> exchange;
    TransmitterConfig chosen;
    const bool read = updateData(*this, DataExchange::Direction::Save,
                                 [&](DataExchange& dx) { seriesExchange(exchange).exchange(chosen, dx); });
    return read ? std::optional<std::uint16_t>(chosen.family) : std::nullopt;
}

void CommonConfigDlg::OnOK()
{
    // A second OK while a save is pending, or Enter while OK is disabled, does nothing.
    if (_pendingSave || !control(IDOK)->isEnabled())
        return;
    // The serial number is checked first, then the fields are read; either failure leaves the
    // dialog open.
    if (!takeSerialNumber(*this, kSerialNumberId) || !UpdateData(true))
        return;
    // The series defaults to the caller's family and is replaced only when KORRIN is checked.
    DeviceConfigChoice choice{_batteryCount, _korrin == 1, _mervale == 1, _config.family};
    if (choice.korrin) {
        const std::optional<std::uint16_t> series = selectedSeries();
        if (!series)
            return;
        choice.series = *series;
    }
    // The built record replaces _working before it is sent; its hardware key is dropped.
    _working = buildDeviceRecord(_config, choice, _table).record;
    for (const std::wstring& line : deviceConfigLogLines(static_cast<unsigned>(_serialNumber), _working))
        logMessage("CommonConfigDlg::OnOK", LogVerbosity::Debug3, L"%s", line);
    // The notice of this save is later matched against this same 16-bit number.
    sendSave(static_cast<std::uint16_t>(_serialNumber));
}

void CommonConfigDlg::sendSave(std::uint16_t serialNumber)
{
    // Waiting before asking, so that a notice however early finds the dialog waiting for it.
    _pendingSave = serialNumber;
    beginWait();
    // ERROR_SUCCESS means only that the request went out; the outcome arrives later as a notice.
    const std::uint32_t result = _link.saveDTEConfig(serialNumber, _working);
    if (result == platform::ERROR_SUCCESS)
        return;
    // An immediate refusal clears the pending save and the cursor, so OK works again after the
    // message.
    _pendingSave.reset();
    endWait();
    userInteraction().messageBox(this,
                                 {kem::windows::system::errorReportText(L"Unable to save configuration.\n", result),
                                  {},
                                  MessageIcon::Error,
                                  MessageButtons::Ok});
}

void CommonConfigDlg::onVexaNotification(const tagVEXANMHDR* header)
{
    // Every notice is logged, including ones for other saves.
    logMessage("CommonConfigDlg::onVexaNotification", LogVerbosity::Debug4, L"%s", header->code->name);
    // Other notice codes are ignored, and so is any notice when no save is pending.
    if (header->code != &VexaNotification::NotifyDTESave || !_pendingSave)
        return;
    // The downcast rests on the code being NotifyDTESave; a different serial number means another
    // save.
    if (static_cast<const VexaDTESaveRecord*>(header)->serialNumber != *_pendingSave)
        return;
    // Clearing first makes any repeat of the notice fall through at the check above.
    _pendingSave.reset();
    endWait();
    if (header->result == platform::ERROR_SUCCESS) {
        // Listening stops before the dialog ends, so no later notice reaches it.
        _connection.disconnect();
        EndDialog(IDOK);
        return;
    }
    // After a failed save the dialog stays open, and OK is usable again because nothing is
    // pending.
    userInteraction().messageBox(this,
                                 {kem::windows::system::errorReportText(L"Failed to save configuration.\n",
                                                                        static_cast<std::uint32_t>(header->result)),
                                  {},
                                  MessageIcon::Error,
                                  MessageButtons::Ok});
}

void CommonConfigDlg::OnCancel()
{
    // A notice that arrives after Cancel finds no connection and no pending save.
    _connection.disconnect();
    _pendingSave.reset();
    endWait();
    Dialog::OnCancel();
}

// DestroyWindow only stops listening.
void CommonConfigDlg::DestroyWindow() { _connection.disconnect(); }

void CommonConfigDlg::beginWait()
{
    // The cast succeeds only when the dialog runs inside a wrapper such as TWaitCursor; a plain
    // dialog shows no cursor.
    if (auto* wait = dynamic_cast<kem::windows::ui::IWaitCursor*>(this))
        wait->beginWait();
}

void CommonConfigDlg::endWait()
{
    if (auto* wait = dynamic_cast<kem::windows::ui::IWaitCursor*>(this))
        wait->endWait();
}

} // namespace ormid::configurator_dialogs
