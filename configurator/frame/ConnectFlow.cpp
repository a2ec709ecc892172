/*
 * Turns the attached dongles and the user's answers into the frame's connection decisions, with no
 * windows of its own. planConnect decides whether to report a problem, connect at once or ask.
 * radioChooser and chosenIndex build the chooser and map its answer back to a dongle's index
 * field. The remaining functions format failure texts, apply the firmware check and place the
 * Administrator popup.
 */
#include "configurator/frame/ConnectFlow.h"

#include "configurator/common/ProgramMessages.h"
#include "configurator/frame/FrameCommands.h"
#include "controls/ProgramImages.h"
#include "dongle/usbx/RadioListMessage.h"
#include "foundation/system/FormatString.h"
#include "foundation/system/SystemHelpers.h"
#include "platform/text/CodePage.h"

namespace ormid::connect_flow {

using kem::windows::system::formatString;
namespace qt = platform::qt;

ConnectPlan planConnect(const std::vector<usbx::USBXDeviceInfo>& attached, Purpose purpose)
{
    ConnectPlan plan;
    if (attached.empty()) {
        plan.message = usbx::noRadioListMessage();
        return plan;
    }
    // Connect keeps only dongles whose serial number does not end in "~", Reset keeps only those
    // that do, so no dongle is offered by both.
    const bool resetOnly = purpose == Purpose::Reset;
    for (const usbx::USBXDeviceInfo& dongle : attached)
        if (frame_commands::isResetOnly(std::string(usbx::toText(dongle.serialNumber))) == resetOnly)
            plan.candidates.push_back(dongle);
    if (plan.candidates.empty()) {
        plan.message = resetOnly ? L"No available Vexa radio to reset." : L"No available radio to connect to.";
        return plan;
    }
    // This tests the attached count, not the candidate count. Two attached dongles with one
    // candidate still give Choose with a one-entry list. The single-attached case reads
    // attached.front(), which is the only candidate, because the empty-candidates case has already
    // returned.
    if (attached.size() == 1) {
        plan.step = ConnectPlan::Step::ConnectAtOnce;
        plan.serialNumber = std::string(usbx::toText(attached.front().serialNumber));
        plan.candidates.clear();
        return plan;
    }
    plan.step = ConnectPlan::Step::Choose;
    return plan;
}

qt::TaskDialogRequest radioChooser(const std::vector<usbx::USBXDeviceInfo>& candidates)
{
    qt::TaskDialogRequest request;
    request.title = program_messages::kProgramTitle;
    request.mainInstruction = L"Multiple Vexa radios detected on the system.  Please select which radio to use:";
    request.commonButtons = qt::TaskCancel;
    request.enableHyperlinks = true;
    request.useCommandLinks = true;
    request.positionRelativeToWindow = true;
    request.mainIconResource = configurator_images::kRadioChooserIcon;
    // Each button id is the dongle's index plus 1000, so index 3 becomes id 1003. The text is the
    // description, a line break, then "(SN: serial)".
    for (const usbx::USBXDeviceInfo& dongle : candidates)
        request.buttons.push_back(
            {dongle.index + kChooserBase, platform::text::ansiToWide(usbx::toText(dongle.description)) + L"\n(SN: " +
                                              platform::text::ansiToWide(usbx::toText(dongle.serialNumber)) + L")"});
    return request;
}

int chosenIndex(int dialogResult)
{
    // Any result other than Cancel is taken as a chooser button and offset back. For example, 1003
    // gives index 3.
    return dialogResult == qt::IDCANCEL ? kChooserCancelled : dialogResult - kChooserBase;
}

std::wstring connectFailureDetails(std::uint32_t result)
{
    return formatString(L"Failed to connect! Reason [%d].", result) + L"\n" +
           kem::windows::system::systemErrorText(result);
}

bool dongleSupported(const DCEInfo& info, float roundedMinimum)
{
    // Written as !(minimum > revision), so a revision equal to the minimum passes. A NaN on either
    // side also passes, since the comparison is then false. The bootloader serial "00000" passes
    // whatever its revision.
    return info.serialNumber == kBootloaderSerial || !(roundedMinimum > info.firmwareRevision);
}

std::wstring dongleRefusalDetails(float revision, float roundedMinimum)
{
    return formatString(L"Unsupported device firmware revision [%.4f].  Minumum supported revision [%.4f]\n", revision,
                        roundedMinimum);
}

int administratorMenuPosition(int helpPosition, int itemCount)
{
    // Without "&Help", the popup goes two places from the end. For example, five items give
    // position 3.
    return helpPosition >= 0 ? helpPosition : itemCount - 2;
}

} // namespace ormid::connect_flow
