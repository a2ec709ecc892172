/*
 * Checks the USBX notification table, the text helpers of USBXDeviceInfo, and the broadcast window
 * that turns posted device-change messages into subscriber calls. The window tests use a fixture
 * that subscribes a recorder when it is built. A report posted with postDeviceChange is only
 * queued, and it reaches the recorder when dispatchPendingMessages runs on the test thread. The
 * tests also check what the window does with a message that lacks a part, and what happens when
 * the window is gone.
 */
#include "dongle/usbx/USBXBroadcastWnd.h"

#include "dongle/usbx/USBXDeviceInfo.h"
#include "platform/messaging/Queue.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace usbx;
namespace msg = ormid::platform::messaging;

namespace {

TEST(USBXNotificationTest, FourEntriesByIdWithTheirNames)
{
    std::vector<std::pair<int, std::wstring>> entries;
    // The table is walked in its own order, so the expected vector fixes both the order and each
    // id/name pair.
    for (const USBXNotification* n : USBXNotification::table())
        entries.emplace_back(n->id, n->name);
    EXPECT_EQ((std::vector<std::pair<int, std::wstring>>{
                  {1, L"DeviceInserted"}, {2, L"DeviceRemoved"}, {3, L"DeviceConnect"}, {4, L"DeviceDisconnect"}}),
              entries);
    // find returns the address of the static entry, which lets callers compare notifications by
    // pointer.
    EXPECT_EQ(&USBXNotification::DeviceConnect, USBXNotification::find(3));
}

TEST(USBXNotificationTest, MessageIdIsItsOwnThoughItsGuidIsShared)
{
    // The same name registers the same id. The second name shares its suffix but has a different
    // prefix, so its id differs: the whole name is the key.
    EXPECT_EQ(WM_USBX_ON_DEVICE_CHANGE,
              msg::registerMessage(L"WM_USBX_ON_DEVICE_CHANGE-{A4F0FCCB-9186-46B4-B3DA-8CFA63A197C3}"));
    EXPECT_NE(WM_USBX_ON_DEVICE_CHANGE, msg::registerMessage(L"WM_DTE_UPDATE-{A4F0FCCB-9186-46B4-B3DA-8CFA63A197C3}"));
}

TEST(USBXDeviceInfoTest, TextsAreCutToTheirArrayAndCopiedWhole)
{
    USBXDeviceInfo info;
    // A 300-character text is stored cut to 255 characters.
    setText(info.serialNumber, std::string(300, 'A'));
    EXPECT_EQ(255u, toText(info.serialNumber).size());
    setText(info.serialNumber, "10001");
    EXPECT_EQ("10001", toText(info.serialNumber));
    // Writing a shorter text after the long one leaves a terminator at index 5, so none of the
    // earlier 'A's shows through.
    EXPECT_EQ('\0', info.serialNumber[5]) << "the rest is cleared";
    setText(info.vendorId, "V");
    setText(info.linkName, "L");
    info.index = 3;

    USBXDeviceInfo copy;
    // A different index on the target shows that copyDeviceStrings leaves fields other than
    // strings untouched.
    copy.index = 7;
    copyDeviceStrings(info, copy);
    EXPECT_EQ("10001", toText(copy.serialNumber));
    EXPECT_EQ("V", toText(copy.vendorId));
    EXPECT_EQ("L", toText(copy.linkName));
    EXPECT_EQ(7, copy.index) << "only the strings are copied";
}

// The broadcast window on the test thread (standing in for the UI thread) with a recording subscriber.
class USBXBroadcastWndTest : public ::testing::Test {
protected:
    USBXBroadcastWndTest()
    {
        // The serial is copied into a std::string, so the record does not keep the callback's
        // pointer.
        _connection = _window.subscribe(
            [this](const USBXNotification* n, char* serial) { _received.emplace_back(n, std::string(serial)); });
    }

    USBXBroadcastWnd _window;
    boost::signals2::scoped_connection _connection;
    std::vector<std::pair<const USBXNotification*, std::string>> _received;
};

TEST_F(USBXBroadcastWndTest, PostedReportsReachSubscribersInOrder)
{
    ASSERT_TRUE(postDeviceChange(_window.handle(), USBXNotification::DeviceInserted, "10001", "test"));
    ASSERT_TRUE(postDeviceChange(_window.handle(), USBXNotification::DeviceConnect, "10001", "test"));
    // Posting only queues. Nothing is delivered until the test thread dispatches.
    EXPECT_TRUE(_received.empty()) << "only when the UI thread dispatches";
    msg::dispatchPendingMessages();
    ASSERT_EQ(2u, _received.size());
    EXPECT_EQ(&USBXNotification::DeviceInserted, _received[0].first);
    EXPECT_EQ("10001", _received[0].second);
    EXPECT_EQ(&USBXNotification::DeviceConnect, _received[1].first);
}

TEST_F(USBXBroadcastWndTest, ReportWithoutNotificationOrSerialRaisesNothing)
{
    auto serial = std::make_unique<USBXString>();
    setText(*serial, "10001");
    // The serial's address goes in the first parameter and the notification parameter stays 0. The
    // unique_ptr moves into the message payload, so the buffer is not tied to this scope.
    const auto address = reinterpret_cast<std::uintptr_t>(serial->data());
    // The window is the test's own and open.
    (void)msg::postMessage(_window.handle(), WM_USBX_ON_DEVICE_CHANGE, address, 0, msg::Payload(std::move(serial)));
    // The window is the test's own and open.
    (void)msg::postMessage(_window.handle(), WM_USBX_ON_DEVICE_CHANGE, 0,
                           reinterpret_cast<std::intptr_t>(&USBXNotification::DeviceRemoved));
    // Both messages are dispatched, yet neither reaches the subscriber. The first lacks a
    // notification and the second lacks a serial.
    EXPECT_EQ(2, msg::dispatchPendingMessages());
    EXPECT_TRUE(_received.empty());
}

TEST_F(USBXBroadcastWndTest, PostToAWindowThatIsGoneFails)
{
    // Once the window is destroyed, postDeviceChange returns false and nothing is queued.
    _window.destroyWindow();
    EXPECT_FALSE(postDeviceChange(_window.handle(), USBXNotification::DeviceRemoved, "10001", "test"));
    EXPECT_EQ(0, msg::dispatchPendingMessages());
}

} // namespace
