#pragma once

// The "Debug" page of the Preferences: the local log file (on or off, its folder, the verbosities
// it keeps). The page holds changes while the logging choice differs from whether the log file is
// open, or the folder or the filter differs from the stored one. Apply stores the changed settings
// in the order PreferencesRules.h gives; the application's setting-change slot opens and closes the
// log file accordingly. In debug mode logging is forced on: the page shows it checked, disables its
// controls and stores nothing.
//
// The remote-logging group is shown disabled: nothing acts on it and nothing stores it. UI thread
// only.

#include "configurator/dialogs/PreferencesRules.h"
#include "configurator/dialogs/TreePropSheet.h"
#include "foundation/config/ConfigMgr.h"

#include <functional>
#include <string>

namespace ormid::configurator_dialogs {

// The page's table, resource 102.
const platform::qt::DialogTemplate& debugPageTemplate();

class OptDebugDlg : public TreePropSheet::CPropertyPage {
    Q_OBJECT
public:
    static constexpr int kLoggingId = 1202;
    static constexpr int kLocationId = 1204;
    static constexpr int kBrowseId = 1205;
    static constexpr int kFilterId = 1206;
    static constexpr int kRemoteLoggingId = 1207;
    static constexpr int kRemotePortId = 1208;
    static constexpr int kRemoteFilterId = 1209;

    // `logFileOpen` tells whether the application's log file receives log lines now.
    OptDebugDlg(kem::windows::config::ConfigMgr& settings, bool debugMode, std::function<bool()> logFileOpen);

    bool isClean() const { return _clean; }
    // The values the page shows.
    LogSettings chosen() const { return {_loggingEnabled, _logLocation, _logFilter}; }

    bool OnInitDialog() override;
    [[nodiscard]] bool OnApply() override;

    // The "..." and "Filter" buttons.
    void browse();
    void chooseFilter();

protected:
    void DoDataExchange(platform::qt::DataExchange& dx) override;

private:
    LogSettings stored() const;
    void updateControls();

    kem::windows::config::ConfigMgr& _settings;
    const bool _debugMode;
    std::function<bool()> _logFileOpen;
    bool _clean = true;

    bool _loggingEnabled = false;
    std::wstring _logLocation;
    int _logFilter = 0xFFFF;
    int _remoteLogging = 0;
    unsigned _remotePort = 1;
};

} // namespace ormid::configurator_dialogs
