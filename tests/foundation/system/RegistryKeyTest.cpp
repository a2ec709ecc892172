/*
 * Tests the registry description types and the live registry key wrapper. The first tests cover
 * plain values: the constant tables and their lookups, RegKeyPath parsing and whole-component
 * comparison without case, the RegValue readers, and RegKey trees built with addKey. The fixture
 * points the platform registry at a database file in a temporary folder through an environment
 * variable before connecting. The RegistryKey tests then create, open, enumerate and query keys in
 * that file. Each RegistryKey copy moves on its own, and open only goes at or below the key's
 * current path.
 */
#include "foundation/system/RegistryKey.h"
#include "foundation/system/RegKey.h"
#include "foundation/system/RegKeyPath.h"
#include "platform/kernel/Errors.h"
#include "platform/registry/Registry.h"
#include "platform/system/ComputerName.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace platform = ormid::platform;

using namespace kem::windows::system;
namespace reg = platform::registry;

TEST(RegConstantsTest, TablesHoldTheirEntriesByValue)
{
    // Counts are of distinct values, so a constant that shares another's value adds no entry.
    EXPECT_EQ(10u, RegRootKeys::table().size());
    EXPECT_EQ(2u, RegOptions::table().size());
    EXPECT_EQ(9u, RegAccessRights::table().size()) << "KEY_EXECUTE and KEY_READ share one value";
    EXPECT_EQ(2u, RegDispositions::table().size());
    EXPECT_EQ(4u, RegNotifyFilters::table().size());
    std::vector<std::wstring> types;
    // The names come back in ascending order of their type numbers, 0 through 8.
    for (const RegValueType* type : RegValueTypes::table())
        types.push_back(type->name);
    EXPECT_EQ((std::vector<std::wstring>{L"REG_NONE", L"REG_SZ", L"REG_EXPAND_SZ", L"REG_BINARY", L"REG_DWORD",
                                         L"REG_DWORD_BIG_ENDIAN", L"REG_LINK", L"REG_MULTI_SZ", L"REG_RESOURCE_LIST"}),
              types);
    // find returns the address of the static constant itself, so a pointer comparison identifies
    // it.
    EXPECT_EQ(&RegRootKeys::HKEY_CURRENT_USER, RegRootKeys::find(0x80000001));
    EXPECT_EQ(L"HKEY_PERFORMANCE_NLSTEXT", RegRootKeys::find(0x80000060)->name);
    EXPECT_EQ(0xF003Fu, RegAccessRights::KEY_ALL_ACCESS.value);
    // Type 11, the 64-bit integer type, has no entry, so find gives null; the query tests further
    // down rely on this.
    EXPECT_EQ(nullptr, RegValueTypes::find(11));
}

TEST(RegKeyPathTest, ParsesFullPaths)
{
    struct Case {
        const wchar_t* text;
        const wchar_t* parent;
        const wchar_t* name;
    };
    // Trailing separators, even doubled ones, are dropped, and surrounding spaces and tabs are
    // trimmed. A single component has an empty parent, and empty text gives both parts empty.
    const Case cases[] = {
        {L"Software\\Ormid\\Configurator\\Config\\", L"Software\\Ormid\\Configurator", L"Config"},
        {L"  Software\\Ormid \t", L"Software", L"Ormid"},
        {L"Software", L"", L"Software"},
        {L"Software\\\\", L"", L"Software"},
        {L"", L"", L""},
    };
    for (const Case& c : cases) {
        const RegKeyPath path(std::wstring_view{c.text});
        EXPECT_EQ(c.parent, path.parent) << c.text;
        EXPECT_EQ(c.name, path.name) << c.text;
    }
    // fullPath puts a separator only between a non-empty parent and a non-empty name.
    EXPECT_EQ(L"Config", RegKeyPath(L"", L"Config").fullPath());
    EXPECT_EQ(L"A\\B", RegKeyPath(L"A", L"B").fullPath());
    EXPECT_EQ(L"A", RegKeyPath(L"A", L"").fullPath());
    // The two-argument constructor refuses a name that holds a backslash by throwing
    // std::invalid_argument.
    try {
        RegKeyPath(L"A", L"B\\C");
        ADD_FAILURE() << "a name with the separator is refused";
    } catch (const std::invalid_argument& error) {
        // The exact message text is part of what is checked.
        EXPECT_STREQ("Name cannot contain the seperator character.", error.what());
    }
}

