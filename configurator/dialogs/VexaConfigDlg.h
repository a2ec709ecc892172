#pragma once

// The administrator's "Vexa Configuration" dialog: the serial number of the connected dongle. It
// opens with the serial number of the link's last dongle query. OK accepts a serial number of 1 to
// 65535 only, logs it and saves it through the radio link; a save the link refuses at once is
// reported and the dialog stays open. While the save is under way OK and the edit are disabled
// (Cancel stays available). The link's notice of the save ends the dialog: success disconnects
// the dongle (it comes back under its new serial number) and ends with IDOK; a failure is reported
// and ends with IDCANCEL.
//
// The dialog listens to the link only while open and only after its own save request. UI thread
// only.

#include "dongle/link/VexaInterface.h"
#include "platform/qt/Dialog.h"

#include <boost/signals2.hpp>

#include <string>

namespace ormid::configurator_dialogs {

// The dialog's table, resource 104.
const platform::qt::DialogTemplate& vexaConfigTemplate();

class VexaConfigDlg : public platform::qt::Dialog {
    Q_OBJECT
public:
    static constexpr int kSerialNumberId = 1401;

    explicit VexaConfigDlg(VexaInterface& link, QWidget* parent = nullptr);
    ~VexaConfigDlg() override;

    const std::wstring& serialText() const { return _serialText; }
    bool waitingForSave() const { return _waiting; }

protected:
    bool OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    void DoDataExchange(platform::qt::DataExchange& dx) override;
    void DestroyWindow() override;

private:
    void onHubNotification(const tagVEXANMHDR* header);
    void setWaiting(bool waiting);

    VexaInterface& _link;
    boost::signals2::scoped_connection _connection;
    std::wstring _serialText;
    bool _waiting = false;
};

} // namespace ormid::configurator_dialogs
