/*
 * Checks that the common property view shows placeholder dashes until a transmitter is selected,
 * fills its fields from the selected record and the link, and draws the logo of the radio the
 * record carries. A FakeHost feeds the view selections through its selection signal, and the fake
 * link in it answers revision queries. The pixel helpers grab the widget and read its rendered
 * image, so they check what is actually painted, not just the view's state. The FormViews tests
 * check the placeholder views and the blue outline drawn around the templates' area when layout
 * debugging is on.
 */
#include "configurator/views/CommonPropertyView.h"

#include "../ShellTestSupport.h"
#include "configurator/views/FormViews.h"
#include "configurator/views/ViewTemplates.h"
#include "platform/qt/Controls.h"

#include <gtest/gtest.h>

#include <QLabel>

namespace {

using namespace ormid::property_fields;
using ormid::shell_testing::transmitter;

// A missing field gives "(none)", so a wrong id fails the comparison with a readable value instead
// of dereferencing null.
std::wstring textOf(const CommonPropertyView& view, int id)
{
    const QWidget* field = view.field(id);
    return field ? ormid::platform::qt::windowText(*field) : L"(none)";
}

QColor pixel(QWidget& widget, QPoint at) { return widget.grab().toImage().pixelColor(at); }

// Some pixel of the area differs from the background.
bool paintedIn(QWidget& widget, const QRect& area)
{
    // QRect bottom() and right() are inclusive, so the loops visit every pixel of the area; an
    // empty rect has bottom < top and gives false.
    const QImage picture = widget.grab().toImage();
    const QColor background = widget.palette().color(QPalette::Button);
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (picture.pixelColor(x, y) != background)
                return true;
    return false;
}

// _host is declared before _view, so it is built first and outlives the view that keeps a
// reference to it.
class CommonPropertyViewTest : public ::testing::Test {
protected:
    // A fixed size gives the logo positions and grabs known coordinates.
    void SetUp() override { _view.resize(500, 160); }

