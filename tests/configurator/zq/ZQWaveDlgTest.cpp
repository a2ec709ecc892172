/*
 * Exercises the pulse editor window and its drawing. ZQWaveDlg follows a configuration sent
 * through the fixture's signal and announces the user's edits through the slot connected in SetUp.
 * The dialog tests check the shown texts, the trackbar ranges, when an edit is announced, how
 * typed counts are clamped or refused, and that closing only hides the window. ZQWaveWnd is tested
 * alone for its height, its scroll range on a long train and the pixels of a short one.
 */
#include "configurator/zq/ZQWaveDlg.h"

#include "configurator/zq/ZQDeviceLogic.h"
#include "configurator/zq/ZQPulseDrawing.h"
#include "configurator/zq/ZQViewTestSupport.h"
#include "configurator/zq/ZQWaveWnd.h"
#include "controls/SpinButtonCtrl.h"

#include "platform/qt/Controls.h"
#include "platform/qt/ScriptedUserInteraction.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFocusEvent>
#include <QLineEdit>
#include <QScrollBar>
#include <QSlider>
#include <QTest>
#include <QToolButton>

namespace ormid::zq::view {
namespace {

using testing::countPixels;

// One announcement in the slot's argument order: on width, off width, on repeats, off repeats.
// PulseCounts uses on width, on repeats, off width, off repeats, so {38, 76, 4, 2} here is {38, 4,
// 76, 2} there.
struct Announced {
    unsigned short onWidth;
    unsigned short offWidth;
    unsigned short onRepeats;
    unsigned short offRepeats;
    friend bool operator==(const Announced&, const Announced&) = default;
};

// A pulse train on channel 4 of a ZQ300 with three Alkaline cells.
TransmitterConfig pulsing(PulseCounts counts, std::uint16_t family = 300, std::uint16_t chemistry = 1)
{
    TransmitterConfig config = testing::zqTransmitter(4711, family, chemistry);
    setPulseCounts(config, counts);
    // Counts are set before normalize, so the returned configuration holds the normalized values.
    config.normalize();
    return config;
}

class ZQWaveDlgTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        testing::loadProgramData();
        // The announcement slot is connected before create and before the first configuration
        // arrives; the scoped connection disconnects when the fixture is destroyed.
        _connection = _dialog.connectPulseChanged(
            [this](unsigned short& on, unsigned short& off, unsigned short& onRepeats, unsigned short& offRepeats) {
                _announced.push_back({on, off, onRepeats, offRepeats});
            });
        // create gets a connector rather than the signal itself, and uses it to subscribe its own
        // slot to _configChanged. The configuration sent next is what the dialog then shows.
        ASSERT_TRUE(_dialog.create(
            [this](const std::function<ZQWaveDlg::ConfigChangedSlot>& slot) { return _configChanged.connect(slot); }));
        _configChanged(pulsing({38, 3, 76, 2}));
    }

    template <typename Widget>
    Widget& control(int id) const
    {
        // Looks up a child control by its resource id and checks that it has the requested type.
        auto* widget = dynamic_cast<Widget*>(platform::qt::findControl(_dialog, id));
        EXPECT_NE(widget, nullptr);
        return *widget;
    }

    std::wstring text(int id) const { return platform::qt::windowText(control<QWidget>(id)); }

    // Delivers a focus-out event straight to the edit, standing for the user leaving it, without
    // moving real focus.
    static void loseFocus(QLineEdit& edit)
    {
        QFocusEvent event(QEvent::FocusOut, Qt::TabFocusReason);
        QCoreApplication::sendEvent(&edit, &event);
    }

    platform::qt::ScriptedUserInteraction _user;
    platform::qt::ScopedUserInteraction _installed{_user};
    // Declaration order sets destruction order: _connection is destroyed before _dialog, and
    // _dialog before the signal it is connected to.
    boost::signals2::signal<ZQWaveDlg::ConfigChangedSlot> _configChanged;
    ZQWaveDlg _dialog;
    boost::signals2::scoped_connection _connection;
    std::vector<Announced> _announced;
};

