/*
 * Thin wrappers that ask the current USB backend for the problem text it holds.
 */
#include "dongle/usbx/RadioListMessage.h"

#include "platform/usbxpress/Backend.h"

namespace usbx {

std::wstring deviceListProblem() { return ormid::platform::usbxpress::backend()->problem(); }

std::wstring noRadioListMessage() { return ormid::platform::usbxpress::withBackendProblem(kNoRadioListText); }

} // namespace usbx