TEST(RegKeyPathTest, PrefixesAndRelativePathsCompareWholeNamesWithoutCase)
{
    struct Case {
        const wchar_t* root;
        const wchar_t* other;
        bool prefix;
        const wchar_t* relative;
    };
    // A prefix must end at a component boundary, so "Orm" is no prefix of "Ormid". An equal or
    // longer path is no prefix. The relative path is empty whenever the root is no prefix, and
    // also for an empty root.
    const Case cases[] = {
        {L"Software\\Orm", L"Software\\Ormid\\X", false, L""},
        {L"Software\\Ormid", L"Software\\Ormid\\X", true, L"X"},
        {L"software\\ORMID", L"Software\\Ormid\\X\\Y", true, L"X\\Y"},
        {L"Software\\Ormid", L"Software\\Ormid", false, L""},
        {L"Software\\Ormid\\X", L"Software\\Ormid", false, L""},
        {L"Software", L"Software\\Ormid", true, L"Ormid"},
        {L"", L"Software\\Ormid", true, L""},
    };
    for (const Case& c : cases) {
        const RegKeyPath root{std::wstring_view{c.root}}, other{std::wstring_view{c.other}};
        EXPECT_EQ(c.prefix, root.isPrefixOf(other)) << c.root << " / " << c.other;
        EXPECT_EQ(c.relative, RegKeyPath::relativePath(root, other)) << c.root << " / " << c.other;
    }
}

TEST(RegValueTest, ReadersStayWithinTheData)
{
    RegValue value(L"Name");
    // The string is stored as UTF-16 with its terminator: 3 characters plus NUL make 4 units, so 8
    // bytes.
    value.setString(L"abc");
    EXPECT_EQ(8u, value.size());
    EXPECT_EQ(&RegValueTypes::REG_SZ, value.type);
    EXPECT_EQ(L"Name", value.name);
    std::wstring text;
    ASSERT_TRUE(value.getString(text));
    EXPECT_EQ(L"abc", text);
    std::uint32_t number = 5;
    EXPECT_FALSE(value.getDword(number)) << "a string is no DWORD";

    // Without a terminator the string ends with the data: 4 bytes give "xy".
    value.data = {'x', 0, 'y', 0}; // no terminator
    ASSERT_TRUE(value.getString(text));
    EXPECT_EQ(L"xy", text);

    // getString checks the type first, so text bytes under REG_DWORD are refused.
    value.type = &RegValueTypes::REG_DWORD;
    EXPECT_FALSE(value.getString(text));
    struct Case {
        std::vector<std::uint8_t> data;
        bool read;
    };
    // Only exactly 4 bytes read as a DWORD; 2, 0 or 8 bytes fail, and a failed read leaves the
    // output at 99.
    const Case cases[] = {{{1, 0, 0, 0}, true}, {{1, 0}, false}, {{}, false}, {{1, 0, 0, 0, 0, 0, 0, 0}, false}};
    for (const Case& c : cases) {
        value.data = c.data;
        number = 99;
        EXPECT_EQ(c.read, value.getDword(number)) << c.data.size() << " bytes";
        EXPECT_EQ(c.read ? 1u : 99u, number);
    }

    // reset clears the name and data and sets the type back to REG_NONE.
    value.reset();
    EXPECT_EQ(L"", value.name);
    EXPECT_EQ(&RegValueTypes::REG_NONE, value.type);
    EXPECT_EQ(0u, value.size());
}

