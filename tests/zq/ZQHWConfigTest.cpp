/*
 * Tests hardware table keys and the table loader. A key packs the model code divided by 100, the
 * chemistry id, the cell count and a channel digit into decimal digits: 31030 is model 300,
 * chemistry 1, 3 cells and channel 0. isValidKey, Entry and keyOf decode and build keys.
 * Table::initialize reads an XML file once, can check a SHA-256 digest of its text, and fills the
 * entries that get() finds by key or by configuration. In every failing case checked here the load
 * returns a numeric result and its messages and leaves the table empty, so lookups throw
 * logic_error.
 */
#include "zq/ZQHWConfig.h"

#include "ZQTestSupport.h"

#include "foundation/system/Sha256.h"

#include <algorithm>
#include <cctype>
#include <functional>
#include <stdexcept>

namespace {

using ormid::testing::TemporaryFolder;
using ormid::zq::testing::fixtureFile;
using ormid::zq::testing::readBytes;
using ormid::zq::testing::replaced;
using ormid::zq::testing::replacedOnce;
using ormid::zq::testing::writeBytes;

// One key and whether isValidKey is expected to accept it.
struct KeyCase {
    int key;
    bool valid;
};

TEST(ZQHWConfigKeyTest, KeyIsValidWhenEveryFieldNamesATableEntry)
{
    // Keys decode digit by digit. 31037 gives model 3 × 100 = 300, chemistry 1, cells 03 and
    // channel 7. 1031030 gives 103 × 100 = 10300 as the model code, which no model has. 163851030
    // gives 1638500, which is 25 × 65536 + 100, and the case shows that the check refuses it
    // rather than reading it as model 100.
    const KeyCase cases[] = {
        {31030, true},      // ZQ300, Alkaline, 3 cells, Legacy channel
        {31037, true},      // channel 7
        {11010, true},      // ZQ100, Alkaline, 1 cell
        {20010, true},      // chemistry Unknown is a chemistry too
        {42990, true},      // ZQ400, Lithium, 99 cells
        {31038, false},     // no channel 8
        {31039, false},     // no channel 9
        {31000, false},     // no cells
        {33030, false},     // no chemistry 3
        {51030, false},     // no model 500
        {1030, false},      // no model 0
        {1031030, false},   // model code 10300
        {163851030, false}, // model code 1638500, which 16 bits would wrap to 100
        {-31030, false},
    };
    // The key is streamed into the failure message so that a failing case names itself.
    for (const KeyCase& c : cases)
        EXPECT_EQ(ZQHWConfig::isValidKey(c.key), c.valid) << c.key;
}

TEST(ZQHWConfigKeyTest, EntryTakesModelChemistryCellSizeAndCountFromItsKey)
{
    // An Entry built from a key alone carries only what the key encodes: its power limits stay 0
    // and its curves stay empty, since only a table file supplies them.
    const ZQHWConfig::Entry d(42990);
    EXPECT_EQ(d.key, 42990);
    EXPECT_EQ(d.series().name, L"ZQ400");
    EXPECT_EQ(d.chemistry().name, L"Lithium");
    EXPECT_EQ(d.batterySize.name, L"D");
    EXPECT_EQ(d.cells, 99);
    EXPECT_EQ(d.minPower, 0.0f);
    EXPECT_EQ(d.maxPower, 0.0f);
    EXPECT_TRUE(d.lifeCurve.empty());

    // The same chemistry and model digits with one cell give battery size N, where 99 cells above
    // gave D.
    const ZQHWConfig::Entry n(11017);
    EXPECT_EQ(n.series().code, 100);
    EXPECT_EQ(n.chemistry().id, 1);
    EXPECT_EQ(n.batterySize.name, L"N");
    EXPECT_EQ(n.cells, 1);

    // A key that isValidKey refuses, here one with no cells, makes the constructor throw
    // invalid_argument.
    EXPECT_THROW(ZQHWConfig::Entry(31000), std::invalid_argument);
}

TEST(ZQHWConfigKeyTest, KeyOfAConfigurationOnlyForAModelOfTheTable)
{
    // Configuration fields, and the key keyOf should build from them or nullopt when no key
    // exists.
    struct Case {
        std::uint16_t family;
        std::uint16_t chemistry;
        std::uint16_t cells;
        std::optional<int> key;
    };
    // keyOf always leaves the channel digit at 0, so 400, 2 and 4 give 4 × 10000 + 2 × 1000 + 4 ×
    // 10 = 42040. Model 150 lies between table models and is refused rather than rounded down to
    // 100.
    const Case cases[] = {
        {300, 1, 3, 31030},        {100, 0, 15, 10150},       {400, 2, 4, 42040},
        {150, 1, 3, std::nullopt}, // inside the model range, but no model: not ZQ100's table
        {500, 1, 3, std::nullopt}, {300, 3, 3, std::nullopt}, {300, 1, 0, std::nullopt},
    };
    for (const Case& c : cases) {
        // A fresh configuration for each case, so that fields from one case cannot carry into the
        // next.
        TransmitterConfig config;
        config.family = c.family;
        config.setBatteryChemistry(c.chemistry);
        config.setBatteryCount(c.cells);
        EXPECT_EQ(ZQHWConfig::keyOf(config), c.key) << c.family << " " << c.chemistry << " " << c.cells;
    }
}

// Gives each test an empty Table, a temporary folder for altered copies of the fixture file, and a
// message vector seeded with a stale entry, so tests can see whether initialize replaces what it
// is handed.
class ZQHWConfigTableTest : public ormid::zq::testing::XmlTest {
protected:
    // Writes the bytes to a file of that name in the temporary folder and returns the path in the
    // form initialize takes.
    std::string write(const std::string& name, const std::string& bytes)
    {
        const std::filesystem::path file = _folder.path() / name;
        writeBytes(file, bytes);
        return file.string();
    }

