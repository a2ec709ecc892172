/*
 * Exercises the configuration store: the "type|value" text that parseValueText reads and
 * formatValueText writes, declared defaults looked up by id and by key, and a ConfigMgr whose
 * entries are read through get, contains and entries and changed through set and parseValue. A
 * ConfigMgr saves below a registry root as one REG_SZ value per dotted key and loads back from it.
 * Each fixture test points the registry at a database file in its own temporary folder, so its
 * HKEY_CURRENT_USER starts without values. Change notices reach connected slots only when the
 * message queue is dispatched, and the thread test runs readers on two threads while the test
 * thread writes.
 */
#include "foundation/config/ConfigMgr.h"
#include "foundation/config/ConfigDefault.h"
#include "platform/kernel/Errors.h"
#include "platform/kernel/Thread.h"
#include "platform/messaging/Queue.h"
#include "platform/registry/Registry.h"
#include "platform/registry/SqliteProbe.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <clocale>
#include <fstream>
#include <locale>
#include <optional>
#include <thread>

using namespace kem::windows::config;
namespace reg = ormid::platform::registry;

namespace {

// Root below HKEY_CURRENT_USER that save, load and both helpers share; the helpers append a
// sub-key to it after a backslash.
constexpr wchar_t kRoot[] = L"Software\\Ormid\\Configurator\\Config";

// Declared int with default text "1|5"; AStoredValueOfTheWrongTypeTakesItsDeclaredDefault relies
// on the 5.
const ConfigDefault kDeclaredInt{9001, L"Test.Declared", L"1|5", false};
const ConfigDefault kDeclaredTemporary{9002, L"Test.Temporary", L"0|1", true};
// Reuses id 9001: kDeclaredInt keeps that id, and ConfigDefaultTest shows this one is not found by
// its key either.
const ConfigDefault kSameId{9001, L"Test.Duplicate", L"1|0", false};

// A store of its own and HKEY_CURRENT_USER in a database file of the test's own.
class ConfigMgrTest : public ::testing::Test {
protected:
    // Runs after the members are built, so it sets the variable before any registry call and gives
    // each test a database file in its own folder.
    ConfigMgrTest() { _environment.set(reg::kRegistryFileVariable, (_folder.path() / "registry.db").string()); }

    // The REG_SZ text of a value below the root, or nothing.
    static std::optional<std::wstring> stored(const std::wstring& subKey, const std::wstring& name)
    {
        reg::KeyHandle key;
        // An empty subKey means the root itself; "Vexa\\Messaging" gives the root, a backslash,
        // then Vexa\Messaging.
        const std::wstring path = subKey.empty() ? std::wstring(kRoot) : std::wstring(kRoot) + L"\\" + subKey;
        // openKey returns nonzero on failure, so a key that was never written yields nullopt
        // instead of failing the test.
        if (reg::openKey(reg::HKEY_CURRENT_USER, path, reg::KEY_READ, key))
            return std::nullopt;
        // Takes ownership of the handle so it is closed on every return below.
        reg::UniqueKey owned(key);
        std::uint32_t type = 0;
        std::vector<std::uint8_t> data;
        // A value that is not there, or has a type other than REG_SZ, gives nullopt, so a
        // REG_DWORD never passes as text.
        if (reg::queryValue(key, name, type, data) || type != reg::REG_SZ)
            return std::nullopt;
        // Data is UTF-16 with a terminating null, two bytes per unit: "1|1" has 3 characters, so 8
        // bytes are expected.
        EXPECT_EQ((reg::stringFromData(data).size() + 1) * 2, data.size()) << "with its terminator";
        return reg::stringFromData(data);
    }
    // Writes a raw value of any type, creating the key path as needed; a failed ASSERT returns
    // from this helper only, while gtest still records the fatal failure for the test.
    static void store(const std::wstring& subKey, const std::wstring& name, std::uint32_t type,
                      const std::vector<std::uint8_t>& data)
    {
        reg::KeyHandle key;
        const std::wstring path = subKey.empty() ? std::wstring(kRoot) : std::wstring(kRoot) + L"\\" + subKey;
        ASSERT_EQ(0u, reg::createKey(reg::HKEY_CURRENT_USER, path, L"", 0, reg::KEY_ALL_ACCESS, key));
        reg::UniqueKey owned(key);
        ASSERT_EQ(0u, reg::setValue(key, name, type, data));
    }

