/*
 * Builds the table of library status texts from StatusCodes.def and makes USBXResult values from a
 * status number or a table row.
 */
#include "dongle/usbx/USBXResult.h"

namespace usbx {

// Every row adds itself to the shared table as it is constructed, so the table is complete once
// this file's statics are initialized.
USBXpressStatusText::USBXpressStatusText(int code, std::wstring text) : code(code), text(std::move(text))
{
    (void)USBXpressStatusTexts::instance().add(*this); // a key taken twice keeps its first entry
}

namespace {

// The rows of the table, one for every status of the library.
#define ORMID_USB_STATUS(name, number, text) const USBXpressStatusText k##name{number, text};
#include "platform/usbxpress/StatusCodes.def"
#undef ORMID_USB_STATUS

} // namespace

// The named references are defined after the rows in the same file, so they bind to rows that are
// already built.
const USBXpressStatusText& USBXpressStatusText::Success = kSuccess;
const USBXpressStatusText& USBXpressStatusText::InvalidHandle = kInvalidHandle;
const USBXpressStatusText& USBXpressStatusText::SystemErrorCode = kSystemErrorCode;
const USBXpressStatusText& USBXpressStatusText::IoPending = kIoPending;
const USBXpressStatusText& USBXpressStatusText::Unknown = kUnknown;
const USBXpressStatusText& USBXpressStatusText::DeviceNotFound = kDeviceNotFound;

USBXResult::USBXResult() : USBXResult(USBXpressStatusText::Success) {}

USBXResult::USBXResult(int status, std::uint32_t systemError)
{
    const USBXpressStatusText* entry = USBXpressStatusTexts::instance().find(status);
    this->status = status;
    // A status with no row keeps its number but takes the Unknown row's text; the system error is
    // stored unchanged.
    message = entry ? entry->text : USBXpressStatusText::Unknown.text;
    this->systemError = systemError;
}

USBXResult::USBXResult(const USBXpressStatusText& entry, std::uint32_t systemError)
    : status(entry.code), message(entry.text), systemError(systemError)
{}

USBXResult systemErrorResult(std::uint32_t error) { return USBXResult(USBXpressStatusText::SystemErrorCode, error); }

} // namespace usbx