    static std::string fixture() { return readBytes(fixtureFile("table.xml")); }

    // The SHA-256 of the bytes as hex text, the form initialize compares against its digest
    // argument.
    static std::string digestOf(const std::string& bytes)
    {
        return kem::windows::system::sha256Hex(bytes.data(), static_cast<int>(bytes.size()));
    }

    // The state that every failed load must leave: nothing loaded, and lookups throwing
    // logic_error.
    static void expectEmpty(const ZQHWConfig::Table& table)
    {
        EXPECT_FALSE(table.loaded());
        EXPECT_THROW(table.get(31030), std::logic_error);
    }

    TemporaryFolder _folder;
    ZQHWConfig::Table _table;
    std::vector<std::wstring> _messages{L"stale"};
};

TEST_F(ZQHWConfigTableTest, LoadsEveryEntryAndFindsItWhateverTheChannelDigit)
{
    // An empty digest skips the check. A successful load returns 0 and clears the stale message.
    ASSERT_EQ(_table.initialize(fixtureFile("table.xml").string(), "", false, &_messages), 0u);
    EXPECT_TRUE(_messages.empty());
    EXPECT_DOUBLE_EQ(_table.revision(), 2.5);

    // Channel 7 in the key still finds the entry stored as 31030, because lookups ignore the
    // channel digit.
    const ZQHWConfig::Entry* entry = _table.get(31037);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->key, 31030);
    EXPECT_EQ(entry->minPower, 10.0f);
    EXPECT_EQ(entry->maxPower, 90.0f);
    // There is one optimal power per channel, eight in all. The life and range curves hold five
    // numbers per channel, parsed from pipe-separated text.
    EXPECT_EQ(entry->optimalPower.size(), 8u);
    EXPECT_DOUBLE_EQ(entry->optimalPower.at(7), 62.0);
    EXPECT_EQ(entry->lifeCurve.at(3), (std::vector<double>{0, 0, -0.5, -10, 5003}));
    EXPECT_EQ(entry->rangeCurve.at(0), (std::vector<double>{0, 0, 0.05, 10, 300}));

