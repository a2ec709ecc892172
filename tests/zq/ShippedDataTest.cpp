/*
 * Checks the data files shipped with the program. The compiled digests must match the files as
 * read in text mode. The hardware table must cover every family, chemistry and cell count, with
 * duty limits that match the record's scaling. The curves must be plausible and ordered, and the
 * standard profile must load within limits onto every family. The fixture loads the shipped table
 * against its compiled digest before each test, and the tests read entries from it.
 */
#include "zq/ShippedDigests.h"
#include "zq/ZQEstimates.h"
#include "zq/ZQHWConfig.h"
#include "zq/ZQProfileMgr.h"

#include "ZQTestSupport.h"

#include "foundation/system/Sha256.h"
#include "platform/system/FileContents.h"
#include "platform/system/KnownFolders.h"
#include "platform/text/CodePage.h"

namespace {

using ormid::testing::ScopedEnvironment;
using ormid::testing::TemporaryFolder;
using ormid::zq::testing::readBytes;
using ormid::zq::testing::shippedFile;

const std::string kProfileName = "Standard Ormid Transmitter.xml";

std::string textModeDigest(const std::filesystem::path& file)
{
    // The compiled digests are taken over text-mode bytes, so the file is read the same way. 1u <<
    // 24 caps the read at 16 MiB.
    const ormid::platform::system::FileData data =
        ormid::platform::system::readWholeFile(file, ormid::platform::system::ReadMode::Text, 1u << 24);
    // A read error fails the test, but the digest of whatever bytes came back is still returned.
    EXPECT_EQ(data.error, 0u) << file;
    return kem::windows::system::sha256Hex(data.bytes.data(), static_cast<int>(data.bytes.size()));
}

class ShippedDataTest : public ormid::zq::testing::XmlTest {
protected:
    void SetUp() override
    {
        // initialize gets the compiled digest along with the file. A nonzero result stops the test
        // and shows the first message, if any, as ANSI text.
        ASSERT_EQ(_table.initialize(shippedFile("config.xml").string(), kShippedConfigDigest, false, &_messages), 0u)
            << (_messages.empty() ? std::string() : ormid::platform::text::wideToAnsi(_messages[0]));
    }