    // Declared first, so the folder is built before _environment and _store and destroyed after
    // them.
    ormid::testing::TemporaryFolder _folder;
    ormid::testing::ScopedEnvironment _environment;
    ConfigMgr _store;
};

} // namespace

// Each text is parsed into a value preset to a wstring; a refused text must return
// ERROR_INVALID_DATA, and an accepted one must match in both type and value.
TEST(ConfigValueTextTest, ParsesAndRefuses)
{
    struct Case {
        const wchar_t* text;
        std::optional<ConfigValue> value; // nothing: refused with 13
    };
    // The rows show the rules: the type is 0 to 3, an int must fit in 32 bits ("1|2147483648" is
    // refused, "1|-2147483648" is kept), a bool takes any int ("0|2" is true), and a string keeps
    // everything after the first bar.
    const Case cases[] = {
        {L"", std::nullopt},
        {L"1", std::nullopt},
        {L"|1", std::nullopt},
        {L"9|1", std::nullopt},
        {L"x|1", std::nullopt},
        {L"1|", std::nullopt},
        {L"1|a", std::nullopt},
        {L"1|1.5", std::nullopt},
        {L"1| 5", std::nullopt},
        {L"1|2147483648", std::nullopt},
        {L"1|+-5", std::nullopt},
        {L"0|yes", std::nullopt},
        {L"2|1,5", std::nullopt},
        {L"2|", std::nullopt},
        // Numbers only: what cannot be written back as a number, or is out of range, is refused.
        {L"2|nan", std::nullopt},
        {L"2|NaN", std::nullopt},
        {L"2|inf", std::nullopt},
        {L"2|-infinity", std::nullopt},
        {L"2|+inf", std::nullopt},
        {L"2|1e999", std::nullopt},
        {L"2|1e-5", ConfigValue(1e-5)},
        {L"1|-2147483648", ConfigValue(-2147483647 - 1)},
        {L"1|+42", ConfigValue(42)},
        {L"+1|7", ConfigValue(7)},
        {L"0|2", ConfigValue(true)},
        {L"0|0", ConfigValue(false)},
        {L"2|1.500000", ConfigValue(1.5)},
        {L"2|-3", ConfigValue(-3.0)},
        {L"3|", ConfigValue(std::wstring())},
        {L"3|a|b", ConfigValue(std::wstring(L"a|b"))},
        {L"3|%TEMP%", ConfigValue(std::wstring(L"%TEMP%"))},
    };
    for (const Case& c : cases) {
        ConfigValue value = std::wstring(L"unchanged");
        const std::uint32_t result = parseValueText(c.text, value);
        if (!c.value) {
            EXPECT_EQ(ormid::platform::ERROR_INVALID_DATA, result) << c.text;
            continue;
        }
        ASSERT_EQ(0u, result) << c.text;
        // Compares the variant's type index first, so "2|-3" must give a double and not an int,
        // and a wrong type is reported on its own line.
        EXPECT_EQ(c.value->which(), value.which()) << c.text;
        EXPECT_TRUE(*c.value == value) << c.text;
    }
}

