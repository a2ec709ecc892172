#pragma once

// The serial number a transmitter or a dongle can be given (1 to 65535), as both programs' dialogs
// take it from an edit: the number typed when it is one; otherwise the user is told why, and the
// text is selected for correction. The parsing is pure; the edit's helper is for the UI thread.

#include <cstdint>
#include <optional>
#include <string_view>

class QWidget;

namespace ormid::serial_numbers {

inline constexpr unsigned kMinSerialNumber = 1;
inline constexpr unsigned kMaxSerialNumber = 65535;

// What the user is told when a serial number is refused.
inline constexpr wchar_t kSerialNumberRange[] = L"The serial number must be a whole number from 1 to 65535.";

// A non-empty text of the decimal digits "0123456789" only.
bool isDigitsOnly(std::wstring_view text);
// The number of a text of digits only when it lies within [low, high]; nothing otherwise (also for
// digits too many for any int).
std::optional<unsigned> parseDigitsInRange(std::wstring_view text, unsigned low, unsigned high);
// A serial number typed by the user: digits only, 1 to 65535.
std::optional<std::uint16_t> parseSerialNumber(std::wstring_view text);

// The serial number in the dialog's edit of that id; nothing, after telling the user, when the text
// is not one.
std::optional<std::uint16_t> takeSerialNumber(QWidget& dialog, int editId);

} // namespace ormid::serial_numbers
