/*
 * Shows a modal dialog listing every log verbosity as a check box, ticked where the given mask
 * covers it, and on OK turns the ticked rows back into a mask. The template fixes the controls;
 * DoDataExchange binds them to members, OnInitDialog fills the list and restores the stored
 * placement, and DestroyWindow saves that placement.
 */
#include "foundation/ui/LogFilterOptionsDlg.h"

#include "foundation/logging/LogVerbosity.h"

#include <QListWidget>
#include <QPushButton>

namespace kem::windows::logging {
namespace {

using ormid::platform::qt::ControlClass;
using ormid::platform::qt::ControlStyle;
using ormid::platform::qt::DialogStyle;

// The settings section under which the dialog's placement is loaded and saved.
constexpr wchar_t kPositionSection[] = L"Log Filter Dialog";

} // namespace

const ormid::platform::qt::DialogTemplate& logFilterOptionsTemplate()
{
    // Built on the first call and shared by every dialog afterwards.
    static const ormid::platform::qt::DialogTemplate kTable{
        L"IDD_LOG_FILTER_OPTIONS_DIALOG",
        L"Log Filter Options",
        {151, 126},
        L"MS Shell Dlg",
        8,
        DialogStyle::ModalFrame | DialogStyle::Caption | DialogStyle::SystemMenu,
        {{ormid::platform::qt::kStaticId, ControlClass::Static, L"Log Verbosity:", {7, 7, 68, 8}},
         {LogFilterOptionsDlg::kCheckListId,
          ControlClass::ListBox,
          L"",
          {7, 18, 137, 83},
          ControlStyle::OwnerDraw | ControlStyle::Notify | ControlStyle::VScroll | ControlStyle::Border},
         {LogFilterOptionsDlg::kUpdateVerbosityId,
          ControlClass::Button,
          L"Update Verbosity",
          {7, 105, 137, 14},
          ControlStyle::Hidden},
         {ormid::platform::qt::IDOK, ControlClass::Button, L"OK", {94, 105, 50, 14}, ControlStyle::DefaultButton}}};
    return kTable;
}

LogFilterOptionsDlg::LogFilterOptionsDlg(const std::uint16_t& mask, QWidget* parent)
    : Dialog(logFilterOptionsTemplate(), parent), _mask(mask)
{}

LogFilterOptionsDlg::~LogFilterOptionsDlg() = default;

void LogFilterOptionsDlg::DoDataExchange(ormid::platform::qt::DataExchange& dx)
{
    // qobject_cast yields null for a control of another type, and OnInitDialog and OnOK
    // dereference these pointers without a check.
    _checkList = qobject_cast<QListWidget*>(&dx.prepareControl(kCheckListId));
    _ok = qobject_cast<QPushButton*>(&dx.prepareControl(ormid::platform::qt::IDOK));
    _updateVerbosity = qobject_cast<QPushButton*>(&dx.prepareControl(kUpdateVerbosityId));
}

bool LogFilterOptionsDlg::OnInitDialog()
{
    Dialog::OnInitDialog();
    for (const LogVerbosity* verbosity : verbosityTable()) {
        auto* item = new QListWidgetItem(QString::fromStdWString(verbosity->name), _checkList);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        item->setData(Qt::UserRole, verbosity->value);
        // A row is ticked only when all of its value's bits are in the mask: mask 3 ticks value 2
        // but not value 4.
        const bool passes = (_mask & verbosity->value) == verbosity->value;
        item->setCheckState(passes ? Qt::Checked : Qt::Unchecked);
    }
    _ok->setVisible(true);
    _updateVerbosity->setVisible(false);
    _position = std::make_unique<ui::PersistWindowPos>(this, kPositionSection, false);
    (void)_position->load(); // without a usable stored placement the dialog stays where it opened
    return true;
}

void LogFilterOptionsDlg::OnOK()
{
    std::uint16_t chosen = 0;
    // The new mask is the OR of the ticked rows' values, so unticked bits are cleared: ticking
    // rows of 1 and 4 gives 5.
    for (int row = 0; row < _checkList->count(); ++row) {
        const QListWidgetItem* item = _checkList->item(row);
        if (item->checkState() == Qt::Checked)
            chosen |= static_cast<std::uint16_t>(item->data(Qt::UserRole).toInt());
    }
    _mask = chosen;
    Dialog::OnOK();
}

void LogFilterOptionsDlg::DestroyWindow()
{
    if (_position) {
        _position->save();
        // Resetting after the save makes a second call do nothing.
        _position.reset();
    }
}

} // namespace kem::windows::logging
