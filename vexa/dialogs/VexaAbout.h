#pragma once

// The Vexa program's About box (resource 110): the program's title and version, the version
// resource's legal notice and the maker's web address as a link; no icon and no System Info button.
// The dialog is the shared AboutDlg (controls/AboutDlg.h); this is its description.
// UI thread only.

#include "controls/AboutDlg.h"

namespace ormid::vexa {

// The controls of the box.
struct VexaAbout {
    static constexpr int kVersion = 1100;
    static constexpr int kLegalNotice = 1101;
    static constexpr int kWebLink = 1102;
};

const platform::qt::DialogTemplate& aboutTemplate();

AboutBox vexaAboutBox();

} // namespace ormid::vexa
