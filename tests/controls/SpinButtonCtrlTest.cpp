/*
 * Checks how SpinButtonCtrl steps the integer held in a QLineEdit buddy within a set range. The
 * first test records events in order to prove three things: the onDeltaPos callback runs before
 * the buddy's text is rewritten, each change gives one callback and one textChanged, and a step
 * that cannot move gives neither. Later tests compare the FromRange and FromTyped step rules on
 * text that is outside the range, empty or near int's limit. The last test drives the arrow
 * buttons and builds the control from a dialog template after the custom classes are registered.
 */
#include "controls/SpinButtonCtrl.h"

#include "controls/CustomControls.h"
#include "platform/qt/DialogTemplate.h"

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QToolButton>

#include <string>
#include <vector>

namespace {

TEST(SpinButtonCtrlTest, StepsTheBuddysNumberWithinTheRangeAndTellsFirst)
{
    QLineEdit buddy;
    SpinButtonCtrl spin;
    spin.setBuddy(&buddy);
    spin.setRange(0, 20);
    std::vector<std::string> events;
    // The callback captures the buddy's text at the moment it runs, so finding c.before here
    // proves the delta is reported before the new text is written.
    spin.onDeltaPos = [&](int delta) {
        events.push_back("delta " + std::to_string(delta) + " at " + buddy.text().toStdString());
    };
    // textChanged appends to the same vector, so the vector's order is the order of the two
    // notifications.
    QObject::connect(&buddy, &QLineEdit::textChanged,
                     [&](const QString& text) { events.push_back("text " + text.toStdString()); });

    // With range 0..20, "25" stepped up gives 20 and "x" stepped up gives 1, as if the step
    // started from the bottom (0 + 1). These results match the FromRange rows of the third test.
    const struct {
        const char* what;
        QString before;
        int delta;
        QString after;
        bool changed;
    } cases[] = {
        {"up", "5", 1, "6", true},
        {"down", "5", -1, "4", true},
        {"not beyond the top", "20", 1, "20", false},
        {"not below the bottom", "0", -1, "0", false},
        {"a number out of range comes back into it", "25", 1, "20", true},
        {"no number steps from the bottom", "x", 1, "1", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        buddy.setText(c.before);
        events.clear();
        // step returns whether the text changed, so the false cases must also leave the event list
        // empty.
        EXPECT_EQ(spin.step(c.delta), c.changed);
        EXPECT_EQ(buddy.text(), c.after);
        if (c.changed) {
            // ASSERT rather than EXPECT, so that a missing event ends the case before events[1] is
            // read.
            ASSERT_EQ(events.size(), 2u);
            EXPECT_EQ(events[0], "delta " + std::to_string(c.delta) + " at " + c.before.toStdString());
            EXPECT_EQ(events[1], "text " + c.after.toStdString());
        } else {
            EXPECT_TRUE(events.empty());
        }
    }
}

// Under FromTyped an empty buddy becomes the low end itself (1), not one step above it. At the
// top, 32, a step up reports false and leaves the text alone.
TEST(SpinButtonCtrlTest, StepsTheTypedNumberUnderTheRuleOfVexasPage)
{
    QLineEdit buddy;
    SpinButtonCtrl spin;
    spin.setBuddy(&buddy);
    spin.setRange(1, 32);
    spin.setStepRule(SpinButtonCtrl::StepRule::FromTyped);
    EXPECT_TRUE(spin.step(1));
    EXPECT_EQ(QStringLiteral("1"), buddy.text()) << "an empty buddy starts at the low end";
    buddy.setText(QStringLiteral("32"));
    EXPECT_FALSE(spin.step(1));
    EXPECT_EQ(QStringLiteral("32"), buddy.text());
    buddy.setText(QStringLiteral("5"));
    EXPECT_TRUE(spin.step(-1));
    EXPECT_EQ(QStringLiteral("4"), buddy.text());
}

TEST(SpinButtonCtrlTest, TheTwoRulesDifferOnlyForNumbersOutsideTheRangeAndNoNumber)
{
    QLineEdit buddy;
    SpinButtonCtrl spin;
    spin.setBuddy(&buddy);
    spin.setRange(1, 32);
    using Rule = SpinButtonCtrl::StepRule;
    // Worked numbers for range 1..32. FromRange moves from the range's end: "50" down gives 32 - 1
    // = 31, and "-5" up gives 1 + 1 = 2. FromTyped steps the typed value and then clamps: 50 - 1 =
    // 49 becomes 32, and -5 + 1 = -4 becomes 1. Adding 1 to 2147483647 must not wrap to a negative
    // sum, which would clamp to 1, so the expected result is 32.
    const struct {
        const char* what;
        Rule rule;
        QString before;
        int delta;
        QString after;
    } cases[] = {
        {"in range, either rule", Rule::FromRange, "7", 1, "8"},
        {"in range, either rule", Rule::FromTyped, "7", 1, "8"},
        {"above, down from the top", Rule::FromRange, "50", -1, "31"},
        {"above, down from what was typed", Rule::FromTyped, "50", -1, "32"},
        {"below, up from the bottom", Rule::FromRange, "-5", 1, "2"},
        {"below, up from what was typed", Rule::FromTyped, "-5", 1, "1"},
        {"no number, a step from the low end", Rule::FromRange, "", 1, "2"},
        {"no number, the low end", Rule::FromTyped, "", 1, "1"},
        {"int's end does not overflow", Rule::FromTyped, "2147483647", 1, "32"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The rule is set again for each case because one control is reused across the whole
        // table.
        spin.setStepRule(c.rule);
        buddy.setText(c.before);
        EXPECT_TRUE(spin.step(c.delta));
        EXPECT_EQ(buddy.text(), c.after);
    }
}

TEST(SpinButtonCtrlTest, ArrowButtonsStepAndTheDialogClassMakesOne)
{
    QLineEdit buddy("3");
    SpinButtonCtrl spin;
    spin.setBuddy(&buddy);
    spin.setRange(1, 10);
    // The up button steps by +1 and the down button by -1: 3 goes to 4, then to 3, then to 2.
    spin.upButton()->click();
    EXPECT_EQ(buddy.text(), QStringLiteral("4"));
    spin.downButton()->click();
    spin.downButton()->click();
    EXPECT_EQ(buddy.text(), QStringLiteral("2"));

    // The custom classes are registered before buildControls, so the template's custom class name
    // can resolve to a SpinButtonCtrl.
    registerCustomControls();
    QWidget form;
    ormid::platform::qt::buildControls(form, {L"test",
                                              L"",
                                              {50, 20},
                                              L"MS Shell Dlg",
                                              8,
                                              ormid::platform::qt::DialogStyle::Child,
                                              {{7,
                                                ormid::platform::qt::ControlClass::Custom,
                                                L"",
                                                {1, 1, 10, 12},
                                                ormid::platform::qt::ControlStyle::None,
                                                L"msctls_updown32"}}});
    // The template has one custom control with id 7, and findControl looks it up by that id.
    EXPECT_NE(dynamic_cast<SpinButtonCtrl*>(ormid::platform::qt::findControl(form, 7)), nullptr);
}

} // namespace
