/*
 * Tests the Vexa link objects against emulated dongles on a bus whose time moves only when the
 * test advances it. LinkTest initializes the link in SetUp and records its device-change notices.
 * Every call that can block (connect, disconnect, finalize) goes through whileAdvancing, so that
 * its waits on emulated time can finish. Waits for asynchronous results step the clock until a
 * condition holds. VexaImplTest records header notifications from the configurator-style link.
 * VexaProgramLinkTest records the Vexa program's link, which has its own codes, accessors and
 * settings keys.
 */
#include "LinkTestSupport.h"

#include "dongle/link/VexaExecutive.h"
#include "dongle/link/VexaImpl.h"
#include "dongle/usbx/USBXDeviceImpl.h"
#include "platform/kernel/Errors.h"

#include <gtest/gtest.h>

using namespace ormid::link_testing;
using kem::windows::config::ConfigMgr;
using kem::windows::system::threading::ThreadState;
namespace k = ormid::platform::kernel;

namespace {

// The radio link of the test thread (standing in for the UI thread) over the USB half, on an
// emulated bus and the manual clock.
template <typename Impl, typename Header>
class LinkTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // initialize must return 0 before any device-change subscription. Each notice is stored as
        // its name and the serial number it carries.
        ASSERT_EQ(0u, _link.initialize());
        _deviceConnection = _link.subscribeDeviceChange(
            [this](const usbx::USBXNotification* n, char* serial) { _devices.emplace_back(n->name, serial); });
    }

    void TearDown() override
    {
        // finalize goes through whileAdvancing with a 10 ms step, like connect and disconnect
        // below, so stopping threads that wait on emulated time can complete.
        usbx::testing::whileAdvancing(*_usb.clock, 10ms, [&] { return _link.finalize(); });
    }

    // Plugs the dongle in and waits until the link lists it.
    void plugIn(const pu::EmulatedDongleDescription& description)
    {
        // Taking the count before attaching lets the wait end on the new entry even when other
        // dongles are already listed, as when a second dongle is plugged in.
        const std::size_t before = _link.getDeviceList().size();
        // _emulated keeps only the most recently attached dongle. written(), shapeNextReply and
        // the detach in the bootloader test act on that one.
        _emulated = _usb.bus->attach(description);
        ASSERT_TRUE(advanceUntil(*_usb.clock, [&] { return _link.getDeviceList().size() > before; }));
    }

    std::uint32_t connect(const std::string& serial)
    {
        return usbx::testing::whileAdvancing(*_usb.clock, 10ms, [&] { return _link.connect(serial); });
    }

    void disconnect()
    {
        // disconnect returns nothing, so the lambda returns 0 to give whileAdvancing a value.
        usbx::testing::whileAdvancing(*_usb.clock, 10ms, [&] {
            _link.disconnect();
            return 0;
        });
    }

    // step is how far the clock moves between checks of condition. Slower replies are awaited with
    // 50 ms.
    bool await(const std::function<bool()>& condition, k::Clock::Duration step = 10ms)
    {
        return advanceUntil(*_usb.clock, condition, step);
    }

    std::size_t written(const ormid::wire::Bytes& request) const
    {
        // Counts exact matches among all requests the emulated dongle has received, so a test can
        // tell a command was written exactly once or never.
        const auto requests = _emulated.requests();
        return static_cast<std::size_t>(std::count(requests.begin(), requests.end(), request));
    }

    LogCapture _log;
    SettingsReset _settings;
    usbx::testing::EmulatedUsb _usb;
    typename Impl::Usb _usbx;
    // _link is built on _usbx, so _usbx is declared first and destroyed after it.
    Impl _link{_usbx};
    boost::signals2::scoped_connection _deviceConnection;
    std::vector<std::pair<std::wstring, std::string>> _devices;
    pu::EmulatedDongle _emulated;
};

// Adds a subscription to the link's header notifications, each stored through describe.
class VexaImplTest : public LinkTest<VexaImpl, tagVEXANMHDR> {
protected:
    void SetUp() override
    {
        LinkTest::SetUp();
        _connection = _link.subscribe([this](const tagVEXANMHDR* header) { _seen.push_back(describe(header)); });
    }

