/*
 * Tests the profile manager, which saves a transmitter configuration as a small XML profile and
 * loads one back against the hardware table. initialize loads the profile schema once. load checks
 * a profile against that schema, refuses altered copies of the predefined profile unless told to
 * skip the check, and keeps the transmitter's own model, chemistry and cell count. Power travels
 * as absolute power within the entry's limits and comes back as whole percent. Loads and saves
 * from a thread other than the one that first loaded fail with an invalid-thread result and record
 * a failed check.
 */
#include "zq/ZQProfileMgr.h"

#include "ZQTestSupport.h"

#include "foundation/logging/Log.h"
#include "foundation/logging/LogBeacon.h"
#include "foundation/system/FormatString.h"
#include "platform/kernel/Errors.h"
#include "support/FailedChecks.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <regex>
#include <sstream>
#include <thread>

#include <unistd.h>

namespace {

using kem::windows::system::formatString;
using ormid::testing::TemporaryFolder;
using ormid::zq::testing::fixtureFile;
using ormid::zq::testing::readBytes;
using ormid::zq::testing::replacedOnce;
using ormid::zq::testing::shippedFile;
using ormid::zq::testing::writeBytes;

// File name of the shipped profile. Save refuses it in any letter case, and load refuses altered
// copies of it.
const std::string kPredefinedName = "Standard Ormid Transmitter.xml";

// A configuration of the fixture table's hardware: model, chemistry id and battery count.
TransmitterConfig transmitter(std::uint16_t family, std::uint16_t chemistry, std::uint16_t cells)
{
    TransmitterConfig config;
    config.family = family;
    config.setBatteryChemistry(chemistry);
    config.setBatteryCount(cells);
    return config;
}

// Builds a profile with its elements in the order the schema requires: series, chemistry,
// frequency, power, then the mode element passed in whole.
std::string profileText(int series, int chemistry, int channel, const char* power, const std::string& mode)
{
    return formatString("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                        "<ZQConfig>\n"
                        "  <series enum=\"%d\"/>\n"
                        "  <chemistry enum=\"%d\"/>\n"
                        "  <frequency enum=\"%d\"/>\n"
                        "  <power val=\"%s\"/>\n"
                        "  %s\n"
                        "</ZQConfig>\n",
                        series, chemistry, channel, power, mode);
}

// The pulse counts of a configuration: on width, off width, on repeats, off repeats.
std::array<int, 4> pulseOf(const TransmitterConfig& config)
{
    // The braces follow the order named above.
    return {config.onWidth, config.offWidth, config.onRepeats, config.offRepeats};
}

// Mode 0 is constant and has no children. Mode 1 is a pulse train, and load requires both its
// pulse and repeats elements.
const std::string kConstant = "<mode enum=\"0\"/>";
const std::string kPulse = "<mode enum=\"1\"><pulse off=\"40\" on=\"30\"/><repeats off=\"5\" on=\"3\"/></mode>";

class ZQProfileMgrTest : public ormid::zq::testing::XmlTest {
protected:
    // Every test loads the fixture table first, because the manager looks its entries up there.
    void SetUp() override { ASSERT_EQ(_table.initialize(fixtureFile("table.xml").string(), "", false, nullptr), 0u); }

    // Loads the shipped schema, without which load refuses every profile.
    void initialize() { ASSERT_EQ(_manager.initialize(&_messages, shippedFile("zq.xsd").string()), 0u); }

    std::string path(const std::string& name) const { return (_folder.path() / name).string(); }

    std::string write(const std::string& name, const std::string& bytes) const
    {
        writeBytes(_folder.path() / name, bytes);
        return path(name);
    }

    // A configuration that no load may touch unless it succeeds.
    static TransmitterConfig sentinel()
    {
        // Model 400, chemistry 2, 9 cells and a duty cycle of 12 are values the tested loads never
        // produce, so any write to the configuration shows.
        TransmitterConfig config = transmitter(400, 2, 9);
        config.dutyCycle = 12.0f;
        return config;
    }

    static void expectUntouched(const TransmitterConfig& config)
    {
        EXPECT_EQ(config.family, 400);
        EXPECT_EQ(config.getBatteryCount(), 9);
        EXPECT_EQ(config.dutyCycle, 12.0f);
    }

    // Root is not bound by file permissions, so the permission checks are skipped under it.
    static bool mayIgnorePermissions() { return ::geteuid() == 0; }

