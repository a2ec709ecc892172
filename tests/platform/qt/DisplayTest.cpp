/*
 * Checks checkDisplay, which decides from a Qt platform list and the X11 and Wayland display names
 * whether the program's window system can reach a display, trying each named display through a
 * DisplayProbe that holds one callable for X11 and one for Wayland. Fake probes record every
 * attempt, so the tests can compare the outcome (Reachable, NoAnswer, NoneNamed), the list of
 * silent displays and the order of attempts. Command-line arguments are checked against the
 * environment, and so is the wording of the problem line. The probe from systemDisplayProbe is run
 * against a real listening Unix socket and, where installed, an Xvfb server.
 */
#include "platform/qt/Display.h"

#include "support/ChildProcess.h"
#include "support/TestSupport.h"
#include "support/X11Displays.h"

#include <gtest/gtest.h>

#include <set>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using ormid::platform::qt::checkDisplay;
using ormid::platform::qt::DisplayCheck;
using ormid::platform::qt::DisplayProbe;
using ormid::platform::qt::DisplaySettings;
using ormid::platform::qt::systemDisplayProbe;
using Outcome = DisplayCheck::Outcome;

// The display numbers of the X servers this suite starts, apart from those the programs' tests
// take as unserved.
constexpr int kOwnServers = 159;

// A probe under the test's control: the displays (X11 names, Wayland socket paths) that answer,
// and the ones tried, in order.
struct FakeProbe {
    // Names for which the probe answers true. Wayland entries must be full socket paths, since
    // those are what the probe receives.
    std::set<std::string> answering;
    // Each call is appended, repeats included, so a display tried twice would show up twice.
    std::vector<std::string> tried;

    DisplayProbe probe()
    {
        // One lambda serves both window systems, so a single set holds both kinds of name. It
        // captures this, so the FakeProbe must outlive the probe it returns.
        const auto attempt = [this](const std::string& display) {
            tried.push_back(display);
            return answering.contains(display);
        };
        return {attempt, attempt};
    }
};

// Every display named answers.
DisplayProbe answeringProbe()
{
    // For tests where only which displays are named matters, not whether they answer.
    const auto yes = [](const std::string&) { return true; };
    return {yes, yes};
}

TEST(Display, EachWindowSystemNeedsItsOwnDisplay)
{
    struct Case {
        const char* platforms;
        const char* display;
        const char* wayland;
        bool reachable;
    };
    // An empty list is the desktop's default and is reached with either display. "xcb" needs
    // DISPLAY and the Wayland platforms need WAYLAND_DISPLAY. "offscreen" and "vnc" need neither,
    // and anything after a colon does not change which display is needed.
    const Case cases[] = {
        {"", "", "", false},
        {"", ":0", "", true},
        {"", "", "wayland-0", true},
        {"xcb", "", "", false},
        {"xcb", "", "wayland-0", false},
        {"xcb", ":1", "", true},
        {"wayland", "", "", false},
        {"wayland-egl", ":0", "", false},
        {"wayland", "", "wayland-0", true},
        {"wayland;xcb", ":0", "", true},
        {"wayland;xcb", "", "", false},
        {"offscreen", "", "", true},
        {"offscreen:configfile=/tmp/screens.json", "", "", true},
        {"xcb:nograb", "", "", false},
        {"vnc", "", "", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << '"' << c.platforms << "\" DISPLAY=\"" << c.display
                                          << "\" WAYLAND_DISPLAY=\"" << c.wayland << '"');
        // The fourth field is the runtime folder. Because every probe answers, reachability here
        // depends only on which displays are named.
        const DisplayCheck check = checkDisplay({c.platforms, c.display, c.wayland, "/run/user/1000"}, answeringProbe());
        EXPECT_EQ(check.reachable(), c.reachable);
        // With a probe that answers everything, the only way to fail is to have nothing named.
        if (!c.reachable) {
            EXPECT_EQ(check.outcome, Outcome::NoneNamed);
        }
    }
}

