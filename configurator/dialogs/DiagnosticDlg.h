#pragma once

// The "System Info" dialog: the system-information report (SystemInfoReport.h), built once when the
// dialog opens and shown read-only. Ctrl+C anywhere in the dialog puts the whole report on the
// clipboard (a beep when the clipboard cannot be opened); the report's edit puts its caret at the
// start, with nothing selected, whenever it takes the focus. UI thread only.

#include "configurator/dialogs/SystemInfoFacts.h"
#include "platform/qt/Dialog.h"

#include <memory>
#include <string>

namespace ormid::configurator_dialogs {

class KeyPreview;

// The dialog's table, resource 103.
const platform::qt::DialogTemplate& systemInfoTemplate();

class DiagnosticDlg : public platform::qt::Dialog {
    Q_OBJECT
public:
    static constexpr int kReportId = 1301;

    explicit DiagnosticDlg(SystemInfoSources sources, QWidget* parent = nullptr);
    ~DiagnosticDlg() override;

    const std::wstring& report() const { return _report; }

    // Puts the report on the clipboard; beeps when it cannot.
    void copyReport();

    bool eventFilter(QObject* watched, QEvent* event) override;

protected:
    bool OnInitDialog() override;
    void DoDataExchange(platform::qt::DataExchange& dx) override;

private:
    SystemInfoSources _sources;
    std::wstring _report;
    std::unique_ptr<KeyPreview> _keys;
};

} // namespace ormid::configurator_dialogs