    // The hardware table every test reads from, and the messages the loads collect.
    ZQHWConfig::Table _table;
    std::vector<std::wstring> _messages;
};

TEST_F(ShippedDataTest, CompiledDigestsAreThoseOfTheFilesAsReadInTextMode)
{
    EXPECT_EQ(textModeDigest(shippedFile("config.xml")), kShippedConfigDigest);
    EXPECT_EQ(textModeDigest(shippedFile(kProfileName)), kShippedStandardProfileDigest);
    EXPECT_EQ(PredefinedProfile::Standard.digest, kShippedStandardProfileDigest);
    EXPECT_EQ(PredefinedProfile::Standard.name, L"Standard Ormid Transmitter");
}

TEST_F(ShippedDataTest, EveryHardwareOfTheProductHasAnEntryWithTheDutyRangeOfItsModel)
{
    struct Grid {
        std::uint16_t family;
        std::uint16_t chemistry;
        int maxCells;
    };
    // Family 100 has chemistry 1 only, up to two cells. 200, 300 and 400 have chemistries 1 and 2
    // up to four cells each, so the loop visits 2 + 3 * 2 * 4 = 26 combinations.
    const Grid grid[] = {{100, 1, 2}, {200, 1, 4}, {200, 2, 4}, {300, 1, 4}, {300, 2, 4}, {400, 1, 4}, {400, 2, 4}};
    int count = 0;
    for (const Grid& g : grid) {
        for (int cells = 1; cells <= g.maxCells; ++cells, ++count) {
            TransmitterConfig config;
            config.family = g.family;
            config.setBatteryChemistry(g.chemistry);
            config.setBatteryCount(static_cast<std::uint16_t>(cells));
            const ZQHWConfig::Entry* entry = _table.get(config);
            ASSERT_NE(entry, nullptr) << g.family << " " << g.chemistry << " " << cells;
            // The power limits are the duty range the transmitter record scales its setting into.
            config.dutyCycle = 0.0f;
            // Duty settings of 0 and 100 scale to the record's lowest and highest duty, which must
            // equal the entry's minPower and maxPower exactly.
            EXPECT_EQ(entry->minPower, config.scaledDutyCycle()) << entry->key;
            config.dutyCycle = 100.0f;
            EXPECT_EQ(entry->maxPower, config.scaledDutyCycle()) << entry->key;
        }
    }
    EXPECT_EQ(count, 26);
    // Keys read as family hundreds, chemistry, cell count and a trailing 0, so 31030 is family
    // 300, chemistry 1, three cells.
    EXPECT_NE(_table.get(31030), nullptr); // the default simulated transmitter
    EXPECT_EQ(_table.get(12010), nullptr); // no Lithium ZQ100
    EXPECT_GT(_table.revision(), 0.0);
}

TEST_F(ShippedDataTest, CurvesArePlausibleOnEveryChannel)
{
    // Each family and chemistry is checked at its fewest and most cells: 1 and 2 for family 100,
    // and 1 and 4 for the others.
    for (int key : {11010, 11020, 21010, 21040, 22010, 22040, 31010, 31040, 32010, 32040, 41010, 41040, 42010, 42040}) {
        const ZQHWConfig::Entry& entry = *_table.get(key);
        for (int channel = 0; channel < 8; ++channel) {
            const double optimal = entry.optimalPower.at(channel);
            EXPECT_GE(optimal, 55.0);
            EXPECT_LE(optimal, 70.0);
            // previous stays zero until the first step, so the ordering checks start at step 1.
            std::array<double, 2> previous{};
            for (int step = 0; step <= 100; ++step) {
                // x walks the entry's duty range in 101 even steps, both ends included.
                const double x = entry.minPower + (entry.maxPower - entry.minPower) * step / 100.0;
                std::array<double, 2> now{};
                ZQHWConfig::evaluateLifeRange(channel, now, x, entry);
                EXPECT_GT(now[0], 7 * 24.0) << key << " " << channel << " " << x;   // a week at least
                EXPECT_LT(now[0], 366 * 24.0) << key << " " << channel << " " << x; // a year at most
                EXPECT_GT(now[1], 100.0) << key << " " << channel << " " << x;
                EXPECT_LT(now[1], 5000.0) << key << " " << channel << " " << x;
                if (step > 0) {
                    EXPECT_LT(now[0], previous[0]) << "life must fall: " << key << " " << channel << " " << x;
                    EXPECT_GT(now[1], previous[1]) << "range must rise: " << key << " " << channel << " " << x;
                }
                previous = now;
            }
        }
    }
}

TEST_F(ShippedDataTest, LargerAndMoreCellsAndLithiumLastLonger)
{
    const auto lifeAt = [this](int key, double x) {
        std::array<double, 2> values{};
        ZQHWConfig::evaluateLifeRange(1, values, x, *_table.get(key));
        return values[0];
    };
    for (int cells = 1; cells <= 3; ++cells) {
        // Adding 10 to a key adds one cell, 1000 moves from chemistry 1 to 2, and 10000 moves up
        // one family. Each line therefore compares two keys that differ in one way, at x = 40 on
        // channel 1.
        const int step = cells * 10;
        EXPECT_LT(lifeAt(21000 + step, 40.0), lifeAt(21010 + step, 40.0)); // more cells
        EXPECT_LT(lifeAt(21000 + step, 40.0), lifeAt(22000 + step, 40.0)); // Lithium
        EXPECT_LT(lifeAt(21000 + step, 40.0), lifeAt(31000 + step, 40.0)); // larger cells
        EXPECT_LT(lifeAt(31000 + step, 40.0), lifeAt(41000 + step, 40.0));
    }
}

TEST_F(ShippedDataTest, CarriageReturnCopyHasTheCompiledDigest)
{
    TemporaryFolder folder;
    const std::filesystem::path copy = folder.path() / "config.xml";
    // Only the line ends differ from the shipped file, and initialize must still return 0 against
    // the compiled digest.
    ormid::zq::testing::writeBytes(copy, ormid::zq::testing::withCarriageReturns(readBytes(shippedFile("config.xml"))));
    ZQHWConfig::Table table;
    EXPECT_EQ(table.initialize(copy.string(), kShippedConfigDigest, false, nullptr), 0u);
}

TEST_F(ShippedDataTest, PredefinedProfileLoadsAgainstTheShippedSchemaOntoAnyTransmitter)
{
    // The manager is built on the fixture's table and checks profiles against the shipped schema.
    ZQProfileMgr::Manager manager(_table);
    ASSERT_EQ(manager.initialize(&_messages, shippedFile("zq.xsd").string()), 0u);
    for (std::uint16_t family : {100, 200, 300, 400}) {
        TransmitterConfig current;
        current.family = family;
        current.setBatteryChemistry(1);
        current.setBatteryCount(1);
        TransmitterConfig out;
        // Each current record is a one-cell, chemistry-1 transmitter of one family. The loaded
        // profile must keep that family and give a duty cycle from 0 to 100.
        EXPECT_EQ(manager.load(shippedFile(kProfileName).string(), current, &out, false, &_messages), 0u) << family;
        EXPECT_EQ(out.family, family);
        EXPECT_GE(out.dutyCycle, 0.0f);
        EXPECT_LE(out.dutyCycle, 100.0f);
        // A profile made for every model fits every model's limits.
        EXPECT_FALSE(ZQHWConfig::clampToLimits(*_table.get(out), out)) << family;
    }
}

TEST_F(ShippedDataTest, BuildTreeHoldsTheDataWhereProgramsLookForIt)
{
    // The data-folder variable is unset for this test's scope, and the common application-data
    // folder is the one compared. Its product subfolder must hold byte-identical copies of the
    // three shipped files.
    ScopedEnvironment environment;
    environment.unset(ormid::platform::system::kDataDirVariable);
    const std::filesystem::path folder =
        std::filesystem::path(ormid::platform::text::wideToAnsi(ormid::platform::system::commonAppDataFolder())) /
        "Ormid" / "Configurator";
    for (const char* name : {"config.xml", "zq.xsd", "Standard Ormid Transmitter.xml"})
        EXPECT_EQ(readBytes(folder / name), readBytes(shippedFile(name))) << folder / name;
}

} // namespace
