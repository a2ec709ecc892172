/*
 * Edits a copy of a TransmitterConfig through three combo boxes that _exchange ties to the config:
 * the series through familyCode and setFamily, the cell count as text, and the chemistry through
 * DDX_ChemistryCombo. OnInitDialog fills the series list, loads the copy and derives the chemistry
 * and cell lists from the selected series. Each user choice then refills the lists below it and
 * re-checks OK. updateOkState and OnOK both run a save exchange into a throwaway copy, and only
 * OnOK's success replaces _config.
 */
#include "configurator/zq/ZQVirtualConfigDlg.h"

#include "configurator/zq/ZQExchange.h"
#include "configurator/zq/ZQVirtualConfigLogic.h"
#include "controls/CustomControls.h"
#include "foundation/system/FormatString.h"
#include "foundation/ui/CenterOverWindow.h"
#include "foundation/ui/UiHelpers.h"
#include "platform/qt/Controls.h"

#include <QComboBox>
#include <QPushButton>

namespace platform = ormid::platform;

using platform::qt::ControlClass;
using platform::qt::ControlStyle;
using platform::qt::DataExchange;
using platform::qt::DialogStyle;
using platform::qt::kStaticId;

namespace {

namespace ddx = kem::windows::ui::ddx;

using Code = std::uint16_t;
using Field = ddx::Attribute<TransmitterConfig, TransmitterConfig, Code>;
using FamilyField = ddx::Attribute<TransmitterConfig, TransmitterConfig, Code, Code (*)(const TransmitterConfig&),
                                   void (TransmitterConfig::*)(const Code&)>;
using Routine = ddx::ExchangeFunctor<Code>;

constexpr std::uint32_t kSeriesPrefixBit = 1u << 0;

Code familyCode(const TransmitterConfig& config) { return config.family; }

void cellsRoutine(DataExchange& dx, int id, Code& value) { kem::windows::ui::DDX_TextFormat(dx, id, value); }

// The table names the custom separator class, so the custom controls are registered before the
// Dialog base builds its controls from the table.
const platform::qt::DialogTemplate& registeredTemplate()
{
    registerCustomControls();
    return zqVirtualConfigTemplate();
}

} // namespace

const platform::qt::DialogTemplate& zqVirtualConfigTemplate()
{
    using Dlg = ZQVirtualConfigDlg;
    // A function-local static, built once on first use and shared by every dialog.
    static const platform::qt::DialogTemplate kTable{
        L"107",
        L"Simulated Configuration",
        {138, 90},
        L"MS Shell Dlg",
        8,
        DialogStyle::ModalFrame | DialogStyle::Caption | DialogStyle::SystemMenu,
        {{kStaticId, ControlClass::Static, L"Series:", {7, 9, 40, 8}},
         {Dlg::kSeriesId,
          ControlClass::ComboBox,
          L"",
          {50, 7, 81, 60},
          ControlStyle::DropDownList | ControlStyle::Sort},
         {Dlg::kSeparatorId,
          ControlClass::Custom,
          L"Battery Info",
          {7, 25, 124, 8},
          ControlStyle::None,
          L"COXSeparator"},
         {kStaticId, ControlClass::Static, L"Cell Count :", {7, 40, 42, 8}},
         {Dlg::kCellsId,
          ControlClass::ComboBox,
          L"",
          {50, 38, 81, 60},
          ControlStyle::DropDownList | ControlStyle::Sort},
         {kStaticId, ControlClass::Static, L"Chemistry :", {7, 56, 42, 8}},
         {Dlg::kChemistryId,
          ControlClass::ComboBox,
          L"",
          {50, 54, 81, 60},
          ControlStyle::DropDownList | ControlStyle::Sort},
         {platform::qt::IDOK, ControlClass::Button, L"OK", {27, 71, 50, 14}, ControlStyle::DefaultButton},
         {platform::qt::IDCANCEL, ControlClass::Button, L"Cancel", {81, 71, 50, 14}}}};
    return kTable;
}

// _table is held by reference, so the table must outlive the dialog.
ZQVirtualConfigDlg::ZQVirtualConfigDlg(const TransmitterConfig& config, QWidget* owner, const ZQHWConfig::Table& table)
    : Dialog(registeredTemplate(), owner), _config(config), _table(table), _owner(owner)
{
    buildTable();
}

int ZQVirtualConfigDlg::runVirtualConfig(QWidget* owner, TransmitterConfig& config)
{
    ZQVirtualConfigDlg dialog(config, owner);
    const int result = dialog.DoModal();
    // On any other result the caller's configuration is left as it was.
    if (result == platform::qt::IDOK)
        config = dialog.getConfig();
    return result;
}

void ZQVirtualConfigDlg::buildTable()
{
    // The series attribute reads through a free function rather than a member getter, hence the
    // separate FamilyField type.
    _exchange.addHandler(ddx::ExchangeHandler<FamilyField, Routine>(
        kSeriesId, FamilyField{familyCode, &TransmitterConfig::setFamily}, Routine(ormid::zq::view::DDX_ModelCombo)));
    _exchange.addHandler(ddx::ExchangeHandler<Field, Routine>(
        kCellsId, Field{&TransmitterConfig::getBatteryCount, &TransmitterConfig::setBatteryCount},
        Routine(cellsRoutine)));
    _exchange.addHandler(ddx::ExchangeHandler<Field, Routine>(
        kChemistryId, Field{&TransmitterConfig::getBatteryChemistryId, &TransmitterConfig::setBatteryChemistry},
        Routine(ormid::zq::view::DDX_ChemistryCombo)));
}

