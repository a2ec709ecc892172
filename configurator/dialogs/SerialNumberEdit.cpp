/*
 * Finds the edit by id and parses its text. It returns a valid number; otherwise it warns the
 * user, moves the focus back to the edit and selects its text.
 */
#include "configurator/dialogs/SerialNumberEdit.h"

#include "configurator/dialogs/DeviceConfigRules.h"
#include "platform/qt/Controls.h"
#include "platform/qt/DialogTemplate.h"
#include "platform/qt/UserInteraction.h"

#include <QLineEdit>

namespace ormid::configurator_dialogs {

std::optional<std::uint16_t> takeSerialNumber(QWidget& dialog, int editId)
{
    auto* edit = qobject_cast<QLineEdit*>(platform::qt::findControl(dialog, editId));
    // A missing control, or one that is not a line edit, gives nothing without any message.
    if (!edit)
        return std::nullopt;
    if (const std::optional<std::uint16_t> serial = parseSerialNumber(edit->text().toStdWString()))
        return serial;
    using namespace platform::qt;
    // The warning box comes before the focus moves, so the selection is in place when the user
    // returns.
    userInteraction().messageBox(&dialog, {kSerialNumberRange, {}, MessageIcon::Warning, MessageButtons::Ok});
    edit->setFocus(Qt::OtherFocusReason);
    edit->selectAll();
    return std::nullopt;
}

} // namespace ormid::configurator_dialogs
