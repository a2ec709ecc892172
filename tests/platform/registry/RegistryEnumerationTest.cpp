// Enumeration by position: a handle continues from the row it read last, and whatever happens to
// the key between two positions asked (writes of this program, another connection's, a batch rolled
// back, positions asked out of order), each answer is that of the key as it is then.

#include "platform/kernel/Errors.h"
#include "platform/registry/Registry.h"
#include "platform/registry/SqliteProbe.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <thread>

namespace platform = ormid::platform;
using namespace platform::registry;

namespace {

enum class Kind { SubKeys, Values };

// Software\Enum in a file of the test's own, holding the sub-keys and the values A to E (written in
// that order, so that both enumerations give A, B, C, D, E).
class EnumerationTest : public ::testing::Test {
public: // the cases of a table act through the fixture
    EnumerationTest() { _environment.set(kRegistryFileVariable, file()); }

    // A new Software\Enum for the case, as above.
    void makeKey(const std::string& name)
    {
        _name = name;
        _key = UniqueKey(create(path()));
        for (const wchar_t* subKey : {L"a", L"B", L"c", L"D", L"e"})
            addSubKey(subKey);
        for (const wchar_t* value : {L"A", L"B", L"C", L"D", L"E"})
            writeValue(value);
    }

    // The name at that position through the case's handle, or nothing past the end.
    std::optional<std::wstring> at(Kind kind, std::uint32_t index) const { return at(_key.get(), kind, index); }
    static std::optional<std::wstring> at(KeyHandle key, Kind kind, std::uint32_t index)
    {
        std::wstring name;
        const std::uint32_t result = kind == Kind::SubKeys ? enumKey(key, index, name) : enumValue(key, index, name);
        if (result == platform::ERROR_NO_MORE_ITEMS)
            return std::nullopt;
        EXPECT_EQ(0u, result) << index;
        return name;
    }

    // Writes of this program.
    void addSubKey(const wchar_t* name) const { UniqueKey(create(path() + L"\\" + name)); }
    void writeValue(const wchar_t* name) const
    {
        EXPECT_EQ(0u, setValue(_key.get(), name, REG_SZ, stringData(L"written")));
    }
    // Statements of another connection, with ?KEY for the case's key id.
    void another(std::string statements) const
    {
        const std::string key = "(SELECT id FROM registry_keys WHERE name = '" + _name + "')";
        for (std::size_t at = statements.find("?KEY"); at != std::string::npos; at = statements.find("?KEY"))
            statements.replace(at, 4, key);
        EXPECT_TRUE(ormid::testing::executeStatements(file(), statements.c_str())) << statements;
    }

    std::wstring path() const { return L"Software\\" + std::wstring(_name.begin(), _name.end()); }
    std::string file() const { return (_folder.path() / "registry.db").string(); }
    KeyHandle handle() const { return _key.get(); }

private:
    static KeyHandle create(const std::wstring& path)
    {
        KeyHandle key;
        EXPECT_EQ(0u, createKey(HKEY_CURRENT_USER, path, L"", REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, key));
        return key;
    }

    ormid::testing::TemporaryFolder _folder;
    ormid::testing::ScopedEnvironment _environment;
    std::string _name;
    UniqueKey _key;
};

// Asks the position and expects that name (nothing: past the end), after doing `before`.
struct Step {
    std::uint32_t index;
    std::optional<std::wstring> expected;
    std::function<void(EnumerationTest&)> before = {};
};

} // namespace