    // Connects, sends the dongle query as the user interface does and waits for its answer.
    void connectAndQuery(const std::string& serial)
    {
        ASSERT_EQ(0u, connect(serial));
        ASSERT_EQ(0u, _link.queryDCE());
        ASSERT_TRUE(awaitSeen(L"NotifyDCEQuery"));
    }

    bool awaitSeen(const std::wstring& code, std::size_t count = 1, k::Clock::Duration step = 10ms)
    {
        // Holds once at least count notifications with code have been seen. For example,
        // awaitSeen(L"NotifyDTESave", 2) waits for the second save report.
        return await(
            [&] {
                return std::count_if(_seen.begin(), _seen.end(), [&](const Seen& s) { return s.code == code; }) >=
                       static_cast<std::ptrdiff_t>(count);
            },
            step);
    }

    // The poll ends seen so far.
    std::size_t pollEnds() const
    {
        // A polling notification with started false marks the end of a poll.
        return static_cast<std::size_t>(std::count_if(
            _seen.begin(), _seen.end(), [](const Seen& s) { return s.code == L"NotifyDTEPolling" && !s.started; }));
    }

    bool polling() { return _link.link().isPolling(); }

    std::vector<Seen> _seen;
    boost::signals2::scoped_connection _connection;
};

} // namespace

TEST_F(VexaImplTest, RequestsBeforeConnectAreRefused)
{
    // Each dongle request made without a connection returns 1609.
    EXPECT_EQ(1609u, _link.queryDTEList());
    EXPECT_EQ(1609u, _link.queryDCE());
    EXPECT_EQ(1609u, _link.saveDCEConfig("12345"));
    EXPECT_EQ(1609u, _link.enableDCEBootloader());
    EXPECT_EQ(1609u, _link.resetDCE());
    EXPECT_EQ(1609u, _link.saveDTEConfig(7, TransmitterConfig{}));
    EXPECT_EQ(ormid::platform::ERROR_INVALID_THREAD_ID, _link.resetDTEList()) << "not state-checked, not posted either";
    EXPECT_FALSE(_link.isConnected());
    EXPECT_EQ(0, _link.getDTECount());
}

TEST_F(VexaImplTest, ConnectQueryAndAutomaticPollsEndToEnd)
{
    // Dongle 10001 with firmware 0.0025 carries transmitters 9 and 7. The expected reports list
    // them as 7 then 9.
    plugIn(dongle("10001", 0.0025f, {transmitter(9, 19.531f), transmitter(7)}));
    connectAndQuery("10001");
    EXPECT_TRUE(_link.isConnected());
    EXPECT_TRUE(_link.isConnectedTo("10001"));
    EXPECT_FALSE(_link.isConnectedTo("10002"));
    EXPECT_EQ((DCEInfo{"10001", 0.0025f}), _link.getDCEInfo());
    ASSERT_TRUE(await([&] { return polling(); }, 0ms)) << "a good dongle query starts automatic polling";
    // Plugging in and connecting give exactly two device-change notices, DeviceInserted then
    // DeviceConnect.
    ASSERT_EQ(2u, _devices.size());
    EXPECT_EQ(L"DeviceInserted", _devices[0].first);
    EXPECT_EQ(L"DeviceConnect", _devices[1].first);

    _seen.clear();
    // armed is taken just after polling was seen to start. The first automatic poll is expected no
    // sooner than 8 s later, less one 10 ms step.
    const k::Clock::Duration armed = _usb.clock->now();
    ASSERT_TRUE(await([&] { return pollEnds() == 1; }));
    EXPECT_GE(_seen.front().at - armed, 8s - 10ms) << "armed at most one step before it was seen";
    EXPECT_EQ(
        (std::vector<std::wstring>{L"NotifyDTEPolling", L"NotifyDTEAdd 7", L"NotifyDTEAdd 9", L"NotifyDTEPolling"}),
        codes(_seen));
    EXPECT_TRUE(_seen.front().automatic);
    EXPECT_EQ(2, _link.getDTECount());

    // Replacing 9 with 5 and changing 7's frequency makes the next poll report a drop, an add and
    // an update, in that order.
    _emulated.setTransmitters({transmitter(7, 27.342f), transmitter(5)});
    // ended is the time of the previous poll's last report, which the next period is measured
    // from.
    const k::Clock::Duration ended = _seen.back().at;
    _seen.clear();
    ASSERT_TRUE(await([&] { return pollEnds() == 1; }));
    EXPECT_GE(_seen.front().at - ended, 8s - 250ms) << "the next poll starts a period after the end of the last";
    EXPECT_EQ((std::vector<std::wstring>{L"NotifyDTEPolling", L"NotifyDTEDrop 9", L"NotifyDTEAdd 5",
                                         L"NotifyDTEUpdate 7", L"NotifyDTEPolling"}),
              codes(_seen));
    // The map reflects the latest poll: transmitters 7 and 5, with 7 at its new frequency.
    const VexaInterface::DTEMap known = _link.getDTEList();
    ASSERT_EQ(2u, known.size());
    EXPECT_FLOAT_EQ(27.342f, known.at(7).frequency);
    for (const Seen& seen : _seen)
        EXPECT_EQ(k::currentThreadId(), seen.threadId) << "subscribers run on the thread of the link's window";
}

