#pragma once

// The "About" box of both programs: the program's title and version from its version resource,
// the resource's legal notice, and a link to the web site; the Configurator's also shows the
// program's icon and a "System Info" button. What differs between the programs is data, an AboutBox:
// the dialog table, the ids of its statics, the icon, the button and what it runs, and the version
// resource. UI thread only.
//
//     AboutDlg about(vexaAboutBox(), mainWindow);
//     about.DoModal();

#include "controls/CFileVersionInfo.h"
#include "platform/qt/Dialog.h"

#include <cstdint>
#include <functional>

class CHyperLink;

// The application's title (string 57344): the box is "About " and the title.
inline constexpr std::uint32_t kApplicationTitleId = 57344;

// One program's About box.
struct AboutBox {
    // The dialog's table; it holds the statics named below, the link's address as the link
    // static's text, and an OK button.
    const ormid::platform::qt::DialogTemplate* table = nullptr;
    int versionId = 0;
    int legalNoticeId = 0;
    int webLinkId = 0;
    // The static that shows the program's icon, and the icon resource; 0: the box has no icon.
    int iconId = 0;
    int iconResource = 0;
    // The "System Info" button and what it opens, modal over the box; 0: the box has no button.
    int systemInfoId = 0;
    std::function<void(QWidget* about)> systemInfo;
    // The program's version resource; empty: the one registered for the running executable.
    std::function<VersionResource()> versionResource;
};

class AboutDlg : public ormid::platform::qt::Dialog {
    Q_OBJECT
public:
    explicit AboutDlg(AboutBox box, QWidget* parent = nullptr);

    const AboutBox& box() const { return _box; }
    // The link, once the box is initialised.
    CHyperLink* webLink() const { return _link; }

    // The System Info button.
    void OnSystemInfo();

protected:
    bool OnInitDialog() override;

private:
    void showIcon();

    AboutBox _box;
    CHyperLink* _link = nullptr;
};