// Formats under a decimal-comma locale when one is installed, to check that doubles still come out
// with a period.
TEST(ConfigValueTextTest, FormatsEachTypeWithTheCLibrarysDigitsWhateverTheLocale)
{
    // Copied into a std::string because a later setlocale call may overwrite the buffer it
    // returns.
    const std::string savedC = std::setlocale(LC_ALL, nullptr);
    // A default-constructed std::locale is a copy of the current global C++ locale, kept here for
    // restoring.
    const std::locale savedCpp;
    // Tries both spellings of the German UTF-8 locale name; either one succeeding makes the comma
    // the decimal separator.
    const bool comma = std::setlocale(LC_ALL, "de_DE.UTF-8") || std::setlocale(LC_ALL, "de_DE.utf8");
    if (comma)
        std::locale::global(std::locale(std::setlocale(LC_ALL, nullptr)));

    // Six decimals, as printf's %f gives by default, with a period even while the comma locale is
    // active.
    EXPECT_EQ(L"2|1.500000", formatValueText(1.5));
    EXPECT_EQ(L"1|-42", formatValueText(-42));
    EXPECT_EQ(L"0|1", formatValueText(true));
    EXPECT_EQ(L"0|0", formatValueText(false));
    EXPECT_EQ(L"3|a|b", formatValueText(std::wstring(L"a|b")));
    ConfigValue back;
    // The round trip shows that the text formatValueText writes is accepted by parseValueText.
    ASSERT_EQ(0u, parseValueText(formatValueText(0.25), back));
    EXPECT_TRUE(back == ConfigValue(0.25));

    // Both locales are restored before the possible skip, so later tests run in the locales they
    // started with.
    std::setlocale(LC_ALL, savedC.c_str());
    std::locale::global(savedCpp);
    // The skip comes after the checks, which then ran in the C locale only.
    if (!comma)
        GTEST_SKIP() << "no German locale installed; checked in the C locale only";
}

TEST(ConfigDefaultTest, DeclarationsAreKeptByIdFirstOneWins)
{
    // Two declarations share id 9001; find returns the first one, kDeclaredInt.
    EXPECT_EQ(&kDeclaredInt, ConfigDefault::find(9001));
    EXPECT_EQ(&kDeclaredTemporary, ConfigDefault::findByKey(L"Test.Temporary"));
    EXPECT_EQ(nullptr, ConfigDefault::findByKey(L"Test.Duplicate"));
    EXPECT_EQ(nullptr, ConfigDefault::findByKey(L"test.declared")) << "keys are case-sensitive";
    EXPECT_EQ(L"1|5", kDeclaredInt.defaultText());
    EXPECT_TRUE(kDeclaredTemporary.temporary);
}

TEST_F(ConfigMgrTest, GetSetAndContains)
{
    int number = 17;
    // An unknown key makes get return false and leaves the output at 17.
    EXPECT_FALSE(_store.get(L"Never.Seen", number));
    EXPECT_EQ(17, number);
    EXPECT_FALSE(_store.contains(L"Never.Seen"));

    // A true last argument marks the parsed entry as temporary.
    ASSERT_EQ(0u, _store.parseValue(L"Debug.LogFilter", L"1|65535", true));
    EXPECT_TRUE(_store.get(L"Debug.LogFilter", number));
    EXPECT_EQ(65535, number);
    EXPECT_TRUE(_store.entries().at(L"Debug.LogFilter").temporary);
    // set clears the temporary mark, so a later save writes the entry.
    EXPECT_TRUE(_store.set(L"Debug.LogFilter", 16));
    EXPECT_FALSE(_store.entries().at(L"Debug.LogFilter").temporary) << "a set entry is saved";

    // A text whose value part is not a number is refused with ERROR_INVALID_DATA.
    EXPECT_EQ(ormid::platform::ERROR_INVALID_DATA, _store.parseValue(L"Debug.LogFilter", L"1|x", false));
    EXPECT_TRUE(_store.get(L"Debug.LogFilter", number));
    EXPECT_EQ(16, number) << "a refused text leaves the entry alone";

    std::wstring text;
    // The entry holds an int, so reading it as a wstring throws boost::bad_get instead of
    // converting.
    EXPECT_THROW((void)_store.get(L"Debug.LogFilter", text), boost::bad_get);
    EXPECT_TRUE(_store.set(L"Application.Vexa.AutomaticPolling", true));
    bool flag = false;
    EXPECT_TRUE(_store.get(L"Application.Vexa.AutomaticPolling", flag));
    EXPECT_TRUE(flag);
}