TEST(RegKeyTest, TreeOfDescriptions)
{
    RegKey root(RegKeyPath(L"Software\\Ormid"));
    // addKey puts a copy of the first argument under the parent, named and pathed below it, and
    // returns the new child. It returns null when a sibling already has that name ignoring case,
    // as checked further down.
    RegKey* vexa = RegKey::addKey(RegKey(), root, L"Vexa");
    ASSERT_NE(nullptr, vexa);
    EXPECT_EQ(L"Software\\Ormid\\Vexa", vexa->path.fullPath());
    ASSERT_NE(nullptr, RegKey::addKey(RegKey(), *vexa, L"Messaging"));
    EXPECT_EQ(nullptr, RegKey::addKey(RegKey(), root, L"VEXA")) << "one sub-key per name";
    EXPECT_EQ(1u, root.subKeys.size());

    // The search starts at the tree's own path, which counts as found, and matches each level
    // without case. A path that skips a level or differs in a component is not found.
    EXPECT_TRUE(root.hasKey(RegKeyPath(L"software\\ormid\\vexa\\MESSAGING")));
    EXPECT_TRUE(root.hasKey(RegKeyPath(L"Software\\Ormid")));
    EXPECT_FALSE(root.hasKey(RegKeyPath(L"Software\\Ormid\\Messaging")));
    EXPECT_FALSE(root.hasKey(RegKeyPath(L"Software\\Ormidx\\Vexa")));
    RegKey* found = nullptr;
    ASSERT_TRUE(root.findKey(RegKeyPath(L"Software\\Ormid\\Vexa\\Messaging"), found));
    EXPECT_EQ(L"Messaging", found->path.name);

    // A subtree moved elsewhere takes its keys' paths along.
    RegKey moved(RegKeyPath(L"Other"));
    // setSubKeys re-bases every descendant's path on this key, at every depth.
    moved.setSubKeys(root.subKeys);
    EXPECT_EQ(L"Other\\Vexa\\Messaging", moved.subKeys[0].subKeys[0].path.fullPath());
    // A non-empty first argument brings its sub-keys along, re-rooted under the new name.
    RegKey* added = RegKey::addKey(moved, root, L"Copy");
    ASSERT_NE(nullptr, added);
    EXPECT_EQ(L"Software\\Ormid\\Copy\\Vexa\\Messaging", added->subKeys[0].subKeys[0].path.fullPath());
}

namespace {

// A registry key connected to HKEY_CURRENT_USER of a database file of the test's own.
class RegistryKeyTest : public ::testing::Test {
protected:
    RegistryKeyTest()
    {
        // The variable is set before connect, so the connection uses this test's file.
        _environment.set(reg::kRegistryFileVariable, (_folder.path() / "registry.db").string());
        // An empty machine name connects to the local computer.
        EXPECT_EQ(0u, _user.connect(L"", RegRootKeys::HKEY_CURRENT_USER));
    }

    // Works on a copy, so _user stays at the root. Intermediate keys are created too: later tests
    // open "Software\\Ormid" after creating only a deeper path.
    RegistryKey createdAt(const wchar_t* path)
    {
        RegistryKey key = _user;
        EXPECT_EQ(0u, key.create(L"", nullptr, RegOptions::REG_OPTION_NON_VOLATILE, RegAccessRights::KEY_ALL_ACCESS,
                                 RegKeyPath(std::wstring_view{path})));
        return key;
    }

    // The declaration order makes the folder exist before the variable names a file in it. On
    // teardown the key goes first, then the variable's scope ends, then the folder.
    ormid::testing::TemporaryFolder _folder;
    ormid::testing::ScopedEnvironment _environment;
    RegistryKey _user;
};

} // namespace