    EXPECT_EQ(_table.get(21010)->series().code, 200);
    // A valid key with no entry yields nullptr, while an invalid key throws, so callers must
    // handle both outcomes.
    EXPECT_EQ(_table.get(41030), nullptr); // a valid key without an entry
    EXPECT_THROW(_table.get(31000), std::invalid_argument);
}

TEST_F(ZQHWConfigTableTest, EmptyTableRefusesLookups)
{
    // The exact logic_error text is pinned, since it tells the user that the table was never
    // initialized.
    try {
        _table.get(31030);
        FAIL() << "no exception";
    } catch (const std::logic_error& error) {
        EXPECT_STREQ(error.what(), "No ZQHWConfig instances loaded.  Did you call ZQHWConfig::initialize()?");
    }
    // Looking up by configuration on an empty table throws as well, even for a default
    // configuration.
    TransmitterConfig config;
    EXPECT_THROW(_table.get(config), std::logic_error);
}

TEST_F(ZQHWConfigTableTest, ConfigurationFindsTheEntryOfItsHardware)
{
    ASSERT_EQ(_table.initialize(fixtureFile("table.xml").string(), "", false, nullptr), 0u);
    // With chemistry 1 and 3 cells, the default configuration finds key 31030, so its default
    // family is 300.
    TransmitterConfig config;
    config.setBatteryChemistry(1);
    config.setBatteryCount(3);
    ASSERT_NE(_table.get(config), nullptr);
    EXPECT_EQ(_table.get(config)->key, 31030);

    // Four cells make a valid key that is absent from the table, and model 150 has no key at all.
    // Both give nullptr rather than throwing.
    config.setBatteryCount(4);
    EXPECT_EQ(_table.get(config), nullptr);
    config.family = 150;
    EXPECT_EQ(_table.get(config), nullptr);
}

TEST_F(ZQHWConfigTableTest, SecondInitializeKeepsTheFirstTable)
{
    ASSERT_EQ(_table.initialize(fixtureFile("table.xml").string(), "", false, nullptr), 0u);
    // This second file holds 41030 where the first held 31030. The checks below show that it is
    // never read.
    const std::string other = write("other.xml", replaced(fixture(), "31030", "41030"));

    EXPECT_EQ(_table.initialize(other, "", false, &_messages), 0u);
    EXPECT_TRUE(_messages.empty());
    EXPECT_NE(_table.get(31030), nullptr);
    EXPECT_EQ(_table.get(41030), nullptr);
    // Even a missing file returns 0 once a table is loaded, so any later initialize leaves the
    // table as it is.
    EXPECT_EQ(_table.initialize((_folder.path() / "missing.xml").string(), "", false, nullptr), 0u);
}

TEST_F(ZQHWConfigTableTest, ConfigsForSeriesListsChemistriesAndCellCountsOnce)
{
    // ZQ300 entries: Lithium with 2 cells, Alkaline with 3 cells and Alkaline again with 1 cell.
    std::string text = replacedOnce(fixture(), "key=\"21010\"", "key=\"32020\"");
    // Copies the text from the 31030 entry up to the closing root element and inserts it again
    // with key 31010, so model 300 gains an Alkaline entry with 1 cell.
    const std::size_t start = text.find("  <config key=\"31030\">");
    const std::size_t end = text.find("</hardware>");
    text.insert(end, replacedOnce(text.substr(start, end - start), "key=\"31030\"", "key=\"31010\""));
    ASSERT_EQ(_table.initialize(write("series.xml", text), "", false, nullptr), 0u);

    // Chemistries and cell counts each appear once and in order, so the cells 2, 3 and 1 of the
    // three entries come out as {1, 2, 3}.
    const ZQHWConfig::SeriesConfigs configs = _table.configsForSeries(300);
    ASSERT_EQ(configs.chemistries.size(), 2u);
    EXPECT_EQ(configs.chemistries[0].name, L"Alkaline");
    EXPECT_EQ(configs.chemistries[1].name, L"Lithium");
    EXPECT_EQ(configs.cells, (std::vector<int>{1, 2, 3}));

    // Model 200's only entry was renamed to 32020, so that series now has no entries and both
    // lists are empty.
    EXPECT_TRUE(_table.configsForSeries(200).chemistries.empty());
    EXPECT_TRUE(_table.configsForSeries(200).cells.empty());
}

