#pragma once

// The administrator's transmitter configuration: the one transmitter the dongle hears gets a serial
// number, a series and a count of one to five cells on the Korrin radio. The dialog polls once when
// it opens (its own wait cursor while the poll runs) and fills itself from the single transmitter
// found; a count of transmitters other than one is shown and cancels it. A count of cells the dialog
// does not offer shows no choice, and OK stays disabled until one is made. OK sends the save and
// waits for its report: written ends the dialog with OK; refused or failed is shown and ends it with
// Cancel. UI thread only.

#include "dongle/KorrinConfig.h"
#include "dongle/link/VexaInterface.h"
#include "platform/qt/Dialog.h"

#include <boost/signals2.hpp>

#include <cstdint>

namespace ormid::vexa {

const platform::qt::DialogTemplate& transmitterConfigTemplate();

class TransmitterConfigDlg : public platform::qt::Dialog {
    Q_OBJECT
public:
    static constexpr int kSerialNumber = 1500;
    static constexpr int kSeries = 1501;
    static constexpr int kFirstCount = 1502; // "One" .. 1506 "Five"
    static constexpr int kIcon = 143;

    explicit TransmitterConfigDlg(::ormid::vexa::VexaInterface& link, QWidget* parent = nullptr);
    ~TransmitterConfigDlg() override;

    unsigned serialNumber() const { return _serialNumber; }
    // The radio index of the cell count (0 "One" .. 4 "Five"); -1 when none is chosen.
    int countIndex() const { return _countIndex; }
    bool isSaving() const { return _saving; }
    // OK is enabled: no save waits and a cell count is chosen.
    void updateControls();

protected:
    bool OnInitDialog() override;
    void OnOK() override;
    void DoDataExchange(platform::qt::DataExchange& dx) override;
    void DestroyWindow() override;

private:
    void onVexaNotification(const tagVEXANMHDR* header);
    void onPollEnd();
    void onSaved(int result);
    // The single transmitter of the link's map; false (the user told, the dialog cancelled) for
    // any other count.
    [[nodiscard]] bool singleTransmitter(std::uint16_t& serial, KorrinConfig& record);
    void exchangeSeries(platform::qt::DataExchange& dx);
    void wait(bool on);

    ::ormid::vexa::VexaInterface& _link;
    unsigned _serialNumber = 0;
    int _countIndex = 2;
    std::uint16_t _family = 0;
    bool _saving = false;
    boost::signals2::scoped_connection _notificationConnection;
};

} // namespace ormid::vexa
