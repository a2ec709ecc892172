#pragma once

// The Mervale page: a placeholder of the main dialog's tabs whose tab stays disabled. It answers the
// page interface with fixed values and follows nothing. UI thread only.

#include "vexa/dialogs/IVexaDlg.h"

#include "platform/qt/Dialog.h"

namespace ormid::vexa {

// The page's table (140): an empty child dialog.
const platform::qt::DialogTemplate& mervalePageTemplate();

class MervaleDlg : public platform::qt::Dialog, public IVexaDlg {
    Q_OBJECT
public:
    explicit MervaleDlg(QWidget* parent = nullptr);

    void activate() override {}
    void deactivate() override {}
    float getFirmwareRevision() override { return 0.0f; }
    int hasTransmitter() override { return 0; }
    BatteryChemistry getBatteryChemistry() override;
    BatteryConfig getBatteryConfig() override;
    float getBatteryVoltage() override { return 2.0f; }
    int getPowerEstimate() override { return 0; }
};

} // namespace ormid::vexa
