#pragma once

// The Configurator's About box (resource 100): the program's icon, version, legal notice and web
// link, and a "System Info" button that opens the system-information report. The dialog is the
// shared AboutDlg (controls/AboutDlg.h); this is its description. UI thread only.

#include "configurator/dialogs/SystemInfoFacts.h"
#include "controls/AboutDlg.h"

namespace ormid::configurator_dialogs {

// The web site the About box links to.
inline constexpr wchar_t kWebSite[] = L"www.ormid.example";

// The controls of the box.
struct ConfiguratorAbout {
    static constexpr int kIconId = 1000;
    static constexpr int kVersionId = 1001;
    static constexpr int kLegalNoticeId = 1002;
    static constexpr int kWebLinkId = 1003;
    static constexpr int kSystemInfoId = 1004;
};

// The dialog's table, resource 100.
const platform::qt::DialogTemplate& aboutTemplate();

// The box; its System Info button opens the report with the sources given.
AboutBox configuratorAboutBox(SystemInfoSources sources);

} // namespace ormid::configurator_dialogs