TEST_F(ZQWaveDlgTest, ShowsTheConfigurationItFollows)
{
    EXPECT_EQ(text(ZQWaveDlg::kOnRepeatsId), L"3");
    EXPECT_EQ(text(ZQWaveDlg::kOffRepeatsId), L"2");
    EXPECT_EQ(control<QSlider>(ZQWaveDlg::kOnWidthId).value(), 38);
    EXPECT_EQ(control<QSlider>(ZQWaveDlg::kOffWidthId).value(), 76);
    const ZQPulseTrain train(_dialog.config());
    EXPECT_EQ(text(ZQWaveDlg::kOnTimeId), pulseWidthText(38, FrequencyChannel::Korrin4.frequency));
    EXPECT_EQ(text(ZQWaveDlg::kOnDurationId), pulseDurationText(onDuration(train), DurationLabel::On));
    EXPECT_EQ(text(ZQWaveDlg::kOffDurationId), pulseDurationText(offDuration(train), DurationLabel::Off));
    EXPECT_EQ(pulseCounts(_dialog.waveWnd()->config()), (PulseCounts{38, 3, 76, 2}));
    EXPECT_TRUE(_announced.empty()); // following is no change of the user's
    EXPECT_FALSE(_dialog.differsFrom(_dialog.config()));
}

