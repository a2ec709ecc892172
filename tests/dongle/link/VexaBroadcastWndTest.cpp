/*
 * Tests how VexaBroadcastWnd turns messages posted to its window into header notifications for
 * subscribers. The fixture subscribes in SetUp and stores each header through describe in _seen.
 * It posts with the ids from the configurator link's message table. Nothing reaches a subscriber
 * until dispatchPendingMessages runs the queue on the test thread, and reports then arrive in
 * posting order. The later tests cover the Vexa program's own window, whose polling reports become
 * begin and end codes, and the lookup of notification codes by id.
 */
#include "LinkTestSupport.h"

#include "dongle/link/LinkMessages.h"
#include "dongle/link/VexaBroadcastWnd.h"
#include "platform/messaging/Queue.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using ormid::link_testing::describe;
using ormid::link_testing::Seen;
namespace msg = ormid::platform::messaging;

namespace {

class VexaBroadcastWndTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The scoped_connection drops the subscription when the fixture is destroyed, so the
        // lambda capturing this cannot outlive the fixture.
        _connection = _window.subscribe([this](const tagVEXANMHDR* header) { _seen.push_back(describe(header)); });
    }

    void post(msg::MessageId id, std::uintptr_t wParam, std::intptr_t lParam, msg::Payload payload = {})
    {
        // ASSERT_TRUE in a void helper aborts only this helper, not the calling test.
        ASSERT_TRUE(msg::postMessage(_window.handle(), id, wParam, lParam, std::move(payload)));
    }

    // Members are destroyed in reverse order, so _connection is released before _window.
    const LinkMessageIds& ids = linkMessages<ConfiguratorLink>();
    VexaBroadcastWnd _window;
    boost::signals2::scoped_connection _connection;
    std::vector<Seen> _seen;
};

// Wraps a heap TransmitterConfig, with only its frequency set, in a payload that takes ownership
// of it for the trip through the queue.
msg::Payload configPayload(float frequency)
{
    auto config = std::make_unique<TransmitterConfig>();
    config->frequency = frequency;
    return msg::Payload(std::move(config));
}

} // namespace

TEST_F(VexaBroadcastWndTest, ReportsArriveInPostingOrderOnlyWhenTheThreadDispatches)
{
    post(ids.dtePolling, 0x10001, 0);
    post(ids.dteDrop, 9, 0, configPayload(433.92f));
    post(ids.dteAdd, 0x70005, 0, configPayload(418.0f)); // only the low word is the serial number
    post(ids.dteUpdate, 7, 0, configPayload(315.0f));
    post(ids.dtePolling, 0x10000, 0);
    post(ids.dteSave, 7, 6);
    EXPECT_TRUE(_seen.empty());

    msg::dispatchPendingMessages();
    ASSERT_EQ(6u, _seen.size());
    const std::vector<std::wstring> codes{L"NotifyDTEPolling", L"NotifyDTEDrop",    L"NotifyDTEAdd",
                                          L"NotifyDTEUpdate",  L"NotifyDTEPolling", L"NotifyDTESave"};
    for (std::size_t i = 0; i < codes.size(); ++i)
        EXPECT_EQ(codes[i], _seen[i].code) << i;
    // Index 1 is the drop of transmitter 9, carrying its payload's frequency. Index 2 is the add,
    // whose serial 5 comes from 0x70005.
    EXPECT_EQ(9, _seen[1].serialNumber);
    EXPECT_FLOAT_EQ(433.92f, _seen[1].frequency);
    EXPECT_EQ(5, _seen[2].serialNumber);
    EXPECT_FLOAT_EQ(418.0f, _seen[2].frequency);
    EXPECT_EQ(7, _seen[5].serialNumber);
    EXPECT_EQ(6, _seen[5].result);
}

TEST_F(VexaBroadcastWndTest, PollingFlagsComeFromBothWordsOfWParam)
{
    struct Case {
        std::uintptr_t wParam;
        std::intptr_t lParam;
        bool automatic;
        bool started;
    };
    // The high word of wParam set to 1 means not automatic, and 0 means automatic. The low word
    // set to 1 means started, and 0 means ended. lParam passes through unchanged as the result.
    // For example, 0x10000 with 258 is a non-automatic poll ending with result 258.
    const Case cases[] = {
        {0x10001, 0, false, true},
        {0x10000, 258, false, false},
        {1, 0, true, true},
        {0, 30, true, false},
    };
    for (const Case& c : cases)
        post(ids.dtePolling, c.wParam, c.lParam);
    msg::dispatchPendingMessages();
    ASSERT_EQ(std::size(cases), _seen.size());
    for (std::size_t i = 0; i < _seen.size(); ++i) {
        EXPECT_EQ(cases[i].automatic, _seen[i].automatic) << i;
        EXPECT_EQ(cases[i].started, _seen[i].started) << i;
        EXPECT_EQ(cases[i].lParam, _seen[i].result) << i;
    }
}

