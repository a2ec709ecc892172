/*
 * Tests the reader that turns an XML description of emulated USB hardware into an EmulatedHardware
 * value, the lookup of that file, and the default backend built from it. Each fixture test writes
 * a document into a temporary folder, reads it with readEmulatedHardware, and checks either the
 * parsed fields or the wide error text the reader leaves in _error. Some tests watch the file
 * system with inotify, and others run a loopback HTTP server on its own thread, to show that
 * external entities are refused without any file being opened or request being made. The last
 * tests set environment variables to choose the file, then query the bus through getNumDevices and
 * getProductString.
 */
#include "platform/usbxpress/EmulatedHardware.h"

#include "platform/system/KnownFolders.h"
#include "platform/usbxpress/Backend.h"
#include "platform/usbxpress/EmulatedBus.h"
#include "platform/usbxpress/UsbXpress.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/inotify.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <fstream>
#include <set>
#include <thread>

using namespace ormid::platform::usbxpress;
using namespace std::chrono_literals;

namespace {

class EmulatedHardwareTest : public ::testing::Test {
protected:
    // Missing parent folders are created, so names such as "Ormid/Configurator/..." work. The
    // temporary stream is closed at the end of the statement, so the file is complete before its
    // path is returned.
    std::filesystem::path write(const std::string& name, const std::string& content)
    {
        const auto file = _folder.path() / name;
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file) << content;
        return file;
    }

    // Every call overwrites the same hardware.xml, and _error keeps the message of the latest
    // failed read, which the tests print or match.
    std::optional<EmulatedHardware> read(const std::string& content)
    {
        return readEmulatedHardware(write("hardware.xml", content), _error);
    }

    ormid::testing::TemporaryFolder _folder;
    ormid::testing::ScopedEnvironment _environment;
    // Wide text; the tests copy it character by character into a std::string only to print it in
    // failure messages.
    std::wstring _error;
};

TEST_F(EmulatedHardwareTest, ReadsEveryValue)
{
    const auto hardware = read(R"(<?xml version="1.0"?>
<EmulatedHardware driverLoaded="false" libraryVersion="4.2.0.7" driverVersion="1.0.3.65535">
  <Timing write="3" dongleReply="7" listReply="11" saveReply="13" reenumeration="17"/>
  <Dongle serialNumber="ABC~" firmware="0.0019" bootloader="true" vendorId="V" productId="P"
          description="D" linkName="L">
    <Transmitter serialNumber="65535" model="300" chemistry="2" cells="15" frequency="19.531" dutyCycle="12.5"
                 paused="1" onRepeats="4" offRepeats="5" onWidth="6" offWidth="7" batteryVoltage="255"
                 rssi="9" firmware="0.0031" associated="false"/>
    <Transmitter serialNumber="7" korrin="false" configBits="0xBEEF"/>
  </Dongle>
  <Dongle serialNumber="2"/>
</EmulatedHardware>)");
    // The assertion stops the test before an empty optional is dereferenced, and its message shows
    // the reader's reason.
    ASSERT_TRUE(hardware) << std::string(_error.begin(), _error.end());
    EXPECT_FALSE(hardware->driverLoaded);
    EXPECT_EQ((4u << 16) | 2u, hardware->libraryVersion.high);
    EXPECT_EQ(7u, hardware->libraryVersion.low);
    EXPECT_EQ((3u << 16) | 65535u, hardware->driverVersion.low);
    EXPECT_EQ(std::chrono::nanoseconds(3ms), hardware->timing.write);
    EXPECT_EQ(std::chrono::nanoseconds(7ms), hardware->timing.dongleReply);
    EXPECT_EQ(std::chrono::nanoseconds(11ms), hardware->timing.listReply);
    EXPECT_EQ(std::chrono::nanoseconds(13ms), hardware->timing.saveReply);
    EXPECT_EQ(std::chrono::nanoseconds(17ms), hardware->timing.reenumeration);

    ASSERT_EQ(2u, hardware->dongles.size());
    const auto& first = hardware->dongles[0];
    EXPECT_EQ("ABC~", first.serialNumber);
    EXPECT_EQ(0.0019f, first.firmwareRevision);
    EXPECT_TRUE(first.bootloader);
    EXPECT_EQ("V", first.vendorId);
    EXPECT_EQ("P", first.productId);
    EXPECT_EQ("D", first.description);
    EXPECT_EQ("L", first.linkName);
    ASSERT_EQ(2u, first.transmitters.size());

    // Fields not set here keep their defaults, so comparing the whole value also shows that the
    // attributes changed no other field.
    EmulatedTransmitter expected;
    expected.associated = false;
    expected.rssi = 9;
    expected.serialNumber = 65535;
    expected.family = 300;
    // The bits follow from chemistry="2" and cells="15": 15 << 12 is 0xF000, 2 << 10 is 0x800, and
    // the low bit is 1, giving 0xF801.
    expected.configBits = 0xF801; // Korrin radio, Lithium, 15 cells
    expected.paused = true;
    expected.frequency = 19.531f;
    expected.dutyCycle = 12.5f;
    expected.onRepeats = 4;
    expected.offRepeats = 5;
    expected.onWidth = 6;
    expected.offWidth = 7;
    expected.batteryVoltage = 255;
    expected.firmwareRevision = 0.0031f;
    EXPECT_EQ(expected, first.transmitters[0]);
    // An explicit configBits is kept as given: 0xBEEF is not rebuilt from korrin="false".
    EXPECT_EQ(0xBEEF, first.transmitters[1].configBits);

    const auto& second = hardware->dongles[1];
    // The second dongle gives only a serial number, so it falls back to the emulated vendor and
    // description, with no link name and no bootloader.
    EXPECT_EQ(kEmulatedVendorId, second.vendorId);
    EXPECT_EQ(kEmulatedDescription, second.description);
    EXPECT_TRUE(second.linkName.empty());
    EXPECT_FALSE(second.bootloader);
}

