/*
 * Gives the local computer's name as the NetBIOS form of the host name the system reports.
 */
#include "platform/system/ComputerName.h"

#include "platform/kernel/Errors.h"
#include "platform/system/FileErrors.h"
#include "platform/text/CodePage.h"

#include <cerrno>
#include <climits>
#include <unistd.h>

namespace ormid::platform::system {

std::wstring netBiosName(std::wstring_view hostName)
{
    const std::wstring_view label = hostName.substr(0, hostName.find(L'.'));
    return text::toUpper(label.substr(0, kMaxComputerNameLength));
}

std::uint32_t getComputerName(std::wstring& name)
{
    char buffer[HOST_NAME_MAX + 1] = {};
    // One zeroed byte stays beyond gethostname's reach, so a truncated name still ends in a
    // terminator.
    if (::gethostname(buffer, sizeof buffer - 1) != 0)
        return errorFromErrno(errno);
    name = netBiosName(text::ansiToWide(buffer));
    return ERROR_SUCCESS;
}

} // namespace ormid::platform::system
