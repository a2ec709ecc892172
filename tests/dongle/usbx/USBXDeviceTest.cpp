/*
 * Tests USBXDeviceImpl and its vexa variant on an emulated USB bus: listing devices, arrival and
 * removal reports, connect results and their log lines, and the start and stop of the device and
 * dongle threads. Reports reach the fixture's recorder only when the test thread pumps messages,
 * so every wait goes through eventually with pumpMessages. settle() plugs in and unplugs a marker
 * dongle, so that every earlier event has been handled before the test compares reports.
 * ErrorLines captures Error log lines through the global activeLogBeacon. The test subclasses
 * expose protected threads and windows so their states can be checked.
 */
#include "dongle/usbx/USBXDeviceImpl.h"

#include "dongle/WireProtocol.h"
#include "dongle/usbx/UsbTestSupport.h"
#include "dongle/usbx/VexaUSBXDeviceImpl.h"
#include "foundation/logging/LogBeacon.h"
#include "platform/kernel/Errors.h"
#include "platform/kernel/Sync.h"
#include "platform/usbxpress/DeviceNotification.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <functional>
#include <future>

using namespace usbx;
using namespace usbx::testing;
namespace k = ormid::platform::kernel;
namespace msg = ormid::platform::messaging;
using kem::windows::system::threading::ThreadState;
using namespace std::chrono_literals;

namespace {

using Reports = std::vector<std::pair<const USBXNotification*, std::string>>;

// These point at the static table entries, and reports are compared to them by address.
const USBXNotification* const kInserted = &USBXNotification::DeviceInserted;
const USBXNotification* const kRemoved = &USBXNotification::DeviceRemoved;

// The log lines at Error of the test, recorded on the test thread.
class ErrorLines {
public:
    ErrorLines()
    {
        using namespace kem::windows::logging;
        // The beacon is installed globally and the destructor sets it back to nullptr, so a second
        // ErrorLines alive at once would replace this one's beacon.
        activeLogBeacon = &_beacon;
        _connection =
            _beacon.connect([this](const LogVerbosity& verbosity, SYSTEMTIME, const wchar_t*, const wchar_t* message) {
                // Verbosities are compared by value, so only lines at Error are kept.
                if (verbosity.value == LogVerbosity::Error.value)
                    _lines.emplace_back(message);
            });
    }
    ~ErrorLines() { kem::windows::logging::activeLogBeacon = nullptr; }

    // The lines logged since the last call.
    std::vector<std::wstring> take()
    {
        // Pumping first lets queued log messages reach the slot on this thread. exchange then
        // returns them and leaves _lines empty for the next call.
        kem::windows::logging::pumpLogMessages();
        return std::exchange(_lines, {});
    }

private:
    kem::windows::logging::LogBeacon _beacon;
    boost::signals2::scoped_connection _connection;
    std::vector<std::wstring> _lines;
};

// The device implementation on the test thread (standing in for the UI thread), subscribed to.
class TestableDeviceImpl : public USBXDeviceImpl {
public:
    using USBXDeviceImpl::_broadcast_wnd;
    using USBXDeviceImpl::_device_thread;
    using USBXDeviceImpl::_dongle_thread;
};

class USBXDeviceTest : public ::testing::Test {
protected:
    USBXDeviceTest()
    {
        // Each report keeps its own std::string copy of the serial.
        _connection =
            _usbx.subscribe([this](const USBXNotification* n, char* serial) { _reports.emplace_back(n, serial); });
    }
    // finalize also runs after tests that already called it, such as FinalizeStopsBothThreads, so
    // a repeated call happens here.
    ~USBXDeviceTest() override { _usbx.finalize(); }

    // Starts the device thread and waits until it follows arrivals and removals.
    void start()
    {
        // initialize returns 0 on success. Waiting for the notification window to register means
        // the test's later attaches come after the device thread follows device events.
        ASSERT_EQ(0, _usbx.initialize());
        ASSERT_TRUE(eventually([&] { return _usbx._device_thread.getAdapter()->notificationWindow().isRegistered(); },
                               pumpMessages));
    }

    bool awaitReports(std::size_t count)
    {
        // The test is >= so that extra reports do not make the wait fail. The result is whether
        // the count was reached.
        return eventually([&] { return _reports.size() >= count; }, pumpMessages);
    }

