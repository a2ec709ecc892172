/*
 * Keeps the settings map under one mutex and turns changes into signals on the creating thread, by
 * posting them to a hidden window. It also reads and writes the map against a registry tree below
 * HKEY_CURRENT_USER. Loading walks keys depth first through KeyLoader: each key path becomes a
 * dotted prefix, and each REG_SZ text becomes a typed value through parseValue. Saving splits each
 * dotted key back into sub-keys and a value name, builds the whole tree in memory and writes it
 * once. Both go on past a bad item and report the first error.
 */
#include "foundation/config/ConfigMgr.h"

#include "foundation/config/ConfigDefault.h"
#include "foundation/logging/Log.h"
#include "foundation/system/RegKey.h"
#include "foundation/system/RegistryKey.h"
#include "platform/kernel/Errors.h"
#include "platform/messaging/Queue.h"

#include <stdexcept>
#include <utility>

namespace kem::windows::config {

namespace msg = ormid::platform::messaging;
using logging::logMessage;
using logging::LogVerbosity;
using system::RegAccessRights;
using system::RegistryKey;
using system::RegKey;
using system::RegKeyPath;
using system::RegRootKeys;
using system::RegValue;
using system::RegValueTypes;

namespace {

constexpr const char* kLoadContext = "kem::windows::config::ConfigMgr::load";
constexpr const char* kSaveContext = "kem::windows::config::ConfigMgr::save";

using Change = std::pair<std::wstring, ConfigValue>;

// Keeps the first failure of a sequence of steps.
struct FirstError {
    // Passing ERROR_SUCCESS to keep changes nothing, so the result of every step can be kept
    // unconditionally. For the results 0, 5 and 2 in turn, the error is 5.
    std::uint32_t error = ormid::platform::ERROR_SUCCESS;
    void keep(std::uint32_t result)
    {
        if (error == ormid::platform::ERROR_SUCCESS)
            error = result;
    }
};

// The deepest a key may lie below the root (the registry's own limit): a chain of keys deeper than
// this, which only a damaged store holds, is not followed.
constexpr int kMaxKeyDepth = 512;

// Whether a key's or a value's name can be a part of a setting's name: not a key named "" (its
// path would be its parent's) and no name with the dot that separates the parts or, for a key,
// the separator of key paths.
bool isKeyNameUsable(const std::wstring& name)
{
    // For example, "Messaging" is usable, while "A.B" and "A\B" are not, because loading would
    // split them into two parts.
    return !name.empty() && name.find_first_of(L".\\") == std::wstring::npos;
}
bool isValueNameUsable(const std::wstring& name) { return name.find(L'.') == std::wstring::npos; }

// Reads one key's values and, depth first, its sub-keys into the store. What cannot be a setting
// is skipped and logged; the first such failure is the result.
class KeyLoader {
public:
    KeyLoader(ConfigMgr& store, const RegistryKey& root, RegKeyPath rootPath)
        : _store(store), _root(root), _rootPath(std::move(rootPath))
    {}

    [[nodiscard]] std::uint32_t load(const RegKeyPath& path, int depth = 0)
    {
        // Each level of the recursion opens its own copy of the root handle at its path.
        RegistryKey key = _root;
        if (const std::uint32_t error = key.open(RegAccessRights::KEY_ALL_ACCESS, path))
            return error;
        FirstError result;
        std::vector<std::wstring> names;
        result.keep(key.enumValueNames(names));
        const std::wstring prefix = storePrefix(path);
        for (const std::wstring& name : names) {
            if (isValueNameUsable(name)) {
                result.keep(loadValue(key, prefix + name, name));
                continue;
            }
            logMessage(kLoadContext, LogVerbosity::Warning,
                       L"Skipped the value [%s] of [%s]: a setting's name cannot hold it.", name, path.fullPath());
            result.keep(ormid::platform::ERROR_INVALID_NAME);
        }

        std::vector<std::wstring> subKeys;
        if (const std::uint32_t error = key.enumKeyNames(subKeys)) {
            logMessage(kLoadContext, LogVerbosity::Warning, L"Unable to read the sub-keys of [%s] [%d].",
                       path.fullPath(), error);
            result.keep(error);
        }
        for (const std::wstring& name : subKeys) {
            // Depth counts from 0 at the root, so sub-keys are followed down to depth 511. A key
            // one level deeper is skipped with ERROR_INVALID_NAME, like a key with an unusable
            // name.
            if (!isKeyNameUsable(name) || depth + 1 >= kMaxKeyDepth) {
                logMessage(kLoadContext, LogVerbosity::Warning,
                           depth + 1 >= kMaxKeyDepth
                               ? L"Skipped the key [%s] of [%s]: it lies too deep."
                               : L"Skipped the key [%s] of [%s]: a setting's name cannot hold it.",
                           name, path.fullPath());
                result.keep(ormid::platform::ERROR_INVALID_NAME);
                continue;
            }
            const RegKeyPath subKey(path.fullPath(), name);
            // A failing sub-key is logged here and its error kept, while its siblings are still
            // loaded.
            const std::uint32_t error = load(subKey, depth + 1);
            if (error)
                logMessage(kLoadContext, LogVerbosity::Warning, L"Unable to read [%s] [%d].", subKey.fullPath(), error);
            result.keep(error);
        }
        return result.error;
    }

private:
    // The dotted form of the key's path below the root, with the dot before the value's name.
    std::wstring storePrefix(const RegKeyPath& path) const
    {
        // If the relative path is Vexa\Messaging, the prefix is Vexa.Messaging. The root itself
        // gives "", so the root's value names are used as store keys just as they are.
        std::wstring prefix = RegKeyPath::relativePath(_rootPath, path);
        if (prefix.empty())
            return prefix;
        for (wchar_t& c : prefix)
            if (c == L'\\')
                c = L'.';
        return prefix + L'.';
    }

