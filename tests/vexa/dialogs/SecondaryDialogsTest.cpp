/*
 * Tests Vexa's smaller dialogs: the battery-chemistry and radio choosers, the dongle availability
 * window, the Mervale page's fixed answers, and the helper that centres dialogs over the main
 * window. Each modal test hands the scripted user a callback, which runs while DoModal is open.
 * The callback inspects and clicks controls, and its final OK click lets DoModal return. Controls
 * are looked up by an object name that is their control id in decimal.
 */
#include "vexa/VexaTestSupport.h"

#include "vexa/dialogs/DialogPlacement.h"
#include "vexa/dialogs/MervaleDlg.h"
#include "vexa/dialogs/SelectBatteryChemistryDlg.h"
#include "vexa/dialogs/SelectRadioDlg.h"
#include "vexa/dialogs/USBDeviceAvailabilityDlg.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLabel>

#include "foundation/ui/CenterOverWindow.h"
#include "platform/qt/WindowPlacement.h"

using namespace ormid::vexa_testing;
using ormid::platform::qt::IDCANCEL;
using ormid::platform::qt::IDOK;

namespace {

class SecondaryDialogsTest : public ::testing::Test {
protected:
    SecondaryDialogsTest() { registerProgram(); }

    static QWidget& find(QDialog& dialog, int id) { return *dialog.findChild<QWidget*>(QString::number(id)); }
    static void click(QDialog& dialog, int id) { dynamic_cast<QAbstractButton&>(find(dialog, id)).click(); }

    // A fake link, with no real USB, that the availability window subscribes to and that the tests
    // fill with devices and notifications.
    FakeVexaLink link;
    ormid::platform::qt::ScriptedUserInteraction user;
    // Declared after user, so it is built once user exists and is destroyed before it. Each test's
    // dialogs therefore see the scripted interaction for the test's whole life.
    ormid::platform::qt::ScopedUserInteraction installed{user};
};

} // namespace

TEST_F(SecondaryDialogsTest, ChemistryChooserEnablesOkOnceAChemistryIsChosen)
{
    ormid::vexa::SelectBatteryChemistryDlg chooser;
    // Starts true, so the later EXPECT_FALSE passes only if the callback really ran and saw OK
    // disabled.
    bool okAtFirst = true;
    user.answerDialog([&](QDialog& shown) {
        okAtFirst = find(shown, IDOK).isEnabled();
        click(shown, ormid::vexa::SelectBatteryChemistryDlg::kAlkaline);
        EXPECT_TRUE(find(shown, IDOK).isEnabled());
        click(shown, IDOK);
    });
    EXPECT_EQ(IDOK, chooser.DoModal());
    EXPECT_FALSE(okAtFirst);
    EXPECT_EQ(L"Alkaline", chooser.chemistry().name);
    EXPECT_FALSE(chooser.windowFlags() & Qt::WindowCloseButtonHint) << "no close box";
}

TEST_F(SecondaryDialogsTest, RadioChooserAnswersThePositionOfTheChosenDongle)
{
    // Offered in the order B (index 3), then A (index 5). The combo sorts A first, yet the answer
    // must be 1, A's place in this vector, not its combo row 0 or its device index 5.
    const std::vector<usbx::USBXDeviceInfo> offered{ormid::testing_support::deviceInfo(3, "20002", "Radio B"),
                                                    ormid::testing_support::deviceInfo(5, "10001", "Radio A")};
    ormid::vexa::SelectRadioDlg chooser;
    chooser.setDevices(&offered);
    user.answerDialog([&](QDialog& shown) {
        auto& combo = dynamic_cast<QComboBox&>(find(shown, ormid::vexa::SelectRadioDlg::kRadioList));
        ASSERT_EQ(2, combo.count());
        EXPECT_EQ(QStringLiteral("Radio A (SN: 10001)"), combo.itemText(0)) << "sorted";
        EXPECT_FALSE(find(shown, IDOK).isEnabled()) << "nothing selected yet";
        // Selecting a row, not merely listing it, is what enables OK.
        combo.setCurrentIndex(0);
        EXPECT_TRUE(find(shown, IDOK).isEnabled());
        click(shown, IDOK);
    });
    EXPECT_EQ(IDOK, chooser.DoModal());
    EXPECT_EQ(1, chooser.answer()) << "its place in the offered list";
}

