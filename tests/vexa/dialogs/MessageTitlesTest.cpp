// Every message box of Vexa carries the application's title, "Ormid Configurator" (string 57344),
// whichever code shows it: the program's own boxes, the shared controls' and the data exchange's.

#include "vexa/VexaTestSupport.h"

#include "vexa/dialogs/USBConfigDlg.h"

#include "controls/AboutDlg.h"
#include "controls/CHyperLink.h"
#include "platform/qt/MessageBox.h"
#include "platform/qt/TaskDialog.h"
#include "support/link/FakeLinkBase.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QSlider>

#include <functional>

using namespace ormid::vexa_testing;
using ormid::vexa::ConfiguratorDlg;
using ormid::vexa::KorrinDlg;

namespace {

constexpr wchar_t kTitle[] = L"Ormid Configurator";

class MessageTitlesTest : public MainDialogTest {
protected:
    MessageTitlesTest()
    {
        link.connectDongle("10001", 0.0025f);
        create({true, false});
        add(4101);
        add(4202);
    }

    void setText(int id, const char* text) { dynamic_cast<QLineEdit&>(control(id)).setText(QString::fromLatin1(text)); }
};

// The rows run in turn on one main dialog: the discard question leaves 4101 selected with an edit,
// which the later rows keep.
TEST_F(MessageTitlesTest, EveryBoxCarriesTheApplicationsTitle)
{
    const struct {
        const char* path;
        std::function<void()> show;
        std::wstring text; // the beginning of the box's text
    } cases[] = {
        {"the program's error box: a failed connect",
         [&] {
             link.devices = {ormid::testing_support::deviceInfo(0, "10002")};
             link.connectResult = 1167;
             dialog().OnConnect();
         },
         L"Failed to connect!"},
        {"the program's question box: edits left behind",
         [&] {
             page().controlAs<QSlider>(KorrinDlg::kPower)->setValue(70);
             idle();
             user.answerMessageBox(ormid::platform::qt::IDNO);
             choose(L"4202");
         },
         L"Discard changes?"},
        {"the data exchange: a pulse count out of range",
         [&] {
             setText(KorrinDlg::kOnRepeats, "33");
             (void)page().UpdateData(true); // refused, with the box
         },
         L"Enter an integer between 1 and 32."},
        {"the serial-number edit: a serial out of range",
         [&] {
             user.answerDialog([](QDialog& shown) {
                 shown.findChild<QLineEdit*>(QString::number(ormid::vexa::USBConfigDlg::kSerialNumber))
                     ->setText(QStringLiteral("0"));
                 shown.findChild<QAbstractButton*>(QString::number(ormid::platform::qt::IDOK))->click();
             });
             (void)dialog().router().execute(ConfiguratorDlg::kSetUSBConfig); // the box is checked below
         },
         L"The serial number must be a whole number from 1 to 65535."},
        {"the help document: a guide that cannot be opened",
         [&] {
             user.setShellOpenResult(ormid::platform::qt::ShellFileNotFound);
             (void)dialog().router().execute(ConfiguratorDlg::kHelp); // the box is checked below
         },
         L"The help could not be opened."},
        {"the hyperlink: the About box's link that cannot be opened",
         [&] {
             user.setShellOpenResult(ormid::platform::qt::ShellFileNotFound);
             user.answerDialog([](QDialog& about) {
                 EXPECT_FALSE(static_cast<AboutDlg&>(about).webLink()->followLink());
                 about.reject();
             });
             (void)dialog().router().execute(ConfiguratorDlg::kAbout); // the box is checked below
         },
         L"Unable to open hyperlink:"},
        {"the program's error box: the selected transmitter lost", [&] { drop(4101); },
         L"Connection lost to active transmitter"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        const std::size_t before = user.messageBoxes().size();
        c.show();
        ASSERT_EQ(user.messageBoxes().size(), before + 1);
        const ormid::platform::qt::MessageBoxRequest& box = user.messageBoxes().back();
        EXPECT_TRUE(box.text.starts_with(c.text)) << box.text;
        EXPECT_EQ(box.caption, kTitle);
    }
}

// The desktop's own boxes and task dialogs, for a request that gives no title.
TEST_F(MessageTitlesTest, DesktopBoxesWithoutATitleShowTheApplicationsTitle)
{
    namespace qt = ormid::platform::qt;
    const auto box = qt::buildMessageBox(&dialog(), {L"Failed to connect!", {}, qt::MessageIcon::Error});
    EXPECT_EQ(box->windowTitle().toStdWString(), kTitle);
    qt::TaskDialogRequest request;
    request.mainInstruction = L"Failed to connect!";
    const qt::TaskDialog task(&dialog(), request);
    EXPECT_EQ(task.windowTitle().toStdWString(), kTitle);
}

} // namespace
