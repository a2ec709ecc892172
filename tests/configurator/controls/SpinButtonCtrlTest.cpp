/*
 * Drives SpinButtonCtrl through its buddy QLineEdit. step moves the buddy's number within the set
 * range, reports whether the text changed, and calls onDeltaPos before the text is set. The arrow
 * buttons step by one. Once the custom controls are registered, a dialog template's custom control
 * with the up-down class name is built as a SpinButtonCtrl.
 */
#include "configurator/controls/SpinButtonCtrl.h"

#include "configurator/controls/CustomControls.h"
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
    // Records the buddy's text at the moment of the call, so an event that shows the old text
    // proves onDeltaPos runs before the buddy changes.
    spin.onDeltaPos = [&](int delta) {
        events.push_back("delta " + std::to_string(delta) + " at " + buddy.text().toStdString());
    };
    QObject::connect(&buddy, &QLineEdit::textChanged,
                     [&](const QString& text) { events.push_back("text " + text.toStdString()); });

    // An out-of-range number is clamped rather than stepped, so 25 plus 1 ends at 20, the top.
    // Text that is not a number counts as the bottom, so x plus 1 gives 1.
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
        EXPECT_EQ(spin.step(c.delta), c.changed);
        EXPECT_EQ(buddy.text(), c.after);
        // A step that changes the text gives exactly two events, with the callback first; a step
        // that changes nothing fires neither.
        if (c.changed) {
            ASSERT_EQ(events.size(), 2u);
            EXPECT_EQ(events[0], "delta " + std::to_string(c.delta) + " at " + c.before.toStdString());
            EXPECT_EQ(events[1], "text " + c.after.toStdString());
        } else {
            EXPECT_TRUE(events.empty());
        }
    }
}

TEST(SpinButtonCtrlTest, ArrowButtonsStepAndTheDialogClassMakesOne)
{
    QLineEdit buddy("3");
    SpinButtonCtrl spin;
    spin.setBuddy(&buddy);
    spin.setRange(1, 10);
    // From 3 in the range 1 to 10, up gives 4 and two downs then give 2.
    spin.upButton()->click();
    EXPECT_EQ(buddy.text(), QStringLiteral("4"));
    spin.downButton()->click();
    spin.downButton()->click();
    EXPECT_EQ(buddy.text(), QStringLiteral("2"));

    registerCustomControls();
    QWidget form;
    platform::qt::buildControls(form, {L"test",
                                       L"",
                                       {50, 20},
                                       L"MS Shell Dlg",
                                       8,
                                       platform::qt::DialogStyle::Child,
                                       {{7,
                                         platform::qt::ControlClass::Custom,
                                         L"",
                                         {1, 1, 10, 12},
                                         platform::qt::ControlStyle::None,
                                         L"msctls_updown32"}}});
    EXPECT_NE(dynamic_cast<SpinButtonCtrl*>(platform::qt::findControl(form, 7)), nullptr);
}

} // namespace