    // Plugs in a marker dongle and waits for its arrival: every device event before it has been
    // handled by then. Returns the reports before the marker's.
    Reports settle()
    {
        // Each call uses a new marker name, so a report from an earlier marker cannot match.
        const std::string marker = "marker" + std::to_string(++_markers);
        _usb.bus->attach(dongle(marker));
        EXPECT_TRUE(eventually([&] { return !_reports.empty() && _reports.back().second == marker; }, pumpMessages));
        Reports before = std::exchange(_reports, {});
        // pop_back drops the marker's own arrival. For example, [A1 inserted, B2 inserted, marker1
        // inserted] gives back [A1, B2].
        if (!before.empty())
            before.pop_back();
        // The marker's removal is also awaited and then cleared, so the next call starts with no
        // marker event still in flight.
        _usb.bus->detach(_usb.bus->find(marker));
        EXPECT_TRUE(eventually([&] { return !_reports.empty() && _reports.back().second == marker; }, pumpMessages));
        _reports.clear();
        return before;
    }

    std::vector<std::string> listedSerials()
    {
        std::vector<std::string> serials;
        for (const auto& device : _usbx.getDeviceList())
            serials.emplace_back(toText(device.serialNumber));
        return serials;
    }

    EmulatedUsb _usb;
    TestableDeviceImpl _usbx;
    boost::signals2::scoped_connection _connection;
    Reports _reports;
    int _markers = 0;
};

TEST_F(USBXDeviceTest, DonglesPresentAtStartAreAnnouncedInEnumerationOrder)
{
    // Attached as 20002 then 10001. The reports follow this enumeration order, not the order of
    // the serials.
    _usb.bus->attach(std::vector{dongle("20002"), dongle("10001")});
    start();
    ASSERT_TRUE(awaitReports(2));
    EXPECT_EQ((Reports{{kInserted, "20002"}, {kInserted, "10001"}}), _reports);

    const auto devices = _usbx.getDeviceList();
    ASSERT_EQ(2u, devices.size());
    // index is the position in the enumeration.
    EXPECT_EQ(0, devices[0].index);
    EXPECT_EQ(1, devices[1].index);
    EXPECT_EQ(pu::kEmulatedVendorId, toText(devices[1].vendorId));
    EXPECT_EQ(pu::kEmulatedDescription, toText(devices[1].description));
    EXPECT_EQ(2, _usbx.getDeviceCount());
}

TEST_F(USBXDeviceTest, DonglesArrivingTogetherAreAnnouncedByTheFirstArrival)
{
    start();
    // With no dongle attached, nothing comes before the marker.
    EXPECT_TRUE(settle().empty());
    _usb.bus->attach(std::vector{dongle("A1"), dongle("B2")});
    // Two arrival events come in, but the first enumeration already lists both dongles, so exactly
    // two reports appear.
    EXPECT_EQ((Reports{{kInserted, "A1"}, {kInserted, "B2"}}), settle()) << "the second arrival finds nothing new";

    // Enumeration reads the device count, then each index's strings, so one that runs while
    // devices go can still read the first before it goes and announce only the second; the next
    // message announces the first. Each removal is announced once, in an order nothing fixes.
    _usb.bus->detach(_usb.bus->dongles());
    Reports removals = settle();
    // Sorted by serial, because the order of the two removals is not fixed.
    std::sort(removals.begin(), removals.end(), [](const auto& a, const auto& b) { return a.second < b.second; });
    EXPECT_EQ((Reports{{kRemoved, "A1"}, {kRemoved, "B2"}}), removals);
    EXPECT_TRUE(listedSerials().empty());
}

// Devices that go while the device thread reads the list: it reads the count, then each index's
// strings, so it may still find the first device and miss only the second. The second is announced
// at once and the first by the next message: nothing is lost, but that order is the reverse of the
// enumeration's.
class RemovalWhileTheListIsRead final : public ForwardingBackend {
public:
    using ForwardingBackend::ForwardingBackend;

    // Forwards to the bus. Only on the serial read for index 0 while armed, both dongles are then
    // detached. exchange(false) makes this happen once.
    int getProductString(std::uint32_t index, pu::DeviceString& buffer, pu::StringOption option) override
    {
        const int status = _bus->getProductString(index, buffer, option);
        // The status returned is the one read before the detach, so this pass still keeps A1.
        if (index == 0 && option == pu::StringOption::SerialNumber && armed.exchange(false))
            _bus->detach(std::vector{_bus->find("A1"), _bus->find("B2")});
        return status;
    }