TEST_F(ZQHWConfigTableTest, UpperCaseDigestIsRefusedBeforeAnythingIsReadThenTheSkipFlagLoads)
{
    const std::string file = fixtureFile("table.xml").string();
    // digestOf gives lowercase hex, so upper-casing it makes a digest that differs from the file's
    // only in letter case.
    std::string upper = digestOf(fixture());
    std::transform(upper.begin(), upper.end(), upper.begin(), [](unsigned char c) { return std::toupper(c); });

    // Result 23 comes with no message and leaves the table empty. The comparison is therefore case
    // sensitive and fails before any entry is parsed.
    EXPECT_EQ(_table.initialize(file, upper, false, &_messages), 23u);
    EXPECT_TRUE(_messages.empty());
    expectEmpty(_table);

    // Passing true for the skip flag ignores the digest mismatch and loads the file.
    EXPECT_EQ(_table.initialize(file, upper, true, &_messages), 0u);
    EXPECT_NE(_table.get(31030), nullptr);
}

TEST_F(ZQHWConfigTableTest, DigestIsThatOfTheTextAsReadInTextMode)
{
    const std::string original = fixture();
    const std::string digest = digestOf(original);
    struct Case {
        const char* name;
        std::string bytes;
        std::uint32_t result;
    };
    // The digest of the LF text also matches the CR LF copy and the copy with Ctrl-Z and trailing
    // text, since the file is read in text mode. Changing one attribute gives 23.
    const Case cases[] = {
        {"lf.xml", original, 0},
        {"crlf.xml", ormid::zq::testing::withCarriageReturns(original), 0},
        {"ctrlz.xml", original + "\x1A" + "anything after the end of the text", 0},
        {"changed.xml", replacedOnce(original, "version=\"2.5\"", "version=\"2.6\""), 23},
    };
    for (const Case& c : cases) {
        // A new Table for each case, because a loaded table ignores every later initialize.
        ZQHWConfig::Table table;
        EXPECT_EQ(table.initialize(write(c.name, c.bytes), digest, false, nullptr), c.result) << c.name;
    }
    ZQHWConfig::Table unchecked;
    // With an empty digest, even the changed file loads.
    EXPECT_EQ(unchecked.initialize(write("any.xml", cases[3].bytes), "", false, nullptr), 0u);
}

TEST_F(ZQHWConfigTableTest, ParseErrorsComeWithTheirPlace)
{
    const std::string text = "<?xml version=\"1.0\"?>\n"
                             "<hardware version=\"1\">\n"
                             "  <config key=\"31030\">\n"
                             "    <limits min=10 max=\"90\"/>\n"
                             "  </config>\n"
                             "</hardware>\n";
    // Column 17 is the '1' that follows four spaces, '<limits', a space and 'min='.
    EXPECT_EQ(_table.initialize(write("broken.xml", text), "", false, &_messages), 1006u);
    ASSERT_FALSE(_messages.empty());
    EXPECT_EQ(_messages[0].rfind(L"Line 4, column 17, message ", 0), 0u)
        << std::string(_messages[0].begin(), _messages[0].end());
    // The parser's own text must follow the place prefix.
    EXPECT_GT(_messages[0].size(), std::wstring(L"Line 4, column 17, message ").size());
    expectEmpty(_table);
}