TEST_F(VexaImplTest, ManualPollingGivesOneUserPollAfterTheDongleQuery)
{
    ConfigMgr::instance().set(L"Vexa.AutomaticPolling", false);
    EXPECT_EQ(PollingMode::Manual.id, _link.getPollingMode().id) << "follows the setting at once, also disconnected";
    plugIn(dongle("10001", 0.0025f, {transmitter(7)}));
    connectAndQuery("10001");
    // With automatic polling off, the dongle query still triggers one poll, and that poll is
    // marked not automatic.
    ASSERT_TRUE(await([&] { return pollEnds() == 1; }));
    const auto start =
        std::find_if(_seen.begin(), _seen.end(), [](const Seen& s) { return s.code == L"NotifyDTEPolling"; });
    EXPECT_FALSE(start->automatic);
    // Twenty more seconds, over two 8 s periods, bring no second poll end and leave polling off.
    advanceBy(*_usb.clock, 20s, 50ms);
    EXPECT_EQ(1u, pollEnds());
    EXPECT_FALSE(polling());
}

TEST_F(VexaImplTest, AutomaticPollingSettingTurnsTheTimerOnAndOff)
{
    plugIn(dongle("10001", 0.0025f, {transmitter(7)}));
    connectAndQuery("10001");
    ASSERT_TRUE(await([&] { return polling(); }, 0ms));

    ConfigMgr::instance().set(L"Vexa.AutomaticPolling", false);
    ASSERT_TRUE(await([&] { return !polling(); }, 0ms));
    EXPECT_EQ(PollingMode::Manual.id, _link.getPollingMode().id);
    // polls holds the count at switch-off, and the 20 s that follow must leave it unchanged.
    const std::size_t polls = pollEnds();
    advanceBy(*_usb.clock, 20s, 50ms);
    EXPECT_EQ(polls, pollEnds());

    ConfigMgr::instance().set(L"Vexa.AutomaticPolling", true);
    ASSERT_TRUE(await([&] { return polling(); }, 0ms));
    EXPECT_EQ(PollingMode::Automatic.id, _link.getPollingMode().id);

    // A value of another type is ignored.
    ConfigMgr::instance().set(L"Vexa.AutomaticPolling", 0);
    advanceBy(*_usb.clock, 100ms);
    EXPECT_TRUE(polling());
}

TEST_F(VexaImplTest, FailedDongleQueryDisconnects)
{
    struct Case {
        const char* what;
        std::vector<pu::ReplyShape> shapes;
        int result;
    };
    // Both shapes end in a failed query, with result 30 for the five-byte reply and 258 when no
    // reply comes twice. Either way the link disconnects, its message thread stops and getDCEInfo
    // is empty.
    const Case cases[] = {
        {"five bytes", {pu::ReplyShape{false, {}, 1, {}, ormid::wire::Bytes{0, 1, 0x3B, 0x23, 0xD7}}}, 30},
        {"no reply twice", {pu::ReplyShape{true}, pu::ReplyShape{true}}, 258},
    };
    plugIn(dongle("10001"));
    // The dongle stays plugged in across cases. Each case connects again because the previous
    // failure disconnected.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        _seen.clear();
        ASSERT_EQ(0u, connect("10001"));
        for (const pu::ReplyShape& shape : c.shapes)
            _emulated.shapeNextReply(shape);
        ASSERT_EQ(0u, _link.queryDCE());
        ASSERT_TRUE(awaitSeen(L"NotifyDCEQuery", 1, 50ms));
        EXPECT_EQ(c.result, _seen.back().result);
        EXPECT_FALSE(_link.isConnected());
        EXPECT_EQ(ThreadState::Stopped, _link.link().messageThread().getState());
        EXPECT_EQ(DCEInfo{}, _link.getDCEInfo());
    }
}

