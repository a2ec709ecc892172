/*
 * Implements the main window: a fixed-size frame with the device list on the left, a properties
 * form top right and a swappable lower pane below it. LoadFrame builds the panes first, then the
 * bars, subscribes to the link's device and Vexa notices, initialises the link, and only then
 * sizes the frame, since sizing reads the built bars and splitters. Commands reach the device
 * view, property view, lower pane, the frame's own table and the application, in that order.
 * Command states come from one FrameState snapshot per deferred, coalesced update. onDestroy is
 * the single idempotent teardown shared by closing and destruction.
 */
#include "configurator/frame/MainFrame.h"

#include "configurator/common/ConfigKeys.h"
#include "configurator/common/ProgramMessages.h"
#include "configurator/frame/ConnectFlow.h"
#include "configurator/frame/FrameLayout.h"
#include "configurator/views/CommonPropertyView.h"
#include "configurator/views/DeviceView.h"
#include "configurator/views/FormViews.h"
#include "configurator/views/ViewTemplates.h"
#include "controls/ProgramImages.h"
#include "controls/ToolbarImages.h"
#include "dongle/link/VexaLinkCore.h"
#include "dongle/usbx/RadioListMessage.h"
#include "foundation/logging/Log.h"
#include "foundation/system/FormatString.h"
#include "foundation/ui/CenterOverWindow.h"
#include "foundation/ui/DpiScaling.h"
#include "foundation/ui/UiHelpers.h"
#include "platform/kernel/Errors.h"
#include "platform/qt/ResourceImages.h"
#include "platform/qt/WindowPlacement.h"
#include "platform/text/CodePage.h"

#include <QApplication>
#include <QCloseEvent>
#include <QMenuBar>
#include <QPainter>
#include <QStatusBar>
#include <QStyle>
#include <QTimer>

#include <typeindex>
#include <utility>

namespace connect_flow = ormid::connect_flow;

namespace cmd = ormid::frame_commands;
namespace keys = ormid::configurator_keys;
namespace msg = ormid::program_messages;
namespace qt = ormid::platform::qt;
using kem::windows::logging::logMessage;
using kem::windows::logging::LogVerbosity;
using ormid::pane_choice::PaneKind;

namespace {

// Frames the Auto-Connect block written to the log when a single dongle is inserted.
constexpr wchar_t kRule[] = L"============================================================";

void trace(const char* context) { logMessage(context, LogVerbosity::Debug1, L" "); }

// Both axes start at 100 percent, and only the horizontal scale is returned. It selects which
// toolbar and logo image set to load.
int displayScale()
{
    int scaleX = 100, scaleY = 100;
    kem::windows::ui::getDpiScale(scaleX, scaleY);
    return scaleX;
}

// The height of the toolbar's images in the layout's pixels (device-independent, whatever screen
// the strip was drawn for); -1 when the strip is missing.
int toolbarImageHeight()
{
    // The strip is loaded only to learn its height. The images shown come from the toolbar's own
    // load.
    QPixmap probe;
    if (!loadScaledPng(ormid::configurator_images::kToolbarBase, probe))
        return -1;
    return qRound(probe.deviceIndependentSize().height());
}

struct ZQPaneTag {};

} // namespace

void FlatSplitterStyle::drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                                    const QWidget* widget) const
{
    // Only the splitter handle is drawn differently, as a flat fill of the button colour with no
    // grip. Every other element is drawn by the base style.
    if (element != CE_Splitter) {
        QProxyStyle::drawControl(element, option, painter, widget);
        return;
    }
    painter->fillRect(option->rect, option->palette.color(QPalette::Button));
}

namespace {

// Gives the type key passed to replaceView for each pane kind. The ZQ pane comes from the dialogs
// service rather than a class named here, so ZQPaneTag stands as its key. Any unlisted kind maps
// to DefaultView.
std::type_index paneType(PaneKind kind)
{
    switch (kind) {
    case PaneKind::InvalidDevice: return typeid(InvalidDeviceView);
    case PaneKind::ZQDevice: return typeid(ZQPaneTag);
    default: return typeid(DefaultView);
    }
}

} // namespace

MainFrame::MainFrame(FrameServices services) : TSnapFrameWnd<QMainWindow>(nullptr), _services(std::move(services))
{
    setObjectName(QStringLiteral("MainFrame"));
    setWindowTitle(QString::fromStdWString(cmd::frameString(cmd::kTitleString)));
    // Closing does not delete the frame: its owner ends its life, and closeEvent runs the
    // teardown.
    setAttribute(Qt::WA_DeleteOnClose, false);
    // Its frame stands for that of the windows the program places before they are shown, and the
    // program's dialogs open centred over it.
    qt::markAsMainWindow(*this);
    kem::windows::ui::centerDialogsWhenShown();
    // The route is a function, so each query sees the current member pointers. That includes a
    // null lower pane while replaceRightPane is swapping views.
    _router.setRoute([this] {
        std::vector<qt::CommandTarget*> route;
        route.push_back(_deviceView);
        route.push_back(_propertyView);
        route.push_back(_lowerPane);
        route.push_back(&_commands);
        route.push_back(_services.application);
        return route;
    });
    registerCommands();
    // The command states follow the user's input, as well as the link's notices and the commands.
    qApp->installEventFilter(this);
}

