// The main frame on the real radio link and an emulated bus holding the shipped emulated hardware,
// on the real clock: the program's own start-up without its dialogs.

#include "EmulatedFrameFixture.h"

#include <QApplication>

namespace {

namespace pu = ormid::platform::usbxpress;

// Adds only a reader of the tile texts to the emulated-bus fixture.
class MainFrameEndToEndTest : public ormid::shell_testing::EmulatedFrameFixture {
protected:
    // Walks the devices in list order and maps each index through `rowOf` to the row shown, so the
    // texts come back in device order whatever the rows are.
    std::vector<QString> tileTexts() const
    {
        std::vector<QString> texts;
        const DeviceView& list = *_frame->deviceView();
        for (int i = 0; i < list.devices().count(); ++i)
            texts.push_back(list.item(list.rowOf(i))->text());
        return texts;
    }
};

TEST_F(MainFrameEndToEndTest, TheEmulatedTransmittersAppearAsTiles)
{
    // Five entries are the Simulated one plus four emulated transmitters. Waiting for the poll to
    // end as well means the tiles are complete before they are read.
    ASSERT_TRUE(waitFor([this] { return _frame->deviceView()->devices().count() == 5 && !_frame->polling(); }))
        << "listed: " << tileTexts().size();
    EXPECT_EQ(tileTexts(),
              (std::vector<QString>{QStringLiteral("Simulated"), QStringLiteral("4101"), QStringLiteral("4202"),
                                    QStringLiteral("4303"), QStringLiteral("4404")}));
    // No Connect command is run: "10001" is the dongle of the shipped emulated hardware, and the
    // frame connects to it by itself.
    EXPECT_TRUE(_link.isConnectedTo("10001")) << "connected on its own";
    // Starts at 1 to skip the Simulated entry at index 0.
    for (int i = 1; i < 5; ++i)
        EXPECT_EQ(_frame->deviceView()->devices().image(i), ormid::device_list::ImageInRange) << i;
    EXPECT_EQ(_frame->statusText(), L"Ready");
    EXPECT_TRUE(_frame->isEnabled());
    EXPECT_TRUE(_user.messageBoxes().empty());
    EXPECT_TRUE(_user.taskDialogs().empty());
}

TEST_F(MainFrameEndToEndTest, ADongleUnpluggedDuringAUserPollLeavesTheFrameUsable)
{
    ASSERT_TRUE(waitFor([this] { return _frame->deviceView()->devices().count() == 5 && !_frame->polling(); }));
    pu::EmulatedDongle dongle = _bus->find("10001");
    ASSERT_TRUE(dongle);
    // The dongle's next reply is dropped, so the Refresh started next stays waiting and keeps the
    // frame disabled until the dongle goes.
    dongle.shapeNextReply(pu::ReplyShape{.drop = true});
    EXPECT_TRUE(_frame->router().execute(ormid::frame_commands::kRefreshDevices));
    ASSERT_TRUE(waitFor([this] { return _frame->polling() && !_frame->isEnabled(); })) << "the user's poll waits";

    // Pulled out mid-wait, the frame has to end the wait itself: link down, only the Simulated
    // entry left and selected, the frame enabled again, no poll, "Ready" and no override cursor.
    _bus->detach(dongle);
    ASSERT_TRUE(waitFor([this] { return !_link.isConnected() && _frame->deviceView()->devices().count() == 1; }));
    EXPECT_TRUE(waitFor([this] { return _frame->isEnabled(); }));
    EXPECT_FALSE(_frame->polling());
    EXPECT_EQ(_frame->statusText(), L"Ready");
    EXPECT_EQ(_frame->deviceView()->selectedIndex(), 0);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_TRUE(_user.taskDialogs().empty());

    // A fresh description is attached under the same serial, and the link connects to it again
    // with no command from the test.
    pu::EmulatedDongleDescription again;
    again.serialNumber = "10001";
    again.firmwareRevision = 0.0025f;
    _bus->attach(again);
    EXPECT_TRUE(waitFor([this] { return _link.isConnectedTo("10001"); })) << "plugged in again: connected again";
}

} // namespace