TEST_F(VexaImplTest, RemovalOfTheConnectedDongleDisconnects)
{
    plugIn(dongle("10001", 0.0025f, {transmitter(7)}));
    plugIn(dongle("10002", 0.0025f));
    connectAndQuery("10001");

    // Removing the other dongle must leave the connection up. Only the removal of 10001 ends it
    // and stops both threads.
    _usb.bus->detach(_usb.bus->find("10002"));
    advanceBy(*_usb.clock, 200ms);
    EXPECT_TRUE(_link.isConnected()) << "another dongle's removal";

    _usb.bus->detach(_usb.bus->find("10001"));
    ASSERT_TRUE(await([&] { return !_link.isConnected(); }));
    EXPECT_EQ(ThreadState::Stopped, _link.link().messageThread().getState());
    EXPECT_EQ(ThreadState::Stopped, _link.link().pollingThread().getState());
}

TEST_F(VexaImplTest, ResetOnlyForADongleWhoseSerialNumberEndsInATilde)
{
    plugIn(dongle("12345"));
    ASSERT_EQ(0u, connect("12345"));
    // Serial 12345 has no trailing tilde, and reset is refused with 1167. For 12346~ it returns 0,
    // and exactly one reset request reaches the dongle.
    EXPECT_EQ(1167u, _link.resetDCE());
    disconnect();

    plugIn(dongle("12346~"));
    ASSERT_EQ(0u, connect("12346~"));
    EXPECT_EQ(0u, _link.resetDCE());
    ASSERT_TRUE(await([&] { return written(ormid::wire::dceResetRequest()) == 1; }));
}

TEST_F(VexaImplTest, BootloaderCommandOnlyForNewOrBootloaderDongles)
{
    struct Case {
        const char* serial;
        float firmware;
        bool bootloader;
        std::uint32_t result;
    };
    // Only firmware 0.0021 and the bootloader dongle accept the command. 0.002 and -1.0 on an
    // ordinary serial return 50, and no request is written.
    const Case cases[] = {
        {"12345", 0.002f, false, 50},
        {"12346", 0.0021f, false, 0},
        {"12347", -1.0f, false, 50},
        {"12348", 0.0025f, true, 0}, // enumerates as "00000" with -1.0
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.serial);
        pu::EmulatedDongleDescription description = dongle(c.serial, c.firmware);
        description.bootloader = c.bootloader;
        plugIn(description);
        // A bootloader dongle lists as "00000", so that is the serial to connect to.
        const std::string serial = c.bootloader ? "00000" : c.serial;
        connectAndQuery(serial);
        EXPECT_EQ(c.result, _link.enableDCEBootloader());
        if (c.result == 0) {
            EXPECT_TRUE(await([&] { return written(ormid::wire::dceEnableBootloaderRequest()) == 1; }));
        } else {
            // A refused command is checked after 100 ms to show that no request was written.
            advanceBy(*_usb.clock, 100ms);
            EXPECT_EQ(0u, written(ormid::wire::dceEnableBootloaderRequest()));
        }
        disconnect();
        // The disconnect moves the clock for as long as it runs, so a dongle sent to the bootloader
        // may still be re-enumerating or back already; the test waits until it is back as "00000",
        // so that it is unplugged from the same place every run.
        const std::string back = c.result == 0 ? "00000" : serial;
        ASSERT_TRUE(await([&] {
            const auto devices = _link.getDeviceList();
            return devices.size() == 1 && usbx::toText(devices.front().serialNumber) == back;
        })) << "listed as "
            << back;
        // The detach uses the handle kept from plugIn. Waiting for zero devices lets the next
        // case's plugIn count from none.
        _usb.bus->detach(_emulated);
        ASSERT_TRUE(await([&] { return _link.getDeviceCount() == 0; }));
        _seen.clear();
    }
}

