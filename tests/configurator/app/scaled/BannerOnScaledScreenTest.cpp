// The debug log's banner on a 1366 x 768 screen that Qt scales by 1.5 (the suite's primary screen):
// it tells the screen's own pixels and the scale in effect, as System Info does.

#include "configurator/app/DebugLog.h"

#include <gtest/gtest.h>

namespace {

TEST(BannerOnScaledScreenTest, DisplayFactsAreTheScreensPixelsAndTheScaleInEffect)
{
    const ormid::configuration_log::BannerFacts facts = ormid::debug_log::gatherBannerFacts();
    EXPECT_EQ(facts.screenWidth, 1366);
    EXPECT_EQ(facts.screenHeight, 768);
    EXPECT_EQ(facts.scaleX, 150);
    EXPECT_EQ(facts.scaleY, 150);
}

} // namespace