TEST_F(VexaBroadcastWndTest, DongleQueryCarriesItsInfoOnlyOnSuccess)
{
    post(ids.onDCEQuery, 0, 0, msg::Payload(std::make_unique<DCEInfo>(DCEInfo{"12345", 0.0021f})));
    // Only lParam differs between the two posts, so the info is kept or dropped by the result
    // alone.
    post(ids.onDCEQuery, 0, 30, msg::Payload(std::make_unique<DCEInfo>(DCEInfo{"12345", 0.0021f})));
    msg::dispatchPendingMessages();
    ASSERT_EQ(2u, _seen.size());
    EXPECT_EQ((DCEInfo{"12345", 0.0021f}), _seen[0].dceInfo);
    EXPECT_EQ(0, _seen[0].result);
    EXPECT_EQ(DCEInfo{}, _seen[1].dceInfo) << "a failed query reports an empty serial number and 0.0";
    EXPECT_EQ(30, _seen[1].result);
}

TEST_F(VexaBroadcastWndTest, SerialNumberSaveFailuresAreReportedAsWriteFaults)
{
    // A raw result of 258 is reported as 29, while 0 stays 0.
    post(ids.dceSave, 0, 258);
    post(ids.dceSave, 0, 0);
    msg::dispatchPendingMessages();
    ASSERT_EQ(2u, _seen.size());
    EXPECT_EQ(L"NotifyDCESave", _seen[0].code);
    EXPECT_EQ(29, _seen[0].result);
    EXPECT_EQ(0, _seen[1].result);
}

TEST_F(VexaBroadcastWndTest, ATransmitterChangeWithoutItsConfigurationIsNotReported)
{
    // Without a payload the add carries no configuration, and the window drops it instead of
    // reporting it.
    post(ids.dteAdd, 5, 0);
    msg::dispatchPendingMessages();
    EXPECT_TRUE(_seen.empty());
}

TEST(VexaProgramBroadcastWndTest, PollingReportsBecomeBeginAndEnd)
{
    // Each link type has its own message table from linkMessages.
    const LinkMessageIds& ids = linkMessages<VexaLink>();
    EXPECT_NE(0u, ids.dceSave) << "the Vexa program's serial-number save is reported";
    EXPECT_NE(linkMessages<ConfiguratorLink>().dceSave, ids.dceSave) << "same GUID, other name";
    EXPECT_NE(linkMessages<ConfiguratorLink>().dtePolling, ids.dtePolling) << "same GUID, other name";

    ormid::vexa::VexaBroadcastWnd window;
    std::vector<std::pair<std::wstring, int>> seen;
    boost::signals2::scoped_connection connection = window.subscribe(
        [&](const ormid::vexa::tagVEXANMHDR* header) { seen.emplace_back(header->code->name, header->result); });
    auto config = std::make_unique<KorrinConfig>();
    (void)msg::postMessage(window.handle(), ids.dtePolling, 1, 0);       // the window is the test's own and open
    (void)msg::postMessage(window.handle(), ids.dtePolling, 0x10001, 0); // not a Vexa polling report
    // The window is the test's own and open.
    (void)msg::postMessage(window.handle(), ids.dteAdd, 3, 0, msg::Payload(std::move(config)));
    (void)msg::postMessage(window.handle(), ids.dtePolling, 0, 30); // the window is the test's own and open
    (void)msg::postMessage(window.handle(), ids.onDCEQuery, 0, 50); // the window is the test's own and open
    (void)msg::postMessage(window.handle(), ids.dceSave, 0, 258);   // the window is the test's own and open
    msg::dispatchPendingMessages();

    // Five of the six posts are reported. 0x10001 is dropped. wParam 1 becomes PollingBegin, and 0
    // with 30 becomes PollingEnd. The add with a KorrinConfig becomes DeviceAdd. The query failure
    // keeps its 50, and the save's 258 becomes 29, as on the configurator window.
    const std::vector<std::pair<std::wstring, int>> expected{{L"NotifyDevicePollingBegin", 0},
                                                             {L"NotifyDeviceAdd", 0},
                                                             {L"NotifyDevicePollingEnd", 30},
                                                             {L"NotifyUSBInfo", 50},
                                                             {L"NotifyUSBSaved", 29}};
    EXPECT_EQ(expected, seen);
}

TEST(VexaNotificationTest, CodesAreLookedUpById)
{
    // The unqualified VexaNotification table and the ormid::vexa table are separate. Both have an
    // entry for id 7, but only the Vexa program's table has one for 8.
    EXPECT_EQ(&VexaNotification::NotifyDTEUpdate, VexaNotification::find(6));
    EXPECT_EQ(&ormid::vexa::VexaNotification::NotifyDeviceSaved, ormid::vexa::VexaNotification::find(7));
    EXPECT_EQ(&ormid::vexa::VexaNotification::NotifyUSBSaved, ormid::vexa::VexaNotification::find(8));
    EXPECT_EQ(nullptr, VexaNotification::find(8));
    // The unqualified table is expected to hold exactly seven codes.
    EXPECT_EQ(7u, VexaNotification::table().size());
}
