#pragma once

// The device-availability report of Connect and Reset USB Device: how many attached dongles are
// available and how many are in their bootload mode (serial ending with "~"), followed while the
// dialog is open. UI thread only.

#include "dongle/link/VexaInterface.h"
#include "platform/qt/Dialog.h"

#include <boost/signals2.hpp>

namespace ormid::vexa {

const platform::qt::DialogTemplate& usbDeviceAvailabilityTemplate();

class USBDeviceAvailabilityDlg : public platform::qt::Dialog {
    Q_OBJECT
public:
    static constexpr int kAvailable = 3008;
    static constexpr int kBootload = 3009;
    static constexpr int kIcon = 100;

    explicit USBDeviceAvailabilityDlg(::ormid::vexa::VexaInterface& link, QWidget* parent = nullptr);
    ~USBDeviceAvailabilityDlg() override;

    int available() const { return _available; }
    int bootloading() const { return _bootloading; }

protected:
    bool OnInitDialog() override;
    void DoDataExchange(platform::qt::DataExchange& dx) override;
    void DestroyWindow() override;

private:
    void count();

    ::ormid::vexa::VexaInterface& _link;
    int _available = 0;
    int _bootloading = 0;
    boost::signals2::scoped_connection _deviceConnection;
};

} // namespace ormid::vexa
