#include "platform/text/ErrorText.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace platform::text {

namespace {

struct ErrorEntry {
    std::uint32_t code;
    std::wstring_view text;
};

// Ordered by number. Texts without their line end; it is added on the way out.
constexpr ErrorEntry kErrors[] = {
    {0, L"The operation completed successfully."},
    {1, L"Incorrect function."},
    {2, L"The system cannot find the file specified."},
    {3, L"The system cannot find the path specified."},
    {4, L"The system cannot open the file."},
    {5, L"Access is denied."},
    {6, L"The handle is invalid."},
    {8, L"Not enough memory resources are available to process this command."},
    {12, L"The access code is invalid."},
    {13, L"The data is invalid."},
    {14, L"Not enough memory resources are available to complete this operation."},
    {15, L"The system cannot find the drive specified."},
    {17, L"The system cannot move the file to a different disk drive."},
    {18, L"There are no more files."},
    {19, L"The media is write protected."},
    {20, L"The system cannot find the device specified."},
    {21, L"The device is not ready."},
    {22, L"The device does not recognize the command."},
    {23, L"Data error (cyclic redundancy check)."},
    {24, L"The program issued a command but the command length is incorrect."},
    {29, L"The system cannot write to the specified device."},
    {30, L"The system cannot read from the specified device."},
    {31, L"A device attached to the system is not functioning."},
    {32, L"The process cannot access the file because it is being used by another process."},
    {33, L"The process cannot access the file because another process has locked a portion of the file."},
    {38, L"Reached the end of the file."},
    {39, L"The disk is full."},
    {50, L"The request is not supported."},
    {80, L"The file exists."},
    {82, L"The directory or file cannot be created."},
    {87, L"The parameter is incorrect."},
    {109, L"The pipe has been ended."},
    {110, L"The system cannot open the device or file specified."},
    {111, L"The file name is too long."},
    {112, L"There is not enough space on the disk."},
    {120, L"This function is not supported on this system."},
    {121, L"The semaphore timeout period has expired."},
    {122, L"The data area passed to a system call is too small."},
    {123, L"The filename, directory name, or volume label syntax is incorrect."},
    {126, L"The specified module could not be found."},
    {127, L"The specified procedure could not be found."},
    {145, L"The directory is not empty."},
    {160, L"One or more arguments are not correct."},
    {161, L"The specified path is invalid."},
    {164, L"No more threads can be created in the system."},
    {170, L"The requested resource is in use."},
    {183, L"Cannot create a file when that file already exists."},
    {193, L"%1 is not a valid Win32 application."},
    {203, L"The system could not find the environment option that was entered."},
    {206, L"The filename or extension is too long."},
    {223, L"The file size exceeds the limit allowed and cannot be saved."},
    {232, L"The pipe is being closed."},
    {234, L"More data is available."},
    {258, L"The wait operation timed out."},
    {259, L"No more data is available."},
    {267, L"The directory name is invalid."},
    {288, L"Attempt to release mutex not owned by caller."},
    {313, L"Operation is not allowed on a file system internal file."},
    {487, L"Attempt to access invalid address."},
    {619, L"The specified hardware profile configuration is invalid."},
    {632, L"The requested interface is not supported."},
    {711, L"{TDI Event Pending} The TDI indication has entered the pending state."},
    {995, L"The I/O operation has been aborted because of either a thread exit or an application request."},
    {996, L"Overlapped I/O event is not in a signaled state."},
    {997, L"Overlapped I/O operation is in progress."},
    {998, L"Invalid access to memory location."},
    {1004, L"Invalid flags."},
    {1006, L"The volume for a file has been externally altered so that the opened file is no longer valid."},
    {1117, L"The request could not be performed because of an I/O device error."},
    {1167, L"The device is not connected."},
    {1168, L"Element not found."},
    {1208, L"An extended error has occurred."},
    {1210, L"The format of the specified computer name is invalid."},
    {1223, L"The operation was canceled by the user."},
    {1225, L"The remote computer refused the network connection."},
    {1229, L"An operation was attempted on a nonexistent network connection."},
    {1247, L"An attempt was made to perform an initialization operation when initialization has already been completed."},
    {1400, L"Invalid window handle."},
    {1407, L"Cannot find window class."},
    {1410, L"Class already exists."},
    {1444, L"Invalid thread identifier."},
    {1450, L"Insufficient system resources exist to complete the requested service."},
    {1460, L"This operation returned because the timeout period expired."},
    {1465, L"Windows was unable to parse the requested XML data."},
    {1609, L"Handle is in an invalid state."},
    {1804, L"The specified datatype is invalid."},
    {1921, L"The name of the file cannot be resolved by the system."},
    {2001, L"The specified driver is invalid."},
    {2250, L"This network connection does not exist."},
    {4317, L"The operation identifier is not valid."},
    {5023, L"The group or resource is not in the correct state to perform the requested operation."},
    // Results of the component model that the system logs with their text.
    {0x80004001, L"Not implemented"},
    {0x80004002, L"No such interface supported"},
    {0x80004003, L"Invalid pointer"},
    {0x80004004, L"Operation aborted"},
    {0x80004005, L"Unspecified error"},
    {0x8000FFFF, L"Catastrophic failure"},
};

static_assert(std::is_sorted(std::begin(kErrors), std::end(kErrors),
                             [](const ErrorEntry& a, const ErrorEntry& b) { return a.code < b.code; }),
              "the error table is looked up by binary search");

// A result of the Win32 facility (0x8007xxxx) carries an error number in its low word and has
// that number's text.
constexpr std::uint32_t kWin32FacilityMask = 0xFFFF0000;
constexpr std::uint32_t kWin32Facility = 0x80070000;

const ErrorEntry* find(std::uint32_t code)
{
    const auto it = std::lower_bound(std::begin(kErrors), std::end(kErrors), code,
                                     [](const ErrorEntry& entry, std::uint32_t value) { return entry.code < value; });
    return it != std::end(kErrors) && it->code == code ? it : nullptr;
}

} // namespace

std::wstring errorText(std::uint32_t code)
{
    const ErrorEntry* entry = find(code);
    if (!entry && (code & kWin32FacilityMask) == kWin32Facility)
        entry = find(code & ~kWin32FacilityMask);
    if (!entry)
        return {};
    std::wstring text(entry->text);
    text += L"\r\n";
    return text;
}

} // namespace platform::text