    std::atomic<bool> armed{false};
};

TEST_F(USBXDeviceTest, DonglesRemovedWhileTheListIsReadAreAllAnnounced)
{
    const auto backend = std::make_shared<RemovalWhileTheListIsRead>(_usb.bus);
    pu::ScopedBackend scoped(backend);
    start();
    EXPECT_TRUE(settle().empty());
    _usb.bus->attach(std::vector{dongle("A1"), dongle("B2")});
    EXPECT_EQ((Reports{{kInserted, "A1"}, {kInserted, "B2"}}), settle());

    // The next enumeration, for the marker's arrival, reads A1's serial number before both go.
    backend->armed = true;
    // B2 is reported by the marker's enumeration and A1 by the message after it. armed reading
    // false afterwards proves the hook ran.
    EXPECT_EQ((Reports{{kRemoved, "B2"}, {kRemoved, "A1"}}), settle());
    EXPECT_FALSE(backend->armed.load());
    EXPECT_TRUE(listedSerials().empty());
}

TEST_F(USBXDeviceTest, DeviceWhoseStringsCannotBeReadIsLeftOut)
{
    _usb.bus->attach(dongle("A1"));
    // B2's description query fails, so B2 is left out, while C3 keeps index 2 rather than moving
    // up to 1.
    _usb.bus->attach(dongle("B2")).failStringQuery(pu::StringOption::Description, pu::status::kDeviceNotFound);
    _usb.bus->attach(dongle("C3"));
    start();
    EXPECT_EQ((Reports{{kInserted, "A1"}, {kInserted, "C3"}}), settle());
    const auto devices = _usbx.getDeviceList();
    ASSERT_EQ(2u, devices.size());
    EXPECT_EQ(0, devices[0].index);
    EXPECT_EQ("C3", toText(devices[1].serialNumber));
    EXPECT_EQ(2, devices[1].index) << "later devices keep their own index";
}

TEST_F(USBXDeviceTest, FailedDeviceCountLeavesTheListEmpty)
{
    _usb.bus->attach(dongle("A1"));
    // Only the first device count fails, so start lists nothing and the marker's enumeration finds
    // A1.
    _usb.bus->failNextDeviceCount(pu::status::kSystemErrorCode, 31);
    start();
    EXPECT_TRUE(listedSerials().empty());
    EXPECT_EQ((Reports{{kInserted, "A1"}}), settle()) << "the next enumeration finds it";
    EXPECT_EQ((std::vector<std::string>{"A1"}), listedSerials());
}

TEST_F(USBXDeviceTest, ArrivalAndRemovalBeforeTheThreadWakesAreBothAnnounced)
{
    const auto first = _usb.bus->attach(dongle("A1"));
    start();
    ASSERT_TRUE(awaitReports(1));
    _reports.clear();

    // With the device thread suspended, the arrival and the removal both queue before it runs.
    _usbx._device_thread.suspend();
    _usb.bus->attach(dongle("B2"));
    _usb.bus->detach(first);
    // The notification window passes both messages on, and dispatch counts 2.
    EXPECT_EQ(2, msg::dispatchPendingMessages()) << "both events are passed to the thread";
    _usbx._device_thread.resume();
    ASSERT_TRUE(awaitReports(2));
    // A1's removal is reported before B2's arrival, though B2 was attached first.
    EXPECT_EQ((Reports{{kRemoved, "A1"}, {kInserted, "B2"}}), _reports);
    _reports.clear();
    // An empty settle shows that neither event is reported a second time.
    EXPECT_TRUE(settle().empty()) << "and nothing twice";
    EXPECT_EQ((std::vector<std::string>{"B2"}), listedSerials());
}

TEST_F(USBXDeviceTest, ConnectFindsTheDongleByItsExactSerialNumber)
{
    _usb.bus->attach(std::vector{dongle("ABC1"), dongle("10001")});
    start();
    ASSERT_TRUE(awaitReports(2));
    _reports.clear();

    USBXDongleInterface* dongle = nullptr;
    // Matching is case-sensitive. "abc1" gives 20, no dongle, and no dongle thread.
    EXPECT_EQ(20, _usbx.connect("abc1", dongle));
    EXPECT_EQ(nullptr, dongle);
    EXPECT_EQ(ThreadState::Stopped, _usbx._dongle_thread.getState());

    ASSERT_EQ(0, _usbx.connect("10001", dongle));
    ASSERT_NE(nullptr, dongle);
    EXPECT_TRUE(dongle->isOpen());
    EXPECT_EQ("10001", dongle->getSerialNumber());
    const ormid::wire::Bytes request = ormid::wire::dceQueryRequest();
    std::uint32_t n = 0;
    // n, filled by the write, is passed to the read.
    ASSERT_TRUE(dongle->write(request.data(), 5, n, 1000).succeeded());
    // Moving the emulated clock on by the dongle's reply delay lets the read complete without
    // waiting in real time.
    _usb.clock->advance(_usb.bus->timing().dongleReply);
    std::vector<std::uint8_t> reply;
    ASSERT_TRUE(dongle->read(reply, n, 1000).succeeded());
    EXPECT_EQ(0.0025f, ormid::wire::readDCEQueryReply(reply).firmwareRevision);

    USBXDongleInterface* second = nullptr;
    // While a dongle is connected, a second connect fails with ERROR_ALREADY_INITIALIZED.
    EXPECT_EQ(static_cast<int>(ormid::platform::ERROR_ALREADY_INITIALIZED), _usbx.connect("ABC1", second))
        << "one dongle at a time";

    _usbx.disconnect();
    EXPECT_EQ(ThreadState::Stopped, _usbx._dongle_thread.getState());
    // Both the connect and the disconnect are reported with the dongle's serial.
    EXPECT_EQ((Reports{{&USBXNotification::DeviceConnect, "10001"}, {&USBXNotification::DeviceDisconnect, "10001"}}),
              settle());
}

TEST_F(USBXDeviceTest, ConnectWithoutTheDriverGives2001)
{
    _usb.bus->attach(dongle("10001"));
    start();
    ASSERT_TRUE(awaitReports(1));
    USBXDongleInterface* dongle = nullptr;
    // Both a driver that is not loaded and a driver list that cannot be read give 2001.
    _usb.bus->setDriverLoaded(false);
    EXPECT_EQ(2001, _usbx.connect("10001", dongle));
    _usb.bus->setDriverLoaded(true);
    _usb.bus->failDriverList(5);
    EXPECT_EQ(2001, _usbx.connect("10001", dongle)) << "a driver list that cannot be read counts as no driver";
    EXPECT_EQ(nullptr, dongle);
    EXPECT_EQ(ThreadState::Stopped, _usbx._dongle_thread.getState());
}

TEST_F(USBXDeviceTest, FailingOpenGives1167WithTheDongleThreadStopped)
{
    // failNext fails only the next open, so the retry below succeeds.
    _usb.bus->attach(dongle("10001")).failNext(pu::Operation::Open, pu::status::kDeviceNotFound);
    start();
    ASSERT_TRUE(awaitReports(1));
    USBXDongleInterface* dongle = nullptr;
    EXPECT_EQ(1167, _usbx.connect("10001", dongle));
    EXPECT_EQ(nullptr, dongle);
    EXPECT_EQ(ThreadState::Stopped, _usbx._dongle_thread.getState());

    EXPECT_EQ(0, _usbx.connect("10001", dongle)) << "the next try opens it";
}

TEST_F(USBXDeviceTest, ConnectFailuresAreLogged)
{
    ErrorLines errors;
    auto attached = _usb.bus->attach(dongle("AB10"));
    start();
    ASSERT_TRUE(awaitReports(1));
    struct Case {
        const char* name;
        std::string serial;
        std::function<void()> fault;
        int result;
        std::wstring line;
    };
    // Each case applies its fault, connects, and then expects its exact line among the Error lines
    // logged since the previous case.
    const Case cases[] = {
        {"no driver", "AB10", [&] { _usb.bus->setDriverLoaded(false); }, 2001, L"Driver not loaded."},
        {"not listed", "ab10", [] {}, 20, L"Device not found."},
        {"open fails", "AB10", [&] { attached.failNext(pu::Operation::Open, pu::status::kDeviceNotFound); }, 1167,
         L"Failed to connect. USBXpress [255] The device cannot be found on the system.."},
        {"open fails with a system error", "AB10",
         [&] { attached.failNext(pu::Operation::Open, pu::status::kSystemErrorCode, 31); }, 1167,
         L"Failed to connect with result of [31]."},
    };
    for (const Case& c : cases) {
        c.fault();
        USBXDongleInterface* dongle = nullptr;
        EXPECT_EQ(c.result, _usbx.connect(c.serial, dongle)) << c.name;
        // The driver is turned back on after every case, so only the "no driver" case sees it off.
        _usb.bus->setDriverLoaded(true);
        const auto lines = errors.take();
        EXPECT_NE(lines.end(), std::find(lines.begin(), lines.end(), c.line)) << c.name;
    }
}

TEST_F(USBXDeviceTest, RemovalDuringAPendingReadEndsItAndIsAnnounced)
{
    auto attached = _usb.bus->attach(dongle("10001"));
    start();
    ASSERT_TRUE(awaitReports(1));
    USBXDongleInterface* dongle = nullptr;
    ASSERT_EQ(0, _usbx.connect("10001", dongle));
    // A stalled read stays pending. It runs on another thread, and the detach waits until one
    // transfer is in flight, so the removal hits a read that is still open.
    attached.stallNext(pu::Operation::Read);
    auto reading = std::async(std::launch::async, [&] {
        std::vector<std::uint8_t> destination;
        std::uint32_t n = 0;
        return dongle->read(destination, n, ormid::platform::INFINITE);
    });
    ASSERT_TRUE(eventually([&] { return attached.pendingTransfers() == 1; }, pumpMessages));
    _usb.bus->detach(attached);
    const USBXResult result = reading.get();
    // The read ends with status 12 and ERROR_DEVICE_NOT_CONNECTED, not a hang.
    EXPECT_EQ(12, result.status);
    EXPECT_EQ(ormid::platform::ERROR_DEVICE_NOT_CONNECTED, result.systemError);
    ASSERT_TRUE(eventually([&] { return !_reports.empty() && _reports.back().first == kRemoved; }, pumpMessages));
    _usbx.disconnect();
    EXPECT_EQ(ThreadState::Stopped, _usbx._dongle_thread.getState());
}

TEST_F(USBXDeviceTest, FinalizeStopsBothThreads)
{
    _usb.bus->attach(dongle("10001"));
    start();
    USBXDongleInterface* connected = nullptr;
    ASSERT_TRUE(awaitReports(1));
    ASSERT_EQ(0, _usbx.connect("10001", connected));
    ASSERT_TRUE(awaitReports(2));
    _reports.clear();

    _usbx.finalize();
    EXPECT_EQ(ThreadState::Stopped, _usbx._device_thread.getState());
    EXPECT_EQ(ThreadState::Stopped, _usbx._dongle_thread.getState());
    // After finalize the list is empty, and a new attach is not reported even once messages are
    // dispatched.
    EXPECT_TRUE(_usbx.getDeviceList().empty());
    _usb.bus->attach(dongle("20002"));
    msg::dispatchPendingMessages();
    EXPECT_TRUE(_reports.empty()) << "nobody follows the devices any more";
}

TEST_F(USBXDeviceTest, StartFailsWithoutItsBroadcastWindow)
{
    // With the broadcast window destroyed first, initialize gives ERROR_INVALID_WINDOW_HANDLE and
    // the device thread stays stopped.
    _usbx._broadcast_wnd.destroyWindow();
    EXPECT_EQ(static_cast<int>(ormid::platform::ERROR_INVALID_WINDOW_HANDLE), _usbx.initialize());
    EXPECT_EQ(ThreadState::Stopped, _usbx._device_thread.getState());
}

// The notification window on its own: only arrivals and removals of the library's interfaces count.
TEST(USBXDeviceNotificationWndTest, RaisesOnlyForTheLibrarysInterfaceArrivalsAndRemovals)
{
    // Only the first two cases should raise. The others vary the event code, the device type, the
    // class GUID, or leave out the record.
    USBXDeviceNotificationWnd window;
    std::vector<unsigned> raised;
    window.signal().connect([&](unsigned code) { raised.push_back(code); });

    struct Case {
        std::uint32_t code;
        std::uint32_t type;
        bool otherClass;
        bool withRecord;
    };
    const Case cases[] = {
        {pu::DBT_DEVICEARRIVAL, pu::DBT_DEVTYP_DEVICEINTERFACE, false, true},
        {pu::DBT_DEVICEREMOVECOMPLETE, pu::DBT_DEVTYP_DEVICEINTERFACE, false, true},
        {0x8001, pu::DBT_DEVTYP_DEVICEINTERFACE, false, true},
        {0x0007, pu::DBT_DEVTYP_DEVICEINTERFACE, false, true},
        {pu::DBT_DEVICEARRIVAL, 3, false, true},
        {pu::DBT_DEVICEARRIVAL, pu::DBT_DEVTYP_DEVICEINTERFACE, true, true},
        {pu::DBT_DEVICEARRIVAL, pu::DBT_DEVTYP_DEVICEINTERFACE, false, false},
    };
    for (const Case& c : cases) {
        auto record = std::make_unique<pu::DeviceInterfaceBroadcast>();
        record->deviceType = c.type;
        record->classGuid = pu::kUsbXpressInterfaceClass;
        if (c.otherClass)
            record->classGuid.data4[7] ^= 0xFF;
        // Without a record the parameter is 0, yet the record still moves into the payload.
        const auto address = c.withRecord ? reinterpret_cast<std::intptr_t>(record.get()) : 0;
        // The window is the test's own and open.
        (void)msg::postMessage(window.handle(), pu::WM_DEVICECHANGE, c.code, address, msg::Payload(std::move(record)));
    }
    msg::dispatchPendingMessages();
    // Only the arrival and the removal are raised, in posting order.
    EXPECT_EQ((std::vector<unsigned>{pu::DBT_DEVICEARRIVAL, pu::DBT_DEVICEREMOVECOMPLETE}), raised);
}

// The Vexa program's connect: the serial number alone, the open dongle or none, no driver check,
// and no log line for a dongle that is not found or does not open.
class VexaUSBXDeviceTest : public ::testing::Test {
protected:
    class Testable : public usbx::vexa::USBXDeviceImpl {
    public:
        using usbx::vexa::USBXDeviceImpl::_dongle_thread;
    };

