#pragma once

// The control classes of the Vexa program's dialog tables: "TabCtrlEx", "CGdipButton",
// "KorrinFrequencySelector", "DropDownCombo" (a drop-down list that tells when it opens and closes,
// sorted when the table says so) and the shared ones (controls/CustomControls.h), whose
// "msctls_updown32" is the up-down control of Vexa's tables too. The program registers them once at
// start-up, before building a dialog; later calls change nothing.
namespace ormid::vexa {

void registerVexaControls();

} // namespace ormid::vexa
