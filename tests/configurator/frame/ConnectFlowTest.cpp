/*
 * Tests the decision functions behind connecting to a dongle: the plan chosen from the attached
 * devices for a connect or a reset, the request built for the radio chooser, the firmware check,
 * and the texts and menu positions derived from error codes and indices. Each function is called
 * directly with attachedDongle values, so no link or dialog is involved.
 */
#include "configurator/frame/ConnectFlow.h"

#include "../ShellTestSupport.h"
#include "configurator/common/ConfigKeys.h"

#include <gtest/gtest.h>

namespace {

using namespace ormid::connect_flow;
using Step = ConnectPlan::Step;
using ormid::shell_testing::attachedDongle;

// Reduces the plan's candidates to their serial text so a whole list can be compared in one
// EXPECT_EQ.
std::vector<std::string> serials(const std::vector<usbx::USBXDeviceInfo>& list)
{
    std::vector<std::string> result;
    for (const auto& info : list)
        result.emplace_back(usbx::toText(info.serialNumber));
    return result;
}

// In these cases a serial ending in "~" is never a Connect candidate and is the only kind offered
// for Reset. An empty list is reported as a failed list, and a single qualifying device alone
// connects at once with its serial. With two attached, the plan is Choose even when only one of
// them qualifies, as in "two, one of them ~".
TEST(ConnectFlowTest, PlansOfConnectAndReset)
{
    const struct {
        const char* name;
        std::vector<usbx::USBXDeviceInfo> attached;
        Purpose purpose;
        Step step;
        std::wstring message;
        std::string serial;
        std::vector<std::string> candidates;
    } cases[] = {
        {"nothing attached", {}, Purpose::Connect, Step::Tell, L"Failed to retrieve list of radios.", "", {}},
        {"nothing to reset", {}, Purpose::Reset, Step::Tell, L"Failed to retrieve list of radios.", "", {}},
        {"only a dongle to reset",
         {attachedDongle(0, "2~")},
         Purpose::Connect,
         Step::Tell,
         L"No available radio to connect to.",
         "",
         {}},
        {"no dongle to reset",
         {attachedDongle(0, "1")},
         Purpose::Reset,
         Step::Tell,
         L"No available Vexa radio to reset.",
         "",
         {}},
        {"one dongle", {attachedDongle(0, "1")}, Purpose::Connect, Step::ConnectAtOnce, L"", "1", {}},
        {"one dongle to reset", {attachedDongle(0, "2~")}, Purpose::Reset, Step::ConnectAtOnce, L"", "2~", {}},
        {"two, one of them ~",
         {attachedDongle(0, "2~"), attachedDongle(1, "1")},
         Purpose::Connect,
         Step::Choose,
         L"",
         "",
         {"1"}},
        {"two, reset the ~ one",
         {attachedDongle(0, "2~"), attachedDongle(1, "1")},
         Purpose::Reset,
         Step::Choose,
         L"",
         "",
         {"2~"}},
        {"two to choose from",
         {attachedDongle(0, "1"), attachedDongle(1, "3")},
         Purpose::Connect,
         Step::Choose,
         L"",
         "",
         {"1", "3"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const ConnectPlan plan = planConnect(c.attached, c.purpose);
        EXPECT_EQ(plan.step, c.step);
        EXPECT_EQ(plan.message, c.message);
        EXPECT_EQ(plan.serialNumber, c.serial);
        EXPECT_EQ(serials(plan.candidates), c.candidates);
    }
}

TEST(ConnectFlowTest, ChooserOffersOneLinkPerCandidate)
{
    // Each candidate becomes one command link whose text carries its serial. chosenIndex maps a
    // button id back to that device's index from attachedDongle: 1003, the second button, gives 3,
    // and cancel gives -1001.
    const auto request = radioChooser({attachedDongle(0, "10001"), attachedDongle(3, "10004")});
    EXPECT_EQ(request.title, L"Configurator");
    EXPECT_EQ(request.mainInstruction,
              L"Multiple Vexa radios detected on the system.  Please select which radio to use:");
    EXPECT_EQ(request.content, L"");
    EXPECT_EQ(request.commonButtons, ormid::platform::qt::TaskCancel);
    EXPECT_TRUE(request.useCommandLinks);
    EXPECT_TRUE(request.enableHyperlinks);
    EXPECT_EQ(request.mainIconResource, 134);
    ASSERT_EQ(request.buttons.size(), 2u);
    EXPECT_EQ(request.buttons[1].id, 1003);
    EXPECT_EQ(request.buttons[1].text, L"Vexa USB Radio Dongle\n(SN: 10004)");
    EXPECT_EQ(chosenIndex(1003), 3);
    EXPECT_EQ(chosenIndex(ormid::platform::qt::IDCANCEL), -1001);
}

TEST(ConnectFlowTest, DongleFirmwareCheck)
{
    // The minimum is read from a stored bit pattern and then rounded; the cases and the refusal
    // text place it at 0.0021.
    const float minimum =
        ormid::configurator_keys::roundFirmwareMinimum(ormid::configurator_keys::floatFromBits(990486567));
    // The check is inclusive: 0.0021 passes while 0.0020999 and 0.002 fail. Serial "00000" passes
    // at any revision, including -1.
    const struct {
        const char* name;
        DCEInfo info;
        bool supported;
    } cases[] = {
        {"exactly the minimum", {"10001", 0.0021f}, true}, {"above", {"10001", 0.0025f}, true},
        {"just below", {"10001", 0.0020999f}, false},      {"0.002", {"10001", 0.002f}, false},
        {"a bootloader dongle", {"00000", -1.0f}, true},   {"00000 whatever its revision", {"00000", 0.0001f}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(dongleSupported(c.info, minimum), c.supported);
    }
    // Both revisions are printed with four decimals.
    EXPECT_EQ(dongleRefusalDetails(0.002f, minimum),
              L"Unsupported device firmware revision [0.0020].  Minumum supported revision [0.0021]\n");
    EXPECT_EQ(connectFailureDetails(1167), L"Failed to connect! Reason [1167].\nThe device is not connected.\r\n");
    // A found position (3) is kept as it is; with -1, the result for 4 is 2.
    EXPECT_EQ(administratorMenuPosition(3, 4), 3);
    EXPECT_EQ(administratorMenuPosition(-1, 4), 2);
}

} // namespace