TEST_F(EmulatedHardwareTest, LeftOutValuesKeepTheirDefaults)
{
    const auto hardware = read(
        R"(<EmulatedHardware><Dongle serialNumber="1"><Transmitter serialNumber="5"/></Dongle></EmulatedHardware>)");
    ASSERT_TRUE(hardware);
    // With no attributes, the driver counts as loaded and the timing equals a default
    // EmulatedTiming.
    EXPECT_TRUE(hardware->driverLoaded);
    EXPECT_EQ(EmulatedTiming{}.listReply, hardware->timing.listReply);
    const auto& t = hardware->dongles[0].transmitters[0];
    EXPECT_TRUE(t.associated);
    EXPECT_EQ(0x0001, t.configBits) << "a Korrin radio, chemistry and cells unknown";
    // An on-repeat count and on-width of 1 match what the shipped-hardware test below treats as
    // not pulsed.
    EXPECT_EQ(1, t.onRepeats);
    EXPECT_EQ(1, t.onWidth);
}

// One rejected document. The name becomes the test's suffix, and errorStart must be the start of
// the reader's message, not merely found somewhere in it.
struct BadCase {
    const char* name;
    const char* content;
    const wchar_t* errorStart;
};

class BadHardwareTest : public EmulatedHardwareTest, public ::testing::WithParamInterface<BadCase> {};

TEST_P(BadHardwareTest, IsRejectedWithItsReason)
{
    EXPECT_FALSE(read(GetParam().content));
    // find returning 0 means the message begins with errorStart. A match later in the text, or
    // none at all (npos), fails.
    EXPECT_EQ(0u, _error.find(GetParam().errorStart)) << std::string(_error.begin(), _error.end());
}

