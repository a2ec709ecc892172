/*
 * Shows how many attached dongles are available and how many are in bootload mode, keeping the
 * counts current while the dialog is open. OnInitDialog subscribes to the link's device changes
 * and counts once. Each change recounts the link's device list and loads both numbers into their
 * static controls through DoDataExchange.
 */
#include "vexa/dialogs/USBDeviceAvailabilityDlg.h"

#include "vexa/logic/DongleRules.h"

#include "platform/qt/ResourceImages.h"

namespace ormid::vexa {

using platform::qt::ControlClass;
using platform::qt::kStaticId;

const platform::qt::DialogTemplate& usbDeviceAvailabilityTemplate()
{
    static const platform::qt::DialogTemplate kTable{
        L"144",
        L"Device Availability",
        {170, 56},
        L"MS Shell Dlg",
        8,
        platform::qt::DialogStyle::ModalFrame | platform::qt::DialogStyle::Caption |
            platform::qt::DialogStyle::SystemMenu,
        {{kStaticId, ControlClass::Static, L"Number of Available Devices:", {7, 9, 126, 8}},
         {USBDeviceAvailabilityDlg::kAvailable, ControlClass::Static, L"0", {136, 9, 27, 8}},
         {kStaticId, ControlClass::Static, L"Number of Devices in Bootload Mode:", {7, 21, 126, 8}},
         {USBDeviceAvailabilityDlg::kBootload, ControlClass::Static, L"0", {136, 21, 27, 8}},
         {platform::qt::IDOK,
          ControlClass::Button,
          L"OK",
          {113, 36, 50, 14},
          platform::qt::ControlStyle::DefaultButton}}};
    return kTable;
}

USBDeviceAvailabilityDlg::USBDeviceAvailabilityDlg(::ormid::vexa::VexaInterface& link, QWidget* parent)
    : Dialog(usbDeviceAvailabilityTemplate(), parent), _link(link)
{}

USBDeviceAvailabilityDlg::~USBDeviceAvailabilityDlg() { _deviceConnection.disconnect(); }

bool USBDeviceAvailabilityDlg::OnInitDialog()
{
    setWindowIcon(platform::qt::loadIconResource(kIcon));
    // Subscribing before the first count means no change is missed between counting and
    // subscribing.
    _deviceConnection = _link.subscribeDeviceChange([this](const usbx::USBXNotification*, char*) { count(); });
    count();
    return true;
}

void USBDeviceAvailabilityDlg::count()
{
    // Both counts restart at zero, so each pass reflects only the current list and does not add to
    // the last one.
    _available = 0;
    _bootloading = 0;
    // A device whose serial ends with a tilde counts as bootloading; any other counts as
    // available. For serials "A1", "B2~" and "C3" this gives 2 available and 1 bootloading.
    for (const usbx::USBXDeviceInfo& device : _link.getDeviceList())
        ++(endsWithTilde(usbx::toText(device.serialNumber)) ? _bootloading : _available);
    (void)UpdateData(false); // loading the controls cannot fail
}

void USBDeviceAvailabilityDlg::DoDataExchange(platform::qt::DataExchange& dx)
{
    platform::qt::DDX_Text(dx, kAvailable, _available);
    platform::qt::DDX_Text(dx, kBootload, _bootloading);
}

// Dropping the connection here stops device changes from calling count after the window goes.
void USBDeviceAvailabilityDlg::DestroyWindow() { _deviceConnection.disconnect(); }

} // namespace ormid::vexa
