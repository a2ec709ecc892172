/*
 * Checks the frame window's rules, each a free function fed literal values: which prompt a menu
 * selection tracks, how a command string splits into prompt and tip, which popup items may be
 * disabled for want of a handler, and how the toolbar and status bar share the client area and
 * shift the children when toggled.
 */
#include "vexa/logic/FrameRules.h"

#include <gtest/gtest.h>

using namespace ormid::vexa::frame;

TEST(VexaFrameRules, MenuSelectionTracksThePromptOfTheItem)
{
    // Each row gives a selected item, its menu flags and the prompt id expected to be tracked.
    // Closing the menu switches to the idle prompt whatever the item, and separator, popup and
    // break items track 0.
    struct Case {
        int item;
        unsigned flags;
        int tracked;
    } const cases[] = {
        {32771, 0, 32771},
        {0, kMenuClosed, kIdlePrompt},
        {32771, kMenuClosed, kIdlePrompt},
        {0, 0, 0},
        {32771, kMenuSeparator, 0},
        {32771, kMenuPopup, 0},
        {32771, kMenuBreak, 0},
        {32771, kMenuBarBreak, 0},
        {0xF000, 0, 0xEF00},
        {0xF060, 0, 0xEF06},
        {0xF1EF, 0, 0xEF1E},
        {0xF1F0, 0, 0xF1F0},
    };
    // Items from 0xF000 to 0xF1EF track 0xEF00 plus their offset divided by 16, so 0xF060 gives
    // 0xEF06 and 0xF1EF gives 0xEF1E. 0xF1F0 lies past that span and is tracked as it is.
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.item << " with flags " << c.flags);
        EXPECT_EQ(c.tracked, trackingIdForMenuSelect(c.item, c.flags));
    }
}

TEST(VexaFrameRules, CommandStringsHoldThePromptAndTheTip)
{
    EXPECT_EQ(L"Connect to the Vexa USB dongle", promptText(L"Connect to the Vexa USB dongle\nConnect"));
    EXPECT_EQ(L"Connect", tipText(L"Connect to the Vexa USB dongle\nConnect"));
    EXPECT_EQ(L"Ready", promptText(L"Ready"));
    EXPECT_EQ(L"", tipText(L"Ready"));
    // The tip is cut to 80 characters, so a 100-character second line comes back as its first 80.
    EXPECT_EQ(std::wstring(80, L'x'), tipText(L"prompt\n" + std::wstring(100, L'x')));
    // Only the second line is the tip; anything after a further newline is dropped.
    EXPECT_EQ(L"tip", tipText(L"prompt\ntip\nmore"));
}

TEST(VexaFrameRules, PopupItemsOfTheSystemRangeAreNeverDisabledForWantOfAHandler)
{
    EXPECT_TRUE(disablesWithoutHandler(32771));
    EXPECT_TRUE(disablesWithoutHandler(0xEFFF));
    EXPECT_FALSE(disablesWithoutHandler(0xF000));
    EXPECT_FALSE(disablesWithoutHandler(0xF120));
}

TEST(VexaFrameRules, BarsTakeTheTopAndTheBottomOfTheClient)
{
    const Rect client{0, 0, 400, 300};
    // With a 30-pixel toolbar and a 22-pixel status bar in a client 300 pixels high, the status
    // bar starts at 300 - 22 = 278 and the children keep 30 to 278.
    const BarLayout both = layoutBars(client, 30, 22);
    EXPECT_EQ((Rect{0, 0, 400, 30}), both.toolBar);
    EXPECT_EQ((Rect{0, 278, 400, 300}), both.statusBar);
    EXPECT_EQ((Rect{0, 30, 400, 278}), both.remaining);
    // The room taken is 30 at the top in the second value and 52, both heights together, in the
    // fourth.
    EXPECT_EQ((FrameShift{0, 30, 0, 52}), controlBarRoom(client, both.remaining));

    const BarLayout none = layoutBars(client, std::nullopt, std::nullopt);
    EXPECT_FALSE(none.toolBar);
    EXPECT_EQ(client, none.remaining);
}

TEST(VexaFrameRules, TogglingTheToolbarMovesChildrenAndResizesByItsHeight)
{
    const Rect client{0, 0, 400, 330};
    const BarLayout hidden = layoutBars(client, std::nullopt, 22);
    // Hiding the toolbar moves the children up by its 30 pixels and shrinks them by the same
    // amount; showing it is the mirror image.
    EXPECT_EQ((FrameShift{0, -30, 0, -30}), toolBarToggle(false, 30, client, hidden.remaining));
    const BarLayout shown = layoutBars(client, 30, 22);
    EXPECT_EQ((FrameShift{0, 30, 0, 30}), toolBarToggle(true, 30, client, shown.remaining));
    // The status bar sits at the bottom, so hiding it only changes the fourth value, by its 22
    // pixels, and moves nothing.
    EXPECT_EQ((FrameShift{0, 0, 0, -22}),
              statusBarToggle(false, 22, client, layoutBars(client, 30, std::nullopt).remaining));
}