    ZQHWConfig::Table _table;
    // The manager holds the table passed to it, so _table is declared before it and is built
    // first.
    ZQProfileMgr::Manager _manager{_table};
    TemporaryFolder _folder;
    std::vector<std::wstring> _messages{L"stale"};
};

TEST_F(ZQProfileMgrTest, LoadsOnlyOnceInitializedAndInitializesOnce)
{
    TransmitterConfig out = sentinel();
    const std::string profile = write("p.xml", profileText(300, 1, 2, "50.0", kConstant));
    // Before initialize, load returns 5023 and leaves the output untouched.
    EXPECT_EQ(_manager.load(profile, transmitter(300, 1, 3), &out, false, nullptr), 5023u);
    expectUntouched(out);

    initialize();
    EXPECT_TRUE(_messages.empty());
    // A second initialize returns 1247 instead of reloading, and the first schema stays in use.
    EXPECT_EQ(_manager.initialize(&_messages, shippedFile("zq.xsd").string()), 1247u);
    EXPECT_EQ(_manager.load(profile, transmitter(300, 1, 3), &out, false, nullptr), 0u);
}

TEST_F(ZQProfileMgrTest, TheSchemaLoadsOnAWorkerAndProfilesStayOnTheirFirstThread)
{
    // Collects failed checks so that the test can count the ones raised by calls from the wrong
    // thread.
    const ormid::testing::FailedChecks failed;
    // As the program does: the schema loads on a start-up worker the UI thread waits for.
    std::thread([&] { initialize(); }).join();
    const std::string profile = write("p.xml", profileText(300, 1, 2, "50.0", kConstant));
    TransmitterConfig out = sentinel();
    // This first load runs on the test's own thread, although the schema was loaded on a worker,
    // and it succeeds.
    EXPECT_EQ(_manager.load(profile, transmitter(300, 1, 3), &out, false, nullptr), ormid::platform::ERROR_SUCCESS);

    TransmitterConfig elsewhere = sentinel();
    std::vector<std::wstring> saveMessages;
    std::uint32_t loaded = 0;
    std::uint32_t saved = 0;
    // Both calls from another thread fail with the invalid-thread result, write nothing and record
    // one failed check each.
    std::thread([&] {
        loaded = _manager.load(profile, transmitter(300, 1, 3), &elsewhere, false, nullptr);
        saved = _manager.save(&saveMessages, path("q.xml"), transmitter(300, 1, 3));
    }).join();
    EXPECT_EQ(loaded, ormid::platform::ERROR_INVALID_THREAD_ID);
    EXPECT_EQ(saved, ormid::platform::ERROR_INVALID_THREAD_ID);
    expectUntouched(elsewhere);
    EXPECT_FALSE(std::filesystem::exists(path("q.xml")));
    EXPECT_EQ(failed.lines().size(), 2u);

    // The first thread goes on as before.
    EXPECT_EQ(_manager.save(&saveMessages, path("q.xml"), transmitter(300, 1, 3)), ormid::platform::ERROR_SUCCESS);
    // No new failed check appears, so the first thread is unaffected.
    EXPECT_EQ(failed.lines().size(), 2u);
}

TEST_F(ZQProfileMgrTest, SchemaThatCannotBeUsedIsReportedWithTheParsersMessages)
{
    // A missing schema returns 2 with only the folder message, where the table loader gives two
    // messages.
    EXPECT_EQ(_manager.initialize(&_messages, path("zq.xsd")), 2u);
    const std::string folder = _folder.path().string();
    EXPECT_EQ(_messages, std::vector<std::wstring>{L"The file 'zq.xsd' is not in the folder '" +
                                                   std::wstring(folder.begin(), folder.end()) + L"'."})
        << "the missing file and the folder searched";

    const std::string broken = write("broken.xsd", "<xs:schema xmlns:xs=\"http://www.w3.org/2001/XMLSchema\">\n"
                                                   "  <xs:element name=\"ZQConfig\" type=\"NoSuchType\"/>\n"
                                                   "</xs:schema>\n");
    EXPECT_EQ(_manager.initialize(&_messages, broken), 110u);
    ASSERT_FALSE(_messages.empty());
    EXPECT_EQ(_messages[0].rfind(L"Line 2, column ", 0), 0u);

    const std::string notXml = write("text.xsd", "no schema at all");
    EXPECT_EQ(_manager.initialize(&_messages, notXml), 110u);
    EXPECT_FALSE(_messages.empty());

    initialize(); // a good schema still loads afterwards
}

TEST_F(ZQProfileMgrTest, PowerTravelsAsAbsolutePowerInWholePercent)
{
    initialize();
    TransmitterConfig config = transmitter(300, 1, 3);
    // Saving truncates 57.9 to 57 percent and maps it onto the entry's range of 10 to 90: 10 +
    // 0.57 × 80 = 55.6.
    config.dutyCycle = 57.9f;
    const std::string profile = path("power.xml");
    ASSERT_EQ(_manager.save(&_messages, profile, config), 0u);

    const std::string text = readBytes(profile);
    EXPECT_NE(text.find("<power val=\"55.6\"/>"), std::string::npos) << text;
    EXPECT_NE(text.find("<series enum=\"300\"/>"), std::string::npos);
    EXPECT_NE(text.find("<chemistry enum=\"1\"/>"), std::string::npos);
    EXPECT_NE(text.find("<frequency enum=\"1\"/>"), std::string::npos);
    EXPECT_NE(text.find("<mode enum=\"0\"/>"), std::string::npos);
    // Elements are written in schema order.
    EXPECT_LT(text.find("<series"), text.find("<chemistry"));
    EXPECT_LT(text.find("<chemistry"), text.find("<frequency"));
    EXPECT_LT(text.find("<frequency"), text.find("<power"));
    EXPECT_LT(text.find("<power"), text.find("<mode"));

    TransmitterConfig out;
    EXPECT_EQ(_manager.load(profile, transmitter(300, 1, 3), &out, false, &_messages), 0u);
    // Loading maps it back: (55.6 − 10) / 80 = 0.57, which is 57 percent, so the 0.9 is lost.
    EXPECT_FLOAT_EQ(out.dutyCycle, 57.0f);
}

TEST_F(ZQProfileMgrTest, PulseTrainTravelsWithItsCounts)
{
    initialize();
    TransmitterConfig config = transmitter(300, 1, 3);
    // Pulse mode on channel 7. Save writes off before on in both the pulse and the repeats
    // element.
    config.setFrequency(DeviceChannel::Korrin7.frequency);
    config.setPulseMode(TransmitMode::Pulse.id);
    config.onWidth = 30;
    config.offWidth = 24;
    config.onRepeats = 3;
    config.offRepeats = 5;
    const std::string profile = path("pulse.xml");
    ASSERT_EQ(_manager.save(nullptr, profile, config), 0u);
    const std::string text = readBytes(profile);
    EXPECT_NE(text.find("<pulse off=\"24\" on=\"30\"/>"), std::string::npos) << text;
    EXPECT_NE(text.find("<repeats off=\"5\" on=\"3\"/>"), std::string::npos) << text;
    EXPECT_NE(text.find("<frequency enum=\"7\"/>"), std::string::npos);

    TransmitterConfig out;
    ASSERT_EQ(_manager.load(profile, transmitter(300, 1, 3), &out, false, nullptr), 0u);
    EXPECT_EQ(out.getPulseMode(), TransmitMode::Pulse.id);
    EXPECT_EQ(out.frequency, DeviceChannel::Korrin7.frequency);
    EXPECT_EQ(out.onWidth, 30);
    EXPECT_EQ(out.offWidth, 24);
    EXPECT_EQ(out.onRepeats, 3);
    EXPECT_EQ(out.offRepeats, 5);
}

TEST_F(ZQProfileMgrTest, EveryConfigurationSaveWritesLoadsBack)
{
    initialize();
    struct Case {
        const char* name;
        const DeviceChannel* channel;
        float power;
        std::uint16_t onWidth;
        std::uint16_t offWidth;
        std::uint16_t onRepeats;
        std::uint16_t offRepeats;
    };
    // Edge values for widths, repeats and power. normalize runs first, and each case must still be
    // in pulse mode afterwards.
    const Case cases[] = {
        {"no gap and no silence, lowest power", &DeviceChannel::Legacy, 0.0f, 2, 0, 1, 0},
        {"longest widths and most repeats, highest power", &DeviceChannel::Korrin7, 100.0f, 511, 511, 10, 20},
        {"one half-cycle on", &DeviceChannel::Korrin1, 50.0f, 1, 30, 2, 1},
    };
    for (const Case& c : cases) {
        TransmitterConfig config = transmitter(300, 1, 3);
        config.setFrequency(c.channel->frequency);
        config.dutyCycle = c.power;
        config.onWidth = c.onWidth;
        config.offWidth = c.offWidth;
        config.onRepeats = c.onRepeats;
        config.offRepeats = c.offRepeats;
        config.normalize();
        ASSERT_EQ(config.getPulseMode(), TransmitMode::Pulse.id) << c.name;
        // The same file is overwritten for every case.
        const std::string profile = path("edge.xml");
        ASSERT_EQ(_manager.save(nullptr, profile, config), 0u) << c.name;

        TransmitterConfig out;
        // On failure, the saved file's text is printed.
        ASSERT_EQ(_manager.load(profile, transmitter(300, 1, 3), &out, false, &_messages), 0u) << c.name << "\n"
                                                                                               << readBytes(profile);
        EXPECT_EQ(out.frequency, c.channel->frequency) << c.name;
        // 0 and 100 percent map exactly onto the limits and come back unchanged.
        EXPECT_FLOAT_EQ(out.dutyCycle, c.power) << c.name;
        EXPECT_EQ(out.getPulseMode(), TransmitMode::Pulse.id) << c.name;
        EXPECT_EQ(out.onWidth, c.onWidth) << c.name;
        EXPECT_EQ(out.offWidth, c.offWidth) << c.name;
        EXPECT_EQ(out.onRepeats, c.onRepeats) << c.name;
        EXPECT_EQ(out.offRepeats, c.offRepeats) << c.name;
    }
}

TEST_F(ZQProfileMgrTest, SavedProfileHasNoBlankLinesAndLoadsBackEqual)
{
    initialize();
    // The shipped profile has blank lines between its elements; one whose whitespace is other still.
    const std::string spaced =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<ZQConfig>\n\n\t<series enum=\"300\"/>\n  \n"
        "  <chemistry enum=\"1\"/>\n\n\n  <frequency enum=\"5\"/>\n\n  <power val=\"50.0\"/>\n"
        "\n  <mode enum=\"1\">\n\n    <pulse off=\"40\" on=\"30\"/>\n\n"
        "    <repeats off=\"5\" on=\"3\"/>\n\n  </mode>\n\n</ZQConfig>\n";
    // Both the shipped profile and a copy with blank lines and mixed whitespace must save without
    // blank lines.
    const std::string sources[] = {shippedFile(kPredefinedName).string(), write("spaced.xml", spaced)};
    for (const std::string& source : sources) {
        SCOPED_TRACE(source);
        TransmitterConfig loaded;
        ASSERT_EQ(_manager.load(source, transmitter(300, 1, 3), &loaded, false, &_messages), 0u);
        const std::string saved = path("saved.xml");
        ASSERT_EQ(_manager.save(&_messages, saved, loaded), 0u);

        const std::string text = readBytes(saved);
        std::istringstream lines(text);
        int count = 0;
        // Counts the lines and fails on any line made only of spaces, tabs or CR.
        for (std::string line; std::getline(lines, line); ++count)
            EXPECT_NE(line.find_first_not_of(" \t\r"), std::string::npos) << "line " << count + 1 << " of\n" << text;
        EXPECT_EQ(count, 11) << text; // declaration, root, five elements, two in mode, the ends of mode and root

        TransmitterConfig again;
        ASSERT_EQ(_manager.load(saved, transmitter(300, 1, 3), &again, false, &_messages), 0u);
        EXPECT_EQ(again.family, loaded.family);
        EXPECT_EQ(again.getBatteryChemistryId(), loaded.getBatteryChemistryId());
        EXPECT_EQ(again.getBatteryCount(), loaded.getBatteryCount());
        EXPECT_EQ(again.frequency, loaded.frequency);
        EXPECT_NEAR(again.dutyCycle, std::trunc(loaded.dutyCycle), 1e-4); // power travels in whole percent
        EXPECT_EQ(again.getPulseMode(), loaded.getPulseMode());
        EXPECT_EQ(pulseOf(again), pulseOf(loaded));
    }
}

TEST_F(ZQProfileMgrTest, PowerFarBeyondTheHardwareIsLoggedAndAppliedAtTheTop)
{
    initialize();
    using namespace kem::windows::logging;
    // Captures log lines through a beacon. pumpLogMessages delivers the queued messages before the
    // beacon is detached.
    LogBeacon beacon;
    activeLogBeacon = &beacon;
    std::vector<std::wstring> lines;
    boost::signals2::scoped_connection connection =
        beacon.connect([&lines](const LogVerbosity&, SYSTEMTIME, const wchar_t*, const wchar_t* message) {
            lines.emplace_back(message);
        });

    // 3e9 on a range of 10 to 90 is a setting no int holds.
    TransmitterConfig out = sentinel();
    // Absolute power 3e9 maps to far more than 100 percent. The load still succeeds, applies 100
    // and logs the duty cycle it applied.
    const uint32_t result = _manager.load(write("far.xml", profileText(300, 1, 2, "3000000000.0", kConstant)),
                                          transmitter(300, 1, 3), &out, false, &_messages);
    pumpLogMessages();
    activeLogBeacon = nullptr;

    EXPECT_EQ(result, 0u);
    EXPECT_FLOAT_EQ(out.dutyCycle, 100.0f); // not the 50 a copy makes of a setting beyond 100
    EXPECT_NE(std::find(lines.begin(), lines.end(), L"Duty Cycle             : 100"), lines.end());
}

TEST_F(ZQProfileMgrTest, PowerOutsideTheHardwaresRangeIsClampedToItsEnds)
{
    initialize();
    // Power at or beyond the 10 and 90 limits clamps to 0 and 100 percent, while 50 maps to (50 −
    // 10) / 80 = 50 percent.
    const struct {
        const char* what;
        const char* power;
        float percent;
    } cases[] = {
        {"below the lowest power", "5.0", 0.0f}, {"the lowest power", "10.0", 0.0f},          {"inside", "50.0", 50.0f},
        {"the highest power", "90.0", 100.0f},   {"above the highest power", "95.5", 100.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TransmitterConfig out = sentinel();
        ASSERT_EQ(_manager.load(write("clamp.xml", profileText(300, 1, 2, c.power, kConstant)), transmitter(300, 1, 3),
                                &out, false, &_messages),
                  0u);
        EXPECT_FLOAT_EQ(out.dutyCycle, c.percent);
    }
}

TEST_F(ZQProfileMgrTest, ConstantProfileResetsThePulseCounts)
{
    initialize();
    // Pulse settings on the current transmitter, which a constant profile must replace.
    TransmitterConfig current = transmitter(300, 1, 3);
    current.setPulseMode(TransmitMode::Pulse.id);
    current.onWidth = 30;
    current.offWidth = 24;
    current.onRepeats = 3;
    current.offRepeats = 5;
    TransmitterConfig out;
    ASSERT_EQ(_manager.load(write("c.xml", profileText(300, 1, 4, "50.0", kConstant)), current, &out, false, nullptr),
              0u);
    // A constant profile resets the widths and repeats to 1, 0, 1 and 0, and takes channel 4 and
    // power 50 from the file.
    EXPECT_EQ(out.getPulseMode(), TransmitMode::Constant.id);
    EXPECT_EQ(out.onRepeats, 1);
    EXPECT_EQ(out.offRepeats, 0);
    EXPECT_EQ(out.onWidth, 1);
    EXPECT_EQ(out.offWidth, 0);
    EXPECT_EQ(out.frequency, DeviceChannel::Korrin4.frequency);
    EXPECT_FLOAT_EQ(out.dutyCycle, 50.0f);
}

TEST_F(ZQProfileMgrTest, NumbersTravelWithAPointWhateverTheLocale)
{
    initialize();
    // The locale changes after initialize, so only save and load run under it.
    ormid::zq::testing::CommaLocale comma;
    if (!comma.active())
        GTEST_SKIP() << "no locale with a decimal comma";
    TransmitterConfig config = transmitter(300, 1, 3);
    config.dutyCycle = 57.9f;
    const std::string profile = path("comma.xml");
    ASSERT_EQ(_manager.save(nullptr, profile, config), 0u);
    // The value is saved with a point, not a comma.
    EXPECT_NE(readBytes(profile).find("val=\"55.6\""), std::string::npos);
    TransmitterConfig out;
    ASSERT_EQ(_manager.load(profile, config, &out, false, nullptr), 0u);
    EXPECT_FLOAT_EQ(out.dutyCycle, 57.0f);
}

TEST_F(ZQProfileMgrTest, ProfileOfOtherHardwareIsAppliedAndItsDifferencesListed)
{
    initialize();
    struct Case {
        int series;
        int chemistry;
        std::vector<std::wstring> differences;
    };
    // Profiles that name other hardware return 619 and list each differing field by name, series
    // before chemistry.
    const Case cases[] = {
        {200, 1, {L"Transmitter Series"}},
        {300, 2, {L"Battery Chemistry"}},
        {100, 2, {L"Transmitter Series", L"Battery Chemistry"}},
    };
    for (const Case& c : cases) {
        // Power 30 maps against the current entry's range of 10 to 90: (30 − 10) / 80 = 25
        // percent.
        const std::string profile = write("other.xml", profileText(c.series, c.chemistry, 5, "30.0", kPulse));
        TransmitterConfig out;
        EXPECT_EQ(_manager.load(profile, transmitter(300, 1, 3), &out, false, &_messages), 619u) << c.series;
        EXPECT_EQ(_messages, c.differences);
        // The transmitter keeps its hardware; everything else comes from the profile.
        EXPECT_EQ(out.family, 300);
        EXPECT_EQ(out.getBatteryChemistryId(), 1);
        EXPECT_EQ(out.getBatteryCount(), 3);
        EXPECT_EQ(out.frequency, DeviceChannel::Korrin5.frequency);
        EXPECT_FLOAT_EQ(out.dutyCycle, 25.0f);
        EXPECT_EQ(out.onWidth, 30);
        EXPECT_EQ(out.offRepeats, 5);
    }
}

TEST_F(ZQProfileMgrTest, AnyModelAndAnyChemistryLoadEverywhere)
{
    initialize();
    // A profile naming series 999 and chemistry 0 loads into either transmitter with result 0 and
    // takes channel 3.
    const std::string profile = write("any.xml", profileText(999, 0, 3, "50.0", kConstant));
    for (const TransmitterConfig& current : {transmitter(300, 1, 3), transmitter(200, 1, 1)}) {
        TransmitterConfig out;
        EXPECT_EQ(_manager.load(profile, current, &out, false, &_messages), 0u);
        EXPECT_EQ(out.family, current.family);
        EXPECT_EQ(out.frequency, DeviceChannel::Korrin3.frequency);
    }
}

TEST_F(ZQProfileMgrTest, InvalidProfilesAreRefusedWithTheirReasons)
{
    initialize();
    struct Case {
        const char* name;
        std::string text;
        std::wstring message; // the whole message, or the beginning of a parser message
        bool parser;
    };
    // Every case returns 1465 and leaves the output untouched. Parser failures are matched by
    // message prefix, and the manager's own checks by the whole message.
    const Case cases[] = {
        {"not XML", "a profile", L"Line 1, column ", true},
        {"series the schema refuses", profileText(500, 1, 1, "50.0", kConstant), L"Line 3, column ", true},
        {"elements out of order",
         replacedOnce(profileText(300, 1, 1, "50.0", kConstant),
                      "  <series enum=\"300\"/>\n  <chemistry enum=\"1\"/>\n",
                      "  <chemistry enum=\"1\"/>\n  <series enum=\"300\"/>\n"),
         L"Line ", true},
        {"power not a number", profileText(300, 1, 1, "fifty", kConstant), L"Line 6, column ", true},
        {"model not in the table", profileText(150, 1, 1, "50.0", kConstant), L"Invalid value 'series[enum]'.", false},
        {"power beyond any float", profileText(300, 1, 1, ("1" + std::string(50, '0')).c_str(), kConstant),
         L"Invalid number '1" + std::wstring(50, L'0') + L"' in power[val].", false},
        {"pulse mode without pulse",
         profileText(300, 1, 1, "50.0", "<mode enum=\"1\"><repeats off=\"0\" on=\"2\"/></mode>"),
         L"Missing pulse from XML file.", false},
        {"pulse mode without repeats",
         profileText(300, 1, 1, "50.0", "<mode enum=\"1\"><pulse off=\"0\" on=\"20\"/></mode>"),
         L"Missing repeats from XML file.", false},
    };
    for (const Case& c : cases) {
        TransmitterConfig out = sentinel();
        EXPECT_EQ(_manager.load(write("bad.xml", c.text), transmitter(300, 1, 3), &out, false, &_messages), 1465u)
            << c.name;
        expectUntouched(out);
        ASSERT_FALSE(_messages.empty()) << c.name;
        if (c.parser)
            EXPECT_EQ(_messages[0].rfind(c.message, 0), 0u) << c.name;
        else
            EXPECT_EQ(_messages, std::vector<std::wstring>{c.message}) << c.name;
    }
}

// Each problem the parser finds is logged as an error with its place and the parser's own message,
// the same text the caller receives.
TEST_F(ZQProfileMgrTest, ParserProblemsAreLoggedWithTheParsersMessage)
{
    initialize();
    const struct {
        const char* what;
        std::string text;
        int line;
    } cases[] = {
        {"broken XML", "<ZQConfig>\n  <series enum=\"300\">\n</ZQConfig>\n", 3},
        {"refused by the schema", profileText(500, 1, 1, "50.0", kConstant), 3},
    };
    using namespace kem::windows::logging;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        LogBeacon beacon;
        activeLogBeacon = &beacon;
        std::vector<std::wstring> logged;
        boost::signals2::scoped_connection connection = beacon.connect(
            [&logged](const LogVerbosity& verbosity, SYSTEMTIME, const wchar_t* context, const wchar_t* message) {
                // Only lines from the parser's error handler count, and each must be logged at
                // Error verbosity.
                if (std::wstring(context) == L"ZQProfileMgr::ErrorHandler::handler") {
                    EXPECT_EQ(&verbosity, &LogVerbosity::Error);
                    logged.emplace_back(message);
                }
            });
        TransmitterConfig out = sentinel();
        EXPECT_EQ(_manager.load(write("bad.xml", c.text), transmitter(300, 1, 3), &out, false, &_messages), 1465u);
        pumpLogMessages();
        activeLogBeacon = nullptr;

        ASSERT_FALSE(logged.empty());
        // The logged lines equal the returned messages, in the same order.
        EXPECT_EQ(logged, _messages);
        // The place must name the expected line and any column, followed by a non-empty parser
        // message.
        const std::wregex place(L"Line " + std::to_wstring(c.line) + L", column [0-9]+, message .+");
        EXPECT_TRUE(std::regex_match(logged[0], place)) << logged[0];
    }
}

// Some declarations make the XML library throw out of its parse instead of reporting an error: the
// profile is an invalid one, and a schema so declared is one that cannot be loaded.
TEST_F(ZQProfileMgrTest, DeclarationsThatMakeTheParserThrowAreInvalidFiles)
{
    const std::string declared = "<?xml version=\"1.5\"?>";
    const std::string schema =
        replacedOnce(readBytes(shippedFile("zq.xsd")), "<?xml version=\"1.0\" encoding=\"UTF-8\"?>", declared);
    // A schema with the throwing declaration is refused with 110 and exactly one message.
    EXPECT_EQ(_manager.initialize(&_messages, write("declared.xsd", schema)), 110u);
    ASSERT_EQ(_messages.size(), 1u);
    EXPECT_FALSE(_messages[0].empty());

    // The shipped schema still loads afterwards.
    initialize();
    const std::string profile =
        replacedOnce(profileText(300, 1, 1, "50.0", kConstant), "<?xml version=\"1.0\" encoding=\"UTF-8\"?>", declared);
    TransmitterConfig out = sentinel();
    _messages = {L"stale"};
    EXPECT_EQ(_manager.load(write("declared.xml", profile), transmitter(300, 1, 3), &out, false, &_messages), 1465u);
    expectUntouched(out);
    ASSERT_EQ(_messages.size(), 1u);
    EXPECT_NE(_messages[0], L"stale");
    EXPECT_FALSE(_messages[0].empty());

    // The parser is whole again for the next file.
    EXPECT_EQ(_manager.load(write("good.xml", profileText(300, 1, 1, "50.0", kConstant)), transmitter(300, 1, 3), &out,
                            false, &_messages),
              0u);
}

TEST_F(ZQProfileMgrTest, FilesThatCannotBeReadAreReported)
{
    initialize();
    TransmitterConfig out = sentinel();
    // A missing profile returns 2 and leaves the output untouched.
    EXPECT_EQ(_manager.load(path("missing.xml"), transmitter(300, 1, 3), &out, false, nullptr), 2u);
    expectUntouched(out);
    if (mayIgnorePermissions())
        GTEST_SKIP() << "permissions do not bind this user";
    const std::string locked = write("locked.xml", profileText(300, 1, 1, "50.0", kConstant));
    std::filesystem::permissions(locked, std::filesystem::perms::none);
    // A profile that exists but cannot be opened returns 5.
    EXPECT_EQ(_manager.load(locked, transmitter(300, 1, 3), &out, false, nullptr), 5u);
}

TEST_F(ZQProfileMgrTest, HardwareWithoutAnEntryIsReportedNotUsed)
{
    initialize();
    // Model 400 with chemistry 2 and 4 cells is a valid key with no entry in the fixture table.
    const TransmitterConfig unknown = transmitter(400, 2, 4);
    const std::wstring message = L"No hardware configuration for model 400, chemistry 2 and 4 cell(s).";

    TransmitterConfig out = sentinel();
    const std::string profile = write("p.xml", profileText(300, 1, 1, "50.0", kConstant));
    EXPECT_EQ(_manager.load(profile, unknown, &out, false, &_messages), 1168u);
    EXPECT_EQ(_messages, std::vector<std::wstring>{message});
    expectUntouched(out);

    _messages.clear();
    // Save refuses the same hardware with the same message and creates no file.
    EXPECT_EQ(_manager.save(&_messages, path("new.xml"), unknown), 1168u);
    EXPECT_EQ(_messages, std::vector<std::wstring>{message});
    EXPECT_FALSE(std::filesystem::exists(path("new.xml")));
}

TEST_F(ZQProfileMgrTest, PredefinedNameIsNeverWrittenWhateverItsCase)
{
    ormid::zq::testing::CommaLocale otherLocale; // the user's locale does not matter
    const TransmitterConfig config = transmitter(300, 1, 3);
    // The name matches whatever its letter case or extension, so even the .profile copy is refused
    // with 313.
    for (const char* name : {"Standard Ormid Transmitter.xml", "standard ormid transmitter.xml",
                             "STANDARD ORMID TRANSMITTER.XML", "Standard Ormid Transmitter.profile"}) {
        EXPECT_EQ(_manager.save(nullptr, path(name), config), 313u) << name;
        EXPECT_FALSE(std::filesystem::exists(path(name))) << name;
    }
    // A different name saves, though this test never calls initialize.
    EXPECT_EQ(_manager.save(nullptr, path("Standard Ormid Transmitter 2.xml"), config), 0u);
}

TEST_F(ZQProfileMgrTest, PredefinedProfileLoadsOnlyUnaltered)
{
    initialize();
    const std::string shipped = readBytes(shippedFile(kPredefinedName));
    TransmitterConfig out = sentinel();
    EXPECT_EQ(_manager.load(shippedFile(kPredefinedName).string(), transmitter(300, 1, 3), &out, false, &_messages),
              0u);
    EXPECT_EQ(out.family, 300);

    // A CR LF copy is the same text.
    out = sentinel();
    // The CR LF copy, written under the predefined name in the temporary folder, loads for model
    // 200 and keeps that model.
    EXPECT_EQ(_manager.load(write(kPredefinedName, ormid::zq::testing::withCarriageReturns(shipped)),
                            transmitter(200, 1, 1), &out, false, nullptr),
              0u);
    EXPECT_EQ(out.family, 200);

    // One byte changed, under the name in any case.
    const std::size_t digit = shipped.find("val=\"") + 5;
    std::string altered = shipped;
    // Flips that character between '3' and '4', so the text is sure to differ from the shipped
    // one.
    altered[digit] = altered[digit] == '3' ? '4' : '3';
    for (const char* name : {"Standard Ormid Transmitter.xml", "standard ORMID transmitter.xml"}) {
        const std::string copy = write(name, altered);
        out = sentinel();
        // The altered copy returns 23 without the skip flag, and loads with it.
        EXPECT_EQ(_manager.load(copy, transmitter(300, 1, 3), &out, false, &_messages), 23u) << name;
        expectUntouched(out);
        EXPECT_EQ(_manager.load(copy, transmitter(300, 1, 3), &out, true, &_messages), 0u) << name;
        EXPECT_EQ(out.family, 300);
        // Removed, so that the next name, which differs only in case, is written as a new file.
        std::filesystem::remove(copy);
    }
}

TEST_F(ZQProfileMgrTest, SaveChecksTheFolderAndTheFile)
{
    const TransmitterConfig config = transmitter(300, 1, 3);
    // A missing folder returns 3, here before initialize has been called.
    EXPECT_EQ(_manager.save(nullptr, path("none/p.xml"), config), 3u);
    if (mayIgnorePermissions())
        GTEST_SKIP() << "permissions do not bind this user";
    const std::string locked = write("locked.xml", "old");
    // A read-only file returns 5 and keeps its old content.
    std::filesystem::permissions(locked, std::filesystem::perms::owner_read);
    EXPECT_EQ(_manager.save(nullptr, locked, config), 5u);
    EXPECT_EQ(readBytes(locked), "old");

    std::filesystem::create_directory(_folder.path() / "closed");
    // A folder without write permission also returns 5.
    std::filesystem::permissions(_folder.path() / "closed",
                                 std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    EXPECT_EQ(_manager.save(nullptr, path("closed/p.xml"), config), 5u);
}

TEST_F(ZQProfileMgrTest, SaveReplacesAProfileWhole)
{
    initialize();
    // A 4096-byte junk file is replaced whole, so the saved profile loads back.
    const std::string profile = write("p.xml", std::string(4096, 'x'));
    ASSERT_EQ(_manager.save(&_messages, profile, transmitter(300, 1, 3)), 0u);
    TransmitterConfig out;
    EXPECT_EQ(_manager.load(profile, transmitter(300, 1, 3), &out, false, nullptr), 0u);
    // Only the profile remains in the folder, so the save leaves no other file behind.
    std::vector<std::string> names;
    for (const auto& item : std::filesystem::directory_iterator(_folder.path()))
        names.push_back(item.path().filename().string());
    EXPECT_EQ(names, std::vector<std::string>{"p.xml"});
}

TEST_F(ZQProfileMgrTest, ProfileReachesNoOtherFileAndExpandsFewEntities)
{
    initialize();
    const std::string profile = profileText(300, 1, 1, "50.0", kConstant);

    // Were the external definitions read, they would supply the series.
    write("series.dtd", "<!ENTITY series \"300\">\n");
    // The series here comes only from the external definitions file.
    const std::string external =
        replacedOnce(replacedOnce(profile, "<ZQConfig>", "<!DOCTYPE ZQConfig SYSTEM \"series.dtd\">\n<ZQConfig>"),
                     "<series enum=\"300\"/>", "<series enum=\"&series;\"/>");

    // A power of 0.000...0 written with a thousand zeros made by 111 entity expansions: a valid
    // profile, but only for a parser that expands without limit.
    const std::string entities = "<!DOCTYPE ZQConfig [\n"
                                 "<!ENTITY a \"0000000000\">\n"
                                 "<!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\">\n"
                                 "<!ENTITY c \"&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;\">\n"
                                 "]>\n<ZQConfig>";
    // Entity c expands to 10 b, each b to 10 a, and each a to 10 zeros: 1 + 10 + 100 = 111
    // expansions and 1000 zeros.
    const std::string expanding =
        replacedOnce(replacedOnce(profile, "<ZQConfig>", entities), "val=\"50.0\"", "val=\"0.&c;\"");

    for (const std::string& text : {external, expanding}) {
        TransmitterConfig out = sentinel();
        // Both texts are refused as invalid profiles with result 1465, and the output is left
        // untouched.
        EXPECT_EQ(_manager.load(write("untrusted.xml", text), transmitter(300, 1, 3), &out, false, &_messages), 1465u)
            << text;
        EXPECT_FALSE(_messages.empty());
        expectUntouched(out);
    }
}

} // namespace
