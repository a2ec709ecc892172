// Vexa's main dialog on the radio link over the emulated dongle: plugged in alone, the dongle is
// connected on its own, queried and polled, and the page lists its transmitters.

#include "vexa/VexaTestSupport.h"

#include "dongle/link/LinkTestSupport.h"
#include "dongle/link/VexaImpl.h"
#include "dongle/usbx/VexaUSBXDeviceImpl.h"

#include <atomic>
#include <thread>

using namespace std::chrono_literals;

namespace {

// Moves the manual clock on from another thread while the test thread runs `work`, so that waits on
// the clock (the threads' shutdowns) end.
template <typename Work>
void whileTheClockRuns(platform::kernel::ManualClock& clock, Work work)
{
    std::atomic<bool> done{false};
    std::thread ticker([&] {
        while (!done) {
            clock.advance(10ms);
            std::this_thread::sleep_for(200us);
        }
    });
    work();
    done = true;
    ticker.join();
}

} // namespace

TEST(VexaEndToEnd, MainDialogConnectsToTheEmulatedDongleAndListsItsTransmitters)
{
    link_testing::SettingsReset settings;
    usbx::testing::EmulatedUsb usb;
    usbx::vexa::USBXDeviceImpl usbHalf;
    vexa::VexaImpl link(usbHalf);
    platform::qt::ScriptedUserInteraction user;
    platform::qt::ScopedUserInteraction installed(user);
    vexa_testing::registerProgram();

    auto* dialog = new vexa_testing::MainDialog(link, vexa::ConfiguratorDlg::Modes{});
    std::vector<int> quits;
    dialog->setQuitHandler([&](int code) { quits.push_back(code); });
    ASSERT_TRUE(dialog->Create());
    dialog->show();
    ASSERT_TRUE(quits.empty()) << "the link started";

    auto transmitter = [](std::uint16_t serial, float frequency) {
        auto t = link_testing::transmitter(serial, frequency);
        t.configBits = 0x2401; // chemistry known: no question
        return t;
    };
    usb.bus->attach(link_testing::dongle("10001", 0.0025f, {transmitter(4101, 17.578f), transmitter(4202, 23.437f)}));
    vexa::KorrinDlg& page = *dialog->korrinPage();
    const bool listed = link_testing::advanceUntil(
        *usb.clock, [&] { return page.hasTransmitter() == 2; }, 100ms);
    EXPECT_TRUE(listed) << "the emulated transmitters are listed";
    EXPECT_TRUE(link.isConnectedTo("10001"));
    EXPECT_FLOAT_EQ(0.0025f, link.getFirmwareRevision());
    auto* list = page.findChild<QComboBox*>(QString::number(vexa::KorrinDlg::kTransmitterList));
    ASSERT_NE(nullptr, list);
    EXPECT_EQ(2, list->count());
    EXPECT_EQ(QStringLiteral("4101"), list->itemText(0));
    EXPECT_EQ(QStringLiteral("4202"), list->itemText(1));
    dialog->kickIdle(0);
    EXPECT_EQ(L"ZQ100", platform::qt::windowText(*page.control(vexa::KorrinDlg::kModel)));
    EXPECT_TRUE(user.messageBoxes().empty());

    whileTheClockRuns(*usb.clock, [&] { dialog->close(); });
    EXPECT_FALSE(link.isConnected()) << "closing the window ends the link";
    EXPECT_EQ((std::vector<int>{0}), quits);
    delete dialog;
}