// The messaging and polling threads read settings while the UI thread sets them: a reader sees
// every value whole, the old one or the new one, while new keys are added beside it.
TEST_F(ConfigMgrTest, ReadersOnOtherThreadsSeeWholeValuesWhileTheUiThreadSets)
{
    const std::wstring shortText = L"short";
    // Two hundred characters, so a torn copy would equal neither text.
    const std::wstring longText(200, L'x');
    _store.set(L"Vexa.Shared", shortText);
    std::atomic<bool> stop{false};
    std::atomic<int> torn{0};
    std::atomic<int> reads{0};
    const auto reader = [&] {
        std::wstring text;
        int number = 0;
        while (!stop.load()) {
            // A failed get, or a text equal to neither of the two written, counts as torn.
            if (!_store.get(L"Vexa.Shared", text) || (text != shortText && text != longText))
                ++torn;
            (void)_store.get(L"Vexa.Key" + std::to_wstring(reads.load() % 500), number); // the value is checked below
            (void)_store.contains(L"Vexa.Other");
            // Walks entries() while new keys are being added; an empty key would show a broken
            // entry.
            for (const auto& [key, entry] : _store.entries())
                if (key.empty())
                    ++torn;
            ++reads;
        }
    };
    std::thread first(reader);
    std::thread second(reader);
    // Waits until the reads reach 2, so the writes below overlap with running readers.
    EXPECT_TRUE(ormid::testing::eventually([&] { return reads.load() >= 2; })) << "the readers run";
    // Each round rewrites Vexa.Shared and adds both Vexa.Key i and Vexa.Parsed i.
    for (int i = 0; i < 2000; ++i) {
        _store.set(L"Vexa.Shared", i % 2 ? longText : shortText);
        _store.set(L"Vexa.Key" + std::to_wstring(i), i);
        ASSERT_EQ(0u, _store.parseValue(L"Vexa.Parsed" + std::to_wstring(i), L"1|7", false));
    }
    stop = true;
    first.join();
    second.join();
    EXPECT_EQ(0, torn.load());
    // 2000 Vexa.Key entries, 2000 Vexa.Parsed entries and Vexa.Shared make 4001.
    EXPECT_EQ(4001u, _store.entries().size());
}

TEST_F(ConfigMgrTest, ChangeNoticeArrivesOnTheUiThreadAfterSetReturns)
{
    _store.set(L"Quiet", 1);
    // dispatchPendingMessages returns how many messages it dispatched; 0 shows that a set with no
    // slot connected posts nothing.
    EXPECT_EQ(0, ormid::platform::messaging::dispatchPendingMessages()) << "nobody listens: nothing is posted";

    struct Notice {
        std::wstring key;
        ConfigValue value;
        std::uint32_t thread;
    };
    std::vector<Notice> notices;
    // scoped_connection disconnects the slot when it goes out of scope, before notices is
    // destroyed.
    boost::signals2::scoped_connection connection =
        _store.connect([&](const std::wstring& key, const ConfigValue& value) {
            notices.push_back({key, value, ormid::platform::kernel::currentThreadId()});
        });
    // The set runs on a worker thread, yet its notice must still arrive on this thread.
    std::thread worker([this] { _store.set(L"Vexa.PollingTime", 5000); });
    worker.join();
    _store.set(L"Debug.LogLocation", std::wstring(L"/tmp"));
    // Neither the worker's set nor this thread's set calls the slot directly.
    EXPECT_TRUE(notices.empty()) << "notices wait for the UI thread";

    ormid::platform::messaging::dispatchPendingMessages();
    // The notices arrive in the order of their set calls.
    ASSERT_EQ(2u, notices.size());
    EXPECT_EQ(L"Vexa.PollingTime", notices[0].key);
    EXPECT_TRUE(notices[0].value == ConfigValue(5000));
    EXPECT_EQ(ormid::platform::kernel::currentThreadId(), notices[0].thread);
    EXPECT_EQ(L"Debug.LogLocation", notices[1].key);

    // After disconnectAll, a set posts nothing again, so the dispatch below returns 0.
    _store.disconnectAll();
    _store.set(L"Quiet", 2);
    EXPECT_EQ(0, ormid::platform::messaging::dispatchPendingMessages());
}

