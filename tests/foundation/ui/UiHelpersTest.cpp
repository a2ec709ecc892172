/*
 * Tests the data exchange helpers and findMenuItem against a small form built from a dialog
 * template: an edit box 1314, a check box 1505 and a trackbar 1322. A DataExchange made with Save
 * reads control text into variables, and one made with Load writes variables into controls. Text
 * that will not convert throws DataExchangeFailure and leaves the variable unchanged. A format
 * that does not suit the variable's type throws std::invalid_argument instead. A scripted user is
 * installed for every test, so a test can check that no message box was raised.
 */
#include "foundation/ui/UiHelpers.h"

#include "platform/qt/CommandRouter.h"
#include "platform/qt/Controls.h"
#include "platform/qt/DialogTemplate.h"
#include "platform/qt/ScriptedUserInteraction.h"

#include <QCheckBox>
#include <QMenuBar>
#include <QSlider>

#include <gtest/gtest.h>

namespace platform = ormid::platform;

using namespace kem::windows::ui;
using platform::qt::ControlClass;
using platform::qt::ControlStyle;
using platform::qt::DialogStyle;

namespace {

class UiHelpersTest : public ::testing::Test {
protected:
    UiHelpersTest()
    {
        platform::qt::buildControls(_form,
                                    {L"form",
                                     L"",
                                     {200, 60},
                                     L"MS Shell Dlg",
                                     8,
                                     DialogStyle::Child,
                                     {{1314, ControlClass::Edit, L"", {0, 0, 60, 12}},
                                      {1505, ControlClass::Button, L"KORRIN", {0, 14, 60, 10}, ControlStyle::CheckBox},
                                      {1322, ControlClass::Trackbar, L"", {0, 28, 100, 15}}}});
        // QSlider's default range is 0 to 99, so without this the positions 300 and 511 used below
        // would be clamped.
        qobject_cast<QSlider*>(control(1322))->setRange(0, 511);
    }

    QWidget* control(int id) { return platform::qt::findControl(_form, id); }
    std::wstring text(int id) { return platform::qt::windowText(*control(id)); }
    // Only the edit box's text is ever set this way.
    void setText(const std::wstring& value) { platform::qt::setWindowText(*control(1314), value); }
    DataExchange saving() { return DataExchange(_form, DataExchange::Direction::Save); }
    DataExchange loading() { return DataExchange(_form, DataExchange::Direction::Load); }

