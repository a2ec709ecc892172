/*
 * Checks that the USB configuration block frames the serial line with 60-dash rules and a title,
 * and that an empty serial leaves the bare label.
 */
#include "dongle/link/LinkLog.h"

#include <gtest/gtest.h>

namespace {

TEST(LinkLogTest, UsbConfigurationBlockFramesTheNewSerialNumber)
{
    const std::wstring rule(60, L'-');
    const std::vector<std::wstring> expected{rule, L"                     USB CONFIGURATION", rule,
                                             L"Serial Number          : 10002", rule};
    EXPECT_EQ(expected, ormid::link_log::usbConfigurationLines(L"10002"));
    EXPECT_EQ(L"Serial Number          : ", ormid::link_log::usbConfigurationLines(L"").at(3)) << "an empty serial";
}

} // namespace
