#pragma once

// The battery-chemistry chooser the KORRIN page asks when a transmitter does not tell its
// chemistry: Alkaline or Lithium. OK is enabled once one is chosen; the choice ("Unknown" until
// then) is the dialog's answer however it ends. It has no close box. UI thread only.

#include "dongle/VocabularyTables.h"
#include "platform/qt/Dialog.h"

namespace ormid::vexa {

const platform::qt::DialogTemplate& selectBatteryChemistryTemplate();

class SelectBatteryChemistryDlg : public platform::qt::Dialog {
    Q_OBJECT
public:
    static constexpr int kAlkaline = 3001;
    static constexpr int kLithium = 3002;

    explicit SelectBatteryChemistryDlg(QWidget* parent = nullptr);

    // The chosen entry; "Unknown" while none is chosen.
    BatteryChemistry chemistry() const { return _chemistry; }

protected:
    bool OnInitDialog() override;

private:
    void onChoice();

    BatteryChemistry _chemistry;
};

} // namespace ormid::vexa