// onDestroy first drops the link subscriptions and finalises the link, so no notice can reach the
// views while they are destroyed. It does nothing if closeEvent already ran it.
MainFrame::~MainFrame()
{
    onDestroy();
    // The views go while the frame is still whole: a view may tell its host as it goes (the ZQ
    // editor takes its pulse preview off the snappers), and left to QWidget's end they would call a
    // frame whose own parts are gone.
    _deviceView = nullptr;
    _propertyView = nullptr;
    _lowerPane = nullptr;
    _rightSplitter = nullptr;
    // The views are owned through the splitter tree, so deleting the outer splitter takes them
    // with it. Their pointers are cleared beforehand so nothing reaches a view that is being torn
    // down.
    delete std::exchange(_splitter, nullptr);
}

// ---- creation ----

bool MainFrame::LoadFrame()
{
    trace("MainFrame::LoadFrame");
    // Registers the program's images before anything below loads one.
    registerConfiguratorImages();
    // This local stays alive for the rest of LoadFrame, around all window creation.
    kem::windows::ui::initDpiScaling scaling;
    trace("MainFrame::OnCreate");
    if (!createClient())
        return false;
    (void)createBars();
    // Subscribing before initialize means any notice the link raises from initialize already has a
    // receiver.
    _deviceConnection = link().subscribeDeviceChange(
        [this](const usbx::USBXNotification* notification, char* serial) { onDCENotification(notification, serial); });
    _linkConnection = link().subscribe([this](const tagVEXANMHDR* header) { onVexaNotification(header); });
    // On failure _linkInitialised stays false, so onDestroy will not call finalize.
    if (link().initialize() != 0)
        return false;
    _linkInitialised = true;
    // When the USB layer knows why no dongle can come during this run (an emulated-hardware file
    // that cannot be used), Connect stays disabled: once the window is up where the window manager
    // put it, say why, as Connect would, over it.
    if (!usbx::deviceListProblem().empty())
        qt::whenOnScreen(*this, [this] { showNotice([this] { msg::errorBox(usbx::noRadioListMessage(), this); }); });

    setWindowIcon(qt::loadIconResource(switches().adminMode ? ormid::configurator_images::kAdministratorIcon
                                                            : ormid::configurator_images::kUserIcon));
    // adjustMenus needs the filled toolbar, and computeSize needs the fixed status bar height.
    // Both therefore come after createBars, and the device view's first update comes after sizing.
    adjustMenus();
    computeSize();
    _deviceView->initialUpdate();
    // Each property field id is tied to its control so the router can update it alongside the
    // commands.
    for (const int id : ormid::property_fields::kFieldIds)
        _router.bindControl(id, _propertyView->field(id));
    updateCommandStates();
    return true;
}

bool MainFrame::createViewFailed(const wchar_t* className)
{
    msg::errorBox(kem::windows::system::formatString(L"Error creating %s!", className), this);
    return false;
}

bool MainFrame::createClient()
{
    trace("MainFrame::OnCreateClient");
    _splitter = new SplitterWndEx(this);
    // One row and two columns: the device list on the left, the right column nested in the second
    // pane.
    if (!_splitter->createStatic(1, 2)) {
        qt::MessageBoxRequest request{L"Error setting up vertical splitter!", L"Init Error!", qt::MessageIcon::Error};
        qt::userInteraction().messageBox(this, request);
        return false;
    }
    _splitter->setObjectName(QStringLiteral("Splitter"));
    setCentralWidget(_splitter);

    _deviceView = new DeviceView(*this, *_services.dialogs, *_services.settings);
    // A failed device view is deleted and its pointer cleared before reporting. The outer splitter
    // stays in place as the central widget.
    if (!_deviceView->create() || !_splitter->setPane(0, 0, _deviceView)) {
        delete _deviceView;
        _deviceView = nullptr;
        return createViewFailed(L"DeviceView");
    }
    _rightSplitter = new SplitterWndEx();
    _rightSplitter->setObjectName(QStringLiteral("RightSplitter"));
    (void)_rightSplitter->createStatic(2, 1);       // a new splitter takes any layout of at least one pane
    (void)_splitter->setPane(0, 1, _rightSplitter); // the pane exists: the splitter was made with it

    _propertyView = new CommonPropertyView(*this);
    (void)_rightSplitter->setPane(0, 0, _propertyView); // the pane exists: the splitter was made with it
    // Every lower pane, whatever its kind, is given this default form's size. computeSize and
    // fitRightRows take the lower row's height from it.
    _lowerPaneSize = qt::dialogSizeInPixels(ormid::view_templates::defaultForm());
    auto* first = new DefaultView(switches().layoutDebug);
    (void)_rightSplitter->setPane(1, 0, first); // the pane exists: the splitter was made with it
    _lowerPane = first;
    _lowerPaneKind = PaneKind::Default;
    first->initialUpdate();
    // The bars are fixed: plain, without the grip of a movable bar.
    for (SplitterWndEx* splitter : {_splitter, _rightSplitter}) {
        splitter->setLocked(true);
        // QWidget::setStyle does not take ownership of the style, so parenting it to the splitter
        // is what frees it.
        auto* style = new FlatSplitterStyle;
        style->setParent(splitter);
        splitter->setStyle(style);
    }
    return true;
}