    [[nodiscard]] std::uint32_t loadValue(const RegistryKey& key, const std::wstring& storeKey,
                                          const std::wstring& name)
    {
        RegValue value;
        std::uint32_t error = key.queryValue(name, value);
        std::wstring text;
        // A getString failure (a value that is not text) becomes ERROR_INVALID_DATA. A loaded
        // value is never temporary, and only a value that parsed is checked against its
        // declaration.
        if (!error && !value.getString(text))
            error = ormid::platform::ERROR_INVALID_DATA;
        if (!error)
            error = _store.parseValue(storeKey, text, false);
        if (error) {
            logMessage(kLoadContext, LogVerbosity::Warning, L"Skipped the stored value of [%s] [%d].", storeKey, error);
            return error;
        }
        keepDeclaredType(storeKey);
        return ormid::platform::ERROR_SUCCESS;
    }

    // A stored value of another type than its declared default would break every reader of the key.
    void keepDeclaredType(const std::wstring& storeKey)
    {
        const ConfigDefault* declared = ConfigDefault::findByKey(storeKey);
        if (!declared)
            return;
        ConfigValue fallback;
        // A declared default text that does not parse leaves the stored value as it is.
        if (parseValueText(declared->defaultText(), fallback))
            return;
        // which() is the variant's alternative index. A stored "1|5" against a declared default of
        // "2|0.5" gives the indices 1 and 2, so the default replaces the stored value. The entry
        // exists because loadValue has just stored it.
        if (fallback.which() == _store.entry(storeKey)->value.which())
            return;
        logMessage(kLoadContext, LogVerbosity::Warning, L"The stored value of [%s] has the wrong type; using [%s].",
                   storeKey, declared->defaultText());
        // A declared default always parses.
        (void)_store.parseValue(storeKey, declared->defaultText(), declared->temporary);
    }