    ormid::shell_testing::FakeHost _host;
    CommonPropertyView _view{_host};
};

TEST_F(CommonPropertyViewTest, ShowsDashesAndNoLogoUntilSomethingIsSelected)
{
    for (const int id : kFieldIds)
        EXPECT_EQ(textOf(_view, id), L"---") << id;
    EXPECT_TRUE(_view.korrinLogoRect().isEmpty());
    EXPECT_TRUE(_view.mervaleLogoRect().isEmpty());
    // One slot on each host signal shows the view subscribed to selection and updates exactly
    // once.
    EXPECT_EQ(_host.selection.num_slots(), 1u);
    EXPECT_EQ(_host.updates.num_slots(), 1u);
}

TEST_F(CommonPropertyViewTest, FollowsTheSelectionAndTheLink)
{
    TransmitterConfig selected = transmitter(4404, 400, 2, 2, 0.003f);
    selected.rssi = 133;
    selected.batteryVoltage = 19;
    _host.selection(&selected);
    EXPECT_EQ(textOf(_view, kSerialNumber), L"4404");
    EXPECT_EQ(textOf(_view, kRadioSignal), L"-55 dBm");
    EXPECT_EQ(textOf(_view, kModel), L"ZQ400-2D");
    EXPECT_EQ(textOf(_view, kBatteryConfig), L"2 D Cells");
    EXPECT_EQ(textOf(_view, kRevision), L"---") << "not connected";
    EXPECT_EQ(textOf(_view, kBatteryChemistry), L"Lithium");
    EXPECT_EQ(textOf(_view, kBatteryVoltage), L"3.0 vdc");

    // The dongle's firmware is 0.0025, yet the revision shows 0.0030, the selected transmitter's
    // own firmware.
    _host.fakeLink.connected = true;
    _host.fakeLink.dceInfo = DCEInfo{"10001", 0.0025f};
    ormid::platform::qt::CommandUi ui(kRevision);
    EXPECT_TRUE(_view.onUpdateCommand(ui));
    EXPECT_EQ(ui.text().value_or(L""), L"0.0030");
    ormid::platform::qt::CommandUi other(32775);
    EXPECT_FALSE(_view.onUpdateCommand(other));

    // A null selection puts the dashes back.
    _host.selection(nullptr);
    EXPECT_EQ(textOf(_view, kSerialNumber), L"---");
}

TEST_F(CommonPropertyViewTest, DrawsTheLogosOfTheRadiosCarried)
{
    TransmitterConfig selected = transmitter(1);
    _host.selection(&selected);
    const QRect korrin = _view.korrinLogoRect();
    EXPECT_EQ(korrin.topLeft(), QPoint(6, 6));
    EXPECT_EQ(korrin.size(), QSize(80, 22)) << "a fifth of the image at 100 %";
    EXPECT_TRUE(_view.mervaleLogoRect().isEmpty());

    selected.configBits = ormid::config_bits::kMervaleRadio | (1u << 10) | (3u << 12);
    _host.selection(&selected);
    EXPECT_TRUE(_view.korrinLogoRect().isEmpty());
    const QRect mervale = _view.mervaleLogoRect();
    // right() is left + width - 1, so the logo's right edge sits 6 pixels inside the view's edge,
    // matching the 6 pixel top margin.
    EXPECT_EQ(mervale.right(), _view.width() - 6 - 1);
    EXPECT_EQ(mervale.top(), 6);
    EXPECT_TRUE(paintedIn(_view, mervale)) << "the logo is painted";
    // The Korrin logo's old place stays blank once the Mervale bit is set.
    EXPECT_FALSE(paintedIn(_view, QRect(QPoint(6, 6), korrin.size()))) << "the Korrin logo is not";
}

TEST(FormViewsTest, PlaceholdersShowTheirText)
{
    DefaultView empty(false);
    InvalidDeviceView invalid(false);
    const auto labelText = [](const QWidget& view) {
        const QLabel* label = view.findChild<QLabel*>();
        return label ? label->text().toStdWString() : std::wstring();
    };
    EXPECT_EQ(labelText(empty), L"No item selected");
    EXPECT_EQ(labelText(invalid), L"Invalid Device");
    EXPECT_FALSE(empty.hasHandler(32783));
    EXPECT_EQ(empty.widget(), &empty);
}

TEST(FormViewsTest, LayoutOutlinesMarkTheTemplatesArea)
{
    const QColor blue(0, 0, 255);
    DefaultView outlined(true);
    DefaultView plain(false);
    // A 40 pixel margin keeps the pixel just past the area's corner inside the widget, so the
    // check at bottomRight + (1, 1) reads a real pixel.
    for (DefaultView* view : {&outlined, &plain})
        view->resize(view->formRect().width() + 40, view->formRect().height() + 40);
    const QRect area = outlined.formRect();
    EXPECT_EQ(area.size(), ormid::platform::qt::dialogSizeInPixels(ormid::view_templates::defaultForm()));
    EXPECT_EQ(pixel(outlined, area.topLeft()), blue);
    EXPECT_EQ(pixel(outlined, area.bottomRight()), blue);
    EXPECT_NE(pixel(outlined, area.bottomRight() + QPoint(1, 1)), blue);
    EXPECT_NE(pixel(plain, area.topLeft()), blue);

    ormid::shell_testing::FakeHost host;
    host.programSwitches.layoutDebug = true;
    CommonPropertyView properties(host);
    properties.resize(500, 200);
    // layoutDebug alone draws nothing: the outline needs a selection.
    EXPECT_NE(pixel(properties, properties.formRect().topLeft()), blue) << "only while a transmitter is selected";
    TransmitterConfig selected = transmitter(1);
    host.selection(&selected);
    EXPECT_EQ(pixel(properties, properties.formRect().bottomRight()), blue);
}

} // namespace