bool MainFrame::createBars()
{
    qt::buildMenu(*menuBar(), cmd::menuBar(), _router);

    _toolBar = new FrameToolBar(this);
    _toolBar->setObjectName(QStringLiteral("ToolBar"));
    _toolBar->setActionProvider([this](int id) { return _router.action(id); });
    addToolBar(Qt::TopToolBarArea, _toolBar);
    // The scale index offsets each image resource id, choosing the set drawn for the display's
    // scale.
    const int scale = scaleIndex(displayScale());
    const int imageHeight = toolbarImageHeight();
    // The 24 fallback matches toolbarHeight, so the images and the bar height agree when no strip
    // loads.
    const int height = imageHeight > 0 ? imageHeight : 24;
    if (_toolBar->loadImages(ormid::configurator_images::kToolbarBase + scale, height, ToolbarImageList::Normal))
        // Without disabled images the bar greys the normal ones.
        (void)_toolBar->loadImages(ormid::configurator_images::kToolbarDisabledBase + scale, height,
                                   ToolbarImageList::Disabled);
    const std::vector<int> buttons = cmd::toolbarButtons();
    _toolBar->setButtons(buttons);
    if (_toolBar->logo().empty())
        // The bar goes without a logo when it has none.
        (void)_toolBar->logo().Load(ormid::configurator_images::kLogoBase + scale);
    // The raw height is passed, so a missing strip still gives 24 + 8.
    _toolBar->setFixedHeight(ormid::frame_layout::toolbarHeight(imageHeight));

    _statusPane = new QLabel(this);
    _statusPane->setObjectName(QStringLiteral("StatusPane"));
    statusBar()->addWidget(_statusPane, 1);
    statusBar()->setSizeGripEnabled(false);
    // The status bar is scaled only when DPI info exists and reports awareness, and it uses the
    // vertical scale. At 150 percent it becomes 33 pixels.
    const kem::windows::ui::DpiInfo* dpi = kem::windows::ui::dpiInfo();
    int scaleX = 100, scaleY = 100;
    kem::windows::ui::getDpiScale(scaleX, scaleY);
    statusBar()->setFixedHeight(ormid::frame_layout::statusBarHeight(dpi && dpi->awareness != 0, scaleY));
    showIdleStatus();
    return true;
}

// Each measured part is logged at Debug4 as it is gathered. The border keeps the metrics' default
// of 1 × 1.
void MainFrame::computeSize()
{
    trace("MainFrame::PreCreateWindow");
    ormid::frame_layout::FrameMetrics metrics;
    logMessage("MainFrame::PreCreateWindow", LogVerbosity::Debug4, L"Border (cx, cy) %d, %d", metrics.border.width(),
               metrics.border.height());
    metrics.toolbarImageHeight = toolbarImageHeight();
    logMessage("MainFrame::PreCreateWindow", LogVerbosity::Debug4, L"Toolbar (cy) %d",
               ormid::frame_layout::toolbarHeight(metrics.toolbarImageHeight));
    // This reads the height createBars fixed, so computeSize must run after createBars.
    metrics.statusBarHeight = statusBar()->height();
    logMessage("MainFrame::PreCreateWindow", LogVerbosity::Debug4, L"Status bar (cy) %d", metrics.statusBarHeight);
    // Width comes from the outer vertical bar and height from the right column's horizontal bar.
    metrics.splitterBar = QSize(_splitter->handleWidth(), _rightSplitter->handleWidth());
    logMessage("MainFrame::PreCreateWindow", LogVerbosity::Debug4, L"SplitterBar (cx, cy) %d, %d",
               metrics.splitterBar.width(), metrics.splitterBar.height());
    metrics.deviceListWidth = DeviceView::preferredSize().width();
    metrics.scrollBarWidth = style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    logMessage("MainFrame::PreCreateWindow", LogVerbosity::Debug4, L"DeviceView (cx) %d", metrics.deviceListWidth);
    logMessage("MainFrame::PreCreateWindow", LogVerbosity::Debug4, L"Scroll bar (cx) %d", metrics.scrollBarWidth);
    metrics.propertyForm = qt::dialogSizeInPixels(ormid::view_templates::commonPropertyForm());
    metrics.defaultForm = _lowerPaneSize;
    logMessage("MainFrame::PreCreateWindow", LogVerbosity::Debug4, L"Common Property View (cx, cy) %d, %d",
               metrics.propertyForm.width(), metrics.propertyForm.height());
    logMessage("MainFrame::PreCreateWindow", LogVerbosity::Debug4, L"Default View (cx, cy) %d, %d",
               metrics.defaultForm.width(), metrics.defaultForm.height());
    _clientSize = ormid::frame_layout::clientSize(metrics);
    logMessage("MainFrame::PreCreateWindow", LogVerbosity::Debug4, L"Calculated client size(cx, cy) %d, %d",
               _clientSize.width(), _clientSize.height());

    const int left = ormid::frame_layout::leftPaneWidth(metrics);
    _deviceView->setMinimumWidth(left);
    _propertyView->setMinimumSize(metrics.propertyForm);
    _splitter->setSizes({left, metrics.propertyForm.width()});
    fitRightRows();
    // The frame cannot be resized. The menu bar's height is added because the computed client size
    // leaves it out.
    setFixedSize(_clientSize.width(), _clientSize.height() + menuBar()->sizeHint().height());
}

