/*
 * Drives the General page: the digest text is kept in `_configHash` and compared with the stored
 * setting on every keystroke, which sets `_clean` and the page's modified flag. OnApply reads the
 * edit again, stores the digest only if it still differs, and then shows the restart notice.
 */
#include "configurator/dialogs/OptGeneralDlg.h"

#include "configurator/dialogs/PreferencesRules.h"
#include "foundation/ui/UiHelpers.h"
#include "platform/qt/Controls.h"
#include "platform/qt/UserInteraction.h"

#include <QLineEdit>

namespace ormid::configurator_dialogs {
namespace {

using namespace platform::qt;

} // namespace

const DialogTemplate& generalPageTemplate()
{
    static const DialogTemplate kTable{
        L"101",
        L"General",
        {300, 152},
        L"MS Shell Dlg",
        8,
        DialogStyle::Child,
        {{kStaticId, ControlClass::Button, L"Hardware Table", {7, 7, 286, 62}, ControlStyle::GroupBox},
         {kStaticId, ControlClass::Static, L"Expected SHA-256 digest of config.xml:", {14, 21, 272, 8}},
         {OptGeneralDlg::kConfigHashId, ControlClass::Edit, L"", {14, 32, 272, 14}},
         {kStaticId, ControlClass::Static, L"Leave it empty to load the file without checking it.", {14, 51, 272, 8}}}};
    return kTable;
}

OptGeneralDlg::OptGeneralDlg(kem::windows::config::ConfigMgr& settings)
    : CPropertyPage(generalPageTemplate()), _settings(settings)
{}

std::wstring OptGeneralDlg::storedHash() const
{
    // The setting is read afresh on each call, so comparisons always use the current stored value.
    std::wstring hash;
    (void)_settings.get(kConfigHashKey, hash); // a missing key leaves the text empty
    return hash;
}

void OptGeneralDlg::DoDataExchange(DataExchange& dx)
{
    kem::windows::ui::DDX_TextWString(dx, kConfigHashId, _configHash);
}

bool OptGeneralDlg::OnInitDialog()
{
    _configHash = storedHash();
    // `_configHash` is set before the base initialisation, so the edit can start from the stored
    // digest.
    CPropertyPage::OnInitDialog();
    connect(controlAs<QLineEdit>(kConfigHashId), &QLineEdit::textChanged, this, [this] { onHashChanged(); });
    return true;
}

void OptGeneralDlg::onHashChanged()
{
    // Whitespace counts; any difference from the stored text marks the page modified.
    _configHash = windowText(*control(kConfigHashId));
    _clean = _configHash == storedHash();
    SetModified(!_clean);
}

bool OptGeneralDlg::OnApply()
{
    if (!_clean) {
        // Reads the edit itself rather than relying on the last change signal.
        _configHash = windowText(*control(kConfigHashId));
        // Text edited back to the stored value stores nothing and shows no notice.
        if (_configHash != storedHash()) {
            _settings.set(kConfigHashKey, _configHash);
            // The notice follows each stored change, because the new digest takes effect only at
            // the next start.
            userInteraction().messageBox(this, {kRestartNotice, {}, MessageIcon::Information, MessageButtons::Ok});
        }
        _clean = true;
    }
    return CPropertyPage::OnApply();
}

} // namespace ormid::configurator_dialogs
