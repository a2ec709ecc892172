/*
 * Tests data exchange between variables and a form's controls. A DataExchange has a direction:
 * Load writes values into the controls, and Save reads and parses them back. The DDX_ functions
 * handle one control kind each, and DDV_MinMaxInt checks a range. A failed save shows a warning
 * through the installed user interaction, unless the exchange is quiet, then focuses the control
 * and throws DataExchangeFailure. updateData turns that throw into a false result. Parsing helpers
 * and a custom combo box's height are tested alongside.
 */
#include "platform/qt/DataExchange.h"
#include "platform/qt/Controls.h"
#include "platform/qt/DialogTemplate.h"
#include "platform/qt/ScriptedUserInteraction.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QSlider>

#include <cmath>

#include <gtest/gtest.h>

using namespace ormid::platform::qt;

namespace {

// A form with two edits, a check box, a radio group of three, a combo box and a trackbar.
class DataExchangeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Controls 20 to 22 form one radio group, which starts at the button with the Group style.
        buildControls(
            _form, {L"form",
                    L"",
                    {200, 100},
                    L"MS Shell Dlg",
                    8,
                    DialogStyle::Child,
                    {{10, ControlClass::Edit, L"", {0, 0, 50, 12}},
                     {11, ControlClass::Edit, L"", {0, 14, 50, 12}},
                     {12, ControlClass::Button, L"On", {0, 28, 50, 10}, ControlStyle::CheckBox},
                     {20, ControlClass::Button, L"A", {60, 0, 30, 10}, ControlStyle::RadioButton | ControlStyle::Group},
                     {21, ControlClass::Button, L"B", {60, 12, 30, 10}, ControlStyle::RadioButton},
                     {22, ControlClass::Button, L"C", {60, 24, 30, 10}, ControlStyle::RadioButton},
                     {30, ControlClass::ComboBox, L"", {100, 0, 60, 50}, ControlStyle::DropDownList},
                     {40, ControlClass::Trackbar, L"", {100, 20, 60, 15}}}});
        _form.show();
    }

    // The id must belong to a QLineEdit; for any other control qobject_cast yields null.
    QLineEdit& edit(int id) { return *qobject_cast<QLineEdit*>(findControl(_form, id)); }

    DataExchange saving(bool quiet = false) { return DataExchange(_form, DataExchange::Direction::Save, quiet); }
    DataExchange loading() { return DataExchange(_form, DataExchange::Direction::Load); }

    // _user is declared before _installed, so it is built first and destroyed after the scope that
    // installs it.
    ScriptedUserInteraction _user;
    ScopedUserInteraction _installed{_user};
    QWidget _form;
};

struct IntCase {
    const wchar_t* text;
    bool ok;
    int value;
};

class ParseIntTest : public ::testing::TestWithParam<IntCase> {};

TEST_P(ParseIntTest, WholeTextWithinRange)
{
    const IntCase& c = GetParam();
    // The value starts at -7, so a refused text can be shown to leave it untouched.
    int value = -7;
    EXPECT_EQ(parseInt(c.text, value), c.ok) << std::wstring(c.text).size();
    EXPECT_EQ(value, c.ok ? c.value : -7) << "a refused text leaves the value alone";
}

// Whitespace around the number and a single sign are accepted, and both int limits are accepted
// inclusively. Overflow, empty or blank text, trailing characters, a double sign, a space after
// the sign and a non-ASCII digit are all refused. -2147483648 is written as -2147483647 - 1
// because 2147483648 does not fit an int.
INSTANTIATE_TEST_SUITE_P(Texts, ParseIntTest,
                         ::testing::Values(IntCase{L"42", true, 42}, IntCase{L"  -17\t", true, -17},
                                           IntCase{L"+5", true, 5}, IntCase{L"2147483647", true, 2147483647},
                                           IntCase{L"-2147483648", true, -2147483647 - 1},
                                           IntCase{L"2147483648", false, 0}, IntCase{L"", false, 0},
                                           IntCase{L"  ", false, 0}, IntCase{L"12abc", false, 0},
                                           IntCase{L"1.5", false, 0}, IntCase{L"+-1", false, 0},
                                           IntCase{L"- 1", false, 0}, IntCase{L"\u0661", false, 0}));