TEST_F(EnumerationTest, EachPositionIsThatOfTheKeyAsItIsWhenAsked)
{
    const std::optional<std::wstring> end;
    struct Case {
        const char* name;
        Kind kind;
        std::vector<Step> steps;
    };
    const std::vector<Case> cases = {
        {"sub-keys in order", Kind::SubKeys, {{0, L"a"}, {1, L"B"}, {2, L"c"}, {3, L"D"}, {4, L"e"}, {5, end}, {6, end}}},
        {"values in order", Kind::Values, {{0, L"A"}, {1, L"B"}, {2, L"C"}, {3, L"D"}, {4, L"E"}, {5, end}, {6, end}}},
        {"out of order and again",
         Kind::Values,
         {{2, L"C"}, {1, L"B"}, {3, L"D"}, {3, L"D"}, {0, L"A"}, {4, L"E"}, {2, L"C"}, {3, L"D"}, {9, end}, {4, L"E"}}},
        {"a sub-key made before the last one read",
         Kind::SubKeys,
         {{0, L"a"}, {1, L"B"}, {2, L"c"}, {3, L"c", [](EnumerationTest& t) { t.addSubKey(L"bb"); }}, {4, L"D"}}},
        {"a sub-key made after the last one read",
         Kind::SubKeys,
         {{0, L"a"}, {1, L"B"}, {2, L"c", [](EnumerationTest& t) { t.addSubKey(L"Cc"); }}, {3, L"Cc"}, {4, L"D"}}},
        {"a new value comes last",
         Kind::Values,
         {{0, L"A"}, {1, L"B", [](EnumerationTest& t) { t.writeValue(L"F"); }}, {2, L"C"}, {5, L"F"}, {6, end}}},
        {"a value written again keeps its place and its name",
         Kind::Values,
         {{0, L"A"}, {1, L"B"}, {2, L"C", [](EnumerationTest& t) { t.writeValue(L"b"); }}, {3, L"D"}, {1, L"B"}}},
        {"past the end, then a new value",
         Kind::Values,
         {{3, L"D"}, {4, L"E"}, {5, end}, {5, L"F", [](EnumerationTest& t) { t.writeValue(L"F"); }}, {6, end}}},
        {"another connection deletes a value read",
         Kind::Values,
         {{0, L"A"},
          {1, L"B"},
          {2, L"C"},
          {3, L"E", [](EnumerationTest& t) { t.another("DELETE FROM registry_values WHERE key = ?KEY AND name = 'B'"); }},
          {4, end}}},
        {"another connection deletes a sub-key read",
         Kind::SubKeys,
         {{0, L"a"},
          {1, L"B"},
          {2, L"D", [](EnumerationTest& t) { t.another("DELETE FROM registry_keys WHERE parent = ?KEY AND fold = 'A'"); }},
          {3, L"e"},
          {4, end}}},
        {"another connection adds a value before the first",
         Kind::Values,
         {{0, L"A"},
          {1, L"A",
           [](EnumerationTest& t) {
               t.another("INSERT INTO registry_values(id, key, name, fold, type, data) "
                         "VALUES(-1, ?KEY, 'Z', 'Z', 1, x'0000')");
           }},
          {2, L"B"},
          {3, L"C"}}},
        {"another connection renames a sub-key read",
         Kind::SubKeys,
         {{0, L"a"},
          {1, L"B"},
          {2, L"D",
           [](EnumerationTest& t) {
               t.another("UPDATE registry_keys SET name = 'Y', fold = 'Y' WHERE parent = ?KEY AND fold = 'A'");
           }},
          {3, L"e"},
          {4, L"Y"},
          {5, end}}},
        {"a batch rolled back after its sub-key was read",
         Kind::SubKeys,
         {{0, L"a"},
          {1, L"B"},
          {4, L"e",
           [](EnumerationTest& t) {
               HiveTransaction batch(t.handle());
               ASSERT_EQ(0u, batch.result());
               t.addSubKey(L"Bb");
               EXPECT_EQ(L"Bb", t.at(Kind::SubKeys, 2)) << "the batch reads its own writes";
               EXPECT_EQ(L"c", t.at(Kind::SubKeys, 3));
           }},
          {5, end}}},
        {"another handle enumerating the key meanwhile",
         Kind::Values,
         {{0, L"A"},
          {1, L"B",
           [](EnumerationTest& t) {
               KeyHandle other;
               ASSERT_EQ(0u, openKey(HKEY_CURRENT_USER, t.path(), KEY_READ, other));
               const UniqueKey owned(other);
               EXPECT_EQ(L"D", at(other, Kind::Values, 3));
               EXPECT_EQ(L"E", at(other, Kind::Values, 4));
           }},
          {2, L"C"}}},
    };
    int number = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        makeKey("Enum" + std::to_string(number++));
        for (const Step& step : c.steps) {
            SCOPED_TRACE(step.index);
            if (step.before)
                step.before(*this);
            const std::optional<std::wstring> name = at(c.kind, step.index);
            EXPECT_EQ(step.expected, name);
        }
    }
}

// Threads enumerating through one handle while another thread writes values elsewhere and writes the
// key's own values again (in their places) each see every value in its order.
TEST_F(EnumerationTest, ThreadsSharingAHandleEachEnumerateTheWholeKey)
{
    constexpr int kValues = 300;
    constexpr int kReaders = 4;
    makeKey("Shared");
    std::vector<std::wstring> expected{L"A", L"B", L"C", L"D", L"E"};
    for (int i = 0; i < kValues; ++i) {
        expected.push_back(L"V" + std::to_wstring(i));
        writeValue(expected.back().c_str());
    }
    KeyHandle elsewhere;
    ASSERT_EQ(0u, createKey(HKEY_CURRENT_USER, L"Software\\Elsewhere", L"", 0, KEY_ALL_ACCESS, elsewhere));
    const UniqueKey ownedElsewhere(elsewhere);

    std::vector<std::vector<std::wstring>> seen(kReaders);
    std::vector<std::thread> readers;
    for (int reader = 0; reader < kReaders; ++reader)
        readers.emplace_back([this, &seen, reader] {
            for (std::uint32_t i = 0; const std::optional<std::wstring> name = at(Kind::Values, i); ++i)
                seen[reader].push_back(*name);
        });
    for (int i = 0; i < kValues; i += 3) {
        EXPECT_EQ(0u, setValue(elsewhere, L"W" + std::to_wstring(i), REG_SZ, stringData(L"x")));
        writeValue(expected[static_cast<std::size_t>(i)].c_str());
    }
    for (std::thread& reader : readers)
        reader.join();
    for (int reader = 0; reader < kReaders; ++reader)
        EXPECT_EQ(expected, seen[reader]) << "reader " << reader;
}