void MainFrame::fitRightRows()
{
    // The rows keep their heights whatever view fills the lower one: the properties form's height
    // above, the lower pane's below, which also takes any height to spare.
    const int upper = qt::dialogSizeInPixels(ormid::view_templates::commonPropertyForm()).height();
    // The lower row's minimum is set on whatever widget is in the lower pane now. That is why a
    // pane swap calls this again.
    _rightSplitter->widget(1)->setMinimumHeight(_lowerPaneSize.height());
    _rightSplitter->setStretchFactor(0, 0);
    _rightSplitter->setStretchFactor(1, 1);
    _rightSplitter->setSizes({upper, _lowerPaneSize.height()});
}

void MainFrame::adjustMenus()
{
    QMenuBar& bar = *menuBar();
    if (switches().debugMode) {
        const int vexa = kem::windows::ui::findMenuItem(&bar, cmd::kVexaMenuText);
        if (QMenu* menu = qt::menuPopup(bar, vexa))
            qt::insertPopup(*menu, -1, cmd::kPollingMenuText, cmd::pollingMenu(), _router);
    } else {
        // In toolbarButtons, index + 1 is the separator after Trace Output. Removing it with the
        // button keeps two separators from meeting.
        const int trace = _toolBar->commandToIndex(cmd::kTraceOutput);
        (void)_toolBar->deleteButton(trace + 1);             // a separator that is not there needs no removing
        (void)_toolBar->hideButton(cmd::kTraceOutput, true); // the button exists: the bar was just filled
        const int view = kem::windows::ui::findMenuItem(&bar, cmd::kViewMenuText);
        if (QMenu* menu = qt::menuPopup(bar, view))
            (void)qt::deleteMenuCommand(*menu, cmd::kTraceOutput); // a command that is not there needs no removing
    }
}

// ---- commands ----

void MainFrame::registerCommands()
{
    // Every listed command uses the same update handler, so all of them read one shared snapshot
    // during an update.
    for (const int id : {cmd::kTraceOutput, cmd::kSettings, cmd::kConnect, cmd::kDisconnect, cmd::kRefreshDevices,
                         cmd::kUpdateFirmware, cmd::kResetDevice, cmd::kSetVexaConfig, cmd::kAutomaticPolling,
                         cmd::kManualPolling, cmd::kAppExit, cmd::kViewToolbar, cmd::kViewStatusBar})
        _commands.onUpdate(id, [this](qt::CommandUi& ui) { cmd::applyRule(cachedState(), ui); });
    _commands.on(cmd::kTraceOutput, [this] {
        if (_services.toggleTraceOutput)
            _services.toggleTraceOutput();
    });
    _commands.on(cmd::kSettings, [this] {
        runModal([this] {
            _services.dialogs->showPreferences(this);
            return 0;
        });
    });
    _commands.on(cmd::kConnect, [this] { runConnectFlow(false); });
    _commands.on(cmd::kResetDevice, [this] { runConnectFlow(true); });
    _commands.on(cmd::kDisconnect, [this] { disconnectDongle(); });
    _commands.on(cmd::kRefreshDevices, [this] { refreshDevices(); });
    _commands.on(cmd::kUpdateFirmware, [this] { updateDongleFirmware(); });
    _commands.on(cmd::kSetVexaConfig, [this] { setVexaConfiguration(); });
    // The polling choice is only stored in settings. state() reads it back to set the radio marks.
    _commands.on(cmd::kAutomaticPolling, [this] { _services.settings->set(keys::kVexaAutomaticPolling, true); });
    _commands.on(cmd::kManualPolling, [this] { _services.settings->set(keys::kVexaAutomaticPolling, false); });
    _commands.on(cmd::kAppExit, [this] { close(); });
    // Each toggle flips the bar's current visibility, and the View items' check marks follow
    // through state().
    _commands.on(cmd::kViewToolbar, [this] { _toolBar->setVisible(_toolBar->isHidden()); });
    _commands.on(cmd::kViewStatusBar, [this] { statusBar()->setVisible(statusBar()->isHidden()); });
}

