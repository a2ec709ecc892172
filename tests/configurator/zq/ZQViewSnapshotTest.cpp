// The whole ZQ editor built over a fake host, in the states worth looking at. Each test asserts what
// it can of the picture; run with ORMID_SNAPSHOT_DIR=<folder> to have the pictures saved there, and
// with QT_SCALE_FACTOR=2 as well for a device pixel ratio of 2:
//
//     ORMID_SNAPSHOT_DIR=/tmp/zq QT_SCALE_FACTOR=2 ./tests/configurator_zq_tests --gtest_filter='ZQViewSnapshot*'

#include "configurator/zq/ZQDeviceView.h"

#include "FakeViewHost.h"
#include "configurator/zq/ZQBatteryCurvesWnd.h"
#include "configurator/zq/ZQDeviceLogic.h"
#include "configurator/zq/ZQFrequencySelector.h"
#include "configurator/zq/ZQViewTestSupport.h"
#include "configurator/zq/ZQVirtualConfigDlg.h"
#include "configurator/zq/ZQWaveDlg.h"
#include "configurator/zq/ZQWaveWnd.h"

#include "platform/qt/ScriptedUserInteraction.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QPainter>

#include <cstdlib>

namespace ormid::zq::view {
namespace {

// Fixture that builds the whole device view over a fake host, so each test can select a
// transmitter and grab the resulting picture.
class ZQViewSnapshotTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Loads the shipped hardware table and profile schema; its static guard makes this happen
        // once per test program, however many tests run.
        testing::loadProgramData();
        _view = std::make_unique<ZQDeviceView>(_host, &_host.window);
        // The view takes the size of its dialog template, so the pictures have the editor's
        // laid-out size.
        _view->resize(platform::qt::dialogSizeInPixels(zqDeviceViewTemplate()));
        _view->initialUpdate();
    }

    // The picture is the view's size at the display's pixel ratio.
    void expectWhole(const QImage& image, const QWidget& widget) const
    {
        // grab() renders in device pixels: at QT_SCALE_FACTOR=2 a 400 × 300 widget gives an 800 ×
        // 600 image.
        EXPECT_EQ(image.size(), widget.size() * widget.devicePixelRatioF());
    }

    // Members are built in declaration order and destroyed in reverse. So _user exists before
    // _installed installs it and outlives it, and _view, built on _host, is destroyed first.
    platform::qt::ScriptedUserInteraction _user;
    platform::qt::ScopedUserInteraction _installed{_user};
    testing::FakeViewHost _host;
    std::unique_ptr<ZQDeviceView> _view;
};

TEST_F(ZQViewSnapshotTest, ConstantTransmitter)
{
    TransmitterConfig transmitter = testing::zqTransmitter(4711);
    _host.select(&transmitter);
    expectWhole(testing::snapshot(*_view, "view-constant"), *_view);
    EXPECT_EQ(_view->pulsePreview(), nullptr);
}

TEST_F(ZQViewSnapshotTest, PulseTransmitterWithItsPreview)
{
    TransmitterConfig transmitter = testing::zqTransmitter(4711);
    // Pulse mode and counts are set and normalized before the host selects the transmitter, so the
    // view meets the finished configuration.
    transmitter.setPulseMode(TransmitMode::Pulse.id);
    setPulseCounts(transmitter, {38, 3, 76, 2});
    transmitter.normalize();
    _host.select(&transmitter);
    expectWhole(testing::snapshot(*_view, "view-pulse"), *_view);
    ASSERT_NE(_view->pulsePreview(), nullptr);
    expectWhole(testing::snapshot(*_view->pulsePreview(), "pulse-preview"), *_view->pulsePreview());
}

TEST_F(ZQViewSnapshotTest, TransmitterWithoutHardwareEntry)
{
    // Family 100 with chemistry 2 and one cell, a combination the view is expected to find no
    // hardware entry for, as the null chart entry below checks.
    TransmitterConfig transmitter = testing::zqTransmitter(4711, 100, 2, 1);
    _host.select(&transmitter);
    expectWhole(testing::snapshot(*_view, "view-no-entry"), *_view);
    EXPECT_EQ(_view->chart()->entry(), nullptr);
}

TEST_F(ZQViewSnapshotTest, FrequencyListItems)
{
    ZQFrequencySelector& selector = *_view->frequencySelector();
    const int width = selector.droppedWidth();
    const int rowHeight = selector.fontMetrics().height() + 6;
    const qreal ratio = selector.devicePixelRatioF();
    // The image is allocated in device pixels and given the ratio, so the painter below works in
    // the same logical coordinates as the selector.
    QImage list(QSize(width, rowHeight * selector.count()) * ratio, QImage::Format_RGB32);
    list.setDevicePixelRatio(ratio);
    {
        QPainter painter(&list);
        for (int row = 0; row < selector.count(); ++row)
            selector.paintItem(painter, QRect(0, row * rowHeight, width, rowHeight), row, false, row == 3, true);
    }
    // Saved only when the variable is set and not empty, the same rule snapshot() follows.
    if (const char* folder = std::getenv("ORMID_SNAPSHOT_DIR"); folder && *folder)
        list.save(QString::fromStdString(std::string(folder) + "/frequency-list.png"));
    // Each row's swatch in its channel's colour, the fourth row highlighted.
    const auto channels = ZQFrequencySelector::listedChannels();
    ASSERT_EQ(channels.size(), 8u);
    for (int row = 0; row < 8; ++row) {
        SCOPED_TRACE(row);
        const ColourRef colour = channels[row]->colour;
        // ColourRef holds red in its lowest byte, green in the next and blue in the third:
        // 0x00336699 gives red 0x99, green 0x66 and blue 0x33.
        const QColor swatch(colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF);
        // Samples the swatch at x 20 in the middle of each row, scaled by the ratio because
        // pixelColor reads device pixels.
        EXPECT_EQ(list.pixelColor(QPoint(20, row * rowHeight + rowHeight / 2) * ratio), swatch);
    }
}

TEST_F(ZQViewSnapshotTest, SimulatedTransmitterDialog)
{
    TransmitterConfig simulated = testing::zqTransmitter(-1);
    bool shown = false;
    // The scripted answer only takes the picture and leaves the dialog open. The run is then
    // expected to end with IDCANCEL, and shown proves the answer ran at all.
    _user.answerDialog([&](QDialog& dialog) {
        expectWhole(testing::snapshot(dialog, "simulated-dialog"), dialog);
        shown = true;
    });
    EXPECT_EQ(ZQVirtualConfigDlg::runVirtualConfig(&_host.window, simulated), platform::qt::IDCANCEL);
    EXPECT_TRUE(shown);
}

} // namespace
} // namespace ormid::zq::view