TEST(ParseNumbers, DoublesAndUnsigned)
{
    double d = 0;
    EXPECT_TRUE(parseDouble(L" 17.578 ", d));
    EXPECT_DOUBLE_EQ(d, 17.578);
    EXPECT_TRUE(parseDouble(L"-1e3", d));
    EXPECT_DOUBLE_EQ(d, -1000);
    EXPECT_FALSE(parseDouble(L"1,5", d)) << "the decimal point is always a dot";
    EXPECT_FALSE(parseDouble(L"1.5x", d));
    EXPECT_FALSE(parseDouble(L"", d));
    unsigned u = 0;
    // The full unsigned range is accepted, but a minus sign is refused.
    EXPECT_TRUE(parseUnsigned(L"4294967295", u));
    EXPECT_EQ(u, 4294967295u);
    EXPECT_FALSE(parseUnsigned(L"-1", u));
}

TEST_F(DataExchangeTest, IntAndFloatTextsBothWays)
{
    int number = 1234;
    float frequency = 17.578f;
    {
        DataExchange dx = loading();
        DDX_Text(dx, 10, number);
        DDX_Text(dx, 11, frequency);
    }
    // The loading exchange writes the int and the float as plain text in the edits.
    EXPECT_EQ(edit(10).text(), QStringLiteral("1234"));
    EXPECT_EQ(edit(11).text(), QStringLiteral("17.578"));

    // Spaces around the number are accepted on save, as parseInt allows.
    edit(10).setText(QStringLiteral(" -5 "));
    edit(11).setText(QStringLiteral("3.5"));
    DataExchange dx = saving();
    DDX_Text(dx, 10, number);
    DDX_Text(dx, 11, frequency);
    EXPECT_EQ(number, -5);
    EXPECT_FLOAT_EQ(frequency, 3.5f);
    EXPECT_TRUE(_user.messageBoxes().empty());
}

TEST_F(DataExchangeTest, BadTextTellsTheUserFocusesTheControlAndAborts)
{
    edit(10).setText(QStringLiteral("12abc"));
    int number = 9;
    DataExchange dx = saving();
    // The throw leaves the value at 9. One warning is shown, and the failing edit takes the focus
    // with its whole text selected.
    EXPECT_THROW(DDX_Text(dx, 10, number), DataExchangeFailure);
    EXPECT_EQ(number, 9);
    ASSERT_EQ(_user.messageBoxes().size(), 1u);
    EXPECT_EQ(_user.messageBoxes()[0].text, L"Please enter an integer.");
    EXPECT_EQ(_user.messageBoxes()[0].icon, MessageIcon::Warning);
    EXPECT_EQ(_form.focusWidget(), &edit(10));
    EXPECT_EQ(edit(10).selectedText(), QStringLiteral("12abc"));
}

TEST_F(DataExchangeTest, UpdateDataReportsAFailedExchange)
{
    int first = 0, second = 0;
    const auto exchange = [&](DataExchange& dx) {
        DDX_Text(dx, 10, first);
        DDX_Text(dx, 11, second);
    };
    edit(10).setText(QStringLiteral("4"));
    edit(11).setText(QStringLiteral("x"));
    // The first field is saved before the second fails, so a false result can still leave earlier
    // values changed.
    EXPECT_FALSE(updateData(_form, DataExchange::Direction::Save, exchange));
    EXPECT_EQ(first, 4);
    edit(11).setText(QStringLiteral("5"));
    EXPECT_TRUE(updateData(_form, DataExchange::Direction::Save, exchange));
    EXPECT_EQ(second, 5);
}

TEST_F(DataExchangeTest, QuietContextFailsWithoutAMessage)
{
    edit(11).setText(QStringLiteral("fast"));
    float value = 1;
    DataExchange dx = saving(true);
    EXPECT_THROW(DDX_Text(dx, 11, value), DataExchangeFailure);
    EXPECT_TRUE(_user.messageBoxes().empty());
}

TEST_F(DataExchangeTest, FailShowsNothingOfItsOwn)
{
    DataExchange dx = saving();
    // prepareControl names the control that a failure refers to; fail then throws without showing
    // a message.
    dx.prepareControl(12);
    EXPECT_THROW(dx.fail(), DataExchangeFailure);
    EXPECT_TRUE(_user.messageBoxes().empty());
}