TEST_F(ZQWaveDlgTest, TrackbarsRunWithinTheChannelsLimitsOrFullyWithoutHardwareEntry)
{
    // On channel 4 of the known ZQ300 the widths start at the channel's limit, expected as 17.
    // With family 100 and Lithium there is no entry, and the sliders run from 1. Both stop at 511.
    const struct {
        const char* what;
        TransmitterConfig config;
        int low;
    } cases[] = {
        {"channel 4 of a known hardware", pulsing({38, 3, 76, 2}), 17},
        {"no hardware entry", pulsing({38, 3, 76, 2}, 100, 2), 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        _configChanged(c.config);
        for (const int id : {ZQWaveDlg::kOnWidthId, ZQWaveDlg::kOffWidthId}) {
            EXPECT_EQ(control<QSlider>(id).minimum(), c.low);
            EXPECT_EQ(control<QSlider>(id).maximum(), 511);
        }
    }
    EXPECT_TRUE(_announced.empty());
}

TEST_F(ZQWaveDlgTest, UpDownStepUpdatesAtOnceAndTypingOnlyWhenTheEditIsLeft)
{
    // One up-button click raises on repeats from 3 to 4, and the change is announced and drawn at
    // once.
    control<SpinButtonCtrl>(ZQWaveDlg::kOnSpinId).upButton()->click();
    ASSERT_EQ(_announced.size(), 1u);
    EXPECT_EQ(_announced[0], (Announced{38, 76, 4, 2}));
    EXPECT_EQ(pulseCounts(_dialog.waveWnd()->config()), (PulseCounts{38, 4, 76, 2}));

    QLineEdit& off = control<QLineEdit>(ZQWaveDlg::kOffRepeatsId);
    off.selectAll();
    // Typed text is not announced until the edit loses focus.
    QTest::keyClicks(&off, "7");
    EXPECT_EQ(_announced.size(), 1u);
    loseFocus(off);
    ASSERT_EQ(_announced.size(), 2u);
    EXPECT_EQ(_announced[1], (Announced{38, 76, 4, 7}));
    EXPECT_TRUE(_dialog.differsFrom(_dialog.config()));
}

TEST_F(ZQWaveDlgTest, UpDownStopsAtTheRangesEnds)
{
    // On repeats at 10 and off repeats at 0 sit at the ends of their ranges, so neither click
    // changes or announces anything.
    _configChanged(pulsing({38, 10, 76, 0}));
    control<SpinButtonCtrl>(ZQWaveDlg::kOnSpinId).upButton()->click();
    control<SpinButtonCtrl>(ZQWaveDlg::kOffSpinId).downButton()->click();
    EXPECT_TRUE(_announced.empty());
    EXPECT_EQ(text(ZQWaveDlg::kOnRepeatsId), L"10");
    EXPECT_EQ(text(ZQWaveDlg::kOffRepeatsId), L"0");
}

TEST_F(ZQWaveDlgTest, TypedCountsAreClampedAndTextsThatAreNoNumberRefused)
{
    // Off repeats above 20 become 20, and on repeats are held between 1 and 10. An empty text is
    // no number: it brings up a message box, announces nothing and leaves the dialog unreadable.
    const struct {
        const char* what;
        int id;
        const char* typed;
        std::wstring shown;
        std::optional<Announced> announced;
    } cases[] = {
        {"too many off repeats", ZQWaveDlg::kOffRepeatsId, "25", L"20", Announced{38, 76, 3, 20}},
        {"no on repeats", ZQWaveDlg::kOnRepeatsId, "0", L"1", Announced{38, 76, 1, 2}},
        {"too many on repeats", ZQWaveDlg::kOnRepeatsId, "99", L"10", Announced{38, 76, 10, 2}},
        {"no number", ZQWaveDlg::kOnRepeatsId, "", L"", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from the same configuration and an empty record. Message boxes are
        // counted from here, so only this case's box is checked.
        _configChanged(pulsing({38, 3, 76, 2}));
        _announced.clear();
        const std::size_t boxes = _user.messageBoxes().size();
        QLineEdit& edit = control<QLineEdit>(c.id);
        edit.setText(QString::fromLatin1(c.typed));
        loseFocus(edit);
        EXPECT_EQ(text(c.id), c.shown);
        if (c.announced) {
            ASSERT_EQ(_announced.size(), 1u);
            EXPECT_EQ(_announced[0], *c.announced);
            EXPECT_EQ(_user.messageBoxes().size(), boxes);
        } else {
            EXPECT_TRUE(_announced.empty());
            ASSERT_EQ(_user.messageBoxes().size(), boxes + 1);
            EXPECT_EQ(_user.messageBoxes().back().text, L"Please enter an integer.");
            EXPECT_FALSE(_dialog.readable());
        }
    }
}

TEST_F(ZQWaveDlgTest, TrackbarMoveIsAnnounced)
{
    // The right arrow moves the slider one step, so the on width goes from 38 to 39 half-cycles.
    QTest::keyClick(&control<QSlider>(ZQWaveDlg::kOnWidthId), Qt::Key_Right);
    ASSERT_EQ(_announced.size(), 1u);
    EXPECT_EQ(_announced[0], (Announced{39, 76, 3, 2}));
    EXPECT_EQ(text(ZQWaveDlg::kOnTimeId), pulseWidthText(39, FrequencyChannel::Korrin4.frequency));
}

TEST_F(ZQWaveDlgTest, EscapeEnterAndTheCloseBoxOnlyHideTheWindow)
{
    _dialog.show();
    QTest::keyClick(&_dialog, Qt::Key_Escape);
    EXPECT_FALSE(_dialog.isVisible());
    _dialog.show();
    QTest::keyClick(&_dialog, Qt::Key_Return);
    EXPECT_FALSE(_dialog.isVisible());
    _dialog.show();
    _dialog.close();
    EXPECT_FALSE(_dialog.isVisible());
    // Hidden, not destroyed: the dialog stays created and shows the same counts when shown again.
    EXPECT_TRUE(_dialog.created());
    _dialog.show();
    EXPECT_EQ(text(ZQWaveDlg::kOnRepeatsId), L"3");
}

class ZQWaveWndTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Runs at 100 % scale in a 300-pixel-wide window, so the pixel counts in the tests are
        // unscaled.
        _wave.setScalePercent(100);
        _wave.resize(300, _wave.windowHeight());
        _wave.show();
    }

    void show(PulseCounts counts, const FrequencyChannel& channel = FrequencyChannel::Korrin4)
    {
        TransmitterConfig config = pulsing(counts);
        config.frequency = channel.frequency;
        // rebuild runs after setConfig, before the tests read samples or widths.
        _wave.setConfig(config);
        _wave.rebuild();
    }

    ZQWaveWnd _wave;
};

