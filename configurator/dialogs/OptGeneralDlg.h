#pragma once

// The "General" page of the Preferences: the expected digest of the hardware-table file
// (`ConfigHash`; empty means no check). The page holds changes while the text differs from the
// stored digest; Apply stores a changed digest and tells the user that it takes effect at the next
// start. UI thread only.

#include "configurator/dialogs/TreePropSheet.h"
#include "foundation/config/ConfigMgr.h"

#include <string>

namespace ormid::configurator_dialogs {

// The page's table, resource 101.
const platform::qt::DialogTemplate& generalPageTemplate();

inline constexpr wchar_t kRestartNotice[] = L"You must restart Configurator to apply these changes.";

class OptGeneralDlg : public TreePropSheet::CPropertyPage {
    Q_OBJECT
public:
    static constexpr int kConfigHashId = 1101;

    explicit OptGeneralDlg(kem::windows::config::ConfigMgr& settings);

    bool isClean() const { return _clean; }

    bool OnInitDialog() override;
    [[nodiscard]] bool OnApply() override;

protected:
    void DoDataExchange(platform::qt::DataExchange& dx) override;

private:
    std::wstring storedHash() const;
    void onHashChanged();

    kem::windows::config::ConfigMgr& _settings;
    std::wstring _configHash;
    bool _clean = true;
};

} // namespace ormid::configurator_dialogs
