// The device list on screens of device pixel ratios 1, 1.5 and 2: its tiles show the art drawn for
// the screen's scale pixel for pixel, keep their size in the layout's pixels, and follow the list to
// a screen of another ratio.

#include "configurator/views/DeviceView.h"

#include "../../ShellTestSupport.h"
#include "configurator/views/ViewImages.h"
#include "platform/qt/ResourceImages.h"
#include "support/qt/ScreensSupport.h"

#include <gtest/gtest.h>

#include <QTest>

namespace {

using namespace ormid::testing;
using ormid::platform::qt::ResourceType;

QImage premultiplied(const QImage& image) { return image.convertToFormat(QImage::Format_ARGB32_Premultiplied); }

QImage art(int resourceId)
{
    return premultiplied(ormid::platform::qt::loadImageResource(ResourceType::Png, resourceId));
}

class DeviceViewOnScreensTest : public ormid::shell_testing::DeviceViewFixture {
protected:
    void SetUp() override
    {
        ASSERT_EQ(QGuiApplication::primaryScreen()->devicePixelRatio(), 1.0);
        ormid::shell_testing::loadShippedHardwareTable();
    }

    // A shown list on the screen of that ratio, with a transmitter beside the simulated one.
    void show(qreal ratio)
    {
        _view.move(onScreen(ratio));
        ASSERT_TRUE(_view.create());
        _view.initialUpdate();
        _host.fakeLink.notifyDTE(VexaNotification::NotifyDTEAdd, ormid::shell_testing::transmitter(4303));
        _view.resize(_view.getTileSize().width() + 30, 400);
        _view.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&_view));
    }

    // The image each tile shows, against the art of the scale for its state.
    void expectTilesShowTheArtOf(const ScreenCase& c)
    {
        ASSERT_EQ(_view.devices().count(), 2);
        for (int index = 0; index < _view.devices().count(); ++index) {
            SCOPED_TRACE(index);
            const QPixmap shown = _view.item(_view.rowOf(index))->data(Qt::DecorationRole).value<QPixmap>();
            const int base = ormid::view_images::kDeviceImageBases[_view.devices().image(index)];
            EXPECT_EQ(shown.devicePixelRatio(), c.ratio);
            EXPECT_EQ(premultiplied(shown.toImage()), art(base + c.scaleIndex));
        }
    }
};

TEST_F(DeviceViewOnScreensTest, TilesShowTheArtOfTheScreensScaleAtOneLayoutSize)
{
    registerViewImages();
    const QSize layoutSize = art(ormid::view_images::kDeviceImageBases[0]).size();
    for (const ScreenCase& c : kScreens) {
        SCOPED_TRACE(c.ratio);
        DeviceView view(_host, _dialogs, _settings);
        view.move(onScreen(c.ratio));
        ASSERT_TRUE(view.create());
        ASSERT_EQ(view.images().size(), std::size(ormid::view_images::kDeviceImageBases));
        for (std::size_t i = 0; i < view.images().size(); ++i) {
            SCOPED_TRACE(i);
            const QPixmap& image = view.images()[i];
            EXPECT_EQ(image.devicePixelRatio(), c.ratio);
            EXPECT_EQ(premultiplied(image.toImage()), art(ormid::view_images::kDeviceImageBases[i] + c.scaleIndex));
            EXPECT_EQ(image.deviceIndependentSize().toSize(), layoutSize);
        }
        EXPECT_EQ(view.getTileSize().height(), layoutSize.height());
    }
}

TEST_F(DeviceViewOnScreensTest, TilesFollowTheListToAScreenOfAnotherRatio)
{
    show(1.0);
    expectTilesShowTheArtOf(kScreens[0]);
    const QSize tile = _view.getTileSize();
    for (const ScreenCase& c : {kScreens[2], kScreens[1], kScreens[0]}) {
        SCOPED_TRACE(c.ratio);
        _view.move(onScreen(c.ratio));
        ASSERT_TRUE(QTest::qWaitFor([&] { return _view.images().front().devicePixelRatio() == c.ratio; }));
        expectTilesShowTheArtOf(c);
        EXPECT_EQ(_view.getTileSize(), tile);
    }
}

} // namespace
