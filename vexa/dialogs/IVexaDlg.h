#pragma once

// What the main dialog asks of the page of the selected tab (the KORRIN page, the Mervale
// placeholder): to follow the radio link or not, and the selected transmitter's battery and firmware
// facts for the labels. UI thread only.

#include "vexa/logic/KorrinRules.h"

#include "dongle/VocabularyTables.h"

namespace ormid::vexa {

class IVexaDlg {
public:
    virtual ~IVexaDlg() = default;

    // Connects the page to the link's signals.
    virtual void activate() = 0;
    // Disconnects it and empties it.
    virtual void deactivate() = 0;
    // The selected transmitter's firmware revision; 0 when none is selected.
    virtual float getFirmwareRevision() = 0;
    // Non-zero when the page knows at least one transmitter.
    virtual int hasTransmitter() = 0;
    virtual BatteryChemistry getBatteryChemistry() = 0;
    // The cell count and the cells' size.
    virtual BatteryConfig getBatteryConfig() = 0;
    // Volts.
    virtual float getBatteryVoltage() = 0;
    virtual int getPowerEstimate() = 0;
};

} // namespace ormid::vexa
