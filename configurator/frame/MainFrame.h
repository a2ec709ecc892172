#pragma once

// The Configurator's main window: a fixed-size frame with the menu bar, the toolbar (logo at its
// right end), the status bar and two locked splitters: the device list on the left; on the right
// the transmitter properties above and the view the device list chooses below ("No item
// selected", "Invalid Device" or the ZQ editor).
//
// It carries the program's commands (the table in FrameCommands.h), routed to the device list,
// the properties form, the lower pane, the frame and then the application; connects to a dongle
// on request or on its own when exactly one is plugged in, checks the dongle's firmware after its
// query, shows the poll state in the status bar, adds the "&Administrator" popup after an accepted
// dongle in administrator mode and the "&Polling" popup in debug mode. It subscribes to the radio
// link when it is created and finalises the link when it goes.
//
// The frame is created as kem::windows::ui::TWaitCursor<MainFrame> (ConfiguratorFrame), which
// gives it the busy state of a poll the user asked for and of a transmitter save: wait cursor and
// the window disabled. The busy state never outlives the dongle: a disconnect ends it, and every
// end of a poll ends the wait of a poll the user asked for. A disabled frame takes no close (the
// close button, Alt+F4, File > Exit): the close is refused, nothing asked, until the wait ends.
//
// Once the frame has closed it opens no window: notices that reach it or its views show nothing,
// and the program's event loop ends (FrameServices::endProgram).
//
// UI thread only.

#include "configurator/frame/FrameCommands.h"
#include "configurator/frame/ModalGate.h"
#include "configurator/host/ProgramDialogs.h"
#include "configurator/views/DeviceListHost.h"
#include "controls/CommandToolBar.h"
#include "controls/LogoToolBar.h"
#include "controls/SnapDocking.h"
#include "controls/SplitterWndEx.h"
#include "dongle/link/VexaInterface.h"
#include "foundation/config/ConfigMgr.h"
#include "foundation/ui/WaitCursor.h"
#include "platform/qt/CommandRouter.h"

#include <QLabel>
#include <QMainWindow>
#include <QProxyStyle>
#include <QTimer>

#include <boost/signals2.hpp>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

class CommonPropertyView;
class DeviceView;

// What the frame is given: the radio link, the program's dialogs, the settings, the switches and
// what the application itself offers (its commands and the trace console).
struct FrameServices {
    VexaInterface* link = nullptr;
    ProgramDialogs* dialogs = nullptr;
    kem::windows::config::ConfigMgr* settings = nullptr;
    ProgramSwitches switches;
    // Last on the command route (System Info, Help, About).
    ormid::platform::qt::CommandTarget* application = nullptr;
    std::function<void()> toggleTraceOutput;
    std::function<bool()> traceOutputOpen;
    // Ends the program's event loop; called once the frame has closed, so that the program ends
    // with its frame whatever window opens after it. Empty: the frame's close ends nothing else.
    std::function<void()> endProgram;
};

using FrameToolBar = TTrueColorToolBar<TLogoToolBar<CommandToolBar>>;

// Draws the fixed splitter bars flat, without the grip of a bar that can be moved.
class FlatSplitterStyle : public QProxyStyle {
public:
    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override;
};

class MainFrame : public TSnapFrameWnd<QMainWindow>, public DeviceListHost {
public:
    explicit MainFrame(FrameServices services);
    ~MainFrame() override;

    // Builds the frame (size, panes, bars, menus), subscribes to the radio link and initialises it;
    // false when the frame cannot be created (a view or the link failed), which ends start-up.
    [[nodiscard]] bool LoadFrame();

