#pragma once

// The serial-number edit of the configuration dialogs: the number typed when it is one a
// transmitter or a dongle can be given (1 to 65535); otherwise the user is told why, and the text is
// selected for correction. UI thread only.

#include <cstdint>
#include <optional>

class QWidget;

namespace ormid::configurator_dialogs {

std::optional<std::uint16_t> takeSerialNumber(QWidget& dialog, int editId);

} // namespace ormid::configurator_dialogs
