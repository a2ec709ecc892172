#pragma once

// The registry's constants paired with their names, in six tables (root keys, options, access
// rights, dispositions, notification filters, value types). The registry operations take and
// return entries of these tables. Each entry registers itself in its table at static
// initialisation; a table is ordered by value and looked up by value.

#include "foundation/system/ConstantTable.h"

#include <cstdint>
#include <string>

namespace kem::windows::system {

struct RegConstant {
    std::uint32_t value;
    std::wstring name;
};

// An entry of the table `Tag`.
template <typename Tag>
struct RegTableEntry : RegConstant {
    RegTableEntry(std::uint32_t value, std::wstring name) : RegConstant{value, std::move(name)}
    {
        // A key taken twice keeps its first entry.
        (void)kem::ConstantTable<RegTableEntry, &RegConstant::value>::instance().add(*this);
    }
    RegTableEntry(const RegTableEntry&) = delete;
    RegTableEntry& operator=(const RegTableEntry&) = delete;
};

template <typename Tag>
struct RegTable {
    using Entry = RegTableEntry<Tag>;
    using Table = kem::ConstantTable<Entry, &RegConstant::value>;

    static const Table& table() { return Table::instance(); }
    // The entry of that value, or null.
    static const Entry* find(std::uint32_t value) { return Table::instance().find(value); }
};

struct RegRootKeys : RegTable<RegRootKeys> {
    static const Entry HKEY_CLASSES_ROOT;
    static const Entry HKEY_CURRENT_USER;
    static const Entry HKEY_LOCAL_MACHINE;
    static const Entry HKEY_USERS;
    static const Entry HKEY_PERFORMANCE_DATA;
    static const Entry HKEY_CURRENT_CONFIG;
    static const Entry HKEY_DYN_DATA;
    static const Entry HKEY_CURRENT_USER_LOCAL_SETTINGS;
    static const Entry HKEY_PERFORMANCE_TEXT;
    static const Entry HKEY_PERFORMANCE_NLSTEXT;
};

struct RegOptions : RegTable<RegOptions> {
    static const Entry REG_OPTION_NON_VOLATILE;
    static const Entry REG_OPTION_VOLATILE;
};

struct RegAccessRights : RegTable<RegAccessRights> {
    static const Entry KEY_ALL_ACCESS;
    static const Entry KEY_CREATE_LINK;
    static const Entry KEY_CREATE_SUB_KEY;
    static const Entry KEY_ENUMERATE_SUB_KEYS;
    // KEY_EXECUTE has the value of KEY_READ; the table keeps the first of the two.
    static const Entry KEY_EXECUTE;
    static const Entry KEY_NOTIFY;
    static const Entry KEY_QUERY_VALUE;
    static const Entry KEY_READ;
    static const Entry KEY_SET_VALUE;
    static const Entry KEY_WRITE;
};

struct RegDispositions : RegTable<RegDispositions> {
    static const Entry REG_CREATED_NEW_KEY;
    static const Entry REG_OPENED_EXISTING_KEY;
};

struct RegNotifyFilters : RegTable<RegNotifyFilters> {
    static const Entry REG_NOTIFY_CHANGE_NAME;
    static const Entry REG_NOTIFY_CHANGE_ATTRIBUTES;
    static const Entry REG_NOTIFY_CHANGE_LAST_SET;
    static const Entry REG_NOTIFY_CHANGE_SECURITY;
};

struct RegValueTypes : RegTable<RegValueTypes> {
    static const Entry REG_NONE;
    static const Entry REG_SZ;
    static const Entry REG_EXPAND_SZ;
    static const Entry REG_BINARY;
    static const Entry REG_DWORD;
    static const Entry REG_DWORD_BIG_ENDIAN;
    static const Entry REG_LINK;
    static const Entry REG_MULTI_SZ;
    static const Entry REG_RESOURCE_LIST;
};

using RegRootKey = RegRootKeys::Entry;
using RegOption = RegOptions::Entry;
using RegAccessRight = RegAccessRights::Entry;
using RegDisposition = RegDispositions::Entry;
using RegNotifyFilter = RegNotifyFilters::Entry;
using RegValueType = RegValueTypes::Entry;

} // namespace kem::windows::system