TEST_F(SecondaryDialogsTest, AvailabilityFollowsDonglesWhileOpen)
{
    ormid::vexa::USBDeviceAvailabilityDlg availability(link);
    user.answerDialog([&](QDialog& shown) {
        EXPECT_EQ(QStringLiteral("0"),
                  dynamic_cast<QLabel&>(find(shown, ormid::vexa::USBDeviceAvailabilityDlg::kAvailable)).text());
        // The list is replaced before the notification. The serial with a trailing "~" counts as a
        // bootload dongle, so both labels read 1.
        link.devices = {ormid::testing_support::deviceInfo(0, "10001"),
                        ormid::testing_support::deviceInfo(1, "10002~")};
        link.notifyDevice(usbx::USBXNotification::DeviceInserted, "10002~");
        EXPECT_EQ(QStringLiteral("1"),
                  dynamic_cast<QLabel&>(find(shown, ormid::vexa::USBDeviceAvailabilityDlg::kAvailable)).text());
        EXPECT_EQ(QStringLiteral("1"),
                  dynamic_cast<QLabel&>(find(shown, ormid::vexa::USBDeviceAvailabilityDlg::kBootload)).text());
    });
    availability.DoModal();
    // Checked after DoModal has returned, so the window must unsubscribe by the time it closes.
    EXPECT_EQ(0u, link.deviceSubscriberCount()) << "its subscription ends with it";
}

TEST_F(SecondaryDialogsTest, MervalePageAnswersWithFixedValues)
{
    ormid::vexa::MervaleDlg page;
    // With no transmitter, the page answers with these constants.
    EXPECT_EQ(0, page.hasTransmitter());
    EXPECT_EQ(0.0f, page.getFirmwareRevision());
    EXPECT_EQ(L"Unknown", page.getBatteryChemistry().name);
    EXPECT_EQ(2, page.getBatteryConfig().cellCount);
    EXPECT_EQ(L"N", page.getBatteryConfig().size.name);
    EXPECT_EQ(2.0f, page.getBatteryVoltage());
    EXPECT_EQ(0, page.getPowerEstimate());
}

TEST(DialogPlacementTest, DialogsOpenCentredOverTheMainWindowAsCenterOverWindowPlacesThem)
{
    QWidget main;
    ormid::platform::qt::markAsMainWindow(main);
    // An even width and height, where centring on the last pixel rather than past it would differ.
    main.setGeometry(100, 80, 640, 480);
    main.show();
    QWidget owned(&main, Qt::Dialog);
    QWidget unowned;
    // The owned widget has main as parent; the unowned one has none and must fall back to the
    // window marked as the program's main window.
    for (QWidget* dialog : {&owned, &unowned}) {
        SCOPED_TRACE(dialog == &owned ? "over the owner's window" : "over the program's main window");
        dialog->resize(200, 100);
        dialog->show();
        // The expectation comes from the shared centring helper applied to frame geometries, so
        // both must agree on the pixel rule.
        const QPoint expected =
            kem::windows::ui::centeredPosition(dialog->frameGeometry().size(), main.frameGeometry());
        ormid::vexa::centerOverMainWindow(*dialog);
        EXPECT_EQ(dialog->frameGeometry().topLeft(), expected);
    }
    const QPoint before = main.pos();
    ormid::vexa::centerOverMainWindow(main);
    EXPECT_EQ(main.pos(), before) << "the main window itself stays";
}
