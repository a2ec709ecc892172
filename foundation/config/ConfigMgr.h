#pragma once

// The program's settings: typed values under dotted keys ("Debug.LogLocation"), with a change
// notice delivered on the thread that created the store (the UI thread), and persistence in the
// registry as one REG_SZ value text per key below a root key of HKEY_CURRENT_USER: the text after
// the last dot names the value, each dot before it a further sub-key ("Vexa.Messaging.WriteTimeout"
// is the value "WriteTimeout" of the sub-key "Messaging" of the sub-key "Vexa").
//
// Any thread may read and set: the UI thread sets values while the messaging and polling threads
// read them, so one lock guards the entries, and every reading hands out a copy. Change notices
// are posted after the lock is let go. A program without persistence (Vexa) simply never loads or
// saves; its settings live for the run.

#include "foundation/config/ConfigValue.h"
#include "platform/messaging/Message.h"
#include "platform/messaging/Window.h"

#include <boost/signals2.hpp>
#include <boost/variant/get.hpp>

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <type_traits>

namespace kem::windows::config {

struct ConfigEntry {
    bool temporary = false; // never saved
    ConfigValue value;
};

// The change signal: key and new value.
using ConfigChangeSignal = boost::signals2::signal<void(const std::wstring&, const ConfigValue&)>;

// The registered message that carries a change: a heap key and value, owned by the receiver.
ormid::platform::messaging::MessageId notifyConfigChangeMessage();

// The hidden window that turns posted changes into the change signal on its thread.
class ConfigNotificationWnd {
public:
    ConfigNotificationWnd();
    ~ConfigNotificationWnd();
    ConfigNotificationWnd(const ConfigNotificationWnd&) = delete;
    ConfigNotificationWnd& operator=(const ConfigNotificationWnd&) = delete;

    ormid::platform::messaging::WindowHandle handle() const { return _window.handle(); }
    ConfigChangeSignal& signal() { return _signal; }
    void destroyWindow() { _window.destroy(); }

    // Emits the signal with the posted key and value; always 0.
    std::intptr_t onNotifyConfigChange(ormid::platform::messaging::Message& message);

private:
    ormid::platform::messaging::MessageWindow _window;
    ConfigChangeSignal _signal;
};

template <typename T>
concept ConfigValueAlternative =
    std::is_same_v<T, bool> || std::is_same_v<T, int> || std::is_same_v<T, double> || std::is_same_v<T, std::wstring>;

class ConfigMgr {
public:
    using Entries = std::map<std::wstring, ConfigEntry>;

    // The program's store, made by the first call (on the UI thread) and destroyed at exit.
    static ConfigMgr& instance();

    // A store of its own, whose notices go to the constructing thread.
    ConfigMgr();
    virtual ~ConfigMgr();
    ConfigMgr(const ConfigMgr&) = delete;
    ConfigMgr& operator=(const ConfigMgr&) = delete;

    // False, leaving `value` alone, when the key is not held; throws boost::bad_get when the
    // entry holds another type.
    template <ConfigValueAlternative T>
    [[nodiscard]] bool get(const std::wstring& key, T& value) const
    {
        std::lock_guard guard(_lock);
        const auto it = _entries.find(key);
        if (it == _entries.end())
            return false;
        value = boost::get<T>(it->second.value);
        return true;
    }

    // Stores the value (a set entry is never temporary) and announces the change; always true.
    template <ConfigValueAlternative T>
    bool set(const std::wstring& key, const T& value)
    {
        const ConfigValue stored(value);
        {
            std::lock_guard guard(_lock);
            _entries[key] = ConfigEntry{false, stored};
        }
        (void)notifyChange(key, stored); // nobody listening is no failure
        return true;
    }

    bool contains(const std::wstring& key) const;
    // A copy of the entry of the key, or nothing.
    std::optional<ConfigEntry> entry(const std::wstring& key) const;
    // A copy of every entry.
    Entries entries() const;

    boost::signals2::connection connect(const ConfigChangeSignal::slot_type& slot);
    // Drops every subscriber of the change signal.
    void disconnectAll();

    // Posts the change to the notification window when someone listens; the post's result.
    [[nodiscard]] bool notifyChange(const std::wstring& key, const ConfigValue& value);

    // Stores the value of a value text under the key (no notice); ERROR_INVALID_DATA for a text that
    // does not parse.
    [[nodiscard]] std::uint32_t parseValue(const std::wstring& key, const std::wstring& text, bool temporary);

    // Replaces the entries with the values stored below HKEY_CURRENT_USER\rootPath. A value that
    // cannot be read, is not REG_SZ or does not parse is skipped (and logged), and so is a sub-key
    // that cannot be read, a key or value whose name cannot be a part of a setting's name (a key
    // named "", a name with a dot, a key name with a backslash) and a key more than 512 levels
    // deep; everything else is loaded. A value whose type differs from its declared
    // default's takes the default. Returns ERROR_SUCCESS or the first error (ERROR_FILE_NOT_FOUND
    // when the root key is missing).
    [[nodiscard]] std::uint32_t load(const std::wstring& rootPath);

    // Writes every entry that is not temporary below HKEY_CURRENT_USER\rootPath, in one
    // transaction: when it cannot be committed nothing is written. Nothing is deleted. Returns
    // ERROR_SUCCESS or the first failure; what can be written is written.
    [[nodiscard]] std::uint32_t save(const std::wstring& rootPath) const;

private:
    std::unique_ptr<ConfigNotificationWnd> _window;
    mutable std::mutex _lock; // guards the entries
    Entries _entries;
};

} // namespace kem::windows::config