TEST_F(ZQWaveWndTest, DrawingAreaIs184PixelsHighAt96Dpi)
{
    // 184 is the same drawing height used as the baseline in the outline tests.
    EXPECT_EQ(ZQWaveWnd::drawingHeight(), 184);
    EXPECT_EQ(_wave.viewport()->height(), 184);
}

TEST_F(ZQWaveWndTest, LongTrainScrollsToItsLastPageInStepsOfFour)
{
    // Maximum widths and 30 repeats make the train far wider than the window.
    show({511, 10, 511, 20});
    QScrollBar& bar = *_wave.horizontalScrollBar();
    ASSERT_GT(_wave.trainWidth(), 300);
    EXPECT_TRUE(bar.isEnabled());
    // Scrolling ends one page before the train's end, with a page as wide as the viewport and
    // single steps of 4 pixels; a step past the maximum stays at the maximum.
    EXPECT_EQ(bar.maximum(), _wave.trainWidth() - _wave.viewport()->width());
    EXPECT_EQ(bar.pageStep(), _wave.viewport()->width());
    bar.triggerAction(QAbstractSlider::SliderSingleStepAdd);
    EXPECT_EQ(bar.value(), 4);
    bar.triggerAction(QAbstractSlider::SliderToMaximum);
    bar.triggerAction(QAbstractSlider::SliderSingleStepAdd);
    EXPECT_EQ(bar.value(), bar.maximum());
    const QImage image = testing::snapshot(_wave, "pulse-train-end");
    // At the end of the range the white end marker stands at the window's right edge.
    const auto isMarker = [](const QColor& c) { return c == QColor(255, 255, 255); };
    // The area is the last two columns of the bottom 8 rows, 16 pixels in all, and more than 10 of
    // them must be pure white.
    EXPECT_GT(countPixels(image, isMarker, QRect(_wave.viewport()->width() - 2, 176, 2, 8)), 10);
}

TEST_F(ZQWaveWndTest, ShortTrainDoesNotScrollAndDrawsInTheChannelsColour)
{
    show({38, 1, 0, 0}, FrequencyChannel::Korrin1);
    EXPECT_FALSE(_wave.horizontalScrollBar()->isEnabled());
    EXPECT_EQ(_wave.horizontalScrollBar()->maximum(), 0);
    // A short train's picture fills the window: the drawing width is the viewport's, as
    // pulseDrawingWidth gives for a narrower train.
    EXPECT_EQ(_wave.drawingWidth(), _wave.viewport()->width());
    const int on = ZQPulseTrain(_wave.config()).onPixels;
    EXPECT_EQ(static_cast<int>(_wave.samples().size()), 16 + on + 16); // a second of silence each side
    const QImage image = testing::snapshot(_wave, "pulse-train-short");
    const auto isChannel = [](const QColor& c) { return c == QColor(255, 46, 36); };
    // The pulse fills the 72 rows above the 184 baseline, from x 16 across its on pixels, entirely
    // in the Korrin1 colour.
    EXPECT_EQ(countPixels(image, isChannel, QRect(16, 184 - 72, on, 72)), on * 72); // the pulse
    // Silent samples rise only 4 pixels, to y 180, so rows 0 to 179 after the pulse hold none of
    // that colour.
    EXPECT_EQ(countPixels(image, isChannel, QRect(16 + on, 0, 200, 180)), 0);       // silence after it
}

} // namespace
} // namespace ormid::zq::view