    VexaUSBXDeviceTest()
    {
        // The dongle is attached before initialize, and the count is awaited so each test starts
        // with it listed.
        _attached = _usb.bus->attach(dongle("AB10"));
        EXPECT_EQ(0, _usbx.initialize());
        EXPECT_TRUE(eventually([&] { return _usbx.getDeviceCount() == 1; }, pumpMessages));
    }
    ~VexaUSBXDeviceTest() override { _usbx.finalize(); }

    std::vector<std::wstring> errors() { return _errors.take(); }

    // _errors is declared first, so it is built before anything can log and destroyed after _usbx
    // finalizes.
    ErrorLines _errors;
    EmulatedUsb _usb;
    pu::EmulatedDongle _attached;
    Testable _usbx;
};

TEST_F(VexaUSBXDeviceTest, ConnectAnswersTheDongleOrNone)
{
    struct Case {
        const char* name;
        std::string serial;
        bool failOpen;
        bool opens;
    };
    const Case cases[] = {
        {"serial differing in case", "ab10", false, false},
        {"leading part of a serial", "AB1", false, false},
        {"failing open", "AB10", true, false},
        {"listed serial", "AB10", false, true},
    };
    // The driver is switched off to show that this connect does not check it.
    _usb.bus->setDriverLoaded(false); // not looked at
    for (const Case& c : cases) {
        if (c.failOpen)
            _attached.failNext(pu::Operation::Open, pu::status::kDeviceNotFound);
        USBXDongleInterface* dongle = _usbx.connect(c.serial);
        EXPECT_EQ(c.opens, dongle != nullptr) << c.name;
        // The dongle thread runs exactly when connect returns a dongle.
        EXPECT_EQ(c.opens, _usbx._dongle_thread.getState() != ThreadState::Stopped) << c.name;
        EXPECT_EQ(std::vector<std::wstring>{}, errors()) << c.name;
        if (dongle) {
            EXPECT_EQ("AB10", dongle->getSerialNumber());
            EXPECT_TRUE(dongle->isOpen());
        }
    }

    // The last case left AB10 connected, so this call returns nullptr and logs the one line
    // checked below.
    EXPECT_EQ(nullptr, _usbx.connect("AB10")) << "one dongle at a time";
    EXPECT_EQ(std::vector<std::wstring>{L"Failed to create _dongle_thread."}, errors())
        << "only a dongle thread that cannot be created is logged";
    _usbx.disconnect();
    EXPECT_EQ(ThreadState::Stopped, _usbx._dongle_thread.getState());
}

} // namespace