// Dongle and Transmitter numbers in the messages count elements from 1 in document order, as the
// limit test shows with "Dongle 2" for serial 10002. Transmitter serials must lie from 1 to 65535,
// so 0 is refused.
INSTANTIATE_TEST_SUITE_P(
    Cases, BadHardwareTest,
    ::testing::Values(
        BadCase{"Malformed", "<EmulatedHardware><Dongle></EmulatedHardware>", L"Line 1, column "},
        BadCase{"OtherRoot", "<Hardware/>", L"the root element is \"Hardware\""},
        BadCase{"UnknownElement", "<EmulatedHardware><Dongel serialNumber=\"1\"/></EmulatedHardware>",
                L"unknown element \"Dongel\""},
        BadCase{"MisspeltAttribute", "<EmulatedHardware><Dongle serialNumber=\"1\" firmwear=\"1\"/></EmulatedHardware>",
                L"Dongle 1: unknown attribute \"firmwear\""},
        BadCase{"NoSerialNumber", "<EmulatedHardware><Dongle firmware=\"1\"/></EmulatedHardware>",
                L"Dongle 1: attribute \"serialNumber\" is missing"},
        BadCase{"TransmitterSerialZero",
                "<EmulatedHardware><Dongle serialNumber=\"1\"><Transmitter "
                "serialNumber=\"0\"/></Dongle></EmulatedHardware>",
                L"Dongle 1, Transmitter 1: attribute \"serialNumber\": \"0\" is not a whole number from 1 to 65535"},
        BadCase{"CellsOutOfRange",
                "<EmulatedHardware><Dongle serialNumber=\"1\"><Transmitter serialNumber=\"2\" "
                "cells=\"16\"/></Dongle></EmulatedHardware>",
                L"Dongle 1, Transmitter 1: attribute \"cells\""},
        BadCase{"NotANumber", "<EmulatedHardware><Dongle serialNumber=\"1\" firmware=\"0.0025x\"/></EmulatedHardware>",
                L"Dongle 1: attribute \"firmware\": \"0.0025x\" is not a number"},
        BadCase{"NotAFlag", "<EmulatedHardware driverLoaded=\"yes\"/>",
                L"EmulatedHardware: attribute \"driverLoaded\""},
        BadCase{"BadVersion", "<EmulatedHardware libraryVersion=\"1.2.3\"/>",
                L"EmulatedHardware: attribute \"libraryVersion\""},
        BadCase{"NegativeTime", "<EmulatedHardware><Timing listReply=\"-1\"/></EmulatedHardware>",
                L"Timing: attribute \"listReply\""}),
    [](const auto& info) { return std::string(info.param.name); });

// A description with one dongle per entry, holding that many transmitters, and `tail` after the
// last dongle.
std::string hardwareWith(const std::vector<std::size_t>& transmitters, const std::string& tail = "")
{
    // Dongle serials start at 10001, so each is distinct and non-zero. Transmitter serials restart
    // at 1 in each dongle. For example, {2, 0} gives dongle 10001 with transmitters 1 and 2, then
    // dongle 10002 with none.
    std::string document = "<EmulatedHardware>\n";
    for (std::size_t dongle = 0; dongle < transmitters.size(); ++dongle) {
        document += "<Dongle serialNumber=\"" + std::to_string(10001 + dongle) + "\">";
        for (std::size_t t = 0; t < transmitters[dongle]; ++t)
            document += "<Transmitter serialNumber=\"" + std::to_string(t + 1) + "\"/>";
        document += "</Dongle>\n";
    }
    // The tail goes after the last dongle but inside the root, so a Timing element placed there is
    // part of the document.
    return document + tail + "</EmulatedHardware>\n";
}

