/*
 * Defines every entry of the six registry constant tables, pairing each registry value with its
 * name. Each definition runs the entry constructor, which adds the entry to its table during
 * static initialisation, in the order written here within this file. So where two entries share a
 * value, lookups by value return the one defined first. Entries cannot be copied, so other code
 * can test for a particular entry by its address, as RegistryKey::connect does for the
 * classes-root and current-user keys.
 */
#include "foundation/system/RegConstants.h"

#include "platform/registry/Registry.h"

namespace kem::windows::system {

namespace reg = ormid::platform::registry;

// Root keys take their numbers from the registry layer's predefined key handles.
const RegRootKey RegRootKeys::HKEY_CLASSES_ROOT{reg::HKEY_CLASSES_ROOT.value(), L"HKEY_CLASSES_ROOT"};
const RegRootKey RegRootKeys::HKEY_CURRENT_USER{reg::HKEY_CURRENT_USER.value(), L"HKEY_CURRENT_USER"};
const RegRootKey RegRootKeys::HKEY_LOCAL_MACHINE{reg::HKEY_LOCAL_MACHINE.value(), L"HKEY_LOCAL_MACHINE"};
const RegRootKey RegRootKeys::HKEY_USERS{reg::HKEY_USERS.value(), L"HKEY_USERS"};
const RegRootKey RegRootKeys::HKEY_PERFORMANCE_DATA{reg::HKEY_PERFORMANCE_DATA.value(), L"HKEY_PERFORMANCE_DATA"};
const RegRootKey RegRootKeys::HKEY_CURRENT_CONFIG{reg::HKEY_CURRENT_CONFIG.value(), L"HKEY_CURRENT_CONFIG"};
const RegRootKey RegRootKeys::HKEY_DYN_DATA{reg::HKEY_DYN_DATA.value(), L"HKEY_DYN_DATA"};
const RegRootKey RegRootKeys::HKEY_CURRENT_USER_LOCAL_SETTINGS{reg::HKEY_CURRENT_USER_LOCAL_SETTINGS.value(),
                                                               L"HKEY_CURRENT_USER_LOCAL_SETTINGS"};
const RegRootKey RegRootKeys::HKEY_PERFORMANCE_TEXT{reg::HKEY_PERFORMANCE_TEXT.value(), L"HKEY_PERFORMANCE_TEXT"};
const RegRootKey RegRootKeys::HKEY_PERFORMANCE_NLSTEXT{reg::HKEY_PERFORMANCE_NLSTEXT.value(),
                                                       L"HKEY_PERFORMANCE_NLSTEXT"};

const RegOption RegOptions::REG_OPTION_NON_VOLATILE{reg::REG_OPTION_NON_VOLATILE, L"REG_OPTION_NON_VOLATILE"};
const RegOption RegOptions::REG_OPTION_VOLATILE{reg::REG_OPTION_VOLATILE, L"REG_OPTION_VOLATILE"};

// KEY_EXECUTE is defined before KEY_READ and carries the same value, so RegAccessRights::find on
// that value returns KEY_EXECUTE; KEY_READ stays usable directly by reference.
const RegAccessRight RegAccessRights::KEY_ALL_ACCESS{reg::KEY_ALL_ACCESS, L"KEY_ALL_ACCESS"};
const RegAccessRight RegAccessRights::KEY_CREATE_LINK{reg::KEY_CREATE_LINK, L"KEY_CREATE_LINK"};
const RegAccessRight RegAccessRights::KEY_CREATE_SUB_KEY{reg::KEY_CREATE_SUB_KEY, L"KEY_CREATE_SUB_KEY"};
const RegAccessRight RegAccessRights::KEY_ENUMERATE_SUB_KEYS{reg::KEY_ENUMERATE_SUB_KEYS, L"KEY_ENUMERATE_SUB_KEYS"};
const RegAccessRight RegAccessRights::KEY_EXECUTE{reg::KEY_EXECUTE, L"KEY_EXECUTE"};
const RegAccessRight RegAccessRights::KEY_NOTIFY{reg::KEY_NOTIFY, L"KEY_NOTIFY"};
const RegAccessRight RegAccessRights::KEY_QUERY_VALUE{reg::KEY_QUERY_VALUE, L"KEY_QUERY_VALUE"};
const RegAccessRight RegAccessRights::KEY_READ{reg::KEY_READ, L"KEY_READ"};
const RegAccessRight RegAccessRights::KEY_SET_VALUE{reg::KEY_SET_VALUE, L"KEY_SET_VALUE"};
const RegAccessRight RegAccessRights::KEY_WRITE{reg::KEY_WRITE, L"KEY_WRITE"};

// RegistryKey::create maps the disposition the registry reports through this table, so a value
// other than these two yields a null disposition.
const RegDisposition RegDispositions::REG_CREATED_NEW_KEY{reg::REG_CREATED_NEW_KEY, L"REG_CREATED_NEW_KEY"};
const RegDisposition RegDispositions::REG_OPENED_EXISTING_KEY{reg::REG_OPENED_EXISTING_KEY, L"REG_OPENED_EXISTING_KEY"};

// The filters are distinct single bits, written as literals here rather than taken from the
// registry layer.
const RegNotifyFilter RegNotifyFilters::REG_NOTIFY_CHANGE_NAME{1, L"REG_NOTIFY_CHANGE_NAME"};
const RegNotifyFilter RegNotifyFilters::REG_NOTIFY_CHANGE_ATTRIBUTES{2, L"REG_NOTIFY_CHANGE_ATTRIBUTES"};
const RegNotifyFilter RegNotifyFilters::REG_NOTIFY_CHANGE_LAST_SET{4, L"REG_NOTIFY_CHANGE_LAST_SET"};
const RegNotifyFilter RegNotifyFilters::REG_NOTIFY_CHANGE_SECURITY{8, L"REG_NOTIFY_CHANGE_SECURITY"};

// RegistryKey::queryValue accepts only value types found in this table; a value of any other type
// fails with ERROR_INVALID_DATATYPE.
const RegValueType RegValueTypes::REG_NONE{reg::REG_NONE, L"REG_NONE"};
const RegValueType RegValueTypes::REG_SZ{reg::REG_SZ, L"REG_SZ"};
const RegValueType RegValueTypes::REG_EXPAND_SZ{reg::REG_EXPAND_SZ, L"REG_EXPAND_SZ"};
const RegValueType RegValueTypes::REG_BINARY{reg::REG_BINARY, L"REG_BINARY"};
const RegValueType RegValueTypes::REG_DWORD{reg::REG_DWORD, L"REG_DWORD"};
const RegValueType RegValueTypes::REG_DWORD_BIG_ENDIAN{reg::REG_DWORD_BIG_ENDIAN, L"REG_DWORD_BIG_ENDIAN"};
const RegValueType RegValueTypes::REG_LINK{reg::REG_LINK, L"REG_LINK"};
const RegValueType RegValueTypes::REG_MULTI_SZ{reg::REG_MULTI_SZ, L"REG_MULTI_SZ"};
const RegValueType RegValueTypes::REG_RESOURCE_LIST{reg::REG_RESOURCE_LIST, L"REG_RESOURCE_LIST"};

} // namespace kem::windows::system