    ConfigMgr& _store;
    const RegistryKey& _root;
    RegKeyPath _rootPath;
};

} // namespace

msg::MessageId notifyConfigChangeMessage()
{
    // Registered on the first call and cached in the function-local static, so every later call
    // returns the same id.
    static const msg::MessageId id =
        msg::registerMessage(L"WM_NOTIFY_CONFIGCHANGE-{95E4B830-E1AB-47F3-9677-580C7128D1BB}");
    return id;
}

ConfigNotificationWnd::ConfigNotificationWnd() : _window(L"ConfigNotificationWnd")
{
    _window.on(notifyConfigChangeMessage(), [this](msg::Message& message) { return onNotifyConfigChange(message); });
}

ConfigNotificationWnd::~ConfigNotificationWnd()
{
    _signal.disconnect_all_slots();
    _window.destroy();
}

std::intptr_t ConfigNotificationWnd::onNotifyConfigChange(msg::Message& message)
{
    // take hands over the heap Change, and a message without one emits nothing. The slots run on
    // the window's thread.
    if (const auto change = message.payload.take<Change>())
        _signal(change->first, change->second);
    return 0;
}

ConfigMgr& ConfigMgr::instance()
{
    // Constructed on the thread of the first call, which therefore owns the notification window.
    static ConfigMgr store;
    return store;
}

ConfigMgr::ConfigMgr() : _window(std::make_unique<ConfigNotificationWnd>()) {}

ConfigMgr::~ConfigMgr()
{
    _window->destroyWindow();
    _window.reset();
}

bool ConfigMgr::contains(const std::wstring& key) const
{
    std::lock_guard guard(_lock);
    return _entries.count(key) != 0;
}

std::optional<ConfigEntry> ConfigMgr::entry(const std::wstring& key) const
{
    std::lock_guard guard(_lock);
    const auto it = _entries.find(key);
    // Returns a copy, so the caller holds no reference into the map once the lock is let go.
    return it == _entries.end() ? std::nullopt : std::optional<ConfigEntry>(it->second);
}

ConfigMgr::Entries ConfigMgr::entries() const
{
    std::lock_guard guard(_lock);
    return _entries;
}

boost::signals2::connection ConfigMgr::connect(const ConfigChangeSignal::slot_type& slot)
{
    return _window->signal().connect(slot);
}

void ConfigMgr::disconnectAll() { _window->signal().disconnect_all_slots(); }

bool ConfigMgr::notifyChange(const std::wstring& key, const ConfigValue& value)
{
    // With no subscriber, nothing is posted and the result is false, which set ignores.
    if (_window->signal().num_slots() == 0)
        return false;
    auto change = std::make_unique<Change>(key, value);
    // wParam and lParam point into the heap Change that the payload owns, so they stay valid for
    // as long as the message's payload lives.
    const auto wParam = reinterpret_cast<std::uintptr_t>(&change->first);
    const auto lParam = reinterpret_cast<std::intptr_t>(&change->second);
    // A change that cannot be posted is freed with the message.
    return msg::postMessage(_window->handle(), notifyConfigChangeMessage(), wParam, lParam,
                            msg::Payload(std::move(change)));
}

std::uint32_t ConfigMgr::parseValue(const std::wstring& key, const std::wstring& text, bool temporary)
{
    ConfigValue value;
    // Parsing happens before the lock is taken, so a text that fails leaves any existing entry
    // untouched. A success replaces both the value and the temporary flag.
    if (const std::uint32_t error = parseValueText(text, value))
        return error;
    std::lock_guard guard(_lock);
    _entries[key] = ConfigEntry{temporary, std::move(value)};
    return ormid::platform::ERROR_SUCCESS;
}

std::uint32_t ConfigMgr::load(const std::wstring& rootPath)
{
    logMessage(kLoadContext, LogVerbosity::Debug1, L" ");
    {
        std::lock_guard guard(_lock);
        // The entries are cleared before connecting, so a failed connection or a missing root key
        // leaves the store empty.
        _entries.clear();
    }
    RegistryKey root;
    if (const std::uint32_t error = root.connect(L"", RegRootKeys::HKEY_CURRENT_USER))
        return error;
    const RegKeyPath path(rootPath);
    // The root path serves both as the base of the dotted prefix and as the first key to open.
    return KeyLoader(*this, root, path).load(path);
}

std::uint32_t ConfigMgr::save(const std::wstring& rootPath) const
{
    logMessage(kSaveContext, LogVerbosity::Debug1, L" ");
    RegistryKey root;
    if (const std::uint32_t error = root.connect(L"", RegRootKeys::HKEY_CURRENT_USER))
        return error;

    FirstError result;
    RegKey tree{RegKeyPath(rootPath)};
    // entries() copies the map under the lock, so no lock is held during the registry work.
    for (const auto& [key, entry] : entries()) {
        if (entry.temporary)
            continue;
        // For example, Vexa.Messaging.WriteTimeout has its last dot at index 14, so the name is
        // WriteTimeout. The loop below walks Vexa (start 0, end 4) and Messaging (start 5, end
        // 14), and then start 15 passes the dot and the loop stops. A key without a dot puts its
        // value on the root node.
        const std::size_t dot = key.rfind(L'.');
        const std::wstring name = dot == std::wstring::npos ? key : key.substr(dot + 1);
        RegKey* node = &tree;
        try {
            std::size_t start = 0;
            while (dot != std::wstring::npos && start <= dot) {
                const std::size_t end = key.find(L'.', start);
                const std::wstring component = key.substr(start, end - start);
                RegKey* child = node->subKey(component);
                // An existing child is reused, so keys that share a prefix land in the same
                // sub-key.
                node = child ? child : RegKey::addKey(RegKey(), *node, component);
                start = end + 1;
            }
        } catch (const std::invalid_argument&) {
            logMessage(kSaveContext, LogVerbosity::Error, L"Not saved: [%s] names a key with a backslash.", key);
            result.keep(ormid::platform::ERROR_INVALID_NAME);
            continue;
        }
        // When the node already holds a value of that name, that value is kept and this one is not
        // added.
        if (node->value(name))
            continue;
        RegValue value(name);
        value.setString(formatValueText(entry.value));
        node->values.push_back(std::move(value));
    }
    // The whole tree goes to the registry in a single createTree call, after every entry has been
    // placed.
    result.keep(root.createTree(tree));
    if (result.error)
        logMessage(kSaveContext, LogVerbosity::Error, L"Saving the settings failed [%d].", result.error);
    return result.error;
}

} // namespace kem::windows::config
