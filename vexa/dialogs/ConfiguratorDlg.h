#pragma once

// The Vexa program's main window: a modeless dialog acting as the frame, with a menu, a toolbar, a
// status bar with a clock, the tabs of the KORRIN page and the disabled Mervale page, and four labels
// describing the active page's selected transmitter. It owns the dongle commands (connect,
// disconnect, firmware update, reset, the administrator's USB and transmitter configurations),
// connects on its own to a dongle plugged in alone, queries a connected dongle, resets one in its
// bootload mode, and opens the help document and the About box. When no dongle can be listed for
// the whole run (an emulated-hardware file that cannot be used), it says why once it is shown, as
// Connect would. Enter and Escape never close it.
//
// UI thread only; the link's notifications arrive there. Created as TWaitCursor<ConfiguratorDlg>
// so that its pages can make it wait.

#include "vexa/dialogs/IVexaDlg.h"
#include "vexa/frame/DialogFrame.h"
#include "vexa/frame/VexaBars.h"
#include "vexa/logic/DongleRules.h"

#include "controls/SnapDocking.h"
#include "dongle/link/VexaInterface.h"
#include "platform/qt/CommandRouter.h"

#include <boost/signals2.hpp>

#include <QDialog>
#include <QTimer>

#include <memory>

namespace kem::windows::logging {
class LogConsoleListener;
}

namespace ormid::vexa {

class KorrinDlg;
class MervaleDlg;
class TabCtrlEx;

// The main dialog's table (100), menus (128, Administrator 140, Debug 141) and accelerators (128).
const platform::qt::DialogTemplate& mainDialogTemplate();
const platform::qt::MenuTemplate& mainMenu();
const platform::qt::MenuTemplate& administratorMenu();
const platform::qt::MenuTemplate& debugMenu();

class ConfiguratorDlg : public TSnapFrameWnd<kem::windows::ui::TDialogFrameWnd<QDialog>> {
public:
    enum : int {
        kTabs = 1000,
        kBatteryType = 1002,
        kBatteryConfig = 1003,
        kFirmwareRevision = 1004,
        kBatteryVoltage = 1005,
    };
    enum Command : int {
        kConnect = 32771,
        kDisconnect = 32772,
        kDebugConsole = 32773,
        kClockPane = 32775,
        kPollingManual = 32779,
        kPollingAutomatic = 32780,
        kUpdateFirmware = 32786,
        kSetUSBConfig = 32787,
        kSetTransmitterConfig = 32788,
        kResetUSBDevice = 32790,
        kAbout = 57664,
        kExit = 57665,
        kHelp = 57670,
        kToggleToolBar = 59392,
        kToggleStatusBar = 59393,
    };
    static constexpr int kIcon = 100;
    static constexpr int kClockTimerMs = 1000;
    static constexpr int kStatusBarMinHeight = 22;
    // The setting the Polling menu sets.
    static constexpr wchar_t kAutomaticPolling[] = L"Application.Vexa.AutomaticPolling";

    struct Modes {
        bool admin = false;
        bool debug = false;
    };

    ConfiguratorDlg(::ormid::vexa::VexaInterface& link, Modes modes);
    ~ConfiguratorDlg() override;

    // Creates the window from its table (the frame's Create) and shows nothing yet.
    [[nodiscard]] bool Create();

    // The page of the selected tab: "KORRIN" gives the KORRIN page, any other the Mervale page.
    IVexaDlg* getActivePage();
    KorrinDlg* korrinPage() const { return _korrinPage; }
    MervaleDlg* mervalePage() const { return _mervalePage; }
    TabCtrlEx* tabs() const { return _tabs; }
    VexaToolBar* toolBarControl() const { return _toolBar; }
    VexaStatusBar* statusBarControl() const { return _statusBar; }
    bool consoleOpen() const { return _console != nullptr; }
    const Modes& modes() const { return _modes; }

    // What the link says of the dongles now.
    DongleState dongleState();

    // Connects the dongle of a serial number; a failure is logged and shown.
    void Connect(const std::string& serial);

    void OnConnect();
    void OnDisconnect();
    void OnUSBFirmwareUpdate();
    void OnResetUSBDevice();
    void OnAdminSetUSBConfig();
    void OnAdminSetTransmitterConfig();
    void OnDebugConsole();
    void OnHelp();
    void OnAbout();

    // Before the window closes (its close button, Alt+F4, File > Exit): true when the KORRIN page
    // holds no unsaved edits or the user chose to discard them ("Discard changes?"); false keeps
    // the window open.
    bool mayDiscardEdits();
    // Closes the window without a question: the program ends anyway.
    void closeWithoutAsking();

protected:
    bool OnInitDialog() override;
    void closeEvent(QCloseEvent* event) override;
    bool PreTranslateMessage(QKeyEvent& key) override;
    void DestroyWindow() override;

private:
    void onUSBXDeviceNotification(const usbx::USBXNotification* code, const char* serial);
    void onVexaNotification(const tagVEXANMHDR* header);

    [[nodiscard]] bool createToolBar();
    [[nodiscard]] bool createStatusBar();
    [[nodiscard]] bool createTabs();
    void failStartUp(const wchar_t* text);
    void buildMenus();
    void insertMenu(const wchar_t* caption, const platform::qt::MenuTemplate& items);
    void registerCommands();
    void registerLabels();
    void runRadioPlan(const RadioPlan& plan);
    PageFacts pageFacts();
    void closeConsole();

    ::ormid::vexa::VexaInterface& _link;
    Modes _modes;
    QIcon _adminIcon;
    VexaToolBar* _toolBar = nullptr;
    QTimer _clockTimer;
    VexaStatusBar* _statusBar = nullptr;
    TabCtrlEx* _tabs = nullptr;
    KorrinDlg* _korrinPage = nullptr;
    MervaleDlg* _mervalePage = nullptr;
    boost::signals2::scoped_connection _deviceConnection;
    boost::signals2::scoped_connection _notificationConnection;
    std::unique_ptr<kem::windows::logging::LogConsoleListener> _console;
    bool _askBeforeClosing = true;
};

} // namespace ormid::vexa