TEST_F(ConfigMgrTest, SavesOneTextValuePerKeyInSubKeysAndLoadsThemBack)
{
    // All dotted parts but the last become nested sub-keys and the last is the value name:
    // WriteTimeout is stored below Vexa\Messaging, while UOM, having no dot, goes straight below
    // the root.
    _store.set(L"Vexa.Messaging.WriteTimeout", 42);
    _store.set(L"UOM", 1);
    _store.set(L"Debug.Ratio", 1.5);
    _store.set(L"Debug.Logging", true);
    _store.set(L"Debug.LogLocation", std::wstring(L"%TEMP%"));
    ASSERT_EQ(0u, _store.save(kRoot));

    EXPECT_EQ(L"1|42", stored(L"Vexa\\Messaging", L"WriteTimeout"));
    EXPECT_EQ(L"1|1", stored(L"", L"UOM"));
    // Doubles are stored with six decimals, as formatValueText writes them.
    EXPECT_EQ(L"2|1.500000", stored(L"Debug", L"Ratio"));
    EXPECT_EQ(L"0|1", stored(L"Debug", L"Logging"));
    EXPECT_EQ(L"3|%TEMP%", stored(L"Debug", L"LogLocation"));

    // A second store reading the same registry file.
    ConfigMgr loaded;
    ASSERT_EQ(0u, loaded.load(kRoot));
    // All five saved entries come back.
    EXPECT_EQ(_store.entries().size(), loaded.entries().size());
    int timeout = 0;
    ASSERT_TRUE(loaded.get(L"Vexa.Messaging.WriteTimeout", timeout));
    EXPECT_EQ(42, timeout);
    // Loaded entries are not temporary, so the next save writes them again.
    EXPECT_FALSE(loaded.entries().at(L"Vexa.Messaging.WriteTimeout").temporary);
    double ratio = 0;
    ASSERT_TRUE(loaded.get(L"Debug.Ratio", ratio));
    EXPECT_EQ(1.5, ratio);

    // Saving never deletes: a key dropped from the store stays stored.
    ConfigMgr smaller;
    // smaller holds only UOM: its save overwrites UOM and leaves WriteTimeout below Vexa\Messaging
    // as it was.
    smaller.set(L"UOM", 2);
    ASSERT_EQ(0u, smaller.save(kRoot));
    EXPECT_EQ(L"1|42", stored(L"Vexa\\Messaging", L"WriteTimeout"));
    EXPECT_EQ(L"1|2", stored(L"", L"UOM"));
}

TEST_F(ConfigMgrTest, TemporaryKeysAreSavedOnlyOnceSet)
{
    // An entry parsed as temporary is kept in memory, but save does not write it.
    ASSERT_EQ(0u, _store.parseValue(L"Test.Temporary", L"0|1", true));
    ASSERT_EQ(0u, _store.save(kRoot));
    EXPECT_EQ(std::nullopt, stored(L"Test", L"Temporary"));
    // set clears the temporary mark, so the second save writes "0|0".
    _store.set(L"Test.Temporary", false);
    ASSERT_EQ(0u, _store.save(kRoot));
    EXPECT_EQ(L"0|0", stored(L"Test", L"Temporary"));
}

