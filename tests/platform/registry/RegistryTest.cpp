/*
 * Exercises the registry emulation through its Windows-style calls and through RegistryStore
 * directly. The fixture points kRegistryFileVariable at a database in a temporary folder, so each
 * fixture test starts from an empty hive of its own. It also keeps every handle the helpers open
 * in _keys, whose UniqueKey entries close them. Tests cover the byte encoding helpers, name and
 * ordering rules, result codes, the fixed hives and the file behind them, and concurrent store
 * connections on one file, the last also checked through a separate SQLite connection.
 */
#include "platform/registry/Registry.h"
#include "platform/kernel/Clock.h"
#include "platform/kernel/Errors.h"
#include "platform/kernel/Time.h"
#include "platform/registry/RegistryStore.h"
#include "platform/registry/SqliteProbe.h"
#include "platform/system/ComputerName.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <latch>
#include <thread>

namespace platform = ormid::platform;

using namespace platform::registry;
namespace k = platform::kernel;

namespace {

// HKEY_CURRENT_USER in a database file of the test's own.
class RegistryTest : public ::testing::Test {
protected:
    // Set before any registry call, so every call in the test resolves HKEY_CURRENT_USER to this
    // file.
    RegistryTest() { _environment.set(kRegistryFileVariable, (_folder.path() / "registry.db").string()); }

    // Creates the key, or opens it if it exists, as non-volatile and records the handle in _keys
    // so it is closed later. A failure is reported, but whatever handle createKey left is still
    // stored and returned.
    KeyHandle create(KeyHandle parent, std::wstring_view path, std::uint32_t access = KEY_ALL_ACCESS)
    {
        KeyHandle key;
        EXPECT_EQ(0u, createKey(parent, path, L"", REG_OPTION_NON_VOLATILE, access, key)) << "creating " << path.size();
        _keys.emplace_back(key);
        return key;
    }
    // Unlike create, it returns the result code so tests can expect failures, and it keeps the
    // handle only when the open succeeded.
    std::uint32_t open(KeyHandle parent, std::wstring_view path, KeyHandle& key, std::uint32_t access = KEY_READ)
    {
        const std::uint32_t result = openKey(parent, path, access, key);
        if (result == 0)
            _keys.emplace_back(key);
        return result;
    }
    // Fails the test unless the value exists and is REG_SZ, then decodes its bytes with
    // stringFromData.
    static std::wstring readString(KeyHandle key, std::wstring_view name)
    {
        std::uint32_t type = REG_NONE;
        std::vector<std::uint8_t> data;
        EXPECT_EQ(0u, queryValue(key, name, type, data));
        EXPECT_EQ(REG_SZ, type);
        return stringFromData(data);
    }

    ormid::testing::TemporaryFolder _folder;
    ormid::testing::ScopedEnvironment _environment;
    // Clearing or resetting entries closes their keys early, as ResultCodes and
    // EachFileIsAHiveOfItsOwn do.
    std::vector<UniqueKey> _keys;
};

// Every name an enumeration gives, in its order.
template <typename Enumerate>
std::vector<std::wstring> enumerated(KeyHandle key, Enumerate enumerate)
{
    std::vector<std::wstring> names;
    std::wstring name;
    // Stops at the first non-zero result, normally ERROR_NO_MORE_ITEMS, so a key with no entries
    // gives an empty vector.
    for (std::uint32_t i = 0; enumerate(key, i, name) == 0; ++i)
        names.push_back(name);
    return names;
}

std::vector<std::wstring> subKeyNames(KeyHandle key)
{
    return enumerated(key, [](KeyHandle k, std::uint32_t i, std::wstring& name) { return enumKey(k, i, name); });
}

std::vector<std::wstring> valueNames(KeyHandle key)
{
    return enumerated(key, [](KeyHandle k, std::uint32_t i, std::wstring& name) { return enumValue(k, i, name); });
}

} // namespace