TEST_F(DataExchangeTest, MissingControlIsAFaultOfTheForm)
{
    int value = 0;
    DataExchange dx = saving();
    // An id that is not on the form throws std::invalid_argument, not DataExchangeFailure.
    EXPECT_THROW(DDX_Text(dx, 99, value), std::invalid_argument);
}

TEST_F(DataExchangeTest, CheckRadioSelectionAndTrackbar)
{
    auto& combo = *qobject_cast<QComboBox*>(findControl(_form, 30));
    // The items must exist before loading, so that selection index 1 selects "ZQ200".
    for (const wchar_t* text : {L"ZQ100", L"ZQ200", L"ZQ300"})
        addString(combo, text);

    int check = 1, radio = 2, selection = 1, position = 37;
    {
        DataExchange dx = loading();
        DDX_Check(dx, 12, check);
        // The value is an index counted from the group's first button, so 2 checks button 22.
        DDX_Radio(dx, 20, radio);
        DDX_CBIndex(dx, 30, selection);
        DDX_Slider(dx, 40, position);
    }
    EXPECT_EQ(checkState(*findControl(_form, 12)), 1);
    EXPECT_TRUE(qobject_cast<QRadioButton*>(findControl(_form, 22))->isChecked());
    EXPECT_EQ(combo.currentText(), QStringLiteral("ZQ200"));
    EXPECT_EQ(qobject_cast<QSlider*>(findControl(_form, 40))->value(), 37);

    qobject_cast<QRadioButton*>(findControl(_form, 20))->click();
    {
        DataExchange dx = saving();
        DDX_Radio(dx, 20, radio);
    }
    // Clicking the first button and saving gives index 0.
    EXPECT_EQ(radio, 0);

    // No radio button checked reads as -1, and -1 unchecks them all.
    radio = -1;
    {
        // Loading -1 unchecks every button in the group, and saving with none checked then
        // overwrites 5 with -1.
        DataExchange dx = loading();
        DDX_Radio(dx, 20, radio);
    }
    radio = 5;
    {
        DataExchange dx = saving();
        DDX_Radio(dx, 20, radio);
    }
    EXPECT_EQ(radio, -1);
}

} // namespace

TEST_F(DataExchangeTest, RangeValidationTellsTheUserAndFailsOnlyWhileSaving)
{
    DataExchange save = saving();
    // Both bounds are inclusive, so 1 and 32 pass and 33 fails with a warning.
    EXPECT_NO_THROW(DDV_MinMaxInt(save, 1, 1, 32));
    EXPECT_NO_THROW(DDV_MinMaxInt(save, 32, 1, 32));
    EXPECT_THROW(DDV_MinMaxInt(save, 33, 1, 32), DataExchangeFailure);
    ASSERT_EQ(1u, _user.messageBoxes().size());
    EXPECT_EQ(L"Enter an integer between 1 and 32.", _user.messageBoxes()[0].text);
    EXPECT_EQ(MessageIcon::Warning, _user.messageBoxes()[0].icon);

    DataExchange quiet = saving(true);
    EXPECT_THROW(DDV_MinMaxInt(quiet, 0, 1, 32), DataExchangeFailure);
    EXPECT_EQ(1u, _user.messageBoxes().size()) << "a quiet exchange tells nothing";

    DataExchange load = loading();
    // Loading never validates, so an out-of-range value passes.
    EXPECT_NO_THROW(DDV_MinMaxInt(load, 99, 1, 32));
}

TEST(DialogTemplateComboHeight, ACustomComboBoxIsAsHighAsItsSelectionField)
{
    // A repeated run in the same process finds the class registered already, which serves as well.
    (void)registerControlClass(L"TestCustomCombo",
                               [](const ControlTemplate&) { return std::make_unique<QComboBox>(); });
    QWidget form;
    buildControls(form, {L"form",
                         L"",
                         {100, 100},
                         L"MS Shell Dlg",
                         8,
                         DialogStyle::Child,
                         {{50, ControlClass::Custom, L"", {0, 0, 60, 100}, ControlStyle::None, L"TestCustomCombo"}}});
    QWidget* combo = findControl(form, 50);
    ASSERT_NE(nullptr, combo);
    // The template gives this combo box 100 units of height, but the built control is only as high
    // as its size hint.
    EXPECT_EQ(combo->sizeHint().height(), combo->height()) << "the table's height includes the dropped list";
}