// Builds a new snapshot by querying the link on each call. Firmware and bootloader are read only
// while connected, so they stay 0 and false otherwise.
cmd::FrameState MainFrame::state() const
{
    cmd::FrameState state;
    VexaInterface& radio = *_services.link;
    state.connected = radio.isConnected();
    for (const usbx::USBXDeviceInfo& dongle : radio.getDeviceList())
        state.attachedSerials.emplace_back(usbx::toText(dongle.serialNumber));
    if (state.connected) {
        const DCEInfo info = radio.getDCEInfo();
        state.dongleFirmware = info.firmwareRevision;
        state.bootloaderDongle = isBootloaderDongle(info);
    }
    state.polling = _polling;
    state.adminMode = _services.switches.adminMode;
    state.automaticPolling = keys::readBool(*_services.settings, keys::kVexaAutomaticPolling, true);
    // With no callback, the trace console counts as closed.
    state.traceConsoleOpen = _services.traceOutputOpen && _services.traceOutputOpen();
    // The toolbar counts as hidden before createBars has made it.
    state.toolbarShown = _toolBar && !_toolBar->isHidden();
    state.statusBarShown = !statusBar()->isHidden();
    return state;
}

const cmd::FrameState& MainFrame::cachedState()
{
    // Inside updateCommandStates, every handler gets the one cached snapshot. Outside it, each
    // call builds a new snapshot into _freshState, and the returned reference holds only until the
    // next call.
    if (_stateCache)
        return *_stateCache;
    _freshState = state();
    return _freshState;
}

void MainFrame::updateCommandStates()
{
    // The flag is cleared first, so a request made during this update schedules another one.
    _updateRequested = false;
    _stateCache = state();
    _router.updateCommands();
    _stateCache.reset();
}

void MainFrame::requestCommandUpdate()
{
    if (_updateRequested)
        return;
    _updateRequested = true;
    // Many requests in one pass of the event loop, such as three notices in a row, give one
    // zero-delay update. The flag is tested again because a direct updateCommandStates call in
    // between leaves nothing to do.
    QTimer::singleShot(0, this, [this] {
        if (_updateRequested)
            updateCommandStates();
    });
}

void MainFrame::runConnectFlow(bool reset)
{
    trace(reset ? "MainFrame::OnVexaResetDCE" : "MainFrame::OnVexaConnect");
    const connect_flow::ConnectPlan plan = connect_flow::planConnect(
        link().getDeviceList(), reset ? connect_flow::Purpose::Reset : connect_flow::Purpose::Connect);
    switch (plan.step) {
    case connect_flow::ConnectPlan::Step::Tell:
        // The error box runs through runModal, which also requests a command update when it
        // closes.
        runModal([&] {
            msg::errorBox(plan.message, this);
            return 0;
        });
        return;
    case connect_flow::ConnectPlan::Step::ConnectAtOnce: (void)Connect(plan.serialNumber); return;
    case connect_flow::ConnectPlan::Step::Choose: {
        const int chosen = selectRadio(plan.candidates);
        // The chooser returns a dongle's index field, not a list position. When no candidate's
        // index equals it, nothing is connected.
        for (const usbx::USBXDeviceInfo& candidate : plan.candidates)
            if (candidate.index == chosen) {
                (void)Connect(std::string(usbx::toText(candidate.serialNumber)));
                return;
            }
        return;
    }
    }
}

int MainFrame::selectRadio(const std::vector<usbx::USBXDeviceInfo>& candidates)
{
    const qt::TaskDialogRequest request = connect_flow::radioChooser(candidates);
    return connect_flow::chosenIndex(runModal([&] { return msg::showTaskDialog(request, this); }));
}

// A failure is logged with its system error and then shown as a notice rather than a modal run.
// Either way a command update follows, and the result is returned.
std::uint32_t MainFrame::Connect(const std::string& serialNumber)
{
    trace("MainFrame::Connect");
    const std::uint32_t result = link().connect(serialNumber);
    if (result != ormid::platform::ERROR_SUCCESS) {
        logMessage("MainFrame::Connect", LogVerbosity::Error, L"Failed to connect! Reason [%d].", result);
        kem::windows::logging::logSystemError(result, "MainFrame::Connect");
        const qt::TaskDialogRequest request =
            msg::startupErrorDialog(connect_flow::kConnectFailed, L"", connect_flow::connectFailureDetails(result));
        showNotice([request] { msg::showTaskDialog(request); });
    }
    requestCommandUpdate();
    return result;
}