    // ---- ViewHost ----
    QWidget* mainWindow() override { return this; }
    VexaInterface& link() override { return *_services.link; }
    ProgramSwitches switches() const override { return _services.switches; }
    void setStatusText(const std::wstring& text) override;
    void showIdleStatus() override;
    void setModified(bool modified) override;
    boost::signals2::connection connectSelectionChanged(const std::function<SelectionSlot>& slot) override;
    boost::signals2::connection connectUpdateAllViews(const std::function<UpdateAllViewsSlot>& slot) override;
    void addSnapper(QWidget* window) override;
    void removeSnapper(QWidget* window) override;
    int runModal(const std::function<int()>& dialog) override;
    void showNotice(std::function<void()> show) override;
    bool modalDialogOpen() const override { return _modal.open(); }
    bool closing() const override { return _destroyed; }

    // ---- DeviceListHost ----
    void replaceRightPane(ormid::pane_choice::PaneKind kind) override;
    void updateAllViews(QWidget* sender, long hint) override;

    // ---- the connection paths and the link's notices ----
    [[nodiscard]] std::uint32_t Connect(const std::string& serialNumber);
    int selectRadio(const std::vector<usbx::USBXDeviceInfo>& candidates);
    void onDCENotification(const usbx::USBXNotification* notification, const char* serialNumber);
    void onVexaNotification(const tagVEXANMHDR* header);

    // ---- what the frame holds ----
    ormid::platform::qt::CommandRouter& router() { return _router; }
    DeviceView* deviceView() const { return _deviceView; }
    CommonPropertyView* propertyView() const { return _propertyView; }
    PaneView* lowerPane() const { return _lowerPane; }
    ormid::pane_choice::PaneKind lowerPaneKind() const { return _lowerPaneKind; }
    FrameToolBar* toolBar() const { return _toolBar; }
    std::wstring statusText() const;
    bool polling() const { return _polling; }
    ormid::frame_commands::FrameState state() const;
    // The state for the frame's rules: taken once for a whole pass of updateCommandStates, anew
    // for every rule outside one.
    const ormid::frame_commands::FrameState& cachedState();
    // Applies every command's update rule now, asking the link once for the frame's rules.
    void updateCommandStates();
    // Asks for updateCommandStates once the event loop is next idle.
    void requestCommandUpdate();
    ModalGate& modalGate() { return _modal; }
    // The client size the frame was computed for.
    QSize clientSize() const { return _clientSize; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    [[nodiscard]] bool createClient();
    [[nodiscard]] bool createBars();
    void computeSize();
    void adjustMenus();
    void fitRightRows();
    void registerCommands();
    void onDestroy();
    bool createViewFailed(const wchar_t* className);

    void runConnectFlow(bool reset);
    void refreshDevices();
    void disconnectDongle();
    void updateDongleFirmware();
    void setVexaConfiguration();
    void onDongleQueried(const tagVEXANMHDR& header);
    void onPolling(const tagVEXANMHDR& header);
    void addAdministratorMenu();
    void removeAdministratorMenu();
    void endAnyWait();

    FrameServices _services;
    ormid::platform::qt::CommandRouter _router;
    ormid::platform::qt::CommandMap _commands;
    ModalGate _modal;

    FrameToolBar* _toolBar = nullptr;
    QLabel* _statusPane = nullptr;
    SplitterWndEx* _splitter = nullptr;
    SplitterWndEx* _rightSplitter = nullptr;
    DeviceView* _deviceView = nullptr;
    CommonPropertyView* _propertyView = nullptr;
    PaneView* _lowerPane = nullptr;
    ormid::pane_choice::PaneKind _lowerPaneKind = ormid::pane_choice::PaneKind::Default;
    QSize _clientSize;
    QSize _lowerPaneSize;

    boost::signals2::signal<UpdateAllViewsSlot> _updateAllViewsSignal;
    boost::signals2::scoped_connection _deviceConnection;
    boost::signals2::scoped_connection _linkConnection;
    std::optional<ormid::frame_commands::FrameState> _stateCache;
    ormid::frame_commands::FrameState _freshState;
    bool _updateRequested = false;
    bool _polling = false;
    // A poll the user asked for holds the busy state until a poll ends.
    bool _userPollWaiting = false;
    bool _linkInitialised = false;
    bool _destroyed = false;
};

using ConfiguratorFrame = kem::windows::ui::TWaitCursor<MainFrame>;
