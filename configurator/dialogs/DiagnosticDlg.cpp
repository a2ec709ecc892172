/*
 * Builds the "System Info" dialog from a shared static template and fills its read-only edit with
 * a report made once, when the dialog initialises. The constructor sets up the edit and installs a
 * KeyPreview, so Ctrl+C pressed in any widget of the dialog copies the whole report. The dialog's
 * own eventFilter watches the edit's focus and puts its caret back at the start. The text reaches
 * the edit through DoDataExchange, which binds it to `_report`.
 */
#include "configurator/dialogs/DiagnosticDlg.h"

#include "configurator/dialogs/KeyPreview.h"
#include "foundation/ui/UiHelpers.h"

#include <QKeyEvent>
#include <QPlainTextEdit>

namespace ormid::configurator_dialogs {
namespace {

using namespace platform::qt;

// Tab stops of an edit control: every 32 dialog units.
constexpr int kTabStop = 32;

} // namespace

// Builds the table on the first call only; every dialog shares that one instance.
const DialogTemplate& systemInfoTemplate()
{
    static const DialogTemplate kTable{
        L"103",
        L"System Info",
        {300, 220},
        L"MS Shell Dlg",
        8,
        DialogStyle::ModalFrame | DialogStyle::Caption | DialogStyle::SystemMenu,
        {{DiagnosticDlg::kReportId,
          ControlClass::Edit,
          L"",
          {7, 7, 286, 186},
          ControlStyle::Multiline | ControlStyle::ReadOnly | ControlStyle::VScroll | ControlStyle::HScroll |
              ControlStyle::Border},
         {IDOK, ControlClass::Button, L"OK", {243, 199, 50, 14}, ControlStyle::DefaultButton}}};
    return kTable;
}

DiagnosticDlg::DiagnosticDlg(SystemInfoSources sources, QWidget* parent)
    : Dialog(systemInfoTemplate(), parent), _sources(std::move(sources))
{
    auto* edit = controlAs<QPlainTextEdit>(kReportId);
    // The tab stop is converted to pixels with the dialog's own font, so the report's tab-aligned
    // columns keep their proportions whatever font the dialog gets.
    edit->setTabStopDistance(DialogUnits(font()).toPixelsX(kTabStop));
    // The edit reports its events to this dialog, which is how eventFilter below sees its FocusIn.
    edit->installEventFilter(this);
    // The preview is owned through `_keys`, so it stops watching when the dialog is destroyed.
    _keys = std::make_unique<KeyPreview>(*this, [this](const QKeyEvent& key) {
        // Only the Ctrl flag is tested, so Ctrl+Shift+C also copies; any other key returns false
        // and reaches the focused control as usual.
        if (key.key() != Qt::Key_C || !key.modifiers().testFlag(Qt::ControlModifier))
            return false;
        copyReport();
        // Taking the key keeps the edit's own Ctrl+C, which would copy only the selection, from
        // running.
        return true;
    });
}

// Defined here, where KeyPreview is a complete type, so the unique_ptr can destroy it.
DiagnosticDlg::~DiagnosticDlg() = default;

void DiagnosticDlg::DoDataExchange(DataExchange& dx) { kem::windows::ui::DDX_TextWString(dx, kReportId, _report); }

bool DiagnosticDlg::OnInitDialog()
{
    // `_report` is set before the base initialisation runs, so any exchange made then already sees
    // the finished text.
    _report = systemInfoReport(gatherSystemInfoFacts(_sources));
    return Dialog::OnInitDialog();
}

void DiagnosticDlg::copyReport()
{
    if (!userInteraction().setClipboardText(_report))
        userInteraction().beep(BeepKind::Error);
}

bool DiagnosticDlg::eventFilter(QObject* watched, QEvent* event)
{
    // Only FocusIn on a plain-text edit is handled; moving a fresh cursor to the start also drops
    // any selection.
    if (event->type() == QEvent::FocusIn)
        if (auto* edit = qobject_cast<QPlainTextEdit*>(watched)) {
            QTextCursor start = edit->textCursor();
            start.movePosition(QTextCursor::Start);
            edit->setTextCursor(start);
            edit->ensureCursorVisible();
        }
    // The event is always passed on, never consumed here.
    return Dialog::eventFilter(watched, event);
}

} // namespace ormid::configurator_dialogs