void MainFrame::refreshDevices()
{
    // Success returns without any message.
    const std::uint32_t result = link().queryDTEList();
    if (result == ormid::platform::ERROR_SUCCESS)
        return;
    runModal([&] {
        msg::errorBox(msg::encounteredError(L"Unable to refresh configuration information.\n", result), this);
        return 0;
    });
}

void MainFrame::disconnectDongle()
{
    trace("MainFrame::OnVexaDisconnect");
    if (!link().isConnected())
        return;
    // _polling is cleared here because no end-of-poll notice may follow a disconnect. endAnyWait
    // also lifts a user poll's wait and restores the idle text.
    link().disconnect();
    _polling = false;
    endAnyWait();
}

void MainFrame::updateDongleFirmware()
{
    trace("MainFrame::OnVexaUpdateDCEFirmware");
    if (!link().isConnected())
        return;
    // Success returns quietly. A failure is logged and reported with the text "Failed to
    // connect!".
    const std::uint32_t result = link().enableDCEBootloader();
    if (result == ormid::platform::ERROR_SUCCESS)
        return;
    logMessage("MainFrame::OnVexaUpdateDCEFirmware", LogVerbosity::Error, L"Failed to connect! Reason [%d].\n", result);
    kem::windows::logging::logSystemError(result, "MainFrame::OnVexaUpdateDCEFirmware");
    runModal([&] {
        msg::errorBox(L"Failed to connect!", this);
        return 0;
    });
}

void MainFrame::setVexaConfiguration()
{
    trace("MainFrame::OnVexaSetDCEConfig");
    if (!link().isConnected())
        return;
    // The pause object lives until the configuration dialog's modal run returns.
    keys::AutomaticPollingPause paused(*_services.settings);
    runModal([this] { return _services.dialogs->runVexaConfig(this); });
}

// ---- the link's notices ----

void MainFrame::onDCENotification(const usbx::USBXNotification* notification, const char* serialNumber)
{
    logMessage("MainFrame::onDCENotification", LogVerbosity::Debug4, L"%s", notification->name);
    // A null serial number is treated as empty, and an empty one is never reset-only.
    const std::string serial = serialNumber ? serialNumber : "";
    if (notification == &usbx::USBXNotification::DeviceInserted) {
        // Auto-connect happens only when nothing is connected, exactly one dongle is attached and
        // it is not reset-only. With two attached, the user must choose through Connect.
        if (link().isConnected() || link().getDeviceCount() != 1 || cmd::isResetOnly(serial))
            return;
        const std::vector<std::wstring> block{
            kRule, L"                        Auto-Connect", kRule,
            kem::windows::system::formatString(L"Serial Number             : %s",
                                               ormid::platform::text::ansiToWide(serial)),
            kRule};
        for (const std::wstring& line : block)
            logMessage("MainFrame::onDCENotification", LogVerbosity::Information, L"%s", line);
        (void)Connect(serial);
    } else if (notification == &usbx::USBXNotification::DeviceRemoved) {
        // Only removing the dongle the link is connected to disconnects it.
        if (link().isConnectedTo(serial))
            link().disconnect();
    } else if (notification == &usbx::USBXNotification::DeviceConnect) {
        // Once connected, a reset-only dongle is reset and any other is queried. The query's
        // answer arrives as NotifyDCEQuery and is handled in onDongleQueried.
        if (cmd::isResetOnly(serial))
            (void)link().resetDCE();
        else
            (void)link().queryDCE();
    } else if (notification == &usbx::USBXNotification::DeviceDisconnect) {
        // The Administrator popup lasts only for one connection, and any poll wait is ended
        // because the poll cannot finish.
        removeAdministratorMenu();
        _polling = false;
        endAnyWait();
    }
    requestCommandUpdate();
}

void MainFrame::onVexaNotification(const tagVEXANMHDR* header)
{
    logMessage("MainFrame::onVexaNotification", LogVerbosity::Debug4, L"%s", header->code->name);
    // A successful save gets an information box here. A failed save gets none from the frame.
    if (header->code == &VexaNotification::NotifyDCEQuery)
        onDongleQueried(*header);
    else if (header->code == &VexaNotification::NotifyDTEPolling)
        onPolling(*header);
    else if (header->code == &VexaNotification::NotifyDCESave && header->result == ormid::platform::ERROR_SUCCESS)
        showNotice([this] {
            msg::informationBox(L"Serial number has been set.\nPlease unplug device for changes to take effect", this);
        });
    requestCommandUpdate();
}

