/*
 * Main window of the configurator. It is a frame built from a dialog table whose tab control holds
 * the KORRIN and Mervale pages, with a menu, a tool bar, a status bar with a clock, and four
 * battery and firmware labels. OnInitDialog subscribes to the link's device-change and Vexa
 * reports, starts the link, and builds the bars and tabs; any failure there posts a quit. Commands
 * and labels get their state from the command map's update handlers, which read dongleState and
 * pageFacts. The link's reports and the clock timer only ask for an idle pass. DestroyWindow and
 * the destructor drop both subscriptions and the console.
 */
#include "vexa/dialogs/ConfiguratorDlg.h"

#include "platform/kernel/Errors.h"
#include "vexa/controls/TabCtrlEx.h"
#include "vexa/dialogs/KorrinDlg.h"
#include "vexa/dialogs/MervaleDlg.h"
#include "vexa/dialogs/SelectRadioDlg.h"
#include "vexa/dialogs/TransmitterConfigDlg.h"
#include "vexa/dialogs/USBConfigDlg.h"
#include "vexa/dialogs/USBDeviceAvailabilityDlg.h"
#include "vexa/dialogs/VexaAbout.h"
#include "vexa/dialogs/VexaMessages.h"
#include "vexa/logic/LocalTime.h"
#include "vexa/resources/VexaResources.h"

#include "controls/HelpDocument.h"
#include "dongle/link/LinkLog.h"
#include "dongle/usbx/RadioListMessage.h"
#include "foundation/config/ConfigMgr.h"
#include "foundation/logging/Log.h"
#include "foundation/system/FormatString.h"
#include "foundation/system/SystemHelpers.h"
#include "foundation/ui/CenterOverWindow.h"
#include "foundation/ui/LogConsoleListener.h"
#include "foundation/ui/UiHelpers.h"
#include "foundation/ui/WaitCursor.h"
#include "platform/qt/ResourceImages.h"
#include "platform/qt/TraceConsole.h"
#include "platform/qt/WindowPlacement.h"
#include "platform/text/CodePage.h"

#include <QFontMetrics>
#include <QLabel>
#include <QToolButton>

#include <chrono>

