/*
 * Drives the Debug page: OnInitDialog copies the stored log settings into the members, then
 * connects the checkbox, folder edit, "..." and Filter buttons. Each of these calls
 * updateControls, which reads the widgets back, sets which controls are enabled and recomputes the
 * modified flag. `_clean` mirrors that flag, and OnApply stores the difference between the stored
 * and chosen settings through logSettingChanges only when the page is not clean. The
 * remote-logging fields take part in data exchange and validation only.
 */
#include "configurator/dialogs/OptDebugDlg.h"

#include "foundation/ui/LogFilterOptionsDlg.h"
#include "foundation/ui/UiHelpers.h"
#include "platform/qt/Controls.h"
#include "platform/qt/UserInteraction.h"
#include "platform/system/Environment.h"

#include <boost/variant/apply_visitor.hpp>

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>

namespace ormid::configurator_dialogs {
namespace {

using namespace platform::qt;

// Bounds of the remote port, checked in DoDataExchange.
constexpr unsigned kMinPort = 1;
constexpr unsigned kMaxPort = 65535;

// A stored setting, or `fallback` when it is missing or of another type.
template <typename T>
T storedValue(const kem::windows::config::ConfigMgr& settings, const wchar_t* key, T fallback)
{
    try {
        (void)settings.get(key, fallback); // a missing key leaves the fallback
    } catch (const boost::bad_get&) {}
    // Holds the stored value when `get` found the key with the right type, otherwise the caller's
    // fallback.
    return fallback;
}

} // namespace

// Child style, because the page is embedded in the tree property sheet; the remote-logging
// controls are created disabled.
const DialogTemplate& debugPageTemplate()
{
    static const DialogTemplate kTable{
        L"102",
        L"Debug",
        {300, 152},
        L"MS Shell Dlg",
        8,
        DialogStyle::Child,
        {{kStaticId, ControlClass::Button, L"Local Logging", {7, 7, 286, 84}, ControlStyle::GroupBox},
         {OptDebugDlg::kLoggingId,
          ControlClass::Button,
          L"Enable Local Logging",
          {14, 20, 150, 10},
          ControlStyle::CheckBox},
         {kStaticId, ControlClass::Static, L"Log File Location:", {14, 36, 150, 8}},
         {OptDebugDlg::kLocationId, ControlClass::Edit, L"", {14, 47, 248, 14}},
         {OptDebugDlg::kBrowseId, ControlClass::Button, L"...", {266, 47, 20, 14}},
         {OptDebugDlg::kFilterId, ControlClass::Button, L"Filter", {236, 69, 50, 14}},
         {kStaticId, ControlClass::Button, L"Remote Logging", {7, 97, 286, 48}, ControlStyle::GroupBox},
         {OptDebugDlg::kRemoteLoggingId,
          ControlClass::Button,
          L"Enable Remote Logging",
          {14, 110, 150, 10},
          ControlStyle::CheckBox | ControlStyle::Disabled},
         {kStaticId, ControlClass::Static, L"Port:", {14, 127, 22, 8}, ControlStyle::Disabled},
         {OptDebugDlg::kRemotePortId,
          ControlClass::Edit,
          L"",
          {38, 125, 40, 14},
          ControlStyle::Number | ControlStyle::Disabled},
         {OptDebugDlg::kRemoteFilterId, ControlClass::Button, L"Filter", {236, 125, 50, 14}, ControlStyle::Disabled}}};
    return kTable;
}

OptDebugDlg::OptDebugDlg(kem::windows::config::ConfigMgr& settings, bool debugMode, std::function<bool()> logFileOpen)
    : CPropertyPage(debugPageTemplate()),
      _settings(settings),
      _debugMode(debugMode),
      _logFileOpen(std::move(logFileOpen))
{}

LogSettings OptDebugDlg::stored() const
{
    // The fallbacks match LogSettings' own defaults: logging off, no location, filter 0xFFFF.
    return {storedValue(_settings, kLoggingKey, false), storedValue(_settings, kLogLocationKey, std::wstring()),
            storedValue(_settings, kLogFilterKey, 0xFFFF)};
}

void OptDebugDlg::DoDataExchange(DataExchange& dx)
{
    kem::windows::ui::DDX_CheckBox(dx, kLoggingId, _loggingEnabled);
    kem::windows::ui::DDX_TextWString(dx, kLocationId, _logLocation);
    DDX_Check(dx, kRemoteLoggingId, _remoteLogging);
    DDX_Text(dx, kRemotePortId, _remotePort);
    // The port is checked only while saving and only when the remote box is checked; 0 or 70000,
    // for example, fail the exchange with the message.
    if (dx.saving() && _remoteLogging == 1 && (_remotePort < kMinPort || _remotePort > kMaxPort)) {
        dx.report(L"Please enter an integer between 1 and 65535.");
        dx.fail();
    }
}

bool OptDebugDlg::OnInitDialog()
{
    const LogSettings settings = stored();
    // In debug mode the box shows checked whatever is stored.
    _loggingEnabled = _debugMode || settings.logging;
    _logLocation = settings.location;
    _logFilter = settings.filter;
    // The members are filled first, so the base initialisation sees them; the connections are made
    // afterwards.
    CPropertyPage::OnInitDialog();
    // Each connection uses the page as its context object, so it ends with the page.
    connect(controlAs<QCheckBox>(kLoggingId), &QCheckBox::clicked, this, [this] { updateControls(); });
    connect(controlAs<QLineEdit>(kLocationId), &QLineEdit::textChanged, this, [this] { updateControls(); });
    connect(controlAs<QPushButton>(kBrowseId), &QPushButton::clicked, this, [this] { browse(); });
    connect(controlAs<QPushButton>(kFilterId), &QPushButton::clicked, this, [this] { chooseFilter(); });
    // Sets the initial enabled state and modified flag.
    updateControls();
    return true;
}

void OptDebugDlg::updateControls()
{
    // The signals fire before any data exchange, so the members are read back from the widgets
    // here; a check state of 1 means checked.
    _loggingEnabled = checkState(*control(kLoggingId)) == 1;
    _logLocation = windowText(*control(kLocationId));
    // In debug mode every local-logging control is disabled; otherwise the folder, "..." and
    // Filter controls follow the checkbox.
    control(kLoggingId)->setEnabled(!_debugMode);
    for (const int id : {kLocationId, kBrowseId, kFilterId})
        control(id)->setEnabled(!_debugMode && _loggingEnabled);
    // An empty `_logFileOpen` counts as a closed file. Logging is compared with the open file, not
    // the stored flag: if logging is stored on but the file is not open, the page is modified
    // without any edit.
    const bool modified = !_debugMode && logSettingsModified(chosen(), _logFileOpen && _logFileOpen(), stored());
    _clean = !modified;
    SetModified(modified);
}

void OptDebugDlg::browse()
{
    // Browsing starts from the stored folder, with environment variables expanded, not from the
    // text now typed.
    const FolderRequest request{L"Browse for folder:", platform::system::expandEnvironmentStrings(stored().location)};
    // A cancelled choice yields nothing and leaves the text as it is.
    if (const std::optional<std::wstring> folder = userInteraction().chooseFolder(this, request))
        setWindowText(*control(kLocationId), *folder);
    updateControls();
}

void OptDebugDlg::chooseFilter()
{
    // The filter chosen so far, so that a second visit starts from it.
    kem::windows::logging::LogFilterOptionsDlg dialog(static_cast<std::uint16_t>(_logFilter & 0xFFFF), this);
    // Only OK takes the new mask; Cancel keeps the previous filter.
    if (dialog.DoModal() == IDOK)
        _logFilter = dialog.mask();
    updateControls();
}

bool OptDebugDlg::OnApply()
{
    // Nothing is stored in debug mode or when the page has no changes.
    if (!_clean && !_debugMode) {
        // The changes are stored in list order, each with the type its value holds. `key` is
        // copied into its own capture because structured bindings cannot be captured directly in
        // C++17.
        for (const auto& [key, value] : logSettingChanges(stored(), chosen()))
            boost::apply_visitor([&, &key = key](const auto& v) { _settings.set(key, v); }, value);
        _clean = true;
    }
    // Returns the base's result.
    return CPropertyPage::OnApply();
}

} // namespace ormid::configurator_dialogs
