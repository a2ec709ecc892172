/*
 * Compares chosen and stored log settings without touching widgets or the settings store.
 * logSettingsModified decides whether the Debug page holds changes, and logSettingChanges lists
 * the settings to store, in order.
 */
#include "configurator/dialogs/PreferencesRules.h"

namespace ormid::configurator_dialogs {

bool logSettingsModified(const LogSettings& chosen, bool logFileOpen, const LogSettings& stored)
{
    // The logging choice is compared with the open file, not with the stored flag.
    return chosen.logging != logFileOpen || chosen.location != stored.location || chosen.filter != stored.filter;
}

std::vector<SettingChange> logSettingChanges(const LogSettings& stored, const LogSettings& chosen)
{
    const bool locationChanged = chosen.location != stored.location;
    // Example: stored {on, A} and chosen {on, B} give Logging=false, LogLocation=B, Logging=true,
    // in that order.
    const bool reopen = stored.logging && chosen.logging && locationChanged;
    // A reopen turns on both switchOff and switchOn, which brackets the location change.
    const bool switchOff = (stored.logging && !chosen.logging) || reopen;
    const bool switchOn = (!stored.logging && chosen.logging) || reopen;

    std::vector<SettingChange> changes;
    if (switchOff)
        changes.emplace_back(kLoggingKey, false);
    if (locationChanged)
        changes.emplace_back(kLogLocationKey, chosen.location);
    // A filter-only change, such as 0xFFFF to 5 with logging off, gives a single LogFilter entry.
    if (chosen.filter != stored.filter)
        changes.emplace_back(kLogFilterKey, chosen.filter);
    if (switchOn)
        changes.emplace_back(kLoggingKey, true);
    return changes;
}

} // namespace ormid::configurator_dialogs