namespace ormid::vexa {

using kem::windows::logging::logMessage;
using kem::windows::logging::LogVerbosity;
using platform::qt::CommandUi;
using platform::qt::ControlClass;
using platform::qt::kStaticId;
using platform::qt::MenuItem;
using platform::qt::MenuTemplate;

namespace {

constexpr wchar_t kConsoleTitle[] = L"Configurator Log";
constexpr wchar_t kHelpDocument[] = L"QuickStart.pdf";
constexpr wchar_t kAdministratorCaption[] = L"&Administrator";
constexpr wchar_t kDebugCaption[] = L"&Debug";
constexpr wchar_t kHelpCaption[] = L"&Help";
constexpr int kToolBarButtons[] = {ConfiguratorDlg::kConnect, ConfiguratorDlg::kDisconnect,
                                   ConfiguratorDlg::kUpdateFirmware, ConfiguratorDlg::kDebugConsole};
// Pane 0 is the message pane and pane 1 is the clock; the clock's update handler is registered
// under kClockPane in registerCommands.
constexpr int kIndicators[] = {0, ConfiguratorDlg::kClockPane};

bool automaticPolling()
{
    bool automatic = false;
    // A missing or unreadable setting counts as manual polling: only a stored true gives true.
    return kem::windows::config::ConfigMgr::instance().get(ConfiguratorDlg::kAutomaticPolling, automatic) && automatic;
}

void setAutomaticPolling(bool automatic)
{
    kem::windows::config::ConfigMgr::instance().set(ConfiguratorDlg::kAutomaticPolling, automatic);
}

std::wstring currentTimeText()
{
    std::wstring text;
    std::size_t length = 0;
    const auto now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    // When formatLocalTime fails the result is empty, and the clock's update handler then leaves
    // the pane's text as it was.
    if (formatLocalTime(static_cast<std::int64_t>(now), &text, &length) != 0)
        return {};
    return text;
}

} // namespace

const platform::qt::DialogTemplate& mainDialogTemplate()
{
    using D = ConfiguratorDlg;
    // The tab control is a Custom entry found by its registered class name TabCtrlEx. Each value
    // label starts as N/A until its update handler from registerLabels writes it.
    static const platform::qt::DialogTemplate kTable{
        L"100",
        L"Configurator",
        {330, 230},
        L"MS Shell Dlg",
        8,
        platform::qt::DialogStyle::Caption | platform::qt::DialogStyle::SystemMenu |
            platform::qt::DialogStyle::MinimizeBox,
        {{D::kTabs, ControlClass::Custom, L"", {7, 7, 316, 190}, platform::qt::ControlStyle::None, L"TabCtrlEx"},
         {kStaticId, ControlClass::Static, L"Battery Type :", {12, 203, 66, 8}},
         {D::kBatteryType, ControlClass::Static, L"N/A", {80, 203, 84, 8}},
         {kStaticId, ControlClass::Static, L"Battery Config :", {170, 203, 66, 8}},
         {D::kBatteryConfig, ControlClass::Static, L"N/A", {238, 203, 84, 8}},
         {kStaticId, ControlClass::Static, L"Firmware Revision :", {12, 216, 66, 8}},
         {D::kFirmwareRevision, ControlClass::Static, L"N/A", {80, 216, 84, 8}},
         {kStaticId, ControlClass::Static, L"Battery Voltage :", {170, 216, 66, 8}},
         {D::kBatteryVoltage, ControlClass::Static, L"N/A", {238, 216, 84, 8}}}};
    return kTable;
}

const MenuTemplate& mainMenu()
{
    using D = ConfiguratorDlg;
    // Entries with id 0 are pop-ups. The Help pop-up uses kHelpCaption so that insertMenu can find
    // it and put the Administrator and Debug menus in front of it.
    static const MenuTemplate kMenu{
        {0, L"&File", {{D::kExit, L"E&xit"}}},
        {0,
         L"&View",
         {{D::kToggleStatusBar, L"&Status Bar"},
          {D::kToggleToolBar, L"&Tool Bar"},
          {D::kDebugConsole, L"&Debug Console"}}},
        {0,
         L"&USB",
         {{D::kConnect, L"&Connect"},
          {D::kDisconnect, L"&Disconnect"},
          platform::qt::menuSeparator(),
          {D::kUpdateFirmware, L"&Update Firmware"},
          {D::kResetUSBDevice, L"&Reset USB Device"}}},
        {0,
         kHelpCaption,
         {{D::kHelp, L"Configurator &Help"}, platform::qt::menuSeparator(), {D::kAbout, L"&About Configurator..."}}}};
    return kMenu;
}

const MenuTemplate& administratorMenu()
{
    static const MenuTemplate kMenu{{ConfiguratorDlg::kSetUSBConfig, L"Set &USB Configuration"},
                                    {ConfiguratorDlg::kSetTransmitterConfig, L"Set &Transmitter Configuration"}};
    return kMenu;
}

const MenuTemplate& debugMenu()
{
    static const MenuTemplate kMenu{
        {0,
         L"&Polling",
         {{ConfiguratorDlg::kPollingAutomatic, L"Automatic"}, {ConfiguratorDlg::kPollingManual, L"Manual"}}}};
    return kMenu;
}

// The link is held by reference, so it must outlive this window.
ConfiguratorDlg::ConfiguratorDlg(::ormid::vexa::VexaInterface& link, Modes modes) : _link(link), _modes(modes)
{
    // The program's dialogs open centred over it.
    platform::qt::markAsMainWindow(*this);
    kem::windows::ui::centerDialogsWhenShown();
}

ConfiguratorDlg::~ConfiguratorDlg()
{
    // Dropping both subscriptions first stops the link's callbacks from reaching a window that is
    // being torn down.
    _deviceConnection.disconnect();
    _notificationConnection.disconnect();
    closeConsole();
}

bool ConfiguratorDlg::Create() { return TDialogFrameWnd::Create(mainDialogTemplate(), nullptr, kIcon); }

// ---- start-up ---------------------------------------------------------------------------------

bool ConfiguratorDlg::OnInitDialog()
{
    // The two subscriptions are made before initialize, so both handlers are in place before the
    // link starts. A non-zero answer from initialize posts a quit with -1, but the set-up below
    // still runs.
    TDialogFrameWnd::OnInitDialog();
    _deviceConnection = _link.subscribeDeviceChange(
        [this](const usbx::USBXNotification* code, char* serial) { onUSBXDeviceNotification(code, serial); });
    _notificationConnection = _link.subscribe([this](const tagVEXANMHDR* header) { onVexaNotification(header); });
    if (_link.initialize() != 0)
        postQuitMessage(-1);
    else if (!usbx::deviceListProblem().empty())
        // No dongle can come during this run, so Connect stays disabled: once the window is up where
        // the window manager put it, say why the list is empty as Connect would, over it.
        platform::qt::whenOnScreen(*this, [this] { errorBox(this, usbx::noRadioListMessage()); });

    // Menus are built first because they create the router's actions; the tool tips set here and
    // the tool bar's buttons both fetch those actions by id.
    buildMenus();
    registerCommands();
    if (!createToolBar())
        failStartUp(L"Failed to create toolbar.");
    if (!createStatusBar())
        failStartUp(L"Failed to create statusbar.");
    if (!createTabs())
        failStartUp(L"Failed to create tabs.");
    // F1 runs the Help command, and a frame that still has no accelerators afterwards counts as a
    // failed start-up.
    setAccelerators({{L"F1", kHelp}});
    if (!hasAccelerators())
        failStartUp(L"Failed to load accelerator table.");
    // The bars are laid out only after the tool bar, status bar and tabs all exist.
    layoutControlBars();
    registerLabels();
    // In the middle of the screen, and on it whole, frame included, as far as it fits.
    platform::qt::centerOnScreen(*this, screen());

    // Administrator mode swaps in its own window icon and adds the Administrator menu in front of
    // Help.
    if (_modes.admin) {
        _adminIcon = platform::qt::loadIconResource(kAdministratorIcon);
        setWindowIcon(_adminIcon);
        insertMenu(kAdministratorCaption, administratorMenu());
    }
    // Without debug mode the console command is removed from both the tool bar and the View menu;
    // with it, the Debug menu is added in front of Help.
    if (_modes.debug) {
        insertMenu(kDebugCaption, debugMenu());
    } else {
        (void)_toolBar->hideButton(kDebugConsole, true); // the button exists: the bar was just filled
        // A command that is not there needs no removing.
        (void)platform::qt::deleteMenuCommand(*menuBar(), kDebugConsole);
    }
    kickIdle(0);
    return true;
}

// Shows the error and posts a quit with -1. Callers carry on, so the set-up steps after a failure
// still run.
void ConfiguratorDlg::failStartUp(const wchar_t* text)
{
    errorBox(this, text);
    postQuitMessage(-1);
}

void ConfiguratorDlg::buildMenus()
{
    // Every top-level pop-up is watched, and each tool-bar command's action takes the control tip
    // for its id as its tool tip.
    platform::qt::buildMenu(*menuBar(), mainMenu(), router());
    for (int i = 0; i < platform::qt::menuItemCount(*menuBar()); ++i)
        if (QMenu* popup = platform::qt::menuPopup(*menuBar(), i))
            watchMenu(*popup, true);
    for (const int id : kToolBarButtons)
        router().action(id)->setToolTip(controlTip(id));
}

void ConfiguratorDlg::insertMenu(const wchar_t* caption, const MenuTemplate& items)
{
    // A menu whose caption is already present is left alone, so a second call adds nothing. The
    // new pop-up takes Help's position, which puts it in front of Help. With no Help menu it goes
    // at the menu count minus 2; for example, 4 menus give position 2.
    if (kem::windows::ui::findMenuItem(menuBar(), caption) >= 0)
        return;
    int position = kem::windows::ui::findMenuItem(menuBar(), kHelpCaption);
    if (position < 0)
        position = platform::qt::menuItemCount(*menuBar()) - 2;
    if (QMenu* popup = platform::qt::insertPopup(*menuBar(), position, caption, items, router()))
        watchMenu(*popup, true);
    menuBar()->update();
}

bool ConfiguratorDlg::createToolBar()
{
    _toolBar = new VexaToolBar(&client());
    platform::qt::setControlId(*_toolBar, frame::kToolBarId);
    _toolBar->setActionProvider([this](int id) { return router().action(id); });
    _toolBar->setButtons(kToolBarButtons);
    _toolBar->setIconSize(QSize(kToolbarImageWidth, kToolbarImageWidth));
    // Only the normal images and the logo are required; the logo is loaded only while it is still
    // empty.
    if (!_toolBar->loadImages(kToolbarPng, kToolbarImageWidth, ToolbarImageList::Normal))
        return false;
    // Without disabled images the bar greys the normal ones.
    (void)_toolBar->loadImages(kToolbarDisabledPng, kToolbarImageWidth, ToolbarImageList::Disabled);
    if (_toolBar->logo().empty() && !_toolBar->logo().Load(kLogoPng, _toolBar))
        return false;
    // The bar is made tall enough for both its buttons and the logo with 6 pixels to spare. For
    // example, a hint of 30 and a logo 40 tall give 46.
    _toolBar->resize(client().width(), std::max(_toolBar->sizeHint().height(), _toolBar->logo().size().height() + 6));
    // Hovering over a button shows its prompt just as selecting its menu item would, then starts
    // menu idle.
    for (const int id : kToolBarButtons)
        if (QAction* action = _toolBar->buttonAction(id))
            connect(action, &QAction::hovered, this, [this, id] {
                menuSelect(id, 0);
                enterMenuIdle();
            });
    _toolBar->show();
    return true;
}

bool ConfiguratorDlg::createStatusBar()
{
    _statusBar = new VexaStatusBar();
    if (!_statusBar->CreateEx(&client(), frame::kStatusBarId))
        return false;
    _statusBar->setIndicators(kIndicators);
    std::wstring sample;
    std::size_t length = 0;
    // Pane 1 is sized to the formatted sample time in the bar's font, so that every clock text
    // fits. If formatting fails, the pane keeps its default width.
    if (formatLocalTime(clockSampleTime(), &sample, &length) == 0)
        _statusBar->setPaneWidth(1,
                                 QFontMetrics(_statusBar->font()).horizontalAdvance(QString::fromStdWString(sample)));
    _statusBar->setPaneText(1, QString::fromStdWString(kem::windows::system::loadResourceString(kClockPane)));
    // Each tick asks for the idle update, which refreshes the clock.
    _clockTimer.setInterval(kClockTimerMs);
    connect(&_clockTimer, &QTimer::timeout, this, [this] { requestIdle(); });
    _clockTimer.start();
    _statusBar->setMinimumHeight(kStatusBarMinHeight);
    _statusBar->resize(client().width(), _statusBar->height());
    _statusBar->show();
    setMessageString(frame::kIdlePrompt);
    return true;
}

bool ConfiguratorDlg::createTabs()
{
    // Fails when the kTabs control is missing or is not a TabCtrlEx.
    _tabs = dynamic_cast<TabCtrlEx*>(control(kTabs));
    if (!_tabs)
        return false;
    // Image indexes 0 and 1 here are the ones addPage is given for KORRIN and Mervale.
    _tabs->setImageList({kKorrinTabIcon, kMervaleTabIcon});
    _korrinPage = new KorrinDlg(_link, _modes.admin, _tabs);
    (void)_korrinPage->Create(); // a page is made from a fixed template
    _mervalePage = new MervaleDlg(_tabs);
    (void)_mervalePage->Create(); // a page is made from a fixed template
    if (!_tabs->addPage(_korrinPage, QStringLiteral("KORRIN"), 0) ||
        !_tabs->addPage(_mervalePage, QStringLiteral("Mervale"), 1))
        return false;
    // The Mervale tab starts disabled. KORRIN is tab 0, whose page is the one shown, so it stays
    // selected.
    _tabs->disableTab(_tabs->findMervaleTab());
    return true;
}

// ---- commands ---------------------------------------------------------------------------------

void ConfiguratorDlg::registerCommands()
{
    // Most commands have an action and an update handler, and the update handlers enable them from
    // a fresh dongleState. The Automatic and Manual items read the same setting, so exactly one of
    // them is checked.
    platform::qt::CommandMap& map = commands();
    map.on(kConnect, [this] { OnConnect(); });
    map.onUpdate(kConnect, [this](CommandUi& ui) { ui.enable(canConnect(dongleState())); });
    map.on(kDisconnect, [this] { OnDisconnect(); });
    map.onUpdate(kDisconnect, [this](CommandUi& ui) { ui.enable(canDisconnect(dongleState())); });
    map.on(kUpdateFirmware, [this] { OnUSBFirmwareUpdate(); });
    map.onUpdate(kUpdateFirmware, [this](CommandUi& ui) { ui.enable(canUpdateFirmware(dongleState())); });
    map.on(kResetUSBDevice, [this] { OnResetUSBDevice(); });
    map.onUpdate(kResetUSBDevice, [this](CommandUi& ui) { ui.enable(canResetUSBDevice(dongleState())); });
    map.on(kSetUSBConfig, [this] { OnAdminSetUSBConfig(); });
    map.onUpdate(kSetUSBConfig, [this](CommandUi& ui) { ui.enable(canSetUSBConfig(dongleState())); });
    map.on(kSetTransmitterConfig, [this] { OnAdminSetTransmitterConfig(); });
    // Setting the transmitter configuration also depends on the active page's firmware revision,
    // which counts as 0.0 when there is no active page.
    map.onUpdate(kSetTransmitterConfig, [this](CommandUi& ui) {
        IVexaDlg* page = getActivePage();
        ui.enable(canSetTransmitterConfig(dongleState(), page ? page->getFirmwareRevision() : 0.0f));
    });
    map.on(kDebugConsole, [this] { OnDebugConsole(); });
    map.on(kPollingAutomatic, [] { setAutomaticPolling(true); });
    map.onUpdate(kPollingAutomatic, [](CommandUi& ui) { ui.setCheck(automaticPolling() ? 1 : 0); });
    map.on(kPollingManual, [] { setAutomaticPolling(false); });
    map.onUpdate(kPollingManual, [](CommandUi& ui) { ui.setCheck(automaticPolling() ? 0 : 1); });
    map.on(kHelp, [this] { OnHelp(); });
    map.on(kAbout, [this] { OnAbout(); });
    map.on(kExit, [this] { close(); });
    map.on(kToggleToolBar, [this] { toggleToolBar(); });
    map.onUpdate(kToggleToolBar, [this](CommandUi& ui) { ui.setCheck(_toolBar && !_toolBar->isHidden() ? 1 : 0); });
    map.on(kToggleStatusBar, [this] { toggleStatusBar(); });
    map.onUpdate(kToggleStatusBar,
                 [this](CommandUi& ui) { ui.setCheck(_statusBar && !_statusBar->isHidden() ? 1 : 0); });
    // The clock pane is rewritten only when the current time formats; otherwise it keeps its last
    // text.
    map.onUpdate(kClockPane, [](CommandUi& ui) {
        if (const std::wstring text = currentTimeText(); !text.empty())
            ui.setText(text);
    });
}

void ConfiguratorDlg::registerLabels()
{
    platform::qt::CommandMap& map = commands();
    map.onUpdate(kBatteryType, [this](CommandUi& ui) { ui.setText(batteryTypeLabel(pageFacts())); });
    map.onUpdate(kBatteryConfig, [this](CommandUi& ui) { ui.setText(batteryConfigLabel(pageFacts())); });
    map.onUpdate(kFirmwareRevision,
                 [this](CommandUi& ui) { ui.setText(firmwareRevisionLabel(dongleState(), pageFacts())); });
    map.onUpdate(kBatteryVoltage, [this](CommandUi& ui) { ui.setText(batteryVoltageLabel(pageFacts())); });
    // bindUpdate ties each label control to its update handler above, so idle passes refresh the
    // labels.
    for (const int id : {kBatteryType, kBatteryConfig, kFirmwareRevision, kBatteryVoltage})
        bindUpdate(id, control(id));
}

DongleState ConfiguratorDlg::dongleState()
{
    // Built anew on every call from the link: the connected flag, firmware, serial number, and the
    // serial text of every listed device.
    DongleState state;
    state.connected = _link.isConnected();
    state.firmware = _link.getFirmwareRevision();
    state.serial = _link.getSerialNumber();
    for (const usbx::USBXDeviceInfo& device : _link.getDeviceList())
        state.attachedSerials.emplace_back(usbx::toText(device.serialNumber));
    return state;
}

PageFacts ConfiguratorDlg::pageFacts()
{
    // With no active page every fact keeps its default value.
    PageFacts facts;
    IVexaDlg* page = getActivePage();
    if (!page)
        return facts;
    facts.hasTransmitter = page->hasTransmitter() != 0;
    facts.chemistry = page->getBatteryChemistry();
    const BatteryConfig config = page->getBatteryConfig();
    facts.cellCount = config.cellCount;
    facts.cellSize = config.size;
    facts.voltage = page->getBatteryVoltage();
    facts.firmware = page->getFirmwareRevision();
    return facts;
}

IVexaDlg* ConfiguratorDlg::getActivePage()
{
    // No tabs control or no selected tab gives null. Any selected tab whose title, up to 256
    // characters, is not exactly "KORRIN" maps to the Mervale page.
    if (!_tabs || _tabs->currentIndex() < 0)
        return nullptr;
    if (_tabs->tabText(_tabs->currentIndex()).left(256) == QLatin1String("KORRIN"))
        return _korrinPage;
    return _mervalePage;
}

void ConfiguratorDlg::Connect(const std::string& serial)
{
    constexpr const char* context = "ConfiguratorDlg::Connect";
    logMessage(context, LogVerbosity::Debug1, L" ");
    // Success shows nothing. On failure the code is logged both as a number and as system error
    // text before the box is shown.
    const std::uint32_t result = _link.connect(serial);
    if (result == platform::ERROR_SUCCESS)
        return;
    logMessage(context, LogVerbosity::Error, L"Failed to connect! Reason [%d].", static_cast<int>(result));
    kem::windows::logging::logSystemError(result, context);
    errorBox(this, L"Failed to connect!");
}

void ConfiguratorDlg::runRadioPlan(const RadioPlan& plan)
{
    // NoList and NoneAvailable show why no connection is made, and NoneAvailable then opens the
    // availability dialog. ConnectOne connects straight to the planned serial.
    switch (plan.kind) {
    case RadioPlan::Kind::NoList: errorBox(this, usbx::noRadioListMessage()); return;
    case RadioPlan::Kind::NoneAvailable: {
        errorBox(this, kNoAvailableRadioText);
        USBDeviceAvailabilityDlg availability(_link, this);
        availability.DoModal();
        return;
    }
    case RadioPlan::Kind::ConnectOne: Connect(plan.serial); return;
    case RadioPlan::Kind::Choose: {
        SelectRadioDlg chooser(this);
        chooser.setDevices(&plan.candidates);
        // The connection is made only for OK and an answer inside the candidate list. For example,
        // with 3 candidates an answer of 2 connects the third, while -1 or 3 does nothing.
        if (chooser.DoModal() == platform::qt::IDOK && chooser.answer() >= 0 &&
            chooser.answer() < static_cast<int>(plan.candidates.size()))
            Connect(
                std::string(usbx::toText(plan.candidates[static_cast<std::size_t>(chooser.answer())].serialNumber)));
        return;
    }
    }
}

void ConfiguratorDlg::OnConnect()
{
    logMessage("ConfiguratorDlg::OnConnect", LogVerbosity::Debug1, L" ");
    // Connect and Reset differ only in the second argument given to planRadios.
    runRadioPlan(planRadios(_link.getDeviceList(), false));
}

void ConfiguratorDlg::OnResetUSBDevice() { runRadioPlan(planRadios(_link.getDeviceList(), true)); }

void ConfiguratorDlg::OnDisconnect()
{
    logMessage("ConfiguratorDlg::OnDisconnect", LogVerbosity::Debug1, L" ");
    // With no connection this does nothing.
    if (_link.isConnected())
        _link.disconnect();
}

void ConfiguratorDlg::OnUSBFirmwareUpdate()
{
    constexpr const char* context = "ConfiguratorDlg::OnUSBFirmwareUpdate";
    logMessage(context, LogVerbosity::Debug1, L" ");
    // Only a connected dongle gets the firmware update.
    if (!_link.isConnected())
        return;
    const std::uint32_t result = _link.updateUSBFirmware();
    if (result == platform::ERROR_SUCCESS)
        return;
    logMessage(context, LogVerbosity::Error, L"Failed to connect! Reason [%d].\n", static_cast<int>(result));
    kem::windows::logging::logSystemError(result, context);
    errorBox(this, L"Failed to connect!");
}

void ConfiguratorDlg::OnAdminSetUSBConfig()
{
    logMessage("ConfiguratorDlg::OnAdminSetUSBConfig", LogVerbosity::Debug1, L" ");
    if (!_link.isConnected())
        return;
    USBConfigDlg dialog(_link, this);
    // The dialog ends with OK once the new serial number is written; the dongle then comes back
    // under it.
    if (dialog.DoModal() == platform::qt::IDOK)
        _link.disconnect();
}

void ConfiguratorDlg::OnAdminSetTransmitterConfig()
{
    logMessage("ConfiguratorDlg::OnAdminSetTransmitterConfig", LogVerbosity::Debug1, L" ");
    // Like the other administrator command, it needs a connection; a transmitter count that gives
    // an error text shows that text and stops.
    if (!_link.isConnected())
        return;
    if (const std::wstring error = transmitterCountError(_link.getTransmitterMap().size()); !error.empty()) {
        errorBox(this, error);
        return;
    }
    // Automatic polling is paused, and the Vexa subscription and the KORRIN page are switched off,
    // while the dialog runs. Everything is then restored in reverse order, and a device list is
    // requested if polling was automatic.
    const bool automatic = automaticPolling();
    if (automatic)
        setAutomaticPolling(false);
    (void)_link.resetDeviceList();
    _notificationConnection.disconnect();
    _korrinPage->deactivate();
    {
        // The inner scope destroys the dialog before the device list is reset again and the
        // subscription is restored.
        kem::windows::ui::TWaitCursor<TransmitterConfigDlg> dialog(_link, this);
        dialog.DoModal();
    }
    (void)_link.resetDeviceList();
    _notificationConnection = _link.subscribe([this](const tagVEXANMHDR* header) { onVexaNotification(header); });
    _korrinPage->activate();
    if (automatic) {
        setAutomaticPolling(true);
        (void)_link.requestDeviceList();
    }
}

void ConfiguratorDlg::OnDebugConsole()
{
    // A second call closes the open console, so the command toggles it.
    if (_console) {
        closeConsole();
        return;
    }
    auto console = std::make_unique<kem::windows::logging::LogConsoleListener>(kConsoleTitle);
    // The console is kept only when it opens; a failed one is dropped here.
    if (!console->open())
        return;
    // A console without a cursor is cosmetic; nothing to do when it fails.
    (void)platform::qt::console::setCursorVisible(false);
    _console = std::move(console);
}

void ConfiguratorDlg::closeConsole()
{
    if (!_console)
        return;
    // Detaching happens only for an attached console and before it is destroyed; without a console
    // this does nothing, so calling it twice is harmless.
    if (_console->isAttached())
        (void)_console->detach();
    _console.reset();
}

void ConfiguratorDlg::OnHelp()
{
    (void)help_document::openHelp(this, kHelpDocument); // a failure is shown
}

void ConfiguratorDlg::OnAbout()
{
    AboutDlg about(vexaAboutBox(), this);
    about.DoModal();
}

// ---- the link's reports -----------------------------------------------------------------------

void ConfiguratorDlg::onUSBXDeviceNotification(const usbx::USBXNotification* code, const char* serial)
{
    constexpr const char* context = "ConfiguratorDlg::onUSBXDeviceNotification";
    // A null report is ignored, and a null serial counts as an empty one. Every other report asks
    // for an idle pass so the labels and commands refresh.
    if (!code)
        return;
    logMessage(context, LogVerbosity::Debug4, L"%s", code->name);
    const std::string serialNumber = serial ? serial : "";
    requestIdle();
    if (code == &usbx::USBXNotification::DeviceInserted) {
        // Auto-connect happens only when nothing is connected, exactly one device is listed, and
        // the serial does not end in a tilde.
        if (_link.isConnected() || _link.getDeviceCount() != 1 || endsWithTilde(serialNumber))
            return;
        link_log::logBlock(context, LogVerbosity::Information, L'=', L"                        Auto-Connect",
                           {kem::windows::system::formatString(L"Serial Number             : %s",
                                                               platform::text::ansiToWide(serialNumber))});
        Connect(serialNumber);
    } else if (code == &usbx::USBXNotification::DeviceRemoved) {
        // A removal disconnects only when it is the connected dongle that went.
        if (_link.isConnectedTo(serialNumber))
            _link.disconnect();
    } else if (code == &usbx::USBXNotification::DeviceConnect) {
        // A connected dongle whose serial ends in a tilde is reset; any other has its USB
        // information polled.
        if (endsWithTilde(serialNumber))
            (void)_link.resetUSBDevice();
        else
            (void)_link.pollUSBInfo();
    }
}

void ConfiguratorDlg::onVexaNotification(const tagVEXANMHDR* header)
{
    // Reports without a header or a code are ignored. Of the rest, only a failed USB-information
    // report shows a box.
    if (!header || !header->code)
        return;
    logMessage("ConfiguratorDlg::onVexaNotification", LogVerbosity::Debug4, L"%s", header->code->name);
    requestIdle();
    if (header->code == &VexaNotification::NotifyUSBInfo && header->result != platform::ERROR_SUCCESS)
        errorBox(this, usbInfoErrorText(header->result));
}

// ---- frame duties -----------------------------------------------------------------------------

bool ConfiguratorDlg::mayDiscardEdits()
{
    // Leaving is allowed at once with no KORRIN page or no unsaved changes; otherwise only a Yes
    // answer allows it.
    if (!_korrinPage || !_korrinPage->isModified())
        return true;
    return questionBox(this, L"Discard changes?") == platform::qt::IDYES;
}

void ConfiguratorDlg::closeWithoutAsking()
{
    // The flag is never set back here, so every later close skips the question.
    _askBeforeClosing = false;
    close();
}

void ConfiguratorDlg::closeEvent(QCloseEvent* event)
{
    // A window already going (hidden) has nothing left to ask about.
    if (_askBeforeClosing && isVisible() && !mayDiscardEdits()) {
        // Ignoring the event keeps the window open with its edits.
        event->ignore();
        return;
    }
    TSnapFrameWnd::closeEvent(event);
}

// Returns true for these three keys and false for every other key.
bool ConfiguratorDlg::PreTranslateMessage(QKeyEvent& key)
{
    // Neither Enter nor Escape closes the main window.
    return key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter || key.key() == Qt::Key_Escape;
}

void ConfiguratorDlg::DestroyWindow()
{
    // Does what the destructor does, and also finalizes the link and stops the clock; the
    // destructor's later closeConsole call then finds no console.
    _deviceConnection.disconnect();
    _notificationConnection.disconnect();
    (void)_link.finalize();
    closeConsole();
    _clockTimer.stop();
}

} // namespace ormid::vexa
