#pragma once

// The administrator's USB configuration: a new serial number for the connected dongle. OK refuses,
// with a message and nothing sent, anything but a whole number from 1 to 65535; otherwise it sends
// the save and waits for the link's report of it: a save written ends the dialog with OK (the caller
// then lets the dongle go, and it comes back under its new serial number); a save refused or failed
// is shown and ends it with Cancel. UI thread only.

#include "dongle/link/VexaInterface.h"
#include "platform/qt/Dialog.h"

#include <boost/signals2.hpp>

#include <string>

namespace ormid::vexa {

const platform::qt::DialogTemplate& usbConfigTemplate();

class USBConfigDlg : public platform::qt::Dialog {
    Q_OBJECT
public:
    static constexpr int kSerialNumber = 1400;
    static constexpr int kIcon = 143;

    explicit USBConfigDlg(::ormid::vexa::VexaInterface& link, QWidget* parent = nullptr);
    ~USBConfigDlg() override;

    const std::wstring& serialNumber() const { return _serialNumber; }
    // A save was sent and its report has not come yet.
    bool isSaving() const { return _saving; }

protected:
    bool OnInitDialog() override;
    void OnOK() override;
    void DoDataExchange(platform::qt::DataExchange& dx) override;
    void DestroyWindow() override;

private:
    void onVexaNotification(const tagVEXANMHDR* header);

    ::ormid::vexa::VexaInterface& _link;
    std::wstring _serialNumber;
    bool _saving = false;
    boost::signals2::scoped_connection _notificationConnection;
};

} // namespace ormid::vexa