bool ZQVirtualConfigDlg::OnInitDialog()
{
    Dialog::OnInitDialog();
    kem::windows::ui::centerOverWindow(*this, _owner);
    _series = controlAs<QComboBox>(kSeriesId);
    _cells = controlAs<QComboBox>(kCellsId);
    _chemistry = controlAs<QComboBox>(kChemistryId);
    _ok = controlAs<QPushButton>(platform::qt::IDOK);
    // The series list is filled before the load exchange, so the loaded family can select its
    // item.
    fillSeries();

    // The load works on a copy. The chemistry and cell lists are still empty at this point and are
    // rebuilt from the selected series right after.
    TransmitterConfig shown = _config;
    DataExchange dx(*this, DataExchange::Direction::Load);
    _exchange.exchange(shown, dx);
    if (const std::optional<Code> series = chosenSeries())
        fillDependents(*series);
    updateOkState();

    // activated fires only on a user's choice, not on the setCurrentIndex calls in the fill
    // functions, so refilling cannot re-enter these handlers.
    connect(_series, &QComboBox::activated, this, [this] {
        if (const std::optional<Code> series = chosenSeries())
            fillDependents(*series);
        updateOkState();
    });
    // A new chemistry changes only the offered cell counts. The chemistry list itself is kept.
    connect(_chemistry, &QComboBox::activated, this, [this] {
        if (const std::optional<Code> series = chosenSeries())
            fillCells(*series);
        updateOkState();
    });
    connect(_cells, &QComboBox::activated, this, [this] { updateOkState(); });
    return true;
}

void ZQVirtualConfigDlg::fillSeries()
{
    // With the Sort style an item's index is not its place in the table. Each item therefore
    // carries its model code as item data, which chosenSeries reads back.
    for (const TransmitterModel* model : TransmitterModel::table()) {
        const int index = platform::qt::addString(*_series, ormid::zq::view::seriesText(*model));
        platform::qt::setItemData(*_series, index, static_cast<int>(model->code));
    }
}

std::optional<Code> ZQVirtualConfigDlg::chosenSeries() const
{
    const int index = _series->currentIndex();
    if (index < 0)
        return std::nullopt;
    return static_cast<Code>(_series->itemData(index).toInt());
}

void ZQVirtualConfigDlg::fillDependents(Code series)
{
    std::optional<int> chemistry;
    // Keeps the user's chemistry across a series change. Before any choice, or when the selected
    // item has no data, the record's chemistry is used.
    if (_chemistry->currentIndex() >= 0 && _chemistry->currentData().isValid())
        chemistry = _chemistry->currentData().toInt();
    else
        chemistry = _config.getBatteryChemistryId();

    const ormid::zq::view::SeriesChoices choices =
        ormid::zq::view::seriesChoices(_table, series, chemistry, std::nullopt);
    platform::qt::resetContent(*_chemistry);
    for (const BatteryChemistry& offered : choices.chemistries) {
        const int index = platform::qt::addString(*_chemistry, offered.name);
        // A chemistry unknown to BatteryChemistry::find gets no item data. Selecting it leaves
        // currentData invalid, so fillCells offers no counts and OK stays disabled.
        if (BatteryChemistry::find(offered.id))
            platform::qt::setItemData(*_chemistry, index, offered.id);
    }
    // When the new series lacks the kept chemistry, the first in text order is selected; with no
    // chemistries the list is left without a selection.
    _chemistry->setCurrentIndex(choices.chemistry ? ormid::zq::view::findItemData(*_chemistry, choices.chemistry->id)
                                                  : -1);
    fillCells(series);
}

void ZQVirtualConfigDlg::fillCells(Code series)
{
    int remembered = _config.getBatteryCount();
    if (_cells->currentIndex() >= 0)
        (void)platform::qt::parseInt(_cells->currentText().toStdWString(), remembered); // or the record's count

    std::vector<int> offered;
    // Without a valid chemistry the cell list stays empty.
    if (_chemistry->currentIndex() >= 0 && _chemistry->currentData().isValid())
        offered = ormid::zq::view::cellsFor(_table, series, _chemistry->currentData().toInt());
    platform::qt::resetContent(*_cells);
    for (const int count : offered)
        platform::qt::addString(*_cells, kem::windows::system::formatString(L"%d", count));
    // Example: with 2, 4 and 6 offered, a remembered 8 selects 6, a remembered 3 selects 2, and a
    // remembered 4 stays 4.
    const std::optional<int> kept = ormid::zq::view::keptCellCount(offered, remembered);
    _cells->setCurrentIndex(kept ? _cells->findText(QString::number(*kept)) : -1);
}

bool ZQVirtualConfigDlg::readControls(TransmitterConfig& config)
{
    DataExchange dx(*this, DataExchange::Direction::Save, true);
    // A failing exchange throws DataExchangeFailure, which becomes false here so the caller keeps
    // its configuration.
    try {
        _exchange.exchange(config, dx);
    } catch (const platform::qt::DataExchangeFailure&) {
        return false;
    }
    return true;
}

void ZQVirtualConfigDlg::updateOkState()
{
    // Works on a copy, so checking the controls never changes _config.
    TransmitterConfig copy = _config;
    _ok->setEnabled(readControls(copy));
}

void ZQVirtualConfigDlg::OnOK()
{
    TransmitterConfig edited = _config;
    // When the exchange fails, the dialog stays open.
    if (!readControls(edited))
        return;
    // Bit 0 is set on every accepted edit, whatever the bits held before.
    edited.configBits |= kSeriesPrefixBit;
    _config = edited;
    EndDialog(platform::qt::IDOK);
}
