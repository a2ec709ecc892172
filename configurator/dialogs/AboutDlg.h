#pragma once

// The "About" box: the program's name and version from its version resource, the legal notice, a
// link to the web site, and a "System Info" button that opens the system-information report. UI
// thread only.

#include "configurator/dialogs/SystemInfoFacts.h"
#include "platform/qt/Dialog.h"

class CHyperLink;

namespace configurator_dialogs {

// The program's title (string 57344).
inline constexpr unsigned kApplicationTitleId = 57344;
// The web site the About box links to.
inline constexpr wchar_t kWebSite[] = L"www.ormid.example";

// The dialog's table, resource 100.
const platform::qt::DialogTemplate& aboutTemplate();

class AboutDlg : public platform::qt::Dialog {
    Q_OBJECT
public:
    static constexpr int kIconId = 1000;
    static constexpr int kVersionId = 1001;
    static constexpr int kLegalNoticeId = 1002;
    static constexpr int kWebLinkId = 1003;
    static constexpr int kSystemInfoId = 1004;

    explicit AboutDlg(SystemInfoSources sources, QWidget* parent = nullptr);

    CHyperLink* webLink() const { return _link; }

    // The System Info button: the report, modal.
    void OnSystemInfo();

protected:
    bool OnInitDialog() override;

private:
    SystemInfoSources _sources;
    CHyperLink* _link = nullptr;
};

} // namespace configurator_dialogs