    platform::qt::ScriptedUserInteraction _user;
    platform::qt::ScopedUserInteraction _installed{_user};
    QWidget _form;
};

// One row of the parameterised scan test: the text, whether it converts, and the value expected
// when it does.
struct ScanCase {
    const wchar_t* text;
    bool ok;
    unsigned short value;
};

class UnsignedShortTextTest : public UiHelpersTest, public ::testing::WithParamInterface<ScanCase> {};

TEST_P(UnsignedShortTextTest, SavingConvertsOneFieldWithinRange)
{
    const ScanCase& c = GetParam();
    setText(c.text);
    // 777 is a marker that a refused text must leave as it was.
    unsigned short value = 777;
    DataExchange dx = saving();
    if (c.ok) {
        EXPECT_NO_THROW(DDX_TextFormat(dx, 1314, value)) << std::wstring(c.text).size();
        EXPECT_EQ(value, c.value);
    } else {
        EXPECT_THROW(DDX_TextFormat(dx, 1314, value), platform::qt::DataExchangeFailure);
        EXPECT_EQ(value, 777) << "a refused text leaves the value alone";
    }
    EXPECT_TRUE(_user.messageBoxes().empty()) << "nothing is shown";
}

// Leading blanks and a plus sign are accepted, and parsing stops at the first character that is
// not a digit, so 12abc gives 12 and 0x10 gives 0.
INSTANTIATE_TEST_SUITE_P(Texts, UnsignedShortTextTest,
                         ::testing::Values(ScanCase{L"12abc", true, 12}, ScanCase{L"65535", true, 65535},
                                           ScanCase{L"  42", true, 42}, ScanCase{L"+7", true, 7},
                                           ScanCase{L"0x10", true, 0}, ScanCase{L"-0", true, 0},
                                           // Numbers an unsigned short cannot hold are refused, not wrapped round.
                                           ScanCase{L"65536", false, 0}, ScanCase{L"-1", false, 0},
                                           ScanCase{L"70000", false, 0}, ScanCase{L"99999999999999999999", false, 0},
                                           // No field converts.
                                           ScanCase{L"", false, 0}, ScanCase{L"abc", false, 0},
                                           ScanCase{L"+", false, 0}));

TEST_F(UiHelpersTest, OtherFormatsAndLiteralText)
{
    int number = 0;
    float real = 0;
    short small = 0;
    unsigned wide = 0;
    {
        setText(L"-17 apples");
        DataExchange dx = saving();
        DDX_TextFormat(dx, 1314, 0, L"%d", number);
        EXPECT_EQ(number, -17);
    }
    {
        setText(L"ff");
        DataExchange dx = saving();
        // %x reads hexadecimal, so ff is 255.
        DDX_TextFormat(dx, 1314, 0, L"%x", number);
        EXPECT_EQ(number, 255);
    }
    {
        setText(L"3.14159");
        DataExchange dx = saving();
        // The precision in %.2f affects only loading; saving keeps every digit typed.
        DDX_TextFormat(dx, 1314, 0, L"%.2f", real);
        EXPECT_FLOAT_EQ(real, 3.14159f);
    }
    {
        setText(L"Width:  5");
        DataExchange dx = saving();
        // A blank in the format matches any run of blanks, so two spaces after the colon still
        // match. Text without the literal "Width:" is refused.
        DDX_TextFormat(dx, 1314, 0, L"Width: %d", number);
        EXPECT_EQ(number, 5);
        setText(L"5");
        EXPECT_THROW(DDX_TextFormat(dx, 1314, 0, L"Width: %d", number), platform::qt::DataExchangeFailure);
    }
    {
        setText(L"-32769");
        DataExchange dx = saving();
        // -32769 is one below the smallest short and is refused, while -32768 fits.
        EXPECT_THROW(DDX_TextFormat(dx, 1314, 0, L"%hd", small), platform::qt::DataExchangeFailure);
        setText(L"-32768");
        DDX_TextFormat(dx, 1314, 0, L"%hd", small);
        EXPECT_EQ(small, -32768);
        setText(L"-5");
        // %u refuses a negative number rather than wrapping it round.
        EXPECT_THROW(DDX_TextFormat(dx, 1314, 0, L"%u", wide), platform::qt::DataExchangeFailure);
    }
}

TEST_F(UiHelpersTest, LoadingFormatsAndTruncates)
{
    unsigned short width = 513;
    float real = 3.14159f;
    int one = 1;
    DataExchange dx = loading();
    DDX_TextFormat(dx, 1314, width);
    EXPECT_EQ(text(1314), L"513");
    DDX_TextFormat(dx, 1314, 0, L"%.2f", real);
    EXPECT_EQ(text(1314), L"3.14");
    // A field of 70 digits is cut to 63 characters in the control.
    DDX_TextFormat(dx, 1314, 0, L"%070d", one);
    EXPECT_EQ(text(1314).size(), 63u);
}

TEST_F(UiHelpersTest, FormatsThatDoNotSuitTheValueAreRefused)
{
    int number = 0;
    float real = 0;
    DataExchange dx = saving();
    // These are the caller's mistakes and throw std::invalid_argument, not DataExchangeFailure: a
    // conversion for the wrong type, a string conversion, two conversions, or none at all, as in
    // 100%% where the doubled sign is a literal percent.
    EXPECT_THROW(DDX_TextFormat(dx, 1314, 0, L"%f", number), std::invalid_argument);
    EXPECT_THROW(DDX_TextFormat(dx, 1314, 0, L"%d", real), std::invalid_argument);
    EXPECT_THROW(DDX_TextFormat(dx, 1314, 0, L"%s", number), std::invalid_argument);
    EXPECT_THROW(DDX_TextFormat(dx, 1314, 0, L"%d-%d", number), std::invalid_argument);
    EXPECT_THROW(DDX_TextFormat(dx, 1314, 0, L"100%%", number), std::invalid_argument);
}

TEST_F(UiHelpersTest, WStringCheckBoxAndTrackbar)
{
    std::wstring name = L"Ormid-Configurator";
    bool korrin = true;
    unsigned short position = 300;
    {
        DataExchange dx = loading();
        DDX_TextWString(dx, 1314, name);
        DDX_CheckBox(dx, 1505, korrin);
        DDX_TrackbarPos(dx, 1322, position);
    }
    EXPECT_EQ(text(1314), L"Ormid-Configurator");
    // Loading writes each variable into its control, and true shows as check state 1.
    EXPECT_EQ(platform::qt::checkState(*control(1505)), 1);
    EXPECT_EQ(qobject_cast<QSlider*>(control(1322))->value(), 300);

    // The backslash and percent signs are kept as typed, since the string exchange does no
    // formatting.
    setText(L"%TEMP%\\logs");
    qobject_cast<QCheckBox*>(control(1505))->setCheckState(Qt::PartiallyChecked);
    qobject_cast<QSlider*>(control(1322))->setValue(511);
    {
        DataExchange dx = saving();
        DDX_TextWString(dx, 1314, name);
        DDX_CheckBox(dx, 1505, korrin);
        DDX_TrackbarPos(dx, 1322, position);
    }
    EXPECT_EQ(name, L"%TEMP%\\logs");
    // A partially checked box saves as false.
    EXPECT_FALSE(korrin) << "only a checked box is true";
    EXPECT_EQ(position, 511);
}

TEST(FindMenuItem, MatchesTheWholeTextWithItsMarks)
{
    // The router is passed to buildMenu along with the menu layout.
    platform::qt::CommandRouter router;
    QMenuBar bar;
    platform::qt::buildMenu(bar,
                            {{0, L"&File", {{57665, L"E&xit"}}},
                             {0, L"&View", {{59392, L"&Toolbar"}}},
                             {0, L"&Vexa", {{32773, L"&Connect"}}},
                             {0, L"&Help", {{57670, L"&Help"}}}},
                            router);
    // Indexes count top-level items from 0.
    EXPECT_EQ(findMenuItem(&bar, L"&Help"), 3);
    EXPECT_EQ(findMenuItem(&bar, L"&Vexa"), 2);
    // The match is on the whole text, ampersand included, and is case-sensitive.
    EXPECT_EQ(findMenuItem(&bar, L"Help"), -1);
    EXPECT_EQ(findMenuItem(&bar, L"&help"), -1);
    // A null menu gives -1.
    EXPECT_EQ(findMenuItem(nullptr, L"&Help"), -1);
    // menuPopup(bar, 0) is the first submenu, where the exit item is at index 0.
    EXPECT_EQ(findMenuItem(platform::qt::menuPopup(bar, 0), L"E&xit"), 0);
}

} // namespace