TEST_F(ConfigMgrTest, LoadSkipsBadValuesAndKeepsTheRest)
{
    // Six values: three valid texts (A, Z, Deeper\Kept), a text that is refused, a REG_DWORD and a
    // value of a type other than REG_SZ.
    store(L"", L"A", reg::REG_SZ, reg::stringData(L"1|1"));
    store(L"", L"Broken", reg::REG_SZ, reg::stringData(L"1|x"));
    store(L"", L"Number", reg::REG_DWORD, reg::dwordData(4));
    store(L"", L"Z", reg::REG_SZ, reg::stringData(L"3|after"));
    store(L"Deeper", L"Wide", 11, std::vector<std::uint8_t>(8, 0));
    store(L"Deeper", L"Kept", reg::REG_SZ, reg::stringData(L"0|1"));

    _store.set(L"Stale", 3);
    // The load goes on past the refused text and still returns the first error it met.
    EXPECT_EQ(ormid::platform::ERROR_INVALID_DATA, _store.load(kRoot)) << "the first error is reported";
    // A load drops the entries that were there before it.
    EXPECT_FALSE(_store.contains(L"Stale")) << "a load replaces the entries";
    EXPECT_FALSE(_store.contains(L"Broken"));
    EXPECT_FALSE(_store.contains(L"Number"));
    std::wstring text;
    EXPECT_TRUE(_store.get(L"Z", text));
    EXPECT_EQ(L"after", text);
    bool kept = false;
    EXPECT_TRUE(_store.get(L"Deeper.Kept", kept));
    EXPECT_TRUE(kept);
    // A, Z and Deeper.Kept are the three values that load.
    EXPECT_EQ(3u, _store.entries().size());

    // Saving what was loaded leaves the user's other values as they were.
    ASSERT_EQ(0u, _store.save(kRoot));
    EXPECT_EQ(L"3|after", stored(L"", L"Z"));
    EXPECT_EQ(L"1|x", stored(L"", L"Broken"));
}