TEST(Display, DisplaysThatDoNotAnswerAreNamedInTheOrderTried)
{
    struct Case {
        const char* platforms;
        const char* display;
        const char* wayland;
        std::set<std::string> answering;
        Outcome outcome;
        std::vector<std::string> silent;
        std::vector<std::string> tried;
    };
    // Wayland names are joined to the runtime folder before probing. So tried holds the socket
    // path, while silent holds the name as given.
    const std::string socket = "/run/user/1000/wayland-1";
    // For example, with "" and both displays but only the socket answering, ":59" is tried first
    // and fails, then the socket answers, giving Reachable with nothing silent. With "xcb", the
    // same answering socket is never tried.
    const Case cases[] = {
        {"", ":59", "", {}, Outcome::NoAnswer, {":59"}, {":59"}},
        {"", ":59", "wayland-1", {}, Outcome::NoAnswer, {":59", "wayland-1"}, {":59", socket}},
        // The desktop's default is reached when either display answers.
        {"", ":59", "wayland-1", {socket}, Outcome::Reachable, {}, {":59", socket}},
        {"", ":0", "wayland-1", {":0"}, Outcome::Reachable, {}, {":0"}},
        {"xcb", ":59", "wayland-1", {socket}, Outcome::NoAnswer, {":59"}, {":59"}},
        {"xcb:nograb", ":59", "", {}, Outcome::NoAnswer, {":59"}, {":59"}},
        {"wayland", ":0", "wayland-1", {":0"}, Outcome::NoAnswer, {"wayland-1"}, {socket}},
        // A later window system of the list that reaches its display, or needs none, decides.
        {"xcb;wayland", ":59", "wayland-1", {socket}, Outcome::Reachable, {}, {":59", socket}},
        {"xcb;offscreen", ":59", "", {}, Outcome::Reachable, {}, {":59"}},
        // A display is tried once, however many window systems of the list use it.
        {"wayland;wayland-egl", "", "wayland-1", {}, Outcome::NoAnswer, {"wayland-1"}, {socket}},
        {"wayland;xcb", "", "wayland-1", {}, Outcome::NoAnswer, {"wayland-1"}, {socket}},
        // An absolute Wayland display is its own socket.
        {"wayland", "", "/tmp/compositor", {"/tmp/compositor"}, Outcome::Reachable, {}, {"/tmp/compositor"}},
        // Offscreen tries nothing.
        {"offscreen", ":59", "wayland-1", {}, Outcome::Reachable, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << '"' << c.platforms << "\" DISPLAY=\"" << c.display
                                          << "\" WAYLAND_DISPLAY=\"" << c.wayland << '"');
        // A fresh fake for each case, so tried holds only that case's attempts.
        FakeProbe fake{c.answering, {}};
        const DisplayCheck check = checkDisplay({c.platforms, c.display, c.wayland, "/run/user/1000"}, fake.probe());
        EXPECT_EQ(check.outcome, c.outcome);
        EXPECT_EQ(check.silent, c.silent);
        EXPECT_EQ(fake.tried, c.tried);
    }
}

TEST(Display, AWaylandDisplayWithoutARuntimeFolderDoesNotAnswer)
{
    FakeProbe fake{{"wayland-0"}, {}};
    // With an empty runtime folder a relative Wayland name has no socket path. It is counted
    // silent without the probe being called, even though the fake would answer it.
    const DisplayCheck check = checkDisplay({"wayland", "", "wayland-0", ""}, fake.probe());
    EXPECT_EQ(check.outcome, Outcome::NoAnswer);
    EXPECT_EQ(check.silent, std::vector<std::string>{"wayland-0"});
    EXPECT_TRUE(fake.tried.empty());
    // A trailing slash on the folder is not doubled in the path.
    EXPECT_EQ(ormid::platform::qt::waylandSocketPath("wayland-0", "/run/user/7/"), "/run/user/7/wayland-0");
}

TEST(Display, TheProgramsArgumentsComeBeforeTheEnvironment)
{
    ormid::testing::ScopedEnvironment environment;
    environment.unset("DISPLAY");
    environment.unset("WAYLAND_DISPLAY");
    // With no arguments, QT_QPA_PLATFORM=offscreen needs no display. "-platform xcb" overrides it,
    // and with DISPLAY unset nothing is named.
    environment.set("QT_QPA_PLATFORM", "offscreen");
    char program[] = "vexa";
    char option[] = "-platform";
    char x11[] = "xcb";
    char* withPlatform[] = {program, option, x11, nullptr};
    char* alone[] = {program, nullptr};
    EXPECT_TRUE(checkDisplay(1, alone, answeringProbe()).reachable());
    EXPECT_FALSE(checkDisplay(3, withPlatform, answeringProbe()).reachable());
    environment.unset("QT_QPA_PLATFORM");
    // With no platform given anywhere, the default needs a display, and none is set until DISPLAY
    // is given.
    EXPECT_FALSE(checkDisplay(1, alone, answeringProbe()).reachable());
    environment.set("DISPLAY", ":5");
    EXPECT_TRUE(checkDisplay(1, alone, answeringProbe()).reachable());

    // Qt's "-display" names the X11 display in place of DISPLAY.
    char displayOption[] = "--display";
    char display[] = ":7";
    char* withDisplay[] = {program, option, x11, displayOption, display, nullptr};
    FakeProbe fake{{":7"}, {}};
    // An argc of 5 counts the program and its four arguments, not the null terminator. The
    // double-dash spelling is accepted too.
    EXPECT_TRUE(checkDisplay(5, withDisplay, fake.probe()).reachable());
    // Only ":7" is tried; DISPLAY=":5" from the environment is ignored once the option names a
    // display.
    EXPECT_EQ(fake.tried, std::vector<std::string>{":7"});
}

