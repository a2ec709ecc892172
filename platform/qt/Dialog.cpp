/*
 * Builds a QDialog from a template and runs the init, OK and cancel flow. The constructor creates
 * the controls, sets the window flags and a fixed size, and connects the IDOK and IDCANCEL buttons
 * to the virtual handlers. DoModal and Create run OnInitDialog once per dialog. Only DoModal calls
 * finish, which runs DestroyWindow at most once.
 */
#include "platform/qt/Dialog.h"

#include "platform/qt/Controls.h"
#include "platform/qt/UserInteraction.h"

#include <QAbstractButton>

#include <stdexcept>

namespace ormid::platform::qt {

Dialog::Dialog(const DialogTemplate& dialogTemplate, QWidget* parent) : QDialog(parent), _template(dialogTemplate)
{
    buildControls(*this, _template);
    setWindowTitle(QString::fromStdWString(_template.caption));
    // Title bar, system menu and minimize button are added only when the template's style asks for
    // them.
    Qt::WindowFlags flags = Qt::Dialog | Qt::CustomizeWindowHint | Qt::MSWindowsFixedSizeDialogHint;
    if (hasStyle(_template.style, DialogStyle::Caption))
        flags |= Qt::WindowTitleHint;
    if (hasStyle(_template.style, DialogStyle::SystemMenu))
        flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
    if (hasStyle(_template.style, DialogStyle::MinimizeBox))
        flags |= Qt::WindowMinimizeButtonHint;
    setWindowFlags(flags);
    setFixedSize(dialogSizeInPixels(_template));
    wireButtons();
}

void Dialog::wireButtons()
{
    for (const auto& [id, handler] :
         {std::pair{int(IDOK), &Dialog::OnOK}, std::pair{int(IDCANCEL), &Dialog::OnCancel}}) {
        auto* button = qobject_cast<QAbstractButton*>(control(id));
        // The dialogWired property stops a button from being connected twice when wireButtons runs
        // again after a replacement.
        if (!button || button->property("dialogWired").toBool())
            continue;
        button->setProperty("dialogWired", true);
        connect(button, &QAbstractButton::clicked, this, [this, handler = handler] { (this->*handler)(); });
    }
}

int Dialog::DoModal()
{
    if (!_initialised) {
        _initialised = true;
        OnInitDialog();
    }
    const int result = userInteraction().execDialog(*this);
    // Runs once execDialog returns, whatever code the dialog ended with.
    finish();
    return result;
}

bool Dialog::Create()
{
    if (!_initialised) {
        _initialised = true;
        OnInitDialog();
    }
    show();
    return true;
}

void Dialog::EndDialog(int result) { done(result); }

bool Dialog::UpdateData(bool saveAndValidate)
{
    return updateData(*this, saveAndValidate ? DataExchange::Direction::Save : DataExchange::Direction::Load,
                      [this](DataExchange& dx) { DoDataExchange(dx); });
}

bool Dialog::OnInitDialog()
{
    (void)UpdateData(false); // loading the controls cannot fail
    return true;
}

void Dialog::OnOK()
{
    // When the saving exchange fails, the dialog stays open with the focus on the control that
    // failed.
    if (!UpdateData(true))
        return;
    EndDialog(IDOK);
}

void Dialog::OnCancel() { EndDialog(IDCANCEL); }

void Dialog::finish()
{
    if (_destroyed)
        return;
    _destroyed = true;
    DestroyWindow();
}

void Dialog::replaceControlWidget(int id, std::unique_ptr<QWidget> widget)
{
    QWidget* old = control(id);
    if (!old)
        throw std::invalid_argument("no control with id " + std::to_string(id));
    QWidget* placed = widget.release();
    // The new widget takes the old one's parent, geometry, visibility and enabled state before the
    // old one goes.
    placed->setParent(old->parentWidget());
    placed->setGeometry(old->geometry());
    placed->setHidden(old->isHidden());
    placed->setEnabled(old->isEnabled());
    if (windowText(*placed).empty())
        setWindowText(*placed, windowText(*old));
    setControlId(*placed, id);
    // Puts the new widget right after the old one in the tab chain; deleting the old one then
    // leaves the new one in its place.
    QWidget::setTabOrder(old, placed);
    placed->stackUnder(old);
    delete old;
    // Wired again in case the replacement is button 1 or 2.
    wireButtons();
}

} // namespace ormid::platform::qt