TEST_F(VexaImplTest, SaveHoldsAutomaticPollingUntilItIsReported)
{
    plugIn(dongle("10001", 0.0025f, {transmitter(7)}));
    connectAndQuery("10001");
    ASSERT_TRUE(await([&] { return polling(); }, 0ms));
    pu::EmulatedTiming timing = _usb.bus->timing();
    // A 12 s save reply is longer than the 8 s period, so a timer poll that was not held would
    // fall inside the save.
    timing.saveReply = 12s;
    _usb.bus->setTiming(timing);

    TransmitterConfig config;
    config.family = 100;
    // 0x3401 >> 12 is 3, which the check below reads back from the emulated transmitter's stored
    // configBits.
    config.configBits = 0x3401;
    config.frequency = 23.437f;
    ASSERT_EQ(0u, _link.saveDTEConfig(7, config));
    ASSERT_TRUE(await([&] { return !polling(); }, 0ms));
    ASSERT_TRUE(awaitSeen(L"NotifyDTESave", 1, 50ms));
    EXPECT_EQ(0, _seen.back().result);
    EXPECT_EQ(0u, pollEnds()) << "no poll during the save";
    EXPECT_TRUE(await([&] { return polling(); }, 0ms)) << "on again after the save";
    EXPECT_EQ(3u, _emulated.transmitters().at(0).configBits >> 12) << "three cells saved";

    // A save the transmitter refuses turns polling back on all the same.
    _emulated.setSaveAnswer(0);
    ASSERT_EQ(0u, _link.saveDTEConfig(7, config));
    ASSERT_TRUE(await([&] { return !polling(); }, 0ms));
    ASSERT_TRUE(awaitSeen(L"NotifyDTESave", 2, 50ms));
    // The refused save is reported with result 29, and polling still resumes.
    EXPECT_EQ(29, _seen.back().result);
    EXPECT_TRUE(await([&] { return polling(); }, 0ms));
}

TEST_F(VexaImplTest, ConnectToAnUnknownDongleStartsNothing)
{
    plugIn(dongle("10001"));
    // Serial 10009 is not on the bus, so connect returns 20 and neither thread starts.
    EXPECT_EQ(20u, connect("10009"));
    EXPECT_FALSE(_link.isConnected());
    EXPECT_EQ(ThreadState::Stopped, _link.link().messageThread().getState());
    EXPECT_EQ(ThreadState::Stopped, _link.link().pollingThread().getState());

    ASSERT_EQ(0u, connect("10001"));
    EXPECT_EQ(0u, connect("10001")) << "a new connect disconnects first";
    EXPECT_TRUE(_link.isConnected());
}

TEST_F(VexaImplTest, ConnectThatFailsPartWayStopsWhatItStarted)
{
    plugIn(dongle("10001"));
    // A polling thread that is already running makes the start of the link's own fail.
    VexaPollingThread::StartParameter parameter{&_link.link().messageThread()};
    ASSERT_EQ(0u, _link.link().pollingThread().create("Vexa Polling", &parameter));

    // connect fails with ERROR_ALREADY_INITIALIZED. It must stop the message thread it started and
    // close the dongle, as the DeviceDisconnect notice shows.
    EXPECT_EQ(ormid::platform::ERROR_ALREADY_INITIALIZED, connect("10001"));
    EXPECT_FALSE(_link.isConnected());
    EXPECT_EQ(ThreadState::Stopped, _link.link().messageThread().getState());
    ASSERT_TRUE(await([&] { return !_devices.empty() && _devices.back().first == L"DeviceDisconnect"; }))
        << "the dongle is closed again";

    // The foreign polling thread is shut down with limit 2000 under an advancing clock. The same
    // connect then succeeds.
    usbx::testing::whileAdvancing(*_usb.clock, 10ms, [&] { return _link.link().pollingThread().shutdown(2000); });
    EXPECT_EQ(0u, connect("10001"));
    EXPECT_TRUE(_link.isConnected());
}