TEST(Display, TheLineNamesTheDisplaysThatDidNotAnswer)
{
    using ormid::platform::qt::displayProblemLine;
    // One silent display takes the singular wording and two are joined with "and". NoneNamed falls
    // back to noDisplayLine.
    EXPECT_EQ(displayProblemLine("Vexa", "scripts/run-vexa.sh", {Outcome::NoAnswer, {":59"}}),
              "Vexa: the display \":59\" does not answer; scripts/run-vexa.sh runs it on a virtual display and saves "
              "a picture of its window.");
    EXPECT_EQ(displayProblemLine("Configurator", "scripts/run.sh", {Outcome::NoAnswer, {":59", "wayland-1"}}),
              "Configurator: the displays \":59\" and \"wayland-1\" do not answer; scripts/run.sh runs it on a "
              "virtual display and saves a picture of its window.");
    EXPECT_EQ(displayProblemLine("Vexa", "scripts/run-vexa.sh", {Outcome::NoneNamed, {}}),
              ormid::platform::qt::noDisplayLine("Vexa", "scripts/run-vexa.sh"));
}

// A listening socket at a path of a temporary folder, as a Wayland compositor makes one.
class ListeningSocket {
public:
    explicit ListeningSocket(const fs::path& path)
    {
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        const std::string text = path.string();
        // The address is zero-initialised and at most sun_path minus one bytes are copied, so the
        // path stays terminated even when it is truncated.
        text.copy(address.sun_path, sizeof address.sun_path - 1);
        // SOCK_CLOEXEC keeps the socket from being inherited by processes started during the test.
        _socket = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        // A failed bind or listen is reported through EXPECT and does not stop construction. The
        // descriptor is still closed by the destructor.
        EXPECT_EQ(::bind(_socket, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
        EXPECT_EQ(::listen(_socket, 4), 0);
    }
    // Closing leaves the socket file in place, which the check after the block relies on.
    ~ListeningSocket() { ::close(_socket); }
    ListeningSocket(const ListeningSocket&) = delete;
    ListeningSocket& operator=(const ListeningSocket&) = delete;

private:
    int _socket = -1;
};

TEST(Display, TheSystemProbeConnectsToTheWaylandSocket)
{
    ormid::testing::TemporaryFolder folder;
    const fs::path socket = folder.path() / "wayland-test";
    const DisplayProbe probe = systemDisplayProbe();
    EXPECT_FALSE(probe.wayland(socket.string())) << "no socket yet";
    {
        const ListeningSocket compositor(socket);
        EXPECT_TRUE(probe.wayland(socket.string()));
        // checkDisplay joins the folder and "wayland-test" into the same path the socket was bound
        // to.
        EXPECT_TRUE(checkDisplay({"wayland", "", "wayland-test", folder.path().string()}, probe).reachable());
    }
    EXPECT_FALSE(probe.wayland(socket.string())) << "the socket is left but nobody listens";
    // 200 characters is more than sockaddr_un's sun_path can hold, so no connection can be made.
    EXPECT_FALSE(probe.wayland(std::string(200, 'x'))) << "too long a path for a socket";
}

TEST(Display, TheSystemProbeConnectsToTheX11Display)
{
    // A display name no X server answers on, chosen with kOwnServers.
    const std::string unserved = ormid::testing::unservedX11Display(kOwnServers);
    const DisplayProbe probe = systemDisplayProbe();
    EXPECT_FALSE(probe.x11(unserved));

    // A virtual X server on that number answers once it listens.
    const fs::path server = "/usr/bin/Xvfb";
    // The skip comes after the unserved check, so that part still runs on machines without Xvfb.
    if (!fs::exists(server))
        GTEST_SKIP() << "no Xvfb to answer";
    ormid::testing::TemporaryFolder folder;
    // "-nolisten tcp" leaves only the local socket. The server's output goes to a file, which is
    // shown if the probe never succeeds.
    ormid::testing::ChildProcess xvfb(server.string(), {unserved, "-nolisten", "tcp"}, {},
                                      folder.path() / "xvfb.txt");
    ASSERT_TRUE(xvfb.started());
    // Retried, since Xvfb takes a moment after starting before it listens.
    EXPECT_TRUE(ormid::testing::eventually([&] { return probe.x11(unserved); })) << xvfb.output();
    // Ended by a signal it handles, it takes its lock and socket files with it.
    xvfb.signal(SIGTERM);
    EXPECT_TRUE(xvfb.awaitEnd());
}

} // namespace