TEST_F(RegistryKeyTest, OpensOnlyAtOrBelowTheCurrentKey)
{
    createdAt(L"Software\\Ormid\\Configurator");
    RegistryKey ormid = _user;
    // From the root, any path may be opened.
    ASSERT_EQ(0u, ormid.open(RegAccessRights::KEY_READ, RegKeyPath(L"Software\\Ormid"))) << "an open from the root";
    EXPECT_EQ(0u, ormid.open(RegAccessRights::KEY_READ, RegKeyPath(L"SOFTWARE\\ormid"))) << "the current key again";
    // An ancestor, a sibling that only shares a textual prefix, and an empty path are all refused
    // once the key is below the root.
    EXPECT_EQ(platform::ERROR_INVALID_PARAMETER, ormid.open(RegAccessRights::KEY_READ, RegKeyPath(L"Software")));
    EXPECT_EQ(platform::ERROR_INVALID_PARAMETER,
              ormid.open(RegAccessRights::KEY_READ, RegKeyPath(L"Software\\Orm\\X")));
    EXPECT_EQ(platform::ERROR_INVALID_PARAMETER, ormid.open(RegAccessRights::KEY_READ, RegKeyPath()));
    // A path below the key that does not exist gives file-not-found rather than a parameter error.
    EXPECT_EQ(platform::ERROR_FILE_NOT_FOUND,
              ormid.open(RegAccessRights::KEY_READ, RegKeyPath(L"Software\\Ormid\\Vexa")));
    EXPECT_EQ(L"Software\\Ormid", ormid.path().fullPath()) << "a failed open leaves the key where it was";
    ASSERT_EQ(0u, ormid.open(RegAccessRights::KEY_READ, RegKeyPath(L"Software\\Ormid\\Configurator")));

    const RegDisposition* disposition = nullptr;
    RegistryKey copy = _user;
    // The optional last argument receives the disposition of the created key.
    ASSERT_EQ(0u, copy.create(L"", nullptr, RegOptions::REG_OPTION_NON_VOLATILE, RegAccessRights::KEY_ALL_ACCESS,
                              RegKeyPath(L"Software\\Ormid\\Vexa"), &disposition));
    EXPECT_EQ(&RegDispositions::REG_CREATED_NEW_KEY, disposition);
    EXPECT_TRUE(_user.path().empty()) << "copies move on their own";

    RegistryKey unconnected;
    RegValue value;
    RegKey info;
    // Every operation of a key never connected, or reset, fails with an invalid handle.
    EXPECT_EQ(platform::ERROR_INVALID_HANDLE, unconnected.open(RegAccessRights::KEY_READ, RegKeyPath(L"Software")));
    EXPECT_EQ(platform::ERROR_INVALID_HANDLE, unconnected.queryValue(L"x", value));
    EXPECT_EQ(platform::ERROR_INVALID_HANDLE, unconnected.queryInfo(info));
    ormid.reset();
    EXPECT_EQ(platform::ERROR_INVALID_HANDLE, ormid.queryInfo(info));
}

TEST_F(RegistryKeyTest, ConnectsOnlyToTheLocalComputer)
{
    std::wstring local;
    ASSERT_EQ(0u, platform::system::getComputerName(local));
    RegistryKey key;
    // The local computer's own name is accepted, and the key reports it back as its machine.
    EXPECT_EQ(0u, key.connect(local, RegRootKeys::HKEY_CURRENT_USER));
    EXPECT_EQ(local, key.machine());
    EXPECT_EQ(&RegRootKeys::HKEY_CURRENT_USER, key.root());
    // Any other machine name fails with this code and leaves the key with no root.
    EXPECT_EQ(1210u, key.connect(L"OTHER-" + local, RegRootKeys::HKEY_CLASSES_ROOT));
    EXPECT_EQ(nullptr, key.root());
    // A failed connect does not stop a later one to the local computer.
    EXPECT_EQ(0u, key.connect(L"", RegRootKeys::HKEY_LOCAL_MACHINE));
    RegKey info;
    EXPECT_EQ(0u, key.queryInfo(info));
    // The key is not found because the machine hive here is the test database's.
    EXPECT_EQ(platform::ERROR_FILE_NOT_FOUND,
              key.open(RegAccessRights::KEY_READ, RegKeyPath(L"SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion")));
}

