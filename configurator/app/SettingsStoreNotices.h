#pragma once

// What the Configurator tells the user about its settings file: once at start-up when the file was
// damaged and replaced, or when no file can be had at all; and at exit when the settings could not
// be saved (unless the start-up notice said already that they would not be kept).
//
// UI thread only; the boxes go through the user-interaction service.

#include "platform/qt/UserInteraction.h"
#include "platform/registry/Registry.h"

#include <cstdint>
#include <optional>
#include <string>

namespace ormid::settings_notices {

// The notice of the start-up check of the settings file; nothing when the file was sound.
std::optional<platform::qt::MessageBoxRequest> storeCheckNotice(const platform::registry::StoreCheck& check);

// The notice of the exit save's result for the settings file at `path`; nothing when it was saved,
// or when the start-up check found no file to keep the settings in (the user knows already).
std::optional<platform::qt::MessageBoxRequest> exitSaveNotice(std::uint32_t result, const std::wstring& path,
                                                              const platform::registry::StoreCheck& check);

} // namespace ormid::settings_notices
