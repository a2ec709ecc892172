/*
 * Builds an error box's text from a heading, the error number and the system's message for that
 * number.
 */
#include "foundation/system/ErrorReport.h"

#include "foundation/system/FormatString.h"
#include "foundation/system/SystemHelpers.h"

namespace kem::windows::system {

std::wstring errorReportText(std::wstring_view heading, std::uint32_t error)
{
    std::wstring text(heading);
    // Casting to int means a number with the top bit set prints as negative.
    text += formatString(L"Encountered error [%d]:\n\n\t", static_cast<int>(error));
    std::wstring reason = systemErrorText(error);
    if (reason.empty())
        return text + L"Unable to format message from system.";
    // The system's texts end in CR LF.
    reason.resize(reason.size() >= 2 ? reason.size() - 2 : 0);
    return text + reason;
}

} // namespace kem::windows::system
