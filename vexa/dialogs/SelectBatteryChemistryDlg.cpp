/*
 * Builds the chemistry chooser's table and keeps its answer in step with its two radio buttons.
 * The table starts with OK disabled and has no Cancel, so the dialog can only end with whatever
 * choice is current. Each click on either radio runs onChoice, which re-reads both buttons, sets
 * the answer and enables OK once the answer is not Unknown.
 */
#include "vexa/dialogs/SelectBatteryChemistryDlg.h"

#include "platform/qt/Controls.h"

#include <QAbstractButton>

namespace ormid::vexa {

using platform::qt::ControlClass;
using platform::qt::ControlStyle;
using platform::qt::DialogStyle;
using platform::qt::kStaticId;

const platform::qt::DialogTemplate& selectBatteryChemistryTemplate()
{
    // The Group style on Alkaline makes the two radios one exclusive group.
    static const platform::qt::DialogTemplate kTable{
        L"103",
        L"Select Battery Chemistry",
        {200, 94},
        L"MS Shell Dlg",
        8,
        DialogStyle::ModalFrame | DialogStyle::Caption,
        {{kStaticId,
          ControlClass::Static,
          L"Configurator is unable to determine which type of batteries are installed in the transmitter.",
          {7, 7, 186, 24}},
         {kStaticId, ControlClass::Static, L"Select battery type:", {7, 36, 100, 8}},
         {SelectBatteryChemistryDlg::kAlkaline,
          ControlClass::Button,
          L"Alkaline",
          {20, 48, 70, 10},
          ControlStyle::RadioButton | ControlStyle::Group},
         {SelectBatteryChemistryDlg::kLithium,
          ControlClass::Button,
          L"Lithium",
          {20, 60, 70, 10},
          ControlStyle::RadioButton},
         {platform::qt::IDOK,
          ControlClass::Button,
          L"OK",
          {143, 73, 50, 14},
          ControlStyle::DefaultButton | ControlStyle::Disabled}}};
    return kTable;
}

// The answer starts as Unknown, which chemistry() reports if the dialog ends before any choice.
SelectBatteryChemistryDlg::SelectBatteryChemistryDlg(QWidget* parent)
    : Dialog(selectBatteryChemistryTemplate(), parent), _chemistry(BatteryChemistry::Unknown)
{}

bool SelectBatteryChemistryDlg::OnInitDialog()
{
    Dialog::OnInitDialog();
    for (const int id : {kAlkaline, kLithium})
        connect(controlAs<QAbstractButton>(id), &QAbstractButton::clicked, this, [this] { onChoice(); });
    return true;
}

void SelectBatteryChemistryDlg::onChoice()
{
    // Alkaline is tested first; with neither checked the answer falls back to Unknown, which keeps
    // OK disabled.
    if (platform::qt::checkState(*control(kAlkaline)) == 1)
        _chemistry = BatteryChemistry::Alkaline;
    else if (platform::qt::checkState(*control(kLithium)) == 1)
        _chemistry = BatteryChemistry::Lithium;
    else
        _chemistry = BatteryChemistry::Unknown;
    control(platform::qt::IDOK)->setEnabled(_chemistry.id != BatteryChemistry::Unknown.id);
}

} // namespace ormid::vexa
