/*
 * Tests building dialogs from templates. DialogUnits turns dialog units into pixels from a font's
 * base units, using a quarter of baseX across and an eighth of baseY down, with halves rounded
 * away from zero. buildControls and Dialog create one widget per template entry, chosen by class
 * and style, give it its id and place it. The Controls helpers handle list strings. The Dialog
 * class's DoModal runs OnInitDialog and a loading exchange, saves on OK, calls DestroyWindow, and
 * returns IDOK or IDCANCEL.
 */
#include "platform/qt/DialogTemplate.h"
#include "platform/qt/Controls.h"
#include "platform/qt/Dialog.h"
#include "platform/qt/ScriptedUserInteraction.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QTest>

#include <gtest/gtest.h>

using namespace ormid::platform::qt;

namespace {

// The log filter dialog's table, as the programs declare it.
DialogTemplate logFilterTemplate()
{
    return {L"IDD_LOG_FILTER_OPTIONS_DIALOG",
            L"Log Filter Options",
            {151, 126},
            L"MS Shell Dlg",
            8,
            DialogStyle::ModalFrame | DialogStyle::Caption | DialogStyle::SystemMenu,
            {{kStaticId, ControlClass::Static, L"Log Verbosity:", {7, 7, 68, 8}},
             {28410,
              ControlClass::ListBox,
              L"",
              {7, 18, 137, 83},
              ControlStyle::OwnerDraw | ControlStyle::Notify | ControlStyle::VScroll | ControlStyle::Border},
             {28411, ControlClass::Button, L"Update Verbosity", {7, 105, 137, 14}, ControlStyle::Hidden},
             {1, ControlClass::Button, L"OK", {94, 105, 50, 14}, ControlStyle::DefaultButton}}};
}

TEST(DialogUnits, ConvertWithTheBaseUnitsRoundingHalvesUp)
{
    // The base units of the 8-point shell font on a standard display.
    const DialogUnits units(6, 13);
    // Traced: 151 × 6 / 4 = 226.5, which rounds to 227, and 126 × 13 / 8 = 204.75, which rounds to
    // 205. For the rect, 7 → 10.5 → 11, 18 → 29.25 → 29, 137 → 205.5 → 206, and 83 → 134.875 →
    // 135.
    EXPECT_EQ(units.toPixels(DialogUnitSize{151, 126}), QSize(227, 205));
    EXPECT_EQ(units.toPixels(DialogUnitRect{7, 18, 137, 83}), QRect(11, 29, 206, 135));
    EXPECT_EQ(units.toPixelsX(2), 3);   // 2 x 6 / 4 = 3
    EXPECT_EQ(units.toPixelsX(1), 2);   // 1.5 rounds up
    EXPECT_EQ(units.toPixelsY(4), 7);   // 6.5 rounds up
    EXPECT_EQ(units.toPixelsX(-1), -2); // away from zero
    EXPECT_EQ(units.toPixelsY(0), 0);
}

TEST(DialogUnits, EightPointFontGivesPlausibleBaseUnits)
{
    // Only ranges are checked, because the base units come from the font that the platform
    // actually provides.
    const DialogUnits units(dialogFont(logFilterTemplate()));
    EXPECT_GE(units.baseX(), 5);
    EXPECT_LE(units.baseX(), 8);
    EXPECT_GE(units.baseY(), 11);
    EXPECT_LE(units.baseY(), 16);
}

TEST(DialogTemplate, BuiltDialogFindsItsControlsByIdAtTheirPlaces)
{
    const DialogTemplate table = logFilterTemplate();
    Dialog dialog(table);
    const DialogUnits units(dialog.font());

    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Log Filter Options"));
    // The dialog's size is the template size converted with the units of the dialog's own font.
    EXPECT_EQ(dialog.size(), units.toPixels(table.size));

    auto* list = dialog.controlAs<QListWidget>(28410);
    auto* update = dialog.controlAs<QPushButton>(28411);
    auto* ok = dialog.controlAs<QPushButton>(1);
    ASSERT_NE(list, nullptr);
    ASSERT_NE(update, nullptr);
    ASSERT_NE(ok, nullptr);
    EXPECT_EQ(list->geometry(), units.toPixels(DialogUnitRect{7, 18, 137, 83}));
    EXPECT_EQ(ok->geometry(), units.toPixels(DialogUnitRect{94, 105, 50, 14}));
    // Both end at 144 units, so at the same pixel whatever the font.
    EXPECT_NEAR(ok->geometry().x() + ok->width(), list->geometry().x() + list->width(), 1);
    EXPECT_EQ(ok->text(), QStringLiteral("OK"));
    EXPECT_TRUE(ok->isDefault());
    // The id is also the control's object name, which is how later tests find the OK button
    // through findChild with "1".
    EXPECT_EQ(controlId(*ok), 1);

    dialog.show();
    EXPECT_FALSE(update->isVisible());
    EXPECT_TRUE(ok->isVisible());
    // The label has no id and is not found by one.
    EXPECT_EQ(dialog.control(kStaticId), nullptr);
    EXPECT_EQ(dialog.control(4242), nullptr);
    const auto labels = dialog.findChildren<QLabel*>();
    ASSERT_EQ(labels.size(), 1);
    EXPECT_EQ(labels.front()->text(), QStringLiteral("Log Verbosity:"));
    EXPECT_EQ(controlId(*labels.front()), kStaticId);
}

DialogTemplate formTemplate()
{
    return {
        L"313",
        L"",
        {200, 120},
        L"MS Shell Dlg",
        8,
        DialogStyle::Child,
        {{1805, ControlClass::ComboBox, L"", {10, 10, 100, 80}, ControlStyle::DropDownList | ControlStyle::Sort},
         {kStaticId, ControlClass::Button, L"Mode", {10, 30, 120, 40}, ControlStyle::GroupBox},
         {1807, ControlClass::Button, L"Constant", {20, 40, 50, 10}, ControlStyle::RadioButton | ControlStyle::Group},
         {1808, ControlClass::Button, L"Pulse", {20, 52, 50, 10}, ControlStyle::RadioButton},
         {1505, ControlClass::Button, L"KORRIN", {20, 75, 50, 10}, ControlStyle::CheckBox | ControlStyle::Group},
         {1901, ControlClass::Button, L"A", {80, 75, 30, 10}, ControlStyle::RadioButton | ControlStyle::Group},
         {1810, ControlClass::Trackbar, L"", {10, 90, 150, 15}, ControlStyle::AutoTicks},
         {1501, ControlClass::Edit, L"", {10, 108, 60, 12}, ControlStyle::Number | ControlStyle::Disabled},
         {1902, ControlClass::Custom, L"Battery Info", {80, 108, 100, 10}, ControlStyle::None, L"TestSeparator"}}};
}

TEST(DialogTemplate, ControlKindsFollowClassAndStyle)
{
    // A repeated run in the same process finds the class registered already, which serves as well.
    (void)registerControlClass(L"TestSeparator", [](const ControlTemplate& control) {
        auto label = std::make_unique<QLabel>(QString::fromStdWString(control.text));
        label->setProperty("custom", true);
        return label;
    });
    QWidget form;
    buildControls(form, formTemplate());

    auto* combo = qobject_cast<QComboBox*>(findControl(form, 1805));
    ASSERT_NE(combo, nullptr);
    // DropDownList makes the combo box not editable and Sort makes it sorted; its height is less
    // than the 80 units of the template.
    EXPECT_FALSE(combo->isEditable());
    EXPECT_TRUE(isSortedList(*combo));
    EXPECT_LT(combo->height(), DialogUnits(form.font()).toPixelsY(80)) << "the table's height includes the drop-down";

    auto* slider = qobject_cast<QSlider*>(findControl(form, 1810));
    ASSERT_NE(slider, nullptr);
    // A trackbar gets the range 0 to 100, and AutoTicks gives it tick marks.
    EXPECT_EQ(slider->minimum(), 0);
    EXPECT_EQ(slider->maximum(), 100);
    EXPECT_NE(slider->tickPosition(), QSlider::NoTicks);

    auto* edit = qobject_cast<QLineEdit*>(findControl(form, 1501));
    ASSERT_NE(edit, nullptr);
    // The Disabled style disables the edit, and Number gives it a validator.
    EXPECT_FALSE(edit->isEnabled());
    EXPECT_NE(edit->validator(), nullptr);

    EXPECT_NE(qobject_cast<QCheckBox*>(findControl(form, 1505)), nullptr);
    QWidget* custom = findControl(form, 1902);
    ASSERT_NE(custom, nullptr);
    EXPECT_TRUE(custom->property("custom").toBool());
    EXPECT_EQ(windowText(*custom), L"Battery Info");
}

TEST(DialogTemplate, RadioButtonsAreExclusiveWithinTheirGroupOnly)
{
    QWidget form;
    buildControls(form, formTemplate());
    form.show();
    auto* constant = qobject_cast<QRadioButton*>(findControl(form, 1807));
    auto* pulse = qobject_cast<QRadioButton*>(findControl(form, 1808));
    auto* other = qobject_cast<QRadioButton*>(findControl(form, 1901));
    ASSERT_TRUE(constant && pulse && other);

    // 1807 and 1808 share a group, while 1901 starts its own group with the Group style. Clicking
    // 1901 leaves 1807 checked, and clicking 1808 unchecks 1807.
    QTest::mouseClick(constant, Qt::LeftButton);
    QTest::mouseClick(other, Qt::LeftButton);
    EXPECT_TRUE(constant->isChecked()) << "another group's radio button leaves this group alone";
    QTest::mouseClick(pulse, Qt::LeftButton);
    EXPECT_FALSE(constant->isChecked());
    EXPECT_TRUE(pulse->isChecked());
    EXPECT_TRUE(other->isChecked());
}

TEST(DialogTemplate, UnregisteredCustomClassStillOpens)
{
    DialogTemplate table = formTemplate();
    // An unregistered custom class still yields a widget under its id.
    table.controls.back().customClass = L"NoSuchClass";
    QWidget form;
    buildControls(form, table);
    EXPECT_NE(findControl(form, 1902), nullptr);
}

// ---- list strings ----

TEST(Controls, SortedListsKeepTextOrderWhateverTheOrderOfAdding)
{
    QComboBox sorted;
    setSortedList(sorted, true);
    QListWidget unsorted;
    for (const wchar_t* text : {L"ZQ300 (C Cell)", L"zq100 (AA Cell)", L"ZQ200 (D Cell)"}) {
        // Sorting ignores case, so "zq100" comes before "ZQ200"; the unsorted list keeps the order
        // in which items were added.
        addString(sorted, text);
        addString(unsorted, text);
    }
    EXPECT_EQ(itemText(sorted, 0), L"zq100 (AA Cell)");
    EXPECT_EQ(itemText(sorted, 1), L"ZQ200 (D Cell)");
    EXPECT_EQ(itemText(sorted, 2), L"ZQ300 (C Cell)");
    EXPECT_EQ(itemText(unsorted, 0), L"ZQ300 (C Cell)");

    // The whole text must match, ignoring case; a prefix gives -1.
    EXPECT_EQ(findStringExact(sorted, L"ZQ100 (aa cell)"), 0) << "exact but without regard to case";
    EXPECT_EQ(findStringExact(sorted, L"ZQ100"), -1);
    setItemData(sorted, 2, 300);
    EXPECT_EQ(itemData(sorted, 2).toInt(), 300);
}

TEST(Controls, FindStringExactStartsAfterTheGivenItemAndWraps)
{
    QListWidget list;
    for (const wchar_t* text : {L"Alkaline", L"Lithium", L"Alkaline"})
        addString(list, text);
    EXPECT_EQ(findStringExact(list, L"Alkaline"), 0);
    // The search starts after the given index and wraps around, so from 2 it comes back to 0. From
    // 1 it wraps as well, and finds "Lithium" only when it reaches 1 again, last.
    EXPECT_EQ(findStringExact(list, L"Alkaline", 0), 2);
    EXPECT_EQ(findStringExact(list, L"Alkaline", 2), 0);
    EXPECT_EQ(findStringExact(list, L"Lithium", 1), 1);
}

// ---- the dialog class ----

class CountingDialog : public Dialog {
public:
    using Dialog::Dialog;
    // Counters that let the tests see how often DoModal calls each override.
    int initialised = 0;
    int destroyed = 0;
    int exchanges = 0;

protected:
    bool OnInitDialog() override
    {
        ++initialised;
        return Dialog::OnInitDialog();
    }
    void DoDataExchange(DataExchange& dx) override
    {
        ++exchanges;
        // Exchanges the text of control 28411 in both directions.
        DDX_Text(dx, 28411, _text);
    }
    void DestroyWindow() override { ++destroyed; }

private:
    std::wstring _text = L"Update Verbosity";
};

TEST(Dialog, OkSavesAndEndsWithIdOk)
{
    ScriptedUserInteraction user;
    ScopedUserInteraction installed(user);
    CountingDialog dialog(logFilterTemplate());
    // The scripted user clicks the button named "1", which is OK, once the dialog is shown.
    user.answerDialog([](QDialog& shown) { shown.findChild<QPushButton*>("1")->click(); });
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(dialog.initialised, 1);
    // DoModal exchanges data once to load at initialisation and once to save at OK.
    EXPECT_EQ(dialog.exchanges, 2) << "loading at initialisation, saving at OK";
    EXPECT_EQ(dialog.destroyed, 1);
    EXPECT_EQ(user.dialogs(), std::vector<std::wstring>{L"Log Filter Options"});
}

TEST(Dialog, EscapeAndCloseEndWithIdCancel)
{
    ScriptedUserInteraction user;
    ScopedUserInteraction installed(user);
    {
        CountingDialog dialog(logFilterTemplate());
        user.answerDialog([](QDialog& shown) { QTest::keyClick(&shown, Qt::Key_Escape); });
        // Escape ends the dialog with IDCANCEL, and only the loading exchange takes place.
        EXPECT_EQ(dialog.DoModal(), IDCANCEL);
        EXPECT_EQ(dialog.exchanges, 1) << "no saving exchange on Cancel";
    }
    {
        CountingDialog dialog(logFilterTemplate());
        user.answerDialog([](QDialog& shown) { shown.close(); });
        EXPECT_EQ(dialog.DoModal(), IDCANCEL);
        EXPECT_EQ(dialog.destroyed, 1);
    }
}

TEST(Dialog, ReplacedControlKeepsIdPlaceAndState)
{
    Dialog dialog(logFilterTemplate());
    QWidget* old = dialog.control(28411);
    const QRect place = old->geometry();
    // The replacement takes the old control's id, geometry, hidden state and text. An id that is
    // not in the dialog throws std::invalid_argument.
    auto* label = dialog.replaceControl(28411, std::make_unique<QLabel>());
    EXPECT_EQ(dialog.control(28411), label);
    EXPECT_EQ(label->geometry(), place);
    EXPECT_TRUE(label->isHidden());
    EXPECT_EQ(label->text(), QStringLiteral("Update Verbosity"));
    EXPECT_THROW(dialog.replaceControl(4242, std::make_unique<QLabel>()), std::invalid_argument);
}

TEST(Dialog, ReplacedOkButtonStillEndsTheDialog)
{
    ScriptedUserInteraction user;
    ScopedUserInteraction installed(user);
    Dialog dialog(logFilterTemplate());
    // The new button takes the id and object name "1", so clicking it still ends the dialog with
    // IDOK.
    dialog.replaceControl(1, std::make_unique<QPushButton>());
    user.answerDialog([](QDialog& shown) { shown.findChild<QPushButton*>("1")->click(); });
    EXPECT_EQ(dialog.DoModal(), IDOK);
}

} // namespace
