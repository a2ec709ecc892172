#pragma once

// The radio chooser of Connect and Reset USB Device: the offered dongles as "description (SN:
// serial)" in a sorted list; OK (enabled while one is selected) answers the chosen dongle's position
// in the offered list. UI thread only.

#include "dongle/usbx/USBXDeviceInfo.h"
#include "platform/qt/Dialog.h"

#include <vector>

namespace ormid::vexa {

const platform::qt::DialogTemplate& selectRadioTemplate();

// An item of the chooser.
QString radioItemText(const usbx::USBXDeviceInfo& device);

class SelectRadioDlg : public platform::qt::Dialog {
    Q_OBJECT
public:
    static constexpr int kRadioList = 1200;

    explicit SelectRadioDlg(QWidget* parent = nullptr);

    // The dongles offered; set before the dialog runs.
    void setDevices(const std::vector<usbx::USBXDeviceInfo>* devices) { _devices = devices; }
    // The chosen dongle's position in the offered list; -1 until OK.
    int answer() const { return _answer; }

protected:
    bool OnInitDialog() override;
    void OnOK() override;

private:
    void updateControls();

    const std::vector<usbx::USBXDeviceInfo>* _devices = nullptr;
    int _answer = -1;
};

} // namespace ormid::vexa