// Some declarations make the XML library throw out of its parse instead of reporting an error: the
// file is reported as one the parser could not read, whether or not its digest was checked.
TEST_F(ZQHWConfigTableTest, DeclarationsThatMakeTheParserThrowAreParseErrors)
{
    // Declarations on which the XML library throws out of its parse instead of reporting an error.
    const char* const declarations[] = {
        "<?xml version=\"1.5\"?>",
        "<?xml version=\"2.0\" encoding=\"UTF-8\"?>",
    };
    for (const char* declaration : declarations) {
        SCOPED_TRACE(declaration);
        const std::string text = replacedOnce(fixture(), "<?xml version=\"1.0\" encoding=\"UTF-8\"?>", declaration);
        ZQHWConfig::Table table;
        // Reseeded for each case, so the test sees the message replaced rather than appended.
        _messages = {L"stale"};
        // Even with the digest check skipped, the result is the parse-error result 1006 with
        // exactly one non-empty message.
        EXPECT_EQ(table.initialize(write("declared.xml", text), "", true, &_messages), 1006u);
        ASSERT_EQ(_messages.size(), 1u);
        EXPECT_FALSE(_messages[0].empty());
        EXPECT_NE(_messages[0], L"stale");
        expectEmpty(table);
    }
}

TEST_F(ZQHWConfigTableTest, MissingFileIsReportedWithItsPathAndTheFolderSearched)
{
    // Widens the narrow path one character at a time to build the expected wide messages.
    const auto wide = [](const std::filesystem::path& path) {
        const std::string text = path.string();
        return std::wstring(text.begin(), text.end());
    };
    const std::filesystem::path file = _folder.path() / "config.xml";
    // A missing file in an existing folder returns 2 with two messages: the path that failed, and
    // the folder searched.
    EXPECT_EQ(_table.initialize(file.string(), "", false, &_messages), 2u);
    EXPECT_EQ(_messages, (std::vector<std::wstring>{
                             L"Unable to load '" + wide(file) + L"'",
                             L"The file 'config.xml' is not in the folder '" + wide(_folder.path()) + L"'.",
                         }));

    const std::filesystem::path inMissingFolder = _folder.path() / "none" / "config.xml";
    // When the folder is missing too, the result is 3 and the second message adds that the folder
    // does not exist.
    EXPECT_EQ(_table.initialize(inMissingFolder.string(), "", false, &_messages), 3u);
    EXPECT_EQ(_messages, (std::vector<std::wstring>{
                             L"Unable to load '" + wide(inMissingFolder) + L"'",
                             L"The file 'config.xml' is not in the folder '" + wide(_folder.path() / "none") +
                                 L"', which does not exist.",
                         }));
    expectEmpty(_table);
}

TEST_F(ZQHWConfigTableTest, DoubledSeparatorsAreSkipped)
{
    // An empty field between two separators and a trailing separator are both skipped, so five
    // numbers remain.
    const std::string text = replacedOnce(fixture(), "0|0|-0.5|-10|5000", "0|0||-0.5|-10|5000|");
    ASSERT_EQ(_table.initialize(write("separators.xml", text), "", false, nullptr), 0u);
    EXPECT_EQ(_table.get(21010)->lifeCurve.at(0), (std::vector<double>{0, 0, -0.5, -10, 5000}));
}

TEST_F(ZQHWConfigTableTest, NumbersAreReadWithAPointWhateverTheLocale)
{
    // Switches to a locale with a decimal comma while in scope. The loader must still read '2.5'
    // and '-0.5' with a point.
    ormid::zq::testing::CommaLocale comma;
    if (!comma.active())
        GTEST_SKIP() << "no locale with a decimal comma";
    ASSERT_EQ(_table.initialize(fixtureFile("table.xml").string(), "", false, &_messages), 0u);
    EXPECT_DOUBLE_EQ(_table.revision(), 2.5);
    EXPECT_DOUBLE_EQ(_table.get(31030)->lifeCurve.at(0)[2], -0.5);
}

TEST_F(ZQHWConfigTableTest, TableReachesNoOtherFile)
{
    // Were the external definitions read, they would supply the version.
    const std::string definitions = write("version.dtd", "<!ENTITY version \"2.5\">\n");
    const std::string text =
        replacedOnce(fixture(), "<hardware version=\"2.5\">",
                     "<!DOCTYPE hardware SYSTEM \"" + definitions + "\">\n<hardware version=\"&version;\">");
    // The version attribute reads as empty text, which is refused as a number with the format
    // result 13.
    EXPECT_EQ(_table.initialize(write("config.xml", text), "", false, &_messages), 13u);
    EXPECT_EQ(_messages, std::vector<std::wstring>{L"Invalid number '' in root[version]."});
    expectEmpty(_table);
}