// As many dongles as a USB bus holds are read, each with as many transmitters as a dongle lists;
// one more of either is refused with its reason.
TEST_F(EmulatedHardwareTest, DonglesAndTransmittersAreReadUpToTheirLimits)
{
    // busFull has kMostDongles dongles of one transmitter each. busOverfull adds one more dongle
    // with no transmitters, so only the dongle count can cause the refusal.
    const std::vector<std::size_t> busFull(kMostDongles, 1);
    std::vector<std::size_t> busOverfull = busFull;
    busOverfull.push_back(0);
    const struct {
        const char* name;
        std::vector<std::size_t> transmitters; // of each dongle
        std::string tail;
        const wchar_t* refusal; // null: read
    } cases[] = {
        {"a full bus", busFull, "", nullptr},
        {"a full bus and the timing", busFull, "<Timing listReply=\"7\"/>", nullptr},
        {"one dongle more", busOverfull, "", L"more than 127 dongles: a USB bus holds at most 127 devices"},
        {"full dongles", {kMostTransmitters, kMostTransmitters}, "", nullptr},
        {"one transmitter more in the second dongle", {1, kMostTransmitters + 1}, "",
         L"Dongle 2: more than 127 transmitters: a dongle lists at most 127"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto hardware = read(hardwareWith(c.transmitters, c.tail));
        if (c.refusal) {
            EXPECT_FALSE(hardware);
            // Refusals are compared whole, so the message carries no line or column prefix.
            EXPECT_EQ(c.refusal, _error);
            continue;
        }
        ASSERT_TRUE(hardware) << std::string(_error.begin(), _error.end());
        // The counts read back are compared with the counts written, dongle by dongle, so a
        // dropped or moved transmitter shows.
        std::vector<std::size_t> read;
        for (const auto& dongle : hardware->dongles)
            read.push_back(dongle.transmitters.size());
        EXPECT_EQ(c.transmitters, read);
    }
}

// The reader stops at the one too many, so that a huge file is refused as soon as it is over a
// limit: what follows is never read, here a tail that is no XML.
TEST_F(EmulatedHardwareTest, TheReaderStopsAtTheOneTooMany)
{
    // The tail is not XML, so reaching it yields a parse error starting "Line ". A limit message
    // at position 0 shows the reader stopped before it.
    const std::string notXml = "<<< not read >>>";
    // None of these dongles has a transmitter, so the one past kMostDongles alone triggers the
    // limit.
    std::vector<std::size_t> busOverfull(kMostDongles + 1, 0);
    const struct {
        const char* name;
        std::string content;
        const wchar_t* refusal;
    } cases[] = {
        {"dongles", hardwareWith(busOverfull, notXml), L"more than 127 dongles"},
        {"transmitters", hardwareWith({kMostTransmitters + 1}, notXml), L"Dongle 1: more than 127 transmitters"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(read(c.content));
        EXPECT_EQ(0u, _error.find(c.refusal)) << std::string(_error.begin(), _error.end());
    }
    // Within the limits the same tail is reached and fails. This proves the earlier refusals came
    // from stopping early, not from the tail being skipped.
    EXPECT_FALSE(read(hardwareWith({1}, notXml)));
    EXPECT_EQ(0u, _error.find(L"Line ")) << "within the limits the whole file is read";
}

// The XML library throws out of its parse on some declarations; the reader reports the file as
// unreadable with the library's text, read while the library still runs.
TEST_F(EmulatedHardwareTest, DeclarationThatMakesTheParserThrowIsReported)
{
    // Version "1.5" makes the parse throw. The error must be non-empty, and the next read of a
    // well-formed document shows the failed parse left the reader usable.
    EXPECT_FALSE(read("<?xml version=\"1.5\"?><EmulatedHardware/>"));
    EXPECT_FALSE(_error.empty());
    EXPECT_TRUE(read("<?xml version=\"1.0\"?><EmulatedHardware/>")) << "the library is usable again";
}

// Entities that expand to a large document are refused; the expansion stops early.
TEST_F(EmulatedHardwareTest, NestedEntitiesAreRefused)
{
    // e0 is the nine letters "expansion", and each level holds ten references to the one below. So
    // e4 expands to 10^4 copies, 90,000 characters, from a document of a few hundred bytes.
    std::string document = "<!DOCTYPE EmulatedHardware [\n<!ENTITY e0 \"expansion\">\n";
    for (int level = 1; level <= 4; ++level) {
        document += "<!ENTITY e" + std::to_string(level) + " \"";
        for (int i = 0; i < 10; ++i)
            document += "&e" + std::to_string(level - 1) + ";";
        document += "\">\n";
    }
    document += "]>\n<EmulatedHardware>&e4;</EmulatedHardware>";
    EXPECT_FALSE(read(document)) << "ten thousand expansions";
    // Only "entity" somewhere in the message is required, because the wording comes from the XML
    // library.
    EXPECT_NE(std::wstring::npos, _error.find(L"entity")) << std::string(_error.begin(), _error.end());
    // A single entity used once must still work, so the refusal depends on the amount of
    // expansion, not on entities as such.
    EXPECT_TRUE(read("<!DOCTYPE EmulatedHardware [<!ENTITY serial \"7\">]>"
                     "<EmulatedHardware><Dongle serialNumber=\"&serial;\"/></EmulatedHardware>"))
        << "a few expansions are still read";
}

// Watches a file for being opened or read, from now on.
class FileWatch {
public:
    // IN_NONBLOCK makes the read in touched() return at once with -1 when no event is queued,
    // instead of blocking. The watch starts now, so earlier writes of the file are not seen.
    explicit FileWatch(const std::filesystem::path& file) : _fd(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC))
    {
        EXPECT_GE(_fd, 0);
        EXPECT_GE(::inotify_add_watch(_fd, file.c_str(), IN_OPEN | IN_ACCESS), 0);
    }
    ~FileWatch() { ::close(_fd); }
    FileWatch(const FileWatch&) = delete;
    FileWatch& operator=(const FileWatch&) = delete;

    // The kernel queues an event when the file is opened, so none means it was not.
    bool touched() const
    {
        // One read drains up to 4096 bytes of queued events, so a second call only sees events
        // since the first.
        char events[4096];
        return ::read(_fd, events, sizeof events) > 0;
    }

private:
    int _fd;
};

TEST_F(EmulatedHardwareTest, AnExternalEntityIsRefusedWithoutOpeningItsFile)
{
    // The entity target is written before the watch is made, so writing it does not count as
    // touching it.
    const auto outside = write("outside.xml", "<Dongle serialNumber=\"777\"/>");
    const auto file =
        write("hardware.xml", "<!DOCTYPE EmulatedHardware [<!ENTITY outside SYSTEM \"file://" + outside.string() +
                                  "\">]>\n<EmulatedHardware>&outside;</EmulatedHardware>");
    const FileWatch watch(outside);
    // If the entity were expanded, the document would hold a dongle with serial 777. A refusal
    // with a message and no open event shows the file was never reached.
    EXPECT_FALSE(readEmulatedHardware(file, _error)) << "it would hold the dongle 777";
    EXPECT_FALSE(_error.empty());
    EXPECT_FALSE(watch.touched()) << "the file was opened";

    // This form names the file relative to the document, so it would resolve to the same
    // outside.xml beside it. The same watch checks that it also stays unopened.
    const auto relative = write("relative.xml", "<!DOCTYPE EmulatedHardware [<!ENTITY outside SYSTEM "
                                                "\"outside.xml\">]>\n<EmulatedHardware>&outside;</EmulatedHardware>");
    EXPECT_FALSE(readEmulatedHardware(relative, _error)) << "a name beside the file";
    EXPECT_FALSE(watch.touched()) << "the file was opened";
}

// A server on the loopback interface that answers every request with a dongle and counts them.
class LoopbackServer {
public:
    // The address is zero-initialised, so the port is 0 and the kernel picks a free one, which
    // getsockname then reports. The thread starts only after listen, so any connection attempt is
    // queued for it.
    LoopbackServer() : _socket(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0))
    {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        EXPECT_EQ(0, ::bind(_socket, reinterpret_cast<sockaddr*>(&address), sizeof address));
        EXPECT_EQ(0, ::listen(_socket, 8));
        EXPECT_EQ(0, ::getsockname(_socket, reinterpret_cast<sockaddr*>(&address), &length));
        _port = ntohs(address.sin_port);
        _thread = std::thread([this] { serve(); });
    }
    ~LoopbackServer()
    {
        ::shutdown(_socket, SHUT_RDWR); // ends the wait for the next connection
        // Closing only after join keeps the descriptor valid while serve may still be inside
        // accept.
        _thread.join();
        ::close(_socket);
    }
    LoopbackServer(const LoopbackServer&) = delete;
    LoopbackServer& operator=(const LoopbackServer&) = delete;

    std::string url() const { return "http://127.0.0.1:" + std::to_string(_port) + "/dongle.xml"; }
    // _requests is atomic because serve increments it on its own thread while the test reads it
    // here.
    int requests() const { return _requests; }

private:
    void serve()
    {
        for (;;) {
            // accept fails once the destructor shuts the socket down. This is the only way the
            // loop ends.
            const int connection = ::accept(_socket, nullptr, nullptr);
            if (connection < 0)
                return;
            // A request is counted on accept, before anything is read, so a connection that sends
            // nothing or drops still counts.
            ++_requests;
            std::string request;
            char buffer[1024];
            // Reading stops at the blank line that ends HTTP headers, or when the peer closes or
            // errors. The request content is never examined.
            while (request.find("\r\n\r\n") == std::string::npos) {
                const auto n = ::read(connection, buffer, sizeof buffer);
                if (n <= 0)
                    break;
                request.append(buffer, static_cast<std::size_t>(n));
            }
            // HTTP/1.0 with Connection: close and an exact Content-Length lets a client finish
            // reading the reply without waiting for more.
            const std::string body = "<Dongle serialNumber=\"888\"/>";
            const std::string reply =
                "HTTP/1.0 200 OK\r\nContent-Type: text/xml\r\nContent-Length: " + std::to_string(body.size()) +
                "\r\nConnection: close\r\n\r\n" + body;
            (void)::write(connection, reply.data(), reply.size()); // a failed reply is still a request
            ::close(connection);
        }
    }

    int _socket;
    std::uint16_t _port = 0;
    std::atomic<int> _requests{0};
    std::thread _thread;
};

