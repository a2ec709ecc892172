/*
 * Fills an About box from an AboutBox record. It titles the window, formats the version line and
 * legal notice from the version resource, shows the optional icon and turns the link static into a
 * hyperlink.
 */
#include "controls/AboutDlg.h"

#include "controls/CHyperLink.h"
#include "foundation/system/FormatString.h"
#include "foundation/system/SystemHelpers.h"
#include "platform/qt/Controls.h"
#include "platform/qt/ResourceImages.h"

#include <QLabel>
#include <QPushButton>

AboutDlg::AboutDlg(AboutBox box, QWidget* parent) : Dialog(*box.table, parent), _box(std::move(box))
{
    // The button is wired only when the record names one and the table holds a push button with
    // that id.
    if (_box.systemInfoId != 0)
        if (auto* button = controlAs<QPushButton>(_box.systemInfoId))
            connect(button, &QPushButton::clicked, this, [this] { OnSystemInfo(); });
}

bool AboutDlg::OnInitDialog()
{
    Dialog::OnInitDialog();
    const std::wstring title = kem::windows::system::loadResourceString(kApplicationTitleId);
    setWindowTitle(QString::fromStdWString(L"About " + title));

    CFileVersionInfo version;
    // An explicit resource is read with the user's language; otherwise the running executable's
    // registration is looked up.
    if (_box.versionResource)
        version.read(_box.versionResource(), userDefaultLanguage());
    else
        (void)version.Create(); // an executable without a version resource shows zeros
    // With file version words 1, 2, 3 and 4 this reads "Title Version 1.2.3  Build 4 ". The
    // trailing %s is given an empty string.
    ormid::platform::qt::setWindowText(
        *control(_box.versionId),
        kem::windows::system::formatString(L"%s Version %u.%u.%u  Build %u %s", title, unsigned{version.fileVersion(0)},
                                           unsigned{version.fileVersion(1)}, unsigned{version.fileVersion(2)},
                                           unsigned{version.fileVersion(3)}, L""));
    ormid::platform::qt::setWindowText(*control(_box.legalNoticeId), version.legalCopyright());
    showIcon();

    auto* label = controlAs<QLabel>(_box.webLinkId);
    _link = CHyperLink::replace(label, L"http://" + label->text().toStdWString());
    return true;
}

void AboutDlg::showIcon()
{
    if (_box.iconId == 0)
        return;
    auto* icon = controlAs<QLabel>(_box.iconId);
    // The icon is rendered at the label's current size.
    icon->setPixmap(ormid::platform::qt::loadIconResource(_box.iconResource).pixmap(icon->size()));
}

void AboutDlg::OnSystemInfo()
{
    if (_box.systemInfo)
        _box.systemInfo(this);
}
