/*
 * Opens each Configurator dialog modally as a local object and returns DoModal's result where the
 * caller needs one. The device configuration dialog runs inside a TWaitCursor wrapper, and the
 * Preferences sheet gets its settings from the context or the program.
 */
#include "configurator/dialogs/ConfiguratorDialogs.h"

#include "configurator/dialogs/CommonConfigDlg.h"
#include "configurator/dialogs/ConfiguratorAbout.h"
#include "configurator/dialogs/DiagnosticDlg.h"
#include "configurator/dialogs/OptDebugDlg.h"
#include "configurator/dialogs/OptGeneralDlg.h"
#include "configurator/dialogs/VexaConfigDlg.h"
#include "foundation/ui/WaitCursor.h"

namespace ormid::configurator_dialogs {

void showAboutDialog(QWidget* owner, const SystemInfoSources& sources)
{
    // configuratorAboutBox takes its sources by value, so the box holds its own copy of them.
    AboutDlg dialog(configuratorAboutBox(sources), owner);
    dialog.DoModal();
}

void showSystemInfoDialog(QWidget* owner, const SystemInfoSources& sources)
{
    DiagnosticDlg dialog(sources, owner);
    dialog.DoModal();
}

int showPreferences(QWidget* owner, const PreferencesContext& context)
{
    // With no settings in the context, the program's ConfigMgr instance is used.
    kem::windows::config::ConfigMgr& settings =
        context.settings ? *context.settings : kem::windows::config::ConfigMgr::instance();
    TreePropSheet::CTreePropSheet sheet(L"Preferences", owner);
    sheet.SetTreeViewMode(true, true, true);
    // General is added first, so SetActivePage(0) opens the sheet on it.
    sheet.AddPage(new OptGeneralDlg(settings));
    sheet.AddPage(new OptDebugDlg(settings, context.switches.debugMode, context.logFileOpen));
    static_cast<void>(sheet.SetActivePage(0)); // before the sheet opens: always taken
    return sheet.DoModal();
}

int runVexaConfigDialog(QWidget* owner, VexaInterface& link)
{
    VexaConfigDlg dialog(link, owner);
    return dialog.DoModal();
}

int runDeviceConfigDialog(QWidget* owner, VexaInterface& link, const TransmitterConfig& config)
{
    // The wrapper supplies IWaitCursor, which is what lets the dialog's beginWait and endWait show
    // the hour-glass.
    kem::windows::ui::TWaitCursor<CommonConfigDlg> dialog(link, config, ZQHWConfig::table(), owner);
    return dialog.DoModal();
}

} // namespace ormid::configurator_dialogs