TEST_F(RegistryKeyTest, EnumeratesAndReadsValues)
{
    RegistryKey ormid = createdAt(L"Software\\Ormid");
    createdAt(L"Software\\Ormid\\b");
    createdAt(L"Software\\Ormid\\A\\Deeper");
    // The values are written through the platform API directly, beside the wrapper.
    const reg::KeyHandle raw = [&] {
        reg::KeyHandle key;
        EXPECT_EQ(0u, reg::openKey(reg::HKEY_CURRENT_USER, L"Software\\Ormid", reg::KEY_ALL_ACCESS, key));
        return key;
    }();
    // owned closes the raw handle when the test ends, while raw is still used below.
    reg::UniqueKey owned(raw);
    ASSERT_EQ(0u, reg::setValue(raw, L"Text", reg::REG_SZ, reg::stringData(L"hello")));
    ASSERT_EQ(0u, reg::setValue(raw, L"Number", reg::REG_DWORD, reg::dwordData(7)));

    std::vector<RegKey> keys;
    ASSERT_EQ(0u, ormid.enumKeys(keys));
    // Only direct children are listed, each with its full path and its own sub-key count: A holds
    // Deeper. A comes first although b was created earlier.
    ASSERT_EQ(2u, keys.size());
    EXPECT_EQ(L"Software\\Ormid\\A", keys[0].path.fullPath());
    EXPECT_EQ(1u, keys[0].subKeyCount);
    EXPECT_EQ(L"b", keys[1].path.name);

    std::vector<RegValue> values;
    ASSERT_EQ(0u, ormid.enumValues(values));
    ASSERT_EQ(2u, values.size());
    std::wstring text;
    std::uint32_t number = 0;
    EXPECT_TRUE(values[0].getString(text));
    EXPECT_EQ(L"hello", text);
    EXPECT_TRUE(values[1].getDword(number));
    EXPECT_EQ(7u, number);

    // A 64-bit number has no entry in the value-type table.
    ASSERT_EQ(0u, reg::setValue(raw, L"Wide", reg::REG_QWORD, std::vector<std::uint8_t>(8, 1)));
    RegValue value;
    EXPECT_EQ(1804u, ormid.queryValue(L"Wide", value));
    EXPECT_EQ(1804u, ormid.enumValues(values));
    EXPECT_EQ(platform::ERROR_FILE_NOT_FOUND, ormid.queryValue(L"Missing", value));
}

TEST_F(RegistryKeyTest, CreateTreeWritesEverythingItCanAndReportsTheFirstFailure)
{
    RegKey tree(RegKeyPath(L"Software\\Ormid\\Configurator\\Config"));
    RegKey* vexa = RegKey::addKey(RegKey(), tree, L"Vexa");
    vexa->values.emplace_back(L"PollingTime");
    vexa->values.back().setString(L"1|5000");
    // Appended directly, not through addKey, so its path stays outside the tree.
    tree.subKeys.emplace_back(RegKeyPath(L"Elsewhere\\Stale")); // not below its parent
    RegKey::addKey(RegKey(), tree, L"Debug")->values.emplace_back(L"LogLocation");
    // back() is the Debug key, the last one appended.
    tree.subKeys.back().values.back().setString(L"3|%TEMP%");
    tree.values.emplace_back(L"UOM");
    tree.values.back().setString(L"1|1");

    // The first failure is returned, yet later keys and the tree's own values are still written.
    EXPECT_EQ(platform::ERROR_INVALID_PARAMETER, _user.createTree(tree));

    RegistryKey check = _user;
    RegValue value;
    std::wstring text;
    ASSERT_EQ(0u, check.open(RegAccessRights::KEY_READ, RegKeyPath(L"Software\\Ormid\\Configurator\\Config\\Debug")));
    ASSERT_EQ(0u, check.queryValue(L"LogLocation", value)) << "written after the failed key";
    ASSERT_TRUE(value.getString(text));
    EXPECT_EQ(L"3|%TEMP%", text);
    // Reset to the root, since open only moves at or below the current key.
    check = _user;
    ASSERT_EQ(0u, check.open(RegAccessRights::KEY_READ, RegKeyPath(L"Software\\Ormid\\Configurator\\Config")));
    EXPECT_EQ(0u, check.queryValue(L"UOM", value));
    EXPECT_EQ(platform::ERROR_FILE_NOT_FOUND,
              check.open(RegAccessRights::KEY_READ, RegKeyPath(L"Software\\Ormid\\Configurator\\Config\\Stale")));

    RegistryKey machine;
    ASSERT_EQ(0u, machine.connect(L"", RegRootKeys::HKEY_LOCAL_MACHINE));
    // The database's machine hive is read-only, so createTree fails with access denied.
    EXPECT_EQ(platform::ERROR_ACCESS_DENIED, machine.createTree(tree)) << "a read-only hive";
}