void MainFrame::onDongleQueried(const tagVEXANMHDR& header)
{
    if (header.result != ormid::platform::ERROR_SUCCESS) {
        // The result is copied into the notice because the notice may run after this call and its
        // header have gone.
        const int result = header.result;
        showNotice([this, result] {
            msg::errorBox(L"Unable to connect to Vexa device.", this);
            msg::showTaskDialog(msg::startupErrorDialog(connect_flow::kConnectFailed, L"",
                                                        connect_flow::connectFailureDetails(result)));
        });
        return;
    }
    // This cast relies on the dispatch having matched NotifyDCEQuery.
    const DCEInfo& info = static_cast<const VexaDCEQueryRecord&>(header).dceInfo;
    const float minimum = keys::firmwareMinimum(*_services.settings, keys::kVexaMinFWRev);
    if (!connect_flow::dongleSupported(info, minimum)) {
        // A refused dongle is disconnected before the refusal is shown. For example, revision
        // 0.0020 against a minimum of 0.0021 is refused unless the serial number is "00000".
        link().disconnect();
        const std::wstring details = connect_flow::dongleRefusalDetails(info.firmwareRevision, minimum);
        showNotice(
            [details] { msg::showTaskDialog(msg::startupErrorDialog(connect_flow::kConnectFailed, L"", details)); });
        return;
    }
    // The automatic polling setting is only logged here.
    const bool automatic = keys::readBool(*_services.settings, keys::kVexaAutomaticPolling, true);
    logMessage("MainFrame::onVexaNotification", LogVerbosity::Debug4, L"Application.Vexa.AutomaticPolling [%s]",
               automatic ? L"TRUE" : L"FALSE");
    // In administrator mode, the popup appears only after a query that passed the firmware check.
    if (switches().adminMode)
        addAdministratorMenu();
}

void MainFrame::onPolling(const tagVEXANMHDR& header)
{
    const auto& polling = static_cast<const VexaPollingRecord&>(header);
    std::wstring text = cmd::frameString(cmd::kIdleString);
    if (polling.started) {
        text = cmd::frameString(cmd::kPollingString);
        // Only a manual poll puts the frame into a wait, and only once. The flag keeps a second
        // start notice from nesting beginWait.
        if (!polling.automatic && !_userPollWaiting) {
            _userPollWaiting = true;
            beginWait();
        }
        _polling = true;
    } else {
        // Whatever the order of the link's notices, the end of a poll ends a user poll's wait.
        if (_userPollWaiting) {
            _userPollWaiting = false;
            endWait();
        }
        _polling = false;
    }
    // The status shows the polling text while a poll runs and the idle text otherwise.
    setStatusText(text);
}

void MainFrame::endAnyWait()
{
    _userPollWaiting = false;
    // endWait is called even when no user poll was waiting. Disconnect paths use this because a
    // poll's end notice may never come.
    endWait();
    showIdleStatus();
}

void MainFrame::addAdministratorMenu()
{
    QMenuBar& bar = *menuBar();
    // The popup is never added twice.
    if (kem::windows::ui::findMenuItem(&bar, cmd::kAdministratorMenuText) >= 0)
        return;
    // For example, with "&Help" at position 3 the popup goes at 3 and moves Help right.
    const int position = connect_flow::administratorMenuPosition(
        kem::windows::ui::findMenuItem(&bar, cmd::kHelpMenuText), qt::menuItemCount(bar));
    qt::insertPopup(bar, position, cmd::kAdministratorMenuText, cmd::administratorMenu(), _router);
}

void MainFrame::removeAdministratorMenu()
{
    QMenuBar& bar = *menuBar();
    const int position = kem::windows::ui::findMenuItem(&bar, cmd::kAdministratorMenuText);
    if (position >= 0)
        (void)qt::removeMenuItem(bar, position); // the position was just found
}

// ---- ViewHost ----

void MainFrame::showNotice(std::function<void()> show)
{
    // A notice that comes once the frame has gone has nobody to tell.
    if (!_destroyed)
        _modal.show(std::move(show));
}

int MainFrame::runModal(const std::function<int()>& dialog)
{
    const int answer = _modal.run(dialog);
    // Every modal run is followed by a command update, since the dialog may have changed the link
    // or settings.
    requestCommandUpdate();
    return answer;
}

void MainFrame::setStatusText(const std::wstring& text)
{
    // Status text set before createBars has made the pane is dropped.
    if (_statusPane)
        _statusPane->setText(QString::fromStdWString(text));
}

void MainFrame::showIdleStatus() { setStatusText(cmd::frameString(cmd::kIdleString)); }

std::wstring MainFrame::statusText() const { return _statusPane ? _statusPane->text().toStdWString() : std::wstring(); }

void MainFrame::setModified(bool modified)
{
    if (_deviceView)
        _deviceView->setModified(modified);
}

boost::signals2::connection MainFrame::connectSelectionChanged(const std::function<SelectionSlot>& slot)
{
    // Without a device view the caller gets an empty connection.
    return _deviceView ? _deviceView->connectSelectionChanged(slot) : boost::signals2::connection();
}

boost::signals2::connection MainFrame::connectUpdateAllViews(const std::function<UpdateAllViewsSlot>& slot)
{
    return _updateAllViewsSignal.connect(slot);
}