TEST_F(VexaImplTest, WholeLinkStopsWithinTheShutdownLimits)
{
    plugIn(dongle("10001", 0.0025f, {transmitter(7)}));
    connectAndQuery("10001");
    // A poll in flight whose reply never comes: the messaging thread is waiting for it.
    _emulated.shapeNextReply(pu::ReplyShape{true});
    ASSERT_EQ(0u, _link.queryDTEList());
    // Waiting for the list query to be written ensures the poll is in flight before finalize runs.
    ASSERT_TRUE(await([&] { return written(ormid::wire::dteListQueryRequest()) == 1; }));

    // The clock is held: a shutdown that ran into its limit would never return. (Moved on while the
    // link stops, the clock would reach the limits on a slow enough machine.)
    EXPECT_TRUE(usbx::testing::returnsWithTheClockHeld(*_usb.clock, [&] { (void)_link.finalize(); }))
        << "no shutdown ran into its limit";
    EXPECT_FALSE(_link.isConnected());
    EXPECT_EQ(ThreadState::Stopped, _link.link().messageThread().getState());
    EXPECT_EQ(ThreadState::Stopped, _link.link().pollingThread().getState());
    // Pumping the log first puts any WAIT_TIMEOUT message into the capture before it is counted.
    kem::windows::logging::pumpLogMessages();
    EXPECT_EQ(0, _log.count(L"::WaitForSingleObject failed (WAIT_TIMEOUT)."));
}

TEST(VexaExecutiveTest, HandsOutBothInterfacesOfOneObject)
{
    SettingsReset settings;
    void* link = nullptr;
    void* usb = nullptr;
    ASSERT_EQ(0u, VexaExecutive::queryInterface(InterfaceId::VexaInterface, &link));
    ASSERT_EQ(0u, VexaExecutive::queryInterface(InterfaceId::USBXDeviceInterface, &usb));
    // The link pointer, cast back to VexaExecutive and converted to the USB interface, must equal
    // the USB pointer: one object behind both interfaces.
    auto* executive = static_cast<VexaExecutive*>(static_cast<VexaInterface*>(link));
    EXPECT_EQ(static_cast<usbx::USBXDeviceInterface*>(executive), usb);

    void* again = nullptr;
    ASSERT_EQ(0u, VexaExecutive::queryInterface(InterfaceId::VexaInterface, &again));
    EXPECT_EQ(link, again) << "one object per process";
    // A null out pointer returns 160. An unknown id returns 632 and sets the out pointer to null,
    // which is why none starts non-null.
    EXPECT_EQ(160u, VexaExecutive::queryInterface(InterfaceId::VexaInterface, nullptr));
    static const InterfaceId kOther{9, L"Other"};
    void* none = &again;
    EXPECT_EQ(632u, VexaExecutive::queryInterface(kOther, &none));
    EXPECT_EQ(nullptr, none);
    EXPECT_FALSE(isBootloaderConnected());
}

TEST(BootloaderDongleTest, SerialNumberAndFirmwareMustBothMatch)
{
    // Only the exact pair "00000" with -1.0 counts. A four-zero serial or a real firmware revision
    // does not.
    EXPECT_TRUE(isBootloaderDongle(DCEInfo{"00000", -1.0f}));
    EXPECT_FALSE(isBootloaderDongle(DCEInfo{"00000", 0.0021f}));
    EXPECT_FALSE(isBootloaderDongle(DCEInfo{"12345", -1.0f}));
    EXPECT_FALSE(isBootloaderDongle(DCEInfo{"0000", -1.0f}));
}

namespace {

// The Vexa program's link: its own notification codes, transmitter record and settings keys.
class VexaProgramLinkTest : public LinkTest<ormid::vexa::VexaImpl, ormid::vexa::tagVEXANMHDR> {
protected:
    void SetUp() override
    {
        LinkTest::SetUp();
        _connection = _link.subscribe([this](const ormid::vexa::tagVEXANMHDR* header) {
            std::wstring seen = header->code->name;
            // Device-add notices are VexaDTERecord headers, so their serial number is appended.
            // Every other code is recorded by name alone.
            if (header->code == &ormid::vexa::VexaNotification::NotifyDeviceAdd)
                seen += L" " + std::to_wstring(static_cast<const ormid::vexa::VexaDTERecord*>(header)->serialNumber);
            _seen.push_back(seen);
        });
    }

    std::size_t count(const std::wstring& code) const
    {
        return static_cast<std::size_t>(std::count(_seen.begin(), _seen.end(), code));
    }

    std::vector<std::wstring> _seen;
    boost::signals2::scoped_connection _connection;
};

} // namespace

