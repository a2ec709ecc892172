#pragma once

// What both programs tell the user when no dongle is attached, and why none can be: the USB backend
// that holds no hardware for a reason it knows (an emulated-hardware file that cannot be used)
// gives that reason, so that a window reporting the empty list also says why it is empty.

#include <string>

namespace usbx {

inline constexpr wchar_t kNoRadioListText[] = L"Failed to retrieve list of radios.";

// Why no dongle can be attached for the whole run; empty when dongles may come and go.
std::wstring deviceListProblem();

// kNoRadioListText, followed after a blank line by deviceListProblem() when there is one.
std::wstring noRadioListMessage();

} // namespace usbx