// A named way to break the fixture text, and the single message the load must then report.
struct FormatCase {
    const char* name;
    std::function<std::string(const std::string&)> change;
    std::wstring message;
};

// Runs each of kFormatCases with the table fixture's helpers.
class ZQHWConfigFormatTest : public ZQHWConfigTableTest, public ::testing::WithParamInterface<FormatCase> {};

// The first frequency element of the first entry, for cases that add or remove one.
const std::string kFirstChannel = "    <frequency enum=\"0\">\n"
                                  "      <optimal val=\"55\"/>\n"
                                  "      <life>0|0|-0.5|-10|5000</life>\n"
                                  "      <range>0|0|0.05|10|300</range>\n"
                                  "    </frequency>\n";

// Each case edits the first matching text of the fixture, so most of them hit the first entry, key
// 21010, whose key prefixes the messages. InvalidKeyAfterAGoodEntry and DuplicateKey edit the
// later 31030 entry instead, and still leave the table empty.
const FormatCase kFormatCases[] = {
    {"NoVersion", [](const std::string& t) { return replacedOnce(t, "<hardware version=\"2.5\">", "<hardware>"); },
     L"Missing attribute root[version]."},
    {"NoConfig", [](const std::string&) { return std::string("<hardware version=\"1\"><other/></hardware>"); },
     L"Missing config node in XML config file"},
    {"NoKey", [](const std::string& t) { return replacedOnce(t, "<config key=\"21010\">", "<config>"); },
     L"Missing attribute config[key]."},
    {"InvalidKey", [](const std::string& t) { return replacedOnce(t, "key=\"21010\"", "key=\"21000\""); },
     L"Invalid key[21000]."},
    {"InvalidKeyAfterAGoodEntry",
     [](const std::string& t) { return replacedOnce(t, "key=\"31030\"", "key=\"51030\""); }, L"Invalid key[51030]."},
    {"TwoLimits",
     [](const std::string& t) {
         // A second limits node is reported like a missing one, because exactly one is required.
         return replacedOnce(t, "<limits min=\"10\" max=\"90\"/>",
                             "<limits min=\"10\" max=\"90\"/><limits min=\"1\" max=\"2\"/>");
     },
     L"Missing 21010.limits node."},
    {"NoLimits", [](const std::string& t) { return replacedOnce(t, "<limits min=\"10\" max=\"90\"/>", ""); },
     L"Missing 21010.limits node."},
    {"NoMin", [](const std::string& t) { return replacedOnce(t, "<limits min=\"10\" ", "<limits "); },
     L"Missing 21010.limits[min] node."},
    {"NoMax", [](const std::string& t) { return replacedOnce(t, " max=\"90\"/>", "/>"); },
     L"Missing 21010.limits[max] node."},
    {"SevenChannels", [](const std::string& t) { return replacedOnce(t, kFirstChannel, ""); },
     L"Invalid frequency node list."},
    {"NineChannels", [](const std::string& t) { return replacedOnce(t, kFirstChannel, kFirstChannel + kFirstChannel); },
     L"Invalid frequency node list."},
    {"NoEnum", [](const std::string& t) { return replacedOnce(t, "<frequency enum=\"2\">", "<frequency>"); },
     L"Missing attribute 21010.frequency[enum] idx 2."},
    {"DuplicateEnum",
     [](const std::string& t) { return replacedOnce(t, "<frequency enum=\"1\">", "<frequency enum=\"0\">"); },
     L"Duplicate 21010.frequency.optimal node."},
    {"NoOptimal", [](const std::string& t) { return replacedOnce(t, "<optimal val=\"55\"/>", ""); },
     L"Missing 21010.frequency.optimal node."},
    {"NoOptimalValue", [](const std::string& t) { return replacedOnce(t, "<optimal val=\"55\"/>", "<optimal/>"); },
     L"Missing attribute 21010.frequency.optimal[val]."},
    {"NoLife", [](const std::string& t) { return replacedOnce(t, "<life>0|0|-0.5|-10|5000</life>", ""); },
     L"Missing 21010.frequency.life node."},
    {"FourLifeNumbers", [](const std::string& t) { return replacedOnce(t, "0|0|-0.5|-10|5000", "0|-0.5|-10|5000"); },
     L"Invalid 21010.frequency.life node."},
    {"SixLifeNumbers", [](const std::string& t) { return replacedOnce(t, "0|0|-0.5|-10|5000", "1|0|0|-0.5|-10|5000"); },
     L"Invalid 21010.frequency.life node."},
    {"NoRange", [](const std::string& t) { return replacedOnce(t, "<range>0|0|0.05|10|300</range>", ""); },
     L"Missing 21010.frequency.range node."},
    {"FourRangeNumbers", [](const std::string& t) { return replacedOnce(t, "0|0|0.05|10|300", "0|0.05|10|300"); },
     L"Invalid 21010.frequency.range node."},
    {"DuplicateKey", [](const std::string& t) { return replacedOnce(t, "key=\"31030\"", "key=\"21010\""); },
     L"Duplicate Key [21010]."},
    // Values that are not numbers, and limits that make no range.
    {"VersionNotANumber", [](const std::string& t) { return replacedOnce(t, "version=\"2.5\"", "version=\"v2\""); },
     L"Invalid number 'v2' in root[version]."},
    {"KeyNotANumber", [](const std::string& t) { return replacedOnce(t, "key=\"21010\"", "key=\"abc\""); },
     L"Invalid number 'abc' in config[key]."},
    {"MinNotANumber", [](const std::string& t) { return replacedOnce(t, "min=\"10\"", "min=\"ten\""); },
     L"Invalid number 'ten' in 21010.limits[min]."},
    {"EnumNotAWholeNumber", [](const std::string& t) { return replacedOnce(t, "enum=\"1\"", "enum=\"1.5\""); },
     L"Invalid number '1.5' in 21010.frequency[enum] idx 1."},
    {"OptimalNotANumber", [](const std::string& t) { return replacedOnce(t, "val=\"55\"", "val=\"5,5\""); },
     L"Invalid number '5,5' in 21010.frequency.optimal[val]."},
    {"LifeWithABlank", [](const std::string& t) { return replacedOnce(t, "0|0|-0.5|-10|5000", "0|0|-0.5|-10| 5000"); },
     L"Invalid number ' 5000' in 21010.frequency.life node."},
    {"RangeNotFinite", [](const std::string& t) { return replacedOnce(t, "0|0|0.05|10|300", "0|0|0.05|10|nan"); },
     L"Invalid number 'nan' in 21010.frequency.range node."},
    {"EmptyRange",
     [](const std::string& t) { return replacedOnce(t, "min=\"10\" max=\"90\"", "min=\"90\" max=\"90\""); },
     L"Invalid 21010.limits node."},
    {"ReversedRange",
     [](const std::string& t) { return replacedOnce(t, "min=\"10\" max=\"90\"", "min=\"90\" max=\"10\""); },
     L"Invalid 21010.limits node."},
};

// Every format problem gives result 13, exactly one message in place of the stale one, and an
// empty table.
TEST_P(ZQHWConfigFormatTest, FirstProblemEndsTheLoadWithItsMessageAndAnEmptyTable)
{
    const FormatCase& c = GetParam();
    EXPECT_EQ(_table.initialize(write("config.xml", c.change(fixture())), "", false, &_messages), 13u);
    EXPECT_EQ(_messages, std::vector<std::wstring>{c.message});
    expectEmpty(_table);
}

// Names each instance after its case, so a failure reads as
// Messages/ZQHWConfigFormatTest.NoVersion and so on.
INSTANTIATE_TEST_SUITE_P(Messages, ZQHWConfigFormatTest, ::testing::ValuesIn(kFormatCases),
                         [](const ::testing::TestParamInfo<FormatCase>& info) { return info.param.name; });

} // namespace
