/*
 * Builds a form from a dialog table holding custom separators, a trackbar and a static, then
 * checks the built controls and their replacement by the program's own classes. SetUp registers
 * the custom control classes before buildControls, so the COXSeparator entries can be created.
 * Each test finds its controls by their table id.
 */
#include "controls/CustomControls.h"
#include "controls/CHyperLink.h"
#include "controls/COXSeparator.h"
#include "controls/SliderCtrlEx.h"

#include "platform/qt/DialogTemplate.h"

#include <gtest/gtest.h>

#include <QSlider>
#include <QWidget>

namespace {

using namespace ormid::platform::qt;

const DialogTemplate kForm{
    L"106",
    L"Pulse Preview",
    {200, 120},
    L"MS Shell Dlg",
    8,
    DialogStyle::ModalFrame | DialogStyle::Caption,
    {{1502, ControlClass::Custom, L"Battery Info", {7, 7, 186, 8}, ControlStyle::AlignCenter, L"COXSeparator"},
     {1504, ControlClass::Custom, L"Options", {7, 20, 186, 8}, ControlStyle::None, L"COXSeparator"},
     {1602, ControlClass::Trackbar, L"", {7, 40, 120, 15}, ControlStyle::AutoTicks},
     {1003, ControlClass::Static, L"www.example.org", {7, 70, 150, 8}}}};

class CustomControlsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Must run before buildControls; otherwise the Custom entries have no class to build from.
        registerCustomControls();
        buildControls(form, kForm);
    }

    QWidget form;
};

TEST_F(CustomControlsTest, SeparatorsOfTheTableAreBuiltAlignedAndFoundById)
{
    // Expected places are converted from dialog units with the form's font, the same way
    // buildControls lays the controls out.
    const DialogUnits units(form.font());
    const struct {
        int id;
        QString text;
        Qt::Alignment horizontal;
        QRect place;
    } cases[] = {
        {1502, QStringLiteral("Battery Info"), Qt::AlignHCenter, units.toPixels(DialogUnitRect{7, 7, 186, 8})},
        {1504, QStringLiteral("Options"), Qt::AlignLeft, units.toPixels(DialogUnitRect{7, 20, 186, 8})},
    };
    for (const auto& c : cases) {
        auto* separator = dynamic_cast<COXSeparator*>(findControl(form, c.id));
        ASSERT_NE(separator, nullptr) << c.id;
        EXPECT_EQ(separator->text(), c.text);
        // Only the horizontal part is compared. AlignCenter in the table gives AlignHCenter, and
        // ControlStyle::None leaves the separator left-aligned.
        EXPECT_EQ(separator->alignment() & Qt::AlignHorizontal_Mask, c.horizontal);
        EXPECT_EQ(separator->geometry(), c.place);
    }
}

TEST_F(CustomControlsTest, TrackbarAndStaticAreBoundToCustomControlsKeepingTheirIds)
{
    auto* trackbar = qobject_cast<QSlider*>(findControl(form, 1602));
    ASSERT_NE(trackbar, nullptr);
    trackbar->setRange(0, 250);
    trackbar->setValue(40);
    const QRect trackbarPlace = trackbar->geometry();
    const QSlider::TickPosition ticks = trackbar->tickPosition();

    // replace swaps the QSlider for a SliderCtrlEx in place. The checks below hold that the id,
    // geometry, range, value and tick position carry over, and that the old slider is gone,
    // leaving one QSlider child.
    SliderCtrlEx* slider = SliderCtrlEx::replace(trackbar);
    EXPECT_EQ(findControl(form, 1602), slider);
    EXPECT_EQ(controlId(*slider), 1602);
    EXPECT_EQ(slider->geometry(), trackbarPlace);
    EXPECT_EQ(slider->maximum(), 250);
    EXPECT_EQ(slider->value(), 40);
    EXPECT_EQ(slider->tickPosition(), ticks);
    EXPECT_EQ(form.findChildren<QSlider*>().size(), 1);

    // The label keeps its displayed text, while the link target becomes the given URL.
    CHyperLink* link = CHyperLink::replace(qobject_cast<QLabel*>(findControl(form, 1003)), L"http://www.example.org");
    ASSERT_NE(link, nullptr);
    EXPECT_EQ(findControl(form, 1003), link);
    EXPECT_EQ(controlId(*link), 1003);
    EXPECT_EQ(link->text(), QStringLiteral("www.example.org"));
    EXPECT_EQ(link->url(), L"http://www.example.org");
}

} // namespace
