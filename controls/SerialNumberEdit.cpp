/*
 * Validates serial numbers as decimal digits within 1 to 65535. For a dialog's edit, it either
 * returns the number or warns the user, then focuses the edit and selects its text.
 * parseSerialNumber narrows the result of parseDigitsInRange once the range has been checked.
 */
#include "controls/SerialNumberEdit.h"

#include "platform/qt/Controls.h"
#include "platform/qt/DialogTemplate.h"
#include "platform/qt/UserInteraction.h"

#include <QLineEdit>

namespace ormid::serial_numbers {

bool isDigitsOnly(std::wstring_view text)
{
    if (text.empty())
        return false;
    // Only ASCII 0 to 9 count, so signs, blanks and digits of other scripts are refused.
    for (const wchar_t c : text)
        if (c < L'0' || c > L'9')
            return false;
    return true;
}

std::optional<unsigned> parseDigitsInRange(std::wstring_view text, unsigned low, unsigned high)
{
    if (!isDigitsOnly(text))
        return std::nullopt;
    unsigned long long value = 0;
    for (const wchar_t c : text) {
        // For example, "00042" accumulates 0, 0, 0, 4, 42, while "70000" stops at 70000 when high
        // is 65535.
        value = value * 10 + static_cast<unsigned>(c - L'0');
        // Leading zeros keep the value small; anything beyond `high` is refused whatever follows.
        if (value > high)
            return std::nullopt;
    }
    // "0" passes the digit check and is refused here when low is 1.
    if (value < low)
        return std::nullopt;
    return static_cast<unsigned>(value);
}

std::optional<std::uint16_t> parseSerialNumber(std::wstring_view text)
{
    const std::optional<unsigned> value = parseDigitsInRange(text, kMinSerialNumber, kMaxSerialNumber);
    if (!value)
        return std::nullopt;
    // The narrowing keeps every bit, because the value is at most kMaxSerialNumber.
    return static_cast<std::uint16_t>(*value);
}

std::optional<std::uint16_t> takeSerialNumber(QWidget& dialog, int editId)
{
    auto* edit = qobject_cast<QLineEdit*>(platform::qt::findControl(dialog, editId));
    // A missing control, or one that is not a QLineEdit, gives nothing without any message.
    if (!edit)
        return std::nullopt;
    if (const std::optional<std::uint16_t> serial = parseSerialNumber(edit->text().toStdWString()))
        return serial;
    using namespace platform::qt;
    userInteraction().messageBox(&dialog, {kSerialNumberRange, {}, MessageIcon::Warning, MessageButtons::Ok});
    edit->setFocus(Qt::OtherFocusReason);
    edit->selectAll();
    return std::nullopt;
}

} // namespace ormid::serial_numbers
