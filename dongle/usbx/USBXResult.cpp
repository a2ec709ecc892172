#include "dongle/usbx/USBXResult.h"

namespace usbx {

USBXpressStatusText::USBXpressStatusText(int code, std::wstring text) : code(code), text(std::move(text))
{
    USBXpressStatusTexts::instance().add(*this);
}

const USBXpressStatusText USBXpressStatusText::Success{0, L"The function succeeded."};
const USBXpressStatusText USBXpressStatusText::InvalidHandle{1, L"The Handle passed to the function is not valid."};
const USBXpressStatusText USBXpressStatusText::SystemErrorCode{12, L"Windows system error code."};
const USBXpressStatusText USBXpressStatusText::IoPending{15, L"I/O is pending."};
const USBXpressStatusText USBXpressStatusText::Unknown{161, L"Unknown."};
const USBXpressStatusText USBXpressStatusText::DeviceNotFound{255, L"The device cannot be found on the system."};

namespace {

const USBXpressStatusText kReadError{2, L"The read operation failed. The device may have been removed."};
const USBXpressStatusText kRxQueueNotReady{3, L""};
const USBXpressStatusText kWriteError{4, L"The write operation failed. The device may have been removed."};
const USBXpressStatusText kResetError{5, L"Reset error."};
const USBXpressStatusText kInvalidParameter{6, L"An invalid parameter was passed to the function called."};
const USBXpressStatusText kInvalidRequestLength{7, L"The read/write operation failed. The request length was invalid."};
const USBXpressStatusText kDeviceIoFailed{8, L"Device IO operation failed. The device may have been removed."};
const USBXpressStatusText kInvalidBaudRate{9, L""};
const USBXpressStatusText kFunctionNotSupported{10, L"Function not supported."};
const USBXpressStatusText kGlobalDataError{11, L"A system error occurred."};
const USBXpressStatusText kReadTimedOut{13, L"The read request timed out based on the current timeout values."};
const USBXpressStatusText kWriteTimedOut{14, L"The write request timed out based on the current timeout values."};
const USBXpressStatusText kNothingToCancel{160, L"Nothing to cancel."};

} // namespace

USBXResult::USBXResult() : USBXResult(USBXpressStatusText::Success) {}

USBXResult::USBXResult(int status, std::uint32_t systemError)
{
    const USBXpressStatusText* entry = USBXpressStatusTexts::instance().find(status);
    this->status = status;
    message = entry ? entry->text : USBXpressStatusText::Unknown.text;
    this->systemError = systemError;
}

USBXResult::USBXResult(const USBXpressStatusText& entry, std::uint32_t systemError)
    : status(entry.code), message(entry.text), systemError(systemError)
{
}

USBXResult systemErrorResult(std::uint32_t error)
{
    return USBXResult(USBXpressStatusText::SystemErrorCode, error);
}

} // namespace usbx