TEST_F(VexaProgramLinkTest, DongleAccessorsAnswerWithoutADongle)
{
    // The firmware revision reads -1.0 without a dongle, 0.0 when connected but not yet queried,
    // and the dongle's value after pollUSBInfo.
    EXPECT_EQ(-1.0f, _link.getFirmwareRevision());
    EXPECT_EQ("", _link.getSerialNumber());
    EXPECT_FALSE(_link.isPolling());
    EXPECT_EQ(1609u, _link.requestDeviceList());
    EXPECT_EQ(1609u, _link.pollUSBInfo());
    EXPECT_FALSE(_link.queryCapability(1, 2));
}

TEST_F(VexaProgramLinkTest, PollsWithItsOwnCodesAndHoldsTimerPollsWhileTheUserPolls)
{
    plugIn(dongle("10001", 0.0025f, {transmitter(7)}));
    ASSERT_EQ(0u, connect("10001"));
    EXPECT_EQ(0.0f, _link.getFirmwareRevision()) << "not queried yet";
    ASSERT_EQ(0u, _link.pollUSBInfo());
    ASSERT_TRUE(await([&] { return count(L"NotifyUSBInfo") == 1; }));
    EXPECT_EQ(0.0025f, _link.getFirmwareRevision());
    EXPECT_EQ("10001", _link.getSerialNumber());
    ASSERT_TRUE(await([&] { return _link.isPolling(); }, 0ms));

    // A user poll holds timer polling until it ends. The recorded order is the query followed by
    // one full poll.
    ASSERT_EQ(0u, _link.requestDeviceList());
    EXPECT_TRUE(await([&] { return !_link.isPolling(); }, 0ms)) << "timer polls wait for the user's poll";
    ASSERT_TRUE(await([&] { return count(L"NotifyDevicePollingEnd") == 1; }));
    EXPECT_EQ((std::vector<std::wstring>{L"NotifyUSBInfo", L"NotifyDevicePollingBegin", L"NotifyDeviceAdd 7",
                                         L"NotifyDevicePollingEnd"}),
              _seen);
    EXPECT_TRUE(await([&] { return _link.isPolling(); }, 0ms)) << "and resume after it";
    EXPECT_EQ(1u, _link.getTransmitterMap().size());
}

TEST_F(VexaProgramLinkTest, FollowsItsOwnSettingsKeys)
{
    plugIn(dongle("10001", 0.0025f, {transmitter(7)}));
    ASSERT_EQ(0u, connect("10001"));
    ASSERT_EQ(0u, _link.pollUSBInfo());
    ASSERT_TRUE(await([&] { return _link.isPolling(); }));

    ConfigMgr::instance().set(L"Vexa.AutomaticPolling", false);
    advanceBy(*_usb.clock, 100ms);
    EXPECT_TRUE(_link.isPolling()) << "Configurator's key is not the Vexa program's";
    // The Vexa program reads Application.Vexa.AutomaticPolling, so only this second key stops its
    // timer.
    ConfigMgr::instance().set(L"Application.Vexa.AutomaticPolling", false);
    EXPECT_TRUE(await([&] { return !_link.isPolling(); }, 0ms));
}

TEST_F(VexaProgramLinkTest, SerialNumberSaveIsReportedOnceWritten)
{
    plugIn(dongle("10001"));
    ASSERT_EQ(0u, connect("10001"));
    ASSERT_EQ(0u, _link.saveUSBConfig("10002"));
    ASSERT_TRUE(await([&] { return count(L"NotifyUSBSaved") == 1; }));
    // _seen holds only the save notice, so no other report came between the write and it.
    EXPECT_EQ(1u, _emulated.requests().size()) << "the notice follows the write";
    EXPECT_EQ((std::vector<std::wstring>{L"NotifyUSBSaved"}), _seen);
}

TEST_F(VexaProgramLinkTest, DongleThatCannotBeOpenedIsRefusedWithoutStartingAnything)
{
    plugIn(dongle("10001"));
    _usb.bus->setDriverLoaded(false);
    // With the driver reported unloaded, the unknown serial 10009 gives 1167 and starts no thread,
    // while the listed 10001 still connects.
    EXPECT_EQ(1167u, connect("10009"));
    EXPECT_FALSE(_link.isConnected());
    EXPECT_EQ(ThreadState::Stopped, _link.link().messageThread().getState());
    EXPECT_EQ(0u, connect("10001")) << "the Vexa program does not ask for the driver";
    EXPECT_EQ("10001", _link.getSerialNumber());
}