void MainFrame::addSnapper(QWidget* window) { TSnapFrameWnd<QMainWindow>::addSnapper(window); }

void MainFrame::removeSnapper(QWidget* window)
{
    SnapMessage message(WM_REMOVE_SNAPPER, window);
    sendSnapMessage(this, message);
}

void MainFrame::replaceRightPane(PaneKind kind)
{
    // Asking for the kind already shown keeps the current view. With no right splitter there is
    // nothing to swap.
    if (!_rightSplitter || (_lowerPane && kind == _lowerPaneKind))
        return;
    PaneView* made = nullptr;
    // The factory records the view it builds in made. That pointer is how the frame learns which
    // PaneView now fills the pane.
    const ViewClass viewClass{paneType(kind), [&](QWidget* parent) -> QWidget* {
                                  switch (kind) {
                                  case PaneKind::InvalidDevice:
                                      made = new InvalidDeviceView(switches().layoutDebug, parent);
                                      break;
                                  case PaneKind::ZQDevice:
                                      made = _services.dialogs->createZQDeviceView(*this, parent);
                                      break;
                                  default: made = new DefaultView(switches().layoutDebug, parent); break;
                                  }
                                  return made ? made->widget() : nullptr;
                              }};
    // The old view is destroyed by the swap: it leaves the command route first.
    PaneView* old = _lowerPane;
    _lowerPane = nullptr;
    if (!_rightSplitter->replaceView(viewClass, _lowerPaneSize.width(), _lowerPaneSize.height()) || !made) {
        // After a failed swap, the route gets the view the factory made, or the old one when it
        // made none.
        _lowerPane = made ? made : old;
        return;
    }
    _lowerPane = made;
    _lowerPaneKind = kind;
    // The new widget needs the lower row's minimum height again. Its first update runs once it is
    // placed, and the command update follows because the route has changed.
    fitRightRows();
    made->initialUpdate();
    requestCommandUpdate();
}

void MainFrame::updateAllViews(QWidget* sender, long hint)
{
    trace("MainFrame::UpdateAllViews");
    // Subscribers get the sender and hint through the signal, followed by one deferred command
    // update.
    _updateAllViewsSignal(sender, hint);
    requestCommandUpdate();
}

// ---- painting and the end ----

void MainFrame::paintEvent(QPaintEvent*)
{
    logMessage("MainFrame::OnPaint", LogVerbosity::Debug4, L"Client size(cx, cy) %d, %d", width(), height());
    QPainter painter(this);
    // The client area is filled with the button colour. Layout debug adds a one-pixel outline
    // inside the edges.
    painter.fillRect(rect(), palette().color(QPalette::Button));
    if (switches().layoutDebug) {
        painter.setPen(kFrameOutline);
        painter.drawRect(rect().adjusted(0, 0, -1, -1));
    }
    logMessage("MainFrame::OnPaint", LogVerbosity::Debug4, L"Status Bar Height %d", statusBar()->height());
}

bool MainFrame::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::KeyRelease:
    case QEvent::MouseButtonRelease:
    // The filter is installed on the whole application, so any key or mouse release or wheel turn
    // anywhere schedules a command update. Events always continue to the base filter.
    case QEvent::Wheel: requestCommandUpdate(); break;
    default: break;
    }
    return TSnapFrameWnd<QMainWindow>::eventFilter(watched, event);
}

void MainFrame::closeEvent(QCloseEvent* event)
{
    // The close button, Alt+F4 and File > Exit alike. While the frame waits for a save or a poll it
    // is disabled, and a disabled window takes no close: the wait's notice ends it first.
    if (!_destroyed && !isEnabled()) {
        event->ignore();
        return;
    }
    // Unsaved edits go only when the user says so.
    if (!_destroyed && _deviceView && !_deviceView->mayDiscardEdits()) {
        event->ignore();
        return;
    }
    // Teardown runs before the close is accepted. endProgram, when given, follows.
    onDestroy();
    event->accept();
    if (_services.endProgram)
        _services.endProgram();
}

void MainFrame::onDestroy()
{
    // Running this again does nothing, so the destructor can call it after closeEvent has.
    if (_destroyed)
        return;
    _destroyed = true;
    trace("MainFrame::OnDestroy");
    qApp->removeEventFilter(this);
    // Questions kept for later would open after the frame has gone.
    _modal.discardWaiting();
    // Both subscriptions are dropped before finalize, so the link cannot call back into a frame
    // that is ending.
    _linkConnection.disconnect();
    _deviceConnection.disconnect();
    // The link is finalised only if initialize succeeded. Clearing the flag keeps finalize from
    // running twice.
    if (_linkInitialised)
        (void)link().finalize();
    _linkInitialised = false;
    // A trace console that is still open is closed by toggling it once.
    if (_services.traceOutputOpen && _services.traceOutputOpen() && _services.toggleTraceOutput)
        _services.toggleTraceOutput();
}
