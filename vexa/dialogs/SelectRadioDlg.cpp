/*
 * Builds the radio chooser. Its table lists the offered dongles and keeps OK enabled only while
 * one is selected, and OK records the chosen dongle's index in the offered vector. Because the
 * combo sorts its items, each item stores its position in the vector as item data. OnOK reads that
 * data back, not the list position.
 */
#include "vexa/dialogs/SelectRadioDlg.h"

#include "platform/qt/Controls.h"
#include "platform/text/CodePage.h"

#include <QComboBox>

namespace ormid::vexa {

using platform::qt::ControlClass;
using platform::qt::ControlStyle;
using platform::qt::kStaticId;

const platform::qt::DialogTemplate& selectRadioTemplate()
{
    static const platform::qt::DialogTemplate kTable{
        L"120",
        L"Select Radio",
        {220, 74},
        L"MS Shell Dlg",
        8,
        platform::qt::DialogStyle::ModalFrame | platform::qt::DialogStyle::Caption |
            platform::qt::DialogStyle::SystemMenu,
        {{kStaticId,
          ControlClass::Static,
          L"Multiple USB radios detected on the system.  Please select which radio to use:",
          {7, 7, 206, 18}},
         {SelectRadioDlg::kRadioList,
          ControlClass::ComboBox,
          L"",
          {7, 30, 206, 100},
          ControlStyle::DropDownList | ControlStyle::Sort | ControlStyle::VScroll},
         {platform::qt::IDOK, ControlClass::Button, L"OK", {107, 53, 50, 14}, ControlStyle::DefaultButton},
         {platform::qt::IDCANCEL, ControlClass::Button, L"Cancel", {163, 53, 50, 14}}}};
    return kTable;
}

QString radioItemText(const usbx::USBXDeviceInfo& device)
{
    // Description and serial are converted from ANSI to wide text: a description "Radio" with
    // serial "42" gives "Radio (SN: 42)".
    const std::wstring text = platform::text::ansiToWide(std::string(usbx::toText(device.description))) + L" (SN: " +
                              platform::text::ansiToWide(std::string(usbx::toText(device.serialNumber))) + L")";
    return QString::fromStdWString(text);
}

SelectRadioDlg::SelectRadioDlg(QWidget* parent) : Dialog(selectRadioTemplate(), parent) {}

bool SelectRadioDlg::OnInitDialog()
{
    Dialog::OnInitDialog();
    QWidget& list = *control(kRadioList);
    // With no devices set, the list stays empty and OK never enables.
    if (_devices)
        for (std::size_t i = 0; i < _devices->size(); ++i) {
            const int index = platform::qt::addString(list, radioItemText((*_devices)[i]).toStdWString());
            platform::qt::setItemData(list, index, static_cast<int>(i));
        }
    // The selection is cleared so that the user must pick a radio before OK enables.
    platform::qt::setCurrentSelection(list, -1);
    connect(controlAs<QComboBox>(kRadioList), &QComboBox::currentIndexChanged, this, [this] { updateControls(); });
    updateControls();
    return true;
}

void SelectRadioDlg::updateControls()
{
    // Runs on each selection change and once at start.
    control(platform::qt::IDOK)->setEnabled(platform::qt::currentSelection(*control(kRadioList)) >= 0);
}

void SelectRadioDlg::OnOK()
{
    const int selected = platform::qt::currentSelection(*control(kRadioList));
    // With nothing selected the dialog stays open and answer() stays -1.
    if (selected < 0)
        return;
    _answer = platform::qt::itemData(*control(kRadioList), selected).toInt();
    EndDialog(platform::qt::IDOK);
}

} // namespace ormid::vexa