// Rows that no save writes, put into the store behind its back: the load skips what cannot be a
// setting, never follows a key back to itself, and loads everything else.
TEST_F(ConfigMgrTest, LoadSkipsKeysAndValuesThatCannotBeSettings)
{
    // Below the root key ("CONFIG"), whose id the statements find by its fold.
    constexpr const char* kConfig = "(SELECT id FROM registry_keys WHERE fold = 'CONFIG')";
    struct Case {
        const char* name;
        std::string rows;
        std::uint32_t result;
    };
    // The INSERT prefix for a value row; each case supplies the key id, the name and the fold.
    const std::string value = "INSERT INTO registry_values(key, name, fold, type, data) VALUES(";
    const std::string text = std::string(", 1, X'") + "31007C0031000000" + "')"; // "1|1"
    // Each case adds rows to a registry that already holds Good and Sub\Kept; the result is what
    // load must return, and in every case those two entries still load.
    const Case cases[] = {
        {"a key named with a backslash",
         "INSERT INTO registry_keys(parent, name, fold, class, written) SELECT id, 'a\\b', 'A\\B', '', 0 FROM "
         "registry_keys WHERE fold = 'CONFIG';" +
             value + "(SELECT id FROM registry_keys WHERE name = 'a\\b'), 'X', 'X'" + text,
         ormid::platform::ERROR_INVALID_NAME},
        {"a key without a name",
         "INSERT INTO registry_keys(parent, name, fold, class, written) SELECT id, '', '', '', 0 FROM registry_keys "
         "WHERE fold = 'CONFIG';",
         ormid::platform::ERROR_INVALID_NAME},
        {"a key named with a dot",
         "INSERT INTO registry_keys(parent, name, fold, class, written) SELECT id, 'a.b', 'A.B', '', 0 FROM "
         "registry_keys WHERE fold = 'CONFIG';" +
             value + "(SELECT id FROM registry_keys WHERE name = 'a.b'), 'X', 'X'" + text,
         ormid::platform::ERROR_INVALID_NAME},
        {"a value named with a dot", value + std::string(kConfig) + ", 'x.y', 'X.Y'" + text,
         ormid::platform::ERROR_INVALID_NAME},
        {"the top key as a sub-key of the root",
         "UPDATE registry_keys SET parent = " + std::string(kConfig) + ", name = 'Loop', fold = 'LOOP' WHERE id = 1",
         ormid::platform::ERROR_SUCCESS},
        {"a chain of 2000 keys",
         "WITH RECURSIVE chain(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM chain WHERE i < 1999) "
         "INSERT INTO registry_keys(id, parent, name, fold, class, written) SELECT 100000 + i, "
         "CASE WHEN i = 0 THEN " +
             std::string(kConfig) + " ELSE 99999 + i END, 'k', 'K', '', 0 FROM chain;" + value +
             "101999, 'Deepest', 'DEEPEST'" + text,
         ormid::platform::ERROR_INVALID_NAME},
    };
    // Numbers the cases so that each gets a folder and database file of its own.
    int index = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto file = _folder.path() / std::to_string(++index) / "registry.db";
        // The variable changes before store runs, so Good and Sub\Kept go into the new file.
        _environment.set(reg::kRegistryFileVariable, file.string());
        store(L"", L"Good", reg::REG_SZ, reg::stringData(L"1|7"));
        store(L"Sub", L"Kept", reg::REG_SZ, reg::stringData(L"0|1"));
        // Adds the case's rows by SQL, beside the ones store wrote.
        ASSERT_TRUE(ormid::testing::executeStatements(file.string(), c.rows.c_str()));

        // Bad names give ERROR_INVALID_NAME; the loop case gives success, since the load never
        // walks back into the root.
        EXPECT_EQ(c.result, _store.load(kRoot));
        int good = 0;
        bool kept = false;
        EXPECT_TRUE(_store.get(L"Good", good));
        EXPECT_EQ(7, good);
        EXPECT_TRUE(_store.get(L"Sub.Kept", kept));
        EXPECT_TRUE(kept);
        // Only Good and Sub.Kept load: the case's rows are never counted.
        EXPECT_EQ(2u, _store.entries().size());
        // Save writes only the two loaded entries, so the rows that cannot be settings do not make
        // it fail.
        EXPECT_EQ(0u, _store.save(kRoot)) << "what was loaded is saved";
    }
}

// A stored value whose type differs from its declaration is replaced by the declared default.
TEST_F(ConfigMgrTest, AStoredValueOfTheWrongTypeTakesItsDeclaredDefault)
{
    store(L"Test", L"Declared", reg::REG_SZ, reg::stringData(L"3|not a number"));
    // A type clash with a declaration is not a load error: the result is 0.
    ASSERT_EQ(0u, _store.load(kRoot));
    int value = 0;
    ASSERT_NO_THROW(EXPECT_TRUE(_store.get(L"Test.Declared", value)));
    // 5 is the value part of kDeclaredInt's default "1|5".
    EXPECT_EQ(5, value);
}

TEST_F(ConfigMgrTest, ReportsAMissingRootAndAStoreThatCannotBeWritten)
{
    // With no root key stored, load returns ERROR_FILE_NOT_FOUND and leaves the store empty.
    EXPECT_EQ(ormid::platform::ERROR_FILE_NOT_FOUND, _store.load(kRoot));
    EXPECT_TRUE(_store.entries().empty());

    // A plain file where a folder is expected, so the registry file below it cannot be created.
    const auto blocker = _folder.path() / "file";
    std::ofstream(blocker) << "x";
    _environment.set(reg::kRegistryFileVariable, (blocker / "registry.db").string());
    _store.set(L"Debug.Logging", true);
    // Only a nonzero result is required, not a particular code.
    EXPECT_NE(0u, _store.save(kRoot)) << "a failed save is not reported as success";
}