TEST(RegistryDataTest, StringsAreUtf16WithTheirTerminator)
{
    // Three characters at two bytes each plus a two-byte null make eight bytes; the empty string
    // is just the terminator.
    EXPECT_EQ((std::vector<std::uint8_t>{'a', 0, 'b', 0, 'c', 0, 0, 0}), stringData(L"abc"));
    EXPECT_EQ(2u, stringData(L"").size());
    EXPECT_EQ(6u, stringData(L"\U0001F600").size()) << "a character outside the BMP is a surrogate pair";
    // Decoding joins the surrogate pair back into one wide character.
    EXPECT_EQ(L"\U0001F600", stringFromData(stringData(L"\U0001F600")));

    struct Case {
        std::vector<std::uint8_t> data;
        std::wstring text;
    };
    // Decoding stops at the first null pair and drops a trailing odd byte. It widens each
    // little-endian pair, so 0xE4 0x00 becomes U+00E4.
    const Case cases[] = {
        {{}, L""},
        {{'a', 0, 'b', 0}, L"ab"},            // no terminator: all of the bytes
        {{'a', 0, 'b'}, L"a"},                // an odd last byte is no character
        {{'a', 0, 0, 0, 'b', 0, 0, 0}, L"a"}, // up to the first null
        {{0xE4, 0x00, 0x00, 0x00}, L"\u00E4"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.text, stringFromData(c.data));
}

TEST(RegistryDataTest, ADwordIsExactlyFourLittleEndianBytes)
{
    // 0x12345678 is written lowest byte first: 78 56 34 12.
    EXPECT_EQ((std::vector<std::uint8_t>{0x78, 0x56, 0x34, 0x12}), dwordData(0x12345678));
    // The value starts at 7 so the write can be seen; 0xFFFFFFFB checks that the high bytes
    // survive the round trip.
    std::uint32_t value = 7;
    EXPECT_TRUE(dwordFromData(dwordData(0xFFFFFFFB), value));
    EXPECT_EQ(0xFFFFFFFBu, value);
    // Empty, short and long inputs are all refused, and the out value keeps its 7.
    for (const std::vector<std::uint8_t>& wrong :
         {std::vector<std::uint8_t>{}, std::vector<std::uint8_t>{1, 2, 3}, std::vector<std::uint8_t>{1, 2, 3, 4, 5}}) {
        value = 7;
        EXPECT_FALSE(dwordFromData(wrong, value));
        EXPECT_EQ(7u, value);
    }
}

TEST_F(RegistryTest, NamesCompareWithoutCaseAndKeepTheirCase)
{
    // A four-level path is created in one call, with every missing key on the way; the later open
    // of software relies on that.
    const KeyHandle config = create(HKEY_CURRENT_USER, L"Software\\Ormid\\Configurator\\Config");
    ASSERT_EQ(0u, setValue(config, L"LogLocation", REG_SZ, stringData(L"%TEMP%")));

    KeyHandle same;
    // Different case in every element and a trailing backslash still reach the same key.
    ASSERT_EQ(0u, open(HKEY_CURRENT_USER, L"SOFTWARE\\ormid\\CONFIGURATOR\\config\\", same));
    EXPECT_EQ(L"%TEMP%", readString(same, L"LOGLOCATION"));

    // Writing under another case replaces the value and keeps its first name.
    ASSERT_EQ(0u, setValue(config, L"loglocation", REG_SZ, stringData(L"/var/log")));
    // Only one value remains, listed under the name it was first written with.
    EXPECT_EQ(std::vector<std::wstring>{L"LogLocation"}, valueNames(same));
    EXPECT_EQ(L"/var/log", readString(same, L"LogLocation"));

    KeyHandle software;
    ASSERT_EQ(0u, open(HKEY_CURRENT_USER, L"software", software, KEY_READ | KEY_CREATE_SUB_KEY));
    std::uint32_t disposition = 0;
    KeyHandle again;
    // Creating under an existing name in another case opens that key, reports
    // REG_OPENED_EXISTING_KEY and leaves its stored name as Ormid.
    ASSERT_EQ(0u, createKey(software, L"ORMID", L"", REG_OPTION_NON_VOLATILE, KEY_READ, again, &disposition));
    _keys.emplace_back(again);
    EXPECT_EQ(REG_OPENED_EXISTING_KEY, disposition);
    EXPECT_EQ(std::vector<std::wstring>{L"Ormid"}, subKeyNames(software));
}

TEST_F(RegistryTest, ValuesAreTypedBytes)
{
    const KeyHandle key = create(HKEY_CURRENT_USER, L"Software\\Types");
    const std::vector<std::uint8_t> qword{1, 2, 3, 4, 5, 6, 7, 8};
    // An empty name addresses the key's default value.
    ASSERT_EQ(0u, setValue(key, L"", REG_SZ, stringData(L"default")));
    ASSERT_EQ(0u, setValue(key, L"Q", REG_QWORD, qword));
    // A value may hold zero bytes.
    ASSERT_EQ(0u, setValue(key, L"Empty", REG_BINARY, {}));
    // The backslash is part of the value name, not a path separator; the later query through A\\B
    // shows that value names also ignore case.
    ASSERT_EQ(0u, setValue(key, L"a\\b", REG_DWORD, dwordData(42)));

    std::uint32_t type = REG_NONE;
    std::vector<std::uint8_t> data;
    ASSERT_EQ(0u, queryValue(key, L"Q", type, data));
    EXPECT_EQ(REG_QWORD, type);
    EXPECT_EQ(qword, data);
    ASSERT_EQ(0u, queryValue(key, L"Empty", type, data));
    EXPECT_EQ(REG_BINARY, type);
    EXPECT_TRUE(data.empty());
    ASSERT_EQ(0u, queryValue(key, L"", type, data));
    EXPECT_EQ(16u, data.size()) << "seven characters and the terminator";
    std::uint32_t number = 0;
    ASSERT_EQ(0u, queryValue(key, L"A\\B", type, data)) << "a value name may hold a backslash";
    EXPECT_TRUE(dwordFromData(data, number));
    EXPECT_EQ(42u, number);
}

TEST_F(RegistryTest, EnumerationOrderAndKeyFacts)
{
    // A manual clock fixes the time every write stamps, so lastWriteTime can be compared exactly
    // while clock is in scope.
    const k::ScopedClock clock(std::make_shared<k::ManualClock>(k::kUnixEpochFileTime + 123456789));
    const KeyHandle root = create(HKEY_CURRENT_USER, L"Software\\Order");
    for (const wchar_t* name : {L"b", L"C", L"A"})
        create(root, name);
    KeyHandle withClass;
    std::uint32_t disposition = 0;
    // d is created volatile and with a class name, which both queryInfoKey and enumKey report.
    ASSERT_EQ(0u, createKey(root, L"d", L"MyClass", REG_OPTION_VOLATILE, KEY_READ, withClass, &disposition));
    _keys.emplace_back(withClass);
    EXPECT_EQ(REG_CREATED_NEW_KEY, disposition);
    for (const wchar_t* name : {L"z", L"y", L"x"})
        ASSERT_EQ(0u, setValue(root, name, REG_SZ, stringData(name)));

    // A, b, C, d is the order with case ignored; a plain character order would give A, C, b, d.
    EXPECT_EQ((std::vector<std::wstring>{L"A", L"b", L"C", L"d"}), subKeyNames(root)) << "names without case";
    EXPECT_EQ((std::vector<std::wstring>{L"z", L"y", L"x"}), valueNames(root)) << "order of first writing";

    KeyInfo info;
    ASSERT_EQ(0u, queryInfoKey(root, info));
    EXPECT_EQ(4u, info.subKeys);
    EXPECT_EQ(3u, info.values);
    EXPECT_EQ(k::kUnixEpochFileTime + 123456789, info.lastWriteTime) << "times come from the platform clock";
    ASSERT_EQ(0u, queryInfoKey(withClass, info));
    EXPECT_EQ(L"MyClass", info.className);

    std::wstring name, className;
    std::uint32_t type = 0;
    std::vector<std::uint8_t> data;
    // Index 3 is d, the only subkey with a class, and index 4 is one past the four subkeys.
    EXPECT_EQ(0u, enumKey(root, 3, name, &className));
    EXPECT_EQ(L"MyClass", className);
    EXPECT_EQ(platform::ERROR_NO_MORE_ITEMS, enumKey(root, 4, name));
    // Index 1 in write order is y, whose data is its own name.
    EXPECT_EQ(0u, enumValue(root, 1, name, &type, &data));
    EXPECT_EQ(L"y", stringFromData(data));
    EXPECT_EQ(platform::ERROR_NO_MORE_ITEMS, enumValue(root, 3, name));
}

TEST_F(RegistryTest, ResultCodes)
{
    // Opened with KEY_READ only, so writes and subkey creation through it must be refused.
    const KeyHandle readOnly = create(HKEY_CURRENT_USER, L"Software\\Codes", KEY_READ);
    KeyHandle closed = create(HKEY_CURRENT_USER, L"Software\\Closed");
    // Resetting the stored UniqueKey closes the key, which leaves closed as a stale handle.
    _keys.back().reset();
    KeyHandle key;
    std::uint32_t type = 0;
    std::vector<std::uint8_t> data;
    std::wstring name;

    struct Case {
        const char* what;
        std::uint32_t result;
        std::uint32_t expected;
    };
    // Every call runs as the array is initialised, top to bottom, and the loop only compares
    // results. A path with an empty element or a leading separator gives ERROR_BAD_PATHNAME, and
    // an option value outside the known ones gives ERROR_INVALID_PARAMETER.
    const Case cases[] = {
        {"missing key", openKey(HKEY_CURRENT_USER, L"Software\\Missing", KEY_READ, key),
         platform::ERROR_FILE_NOT_FOUND},
        {"missing value", queryValue(readOnly, L"none", type, data), platform::ERROR_FILE_NOT_FOUND},
        {"closed handle", queryValue(closed, L"", type, data), platform::ERROR_INVALID_HANDLE},
        {"closed twice", closeKey(closed), platform::ERROR_INVALID_HANDLE},
        {"null handle", enumKey(KeyHandle(), 0, name), platform::ERROR_INVALID_HANDLE},
        {"empty element", openKey(HKEY_CURRENT_USER, L"Software\\\\Codes", KEY_READ, key),
         platform::ERROR_BAD_PATHNAME},
        {"leading separator", createKey(HKEY_CURRENT_USER, L"\\Software", L"", 0, KEY_READ, key),
         platform::ERROR_BAD_PATHNAME},
        {"write without the right", setValue(readOnly, L"v", REG_SZ, stringData(L"x")), platform::ERROR_ACCESS_DENIED},
        {"create without the right", createKey(readOnly, L"sub", L"", 0, KEY_READ, key), platform::ERROR_ACCESS_DENIED},
        {"unknown option", createKey(HKEY_CURRENT_USER, L"Software", L"", 7, KEY_READ, key),
         platform::ERROR_INVALID_PARAMETER},
        {"end of values", enumValue(readOnly, 0, name), platform::ERROR_NO_MORE_ITEMS},
        {"closing a root", closeKey(HKEY_CURRENT_USER), platform::ERROR_SUCCESS},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.expected, c.result) << c.what;
}

TEST_F(RegistryTest, LocalMachineIsAnEmptyReadOnlyHive)
{
    KeyHandle machine;
    // An empty computer name connects to this computer.
    ASSERT_EQ(0u, connectRegistry(L"", HKEY_LOCAL_MACHINE, machine));
    KeyHandle key;
    EXPECT_EQ(platform::ERROR_FILE_NOT_FOUND, openKey(machine, L"Software\\Microsoft", KEY_READ, key));
    EXPECT_EQ(platform::ERROR_ACCESS_DENIED, createKey(machine, L"Software", L"", 0, KEY_ALL_ACCESS, key));
    EXPECT_EQ(platform::ERROR_ACCESS_DENIED, setValue(machine, L"v", REG_SZ, stringData(L"x")));
    // The hive refuses any access beyond reading, even when only opening it, while KEY_READ opens
    // it.
    EXPECT_EQ(platform::ERROR_ACCESS_DENIED, openKey(machine, L"", KEY_ALL_ACCESS, key));
    ASSERT_EQ(0u, open(machine, L"", key, KEY_READ));
    KeyInfo info;
    // Set to a non-zero value, so the check below proves queryInfoKey writes the field.
    info.values = 9;
    ASSERT_EQ(0u, queryInfoKey(key, info));
    EXPECT_EQ(0u, info.subKeys);
    EXPECT_EQ(0u, info.values);
    std::wstring name;
    EXPECT_EQ(platform::ERROR_NO_MORE_ITEMS, enumKey(key, 0, name));
    std::uint32_t type = 0;
    std::vector<std::uint8_t> data;
    EXPECT_EQ(platform::ERROR_FILE_NOT_FOUND, queryValue(key, L"ProductName", type, data));
}

TEST_F(RegistryTest, ConnectingReachesOnlyThisComputer)
{
    std::wstring local;
    // Uses the computer's own name so the connection counts as local.
    ASSERT_EQ(0u, platform::system::getComputerName(local));
    KeyHandle key;
    EXPECT_EQ(0u, connectRegistry(local, HKEY_CURRENT_USER, key));
    // A local connection hands back the predefined root itself.
    EXPECT_EQ(HKEY_CURRENT_USER, key);
    // A leading pair of backslashes before the name is accepted.
    EXPECT_EQ(0u, connectRegistry(L"\\\\" + local, HKEY_USERS, key));
    // Any other machine name fails with ERROR_BAD_NETPATH.
    EXPECT_EQ(platform::ERROR_BAD_NETPATH, connectRegistry(L"elsewhere-" + local, HKEY_LOCAL_MACHINE, key));
    // A handle that is not a predefined root cannot be connected.
    EXPECT_EQ(platform::ERROR_INVALID_HANDLE, connectRegistry(L"", KeyHandle(12), key));
}

TEST_F(RegistryTest, EachFileIsAHiveOfItsOwn)
{
    // The read below tells.
    (void)setValue(create(HKEY_CURRENT_USER, L"Software\\A"), L"v", REG_SZ, stringData(L"first"));
    // Closes the handles into the first file before the variable changes.
    _keys.clear();
    ormid::testing::ScopedEnvironment other;
    // Pointing the variable at a file in a folder that does not exist yet switches
    // HKEY_CURRENT_USER to a new, empty hive.
    other.set(kRegistryFileVariable, (_folder.path() / "nested" / "other.db").string());
    KeyHandle key;
    EXPECT_EQ(platform::ERROR_FILE_NOT_FOUND, openKey(HKEY_CURRENT_USER, L"Software\\A", KEY_READ, key))
        << "another file, another hive (its folder is created)";
    // The read below tells.
    (void)setValue(create(HKEY_CURRENT_USER, L"Software\\A"), L"v", REG_SZ, stringData(L"second"));
    // Pointing back at the first file shows its data was kept while the other file was in use.
    other.set(kRegistryFileVariable, (_folder.path() / "registry.db").string());
    ASSERT_EQ(0u, open(HKEY_CURRENT_USER, L"Software\\A", key));
    EXPECT_EQ(L"first", readString(key, L"v")) << "kept in the file";
}

TEST(RegistryFileTest, DefaultsToTheUsersConfigurationFolder)
{
    ormid::testing::ScopedEnvironment environment;
    // With the variable unset, the path is XDG_CONFIG_HOME followed by Ormid/registry.db; once the
    // variable is set, its value is used as given.
    environment.unset(kRegistryFileVariable);
    environment.set("XDG_CONFIG_HOME", "/home/someone/.cfg");
    EXPECT_EQ(L"/home/someone/.cfg/Ormid/registry.db", registryFilePath());
    environment.set(kRegistryFileVariable, "/tmp/x.db");
    EXPECT_EQ(L"/tmp/x.db", registryFilePath());
}

// Two connections to one file, as two programs would have, writing at the same time.
TEST(RegistryStoreTest, TwoConnectionsWritingAtOnceLoseNothing)
{
    ormid::testing::TemporaryFolder folder;
    const std::string path = (folder.path() / "shared.db").string();
    constexpr int kWrites = 200;
    using KeyId = RegistryStore::KeyId;

    // Each writer opens its own RegistryStore, as a separate program would, and adds one to
    // failures for every call with a non-zero result.
    const auto writer = [&path](const std::wstring& own, std::uint32_t& failures) {
        std::unique_ptr<RegistryStore> store;
        if (RegistryStore::open(path, store) != 0) {
            ++failures;
            return;
        }
        const std::vector<std::wstring> ownPath{L"Software", own};
        const std::vector<std::wstring> sharedPath{L"Software", L"Shared"};
        for (int i = 0; i < kWrites; ++i) {
            KeyId ownKey = 0, sharedKey = 0;
            bool created = false;
            const std::wstring name = own + std::to_wstring(i);
            // Both keys are created again on every pass: later passes find the existing keys,
            // while the first may race the other writer for Software and Shared.
            failures += store->createKey(RegistryStore::kRootKey, ownPath, L"", ownKey, created) != 0;
            failures += store->createKey(RegistryStore::kRootKey, sharedPath, L"", sharedKey, created) != 0;
            failures += store->writeValue(ownKey, name, REG_SZ, stringData(name)) != 0;
            // The two writers write distinct names under Shared, and both overwrite Last.
            failures += store->writeValue(sharedKey, name, REG_DWORD, dwordData(i)) != 0;
            failures += store->writeValue(sharedKey, L"Last", REG_SZ, stringData(name)) != 0;
        }
    };
    std::uint32_t failuresA = 0, failuresB = 0;
    std::thread a(writer, L"A", std::ref(failuresA));
    std::thread b(writer, L"B", std::ref(failuresB));
    a.join();
    b.join();
    EXPECT_EQ(0u, failuresA);
    EXPECT_EQ(0u, failuresB);

    std::unique_ptr<RegistryStore> reader;
    ASSERT_EQ(0u, RegistryStore::open(path, reader));
    KeyId shared = 0, ownA = 0, ownB = 0;
    // Path elements are matched with case ignored, as they are through the registry calls.
    ASSERT_EQ(0u, reader->findKey(RegistryStore::kRootKey, std::vector<std::wstring>{L"SOFTWARE", L"shared"}, shared));
    ASSERT_EQ(0u, reader->findKey(RegistryStore::kRootKey, std::vector<std::wstring>{L"Software", L"A"}, ownA));
    ASSERT_EQ(0u, reader->findKey(RegistryStore::kRootKey, std::vector<std::wstring>{L"Software", L"B"}, ownB));
    KeyInfo info;
    ASSERT_EQ(0u, reader->keyInfo(shared, info));
    // Shared holds A0 to A199, B0 to B199 and Last, so 2 × 200 + 1 = 401 values; a lost write
    // would lower the count.
    EXPECT_EQ(2u * kWrites + 1, info.values);
    ASSERT_EQ(0u, reader->keyInfo(ownA, info));
    EXPECT_EQ(static_cast<std::uint32_t>(kWrites), info.values);
    ASSERT_EQ(0u, reader->keyInfo(RegistryStore::kRootKey, info));
    EXPECT_EQ(1u, info.subKeys) << "one Software key, created by whichever came first";

    std::uint32_t type = 0;
    std::vector<std::uint8_t> data;
    std::uint32_t number = 0;
    // The last value B wrote holds 199 as a DWORD.
    ASSERT_EQ(0u, reader->readValue(shared, L"B" + std::to_wstring(kWrites - 1), type, data));
    ASSERT_TRUE(dwordFromData(data, number));
    EXPECT_EQ(static_cast<std::uint32_t>(kWrites - 1), number);
    ASSERT_EQ(0u, reader->readValue(shared, L"Last", type, data));
    const std::wstring last = stringFromData(data);
    EXPECT_TRUE(last == L"A" + std::to_wstring(kWrites - 1) || last == L"B" + std::to_wstring(kWrites - 1))
        << "a whole value";
    ASSERT_EQ(0u, reader->readValue(ownB, L"B17", type, data));
    EXPECT_EQ(L"B17", stringFromData(data));
}

// Two programs starting at the same moment both open a store that does not exist yet: one of them
// switches the new file to write-ahead logging while the other tries to.
TEST(RegistryStoreTest, TwoConnectionsOpeningAFreshFileAtOnceBothSucceed)
{
    ormid::testing::TemporaryFolder folder;
    constexpr int kPairs = 40;
    // Each pair races on a new path, so every round starts from a missing file.
    for (int pair = 0; pair < kPairs; ++pair) {
        SCOPED_TRACE(pair);
        const std::string path = (folder.path() / ("fresh" + std::to_string(pair) + ".db")).string();
        std::latch start(2);
        // Starts at a non-zero code, so a thread that never stored its result fails the check.
        std::uint32_t results[2] = {0xFFFF, 0xFFFF};
        std::unique_ptr<RegistryStore> stores[2];
        const auto opener = [&](int side) {
            // Each thread waits here for the other, so the two opens start together on a file
            // neither has made.
            start.arrive_and_wait();
            results[side] = RegistryStore::open(path, stores[side]);
        };
        std::thread a(opener, 0);
        std::thread b(opener, 1);
        a.join();
        b.join();
        EXPECT_EQ(0u, results[0]);
        EXPECT_EQ(0u, results[1]);
        // Read through a separate SQLite connection: whichever open came first must have left the
        // file in write-ahead logging.
        EXPECT_EQ("wal", ormid::testing::firstAnswer(path, "PRAGMA journal_mode")) << "write-ahead logging";
    }
}

TEST(RegistryStoreTest, AFileThatIsNoDatabaseIsReported)
{
    ormid::testing::TemporaryFolder folder;
    const std::string path = (folder.path() / "garbage.db").string();
    FILE* file = std::fopen(path.c_str(), "wb");
    ASSERT_NE(nullptr, file);
    // Text is written instead of leaving the file empty, so the store finds content it cannot read
    // as a database.
    std::fputs("this is not a database file, but it is long enough to have a header of sorts.....", file);
    std::fclose(file);
    std::unique_ptr<RegistryStore> store;
    EXPECT_EQ(platform::ERROR_BADDB, RegistryStore::open(path, store));
    // On failure the out pointer is left empty.
    EXPECT_EQ(nullptr, store);
}