TEST_F(EmulatedHardwareTest, NothingOnTheNetworkIsRequested)
{
    // With a proxy set, a request could go to the proxy instead of this server, and a count of
    // zero would prove nothing.
    for (const char* proxy : {"http_proxy", "HTTP_PROXY", "all_proxy", "ALL_PROXY"})
        _environment.unset(proxy);
    const struct {
        const char* name;
        std::string before; // the document up to the address
        std::string after;
        bool refused; // else the document is read without its outside definitions
    } cases[] = {
        {"an entity", "<!DOCTYPE EmulatedHardware [<!ENTITY remote SYSTEM \"",
         "\">]>\n<EmulatedHardware>&remote;</EmulatedHardware>", true},
        {"a parameter entity", "<!DOCTYPE EmulatedHardware [<!ENTITY % remote SYSTEM \"",
         "\"> %remote;]><EmulatedHardware/>", true},
        {"the definitions", "<!DOCTYPE EmulatedHardware SYSTEM \"", "\"><EmulatedHardware/>", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::optional<EmulatedHardware> hardware;
        int requests = 0;
        {
            LoopbackServer server;
            hardware = read(c.before + server.url() + c.after);
            requests = server.requests();
        }
        // All three cases must make zero requests. General and parameter entities make the
        // document refused, while an external DTD is skipped and the document is still read.
        EXPECT_EQ(0, requests);
        EXPECT_EQ(c.refused, !hardware) << std::string(_error.begin(), _error.end());
        if (c.refused) {
            EXPECT_NE(std::wstring::npos, _error.find(L"unable to open external entity"));
        }
    }
}

TEST_F(EmulatedHardwareTest, MissingFileIsReported)
{
    // A missing file gives exactly this message with no path. The backend tests below show the
    // path prefixed to it.
    EXPECT_FALSE(readEmulatedHardware(_folder.path() / "none.xml", _error));
    EXPECT_EQ(L"the file does not exist", _error);
}

TEST_F(EmulatedHardwareTest, TheVariableNamesTheFileElseTheShippedOneIsLookedFor)
{
    // The cases run in order. With the variable unset and no file, the path under
    // Ormid/Configurator is returned anyway. With only the direct file, that one is returned. With
    // both, the Ormid/Configurator one wins. A set variable wins even for a path that does not
    // exist.
    _environment.set(ormid::platform::system::kDataDirVariable, _folder.path().string());
    _environment.unset(kEmulatedHardwareVariable);
    const auto beside = _folder.path() / "Ormid" / "Configurator" / kEmulatedHardwareFileName;
    const auto direct = _folder.path() / kEmulatedHardwareFileName;
    EXPECT_EQ(beside, emulatedHardwareFile()) << "neither exists";
    write(kEmulatedHardwareFileName, "<EmulatedHardware/>");
    EXPECT_EQ(direct, emulatedHardwareFile());
    write(std::string("Ormid/Configurator/") + kEmulatedHardwareFileName, "<EmulatedHardware/>");
    EXPECT_EQ(beside, emulatedHardwareFile());
    _environment.set(kEmulatedHardwareVariable, "/elsewhere/hw.xml");
    EXPECT_EQ(std::filesystem::path("/elsewhere/hw.xml"), emulatedHardwareFile());
}

TEST_F(EmulatedHardwareTest, DefaultBackendHoldsTheNamedHardware)
{
    const auto file = write(
        "two.xml", R"(<EmulatedHardware><Dongle serialNumber="11"/><Dongle serialNumber="22"/></EmulatedHardware>)");
    _environment.set(kEmulatedHardwareVariable, file.string());
    // makeDefaultBackend reads the file the variable names. ScopedBackend installs the result for
    // the getNumDevices and getProductString calls that follow.
    ScopedBackend scoped(makeDefaultBackend());
    std::uint32_t count = 0;
    ASSERT_EQ(status::kSuccess, getNumDevices(count));
    EXPECT_EQ(2u, count);
    DeviceString serial{};
    // Device indexes are zero-based, so index 1 is the second dongle, serial 22.
    ASSERT_EQ(status::kSuccess, getProductString(1, serial, StringOption::SerialNumber));
    EXPECT_EQ(std::string("22"), serial.data());

    // A file that cannot be used gives an empty bus.
    _environment.set(kEmulatedHardwareVariable, (_folder.path() / "missing.xml").string());
    // A second scoped backend replaces the first for these calls. getNumDevices still succeeds,
    // reporting an empty bus rather than an error.
    ScopedBackend empty(makeDefaultBackend());
    ASSERT_EQ(status::kSuccess, getNumDevices(count));
    EXPECT_EQ(0u, count);
}

TEST_F(EmulatedHardwareTest, AnEmptyDefaultBackendSaysWhyInTheMessagesItIsAddedTo)
{
    const auto missing = _folder.path() / "missing.xml";
    _environment.set(kEmulatedHardwareVariable, missing.string());
    const std::string path = missing.string();
    // The problem joins a fixed prefix, the path and the reader's message. Each character of the
    // path is widened to one wide character to build the expected text.
    const std::wstring problem =
        L"Emulated USB hardware: " + std::wstring(path.begin(), path.end()) + L": the file does not exist";
    {
        ScopedBackend empty(makeDefaultBackend());
        EXPECT_EQ(problem, backend()->problem());
        // withBackendProblem appends the problem after a blank line. With an EmulatedBus made
        // directly there is no problem, and the message comes back unchanged.
        EXPECT_EQ(L"Nothing attached.\n\n" + problem, withBackendProblem(L"Nothing attached."));
    }
    ScopedBackend usable(std::make_shared<EmulatedBus>());
    EXPECT_EQ(L"Nothing attached.", withBackendProblem(L"Nothing attached.")) << "a bus without a problem";
}

// Connect's message for an empty bus says that the file holds more dongles than a bus holds.
TEST_F(EmulatedHardwareTest, ABusRefusedForTooManyDonglesIsEmptyAndSaysWhy)
{
    const auto file = write("crowded.xml", hardwareWith(std::vector<std::size_t>(kMostDongles + 1, 0)));
    _environment.set(kEmulatedHardwareVariable, file.string());
    ScopedBackend scoped(makeDefaultBackend());
    // count starts at 99 so the test shows that getNumDevices writes 0 rather than leaving the
    // value alone.
    std::uint32_t count = 99;
    ASSERT_EQ(status::kSuccess, getNumDevices(count));
    EXPECT_EQ(0u, count);
    const std::string path = file.string();
    // The refusal is the same limit message the reader gives, with the default backend's prefix
    // and path in front.
    EXPECT_EQ(L"Failed to retrieve list of radios.\n\nEmulated USB hardware: " + std::wstring(path.begin(), path.end()) +
                  L": more than 127 dongles: a USB bus holds at most 127 devices",
              withBackendProblem(L"Failed to retrieve list of radios."));
}

TEST_F(EmulatedHardwareTest, ShippedHardwareIsFoundBesideTheProgramsData)
{
    // With both variables unset, the lookup falls back to the program's data location, so this
    // test needs the shipped file to be present there.
    _environment.unset(kEmulatedHardwareVariable);
    _environment.unset(ormid::platform::system::kDataDirVariable);
    const auto file = emulatedHardwareFile();
    EXPECT_TRUE(std::filesystem::exists(file)) << file;
    std::wstring error;
    const auto hardware = readEmulatedHardware(file, error);
    ASSERT_TRUE(hardware) << std::string(error.begin(), error.end());
    EXPECT_EQ(1u, hardware->dongles.size());
}

// The shipped description: one dongle at firmware 0.0025 and one transmitter of each ZQ model, on
// channels of their own, one paused and one in pulse mode, each with firmware 0.0025 or later and a
// chemistry and cell count the hardware table lists (ZQ100: Alkaline, 1 or 2 cells; the others:
// Alkaline or Lithium, 1 to 4 cells).
TEST(ShippedEmulatedHardwareTest, DescribesOneDongleWithOneTransmitterOfEachModel)
{
    std::wstring error;
    // ORMID_SOURCE_DIR points this test at the data file kept in the sources, whatever the
    // environment holds.
    const auto hardware =
        readEmulatedHardware(std::filesystem::path(ORMID_SOURCE_DIR) / "data" / kEmulatedHardwareFileName, error);
    ASSERT_TRUE(hardware) << std::string(error.begin(), error.end());
    ASSERT_EQ(1u, hardware->dongles.size());
    const auto& dongle = hardware->dongles[0];
    EXPECT_EQ(0.0025f, dongle.firmwareRevision);
    EXPECT_FALSE(dongle.bootloader);
    EXPECT_FALSE(dongle.serialNumber.ends_with('~'));
    EXPECT_NE("99999", dongle.serialNumber);
    EXPECT_NE("00000", dongle.serialNumber);

    std::set<std::uint16_t> models;
    std::set<float> frequencies;
    std::set<std::uint16_t> serials;
    int paused = 0;
    int pulsed = 0;
    for (const auto& t : dongle.transmitters) {
        models.insert(t.family);
        frequencies.insert(t.frequency);
        serials.insert(t.serialNumber);
        paused += t.paused ? 1 : 0;
        // A transmitter counts as pulsed when any of its four pulse fields differs from 1
        // on-repeat, 0 off-repeats, on-width 1 and off-width 0.
        pulsed += (t.onRepeats != 1 || t.offRepeats != 0 || t.onWidth != 1 || t.offWidth != 0) ? 1 : 0;
        EXPECT_TRUE(t.associated);
        EXPECT_GE(t.firmwareRevision, 0.0025f);
        // configBits splits into three fields: the low 10 bits must be 1, bits 10 and 11 hold the
        // chemistry, and bits 12 and up hold the cell count. For example, 0x1401 is chemistry 1
        // with 1 cell.
        EXPECT_EQ(1, t.configBits & 0x3FF) << "a Korrin radio and nothing else";
        const int chemistry = (t.configBits >> 10) & 3;
        const int cells = t.configBits >> 12;
        if (t.family == 100) {
            EXPECT_EQ(1, chemistry);
            EXPECT_TRUE(cells >= 1 && cells <= 2) << cells;
        } else {
            EXPECT_TRUE(chemistry == 1 || chemistry == 2) << chemistry;
            EXPECT_TRUE(cells >= 1 && cells <= 4) << cells;
        }
    }
    // Distinct frequencies and serials across the four models stand for the channels of their own
    // in the description above. Exactly one transmitter is paused and one pulsed.
    EXPECT_EQ((std::set<std::uint16_t>{100, 200, 300, 400}), models);
    EXPECT_EQ(4u, frequencies.size());
    EXPECT_EQ(4u, serials.size());
    EXPECT_EQ(1, paused);
    EXPECT_EQ(1, pulsed);
}

} // namespace
