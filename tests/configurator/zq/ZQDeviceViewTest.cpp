/*
 * Google Test cases for ZQDeviceView, driven through a FakeViewHost and a ScriptedUserInteraction
 * that records and answers every dialog and message box. The base fixture builds the view once per
 * test and calls initialUpdate. Its helpers select a transmitter record, move the power slider
 * with keys, or pick a frequency channel, and each one flushes the event queue before the test
 * checks anything. ZQDeviceViewSaveTest starts each test with an edit waiting to be saved.
 * ZQDeviceViewProfileTest writes XML profiles into a temporary folder and feeds their paths to the
 * scripted file dialogs.
 */
#include "configurator/zq/ZQDeviceView.h"

#include "FakeViewHost.h"
#include "configurator/zq/ZQBatteryCurvesWnd.h"
#include "configurator/zq/ZQDeviceLogic.h"
#include "configurator/zq/ZQExchange.h"
#include "configurator/zq/ZQFrequencySelector.h"
#include "configurator/zq/ZQViewTestSupport.h"
#include "configurator/zq/ZQWaveDlg.h"
#include "controls/SliderCtrlEx.h"
#include "foundation/config/ConfigMgr.h"
#include "foundation/system/SystemHelpers.h"

#include "platform/qt/ScriptedUserInteraction.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardPaths>
#include <QStyleOptionSlider>
#include <QTest>

#include <cmath>
#include <limits>
#include <regex>

namespace ormid::zq::view {
namespace {

using platform::qt::IDOK;
using platform::qt::ScriptedUserInteraction;
using testing::countPixels;

// Code the fake link returns to refuse a save request; the refusal message quotes it in brackets
// as [1167].
constexpr int kNotConnected = 1167;

// Fixture shared by every test here; the derived fixtures extend SetUp or add helpers.
class ZQDeviceViewTest : public ::testing::Test {
protected:
    // loadProgramData runs before the view is made, so the view's first update already sees the
    // program data.
    void SetUp() override
    {
        testing::loadProgramData();
        // The view subscribes to the host's selection and update notices and to its radio; the
        // first test checks each of these once.
        _view = std::make_unique<ZQDeviceView>(_host, &_host.window);
        _view->initialUpdate();
    }

    // Drains the Qt event queue, so posted events and queued signals reach the view before a test
    // asserts on its state.
    static void settle() { QCoreApplication::processEvents(); }

    // The record is passed by reference because the host keeps its address; simulated edits are
    // later checked on this same object.
    void select(TransmitterConfig& config)
    {
        _host.select(&config);
        settle();
    }

    // The power slider owned by the view; every key helper below sends its events to it.
    SliderCtrlEx& slider() const { return *_view->powerSlider(); }
    // Current slider bounds, in the form the position-to-power conversions take, so the expected
    // values follow any change of slider maximum.
    SliderRange range() const { return {slider().minimum(), slider().maximum()}; }

    // keyClick sends both press and release, so one call is one complete scroll step that ends
    // idle.
    void pressKey(Qt::Key key)
    {
        QTest::keyClick(&slider(), key);
        settle();
    }

    // A key held down: pressed, not yet released.
    void holdKey(Qt::Key key)
    {
        // Without the release the slider is still mid-scroll; the band tests read the status text
        // in this state.
        QTest::keyPress(&slider(), key);
        settle();
    }

    void releaseKey(Qt::Key key)
    {
        QTest::keyRelease(&slider(), key);
        settle();
    }

    // Finds the list row by the channel's id and fails the test at once if the channel is not
    // listed.
    void chooseChannel(const FrequencyChannel& channel)
    {
        ZQFrequencySelector& list = *_view->frequencySelector();
        const int index = findItemData(list, channel.id);
        ASSERT_GE(index, 0);
        list.setCurrentIndex(index);
        // setCurrentIndex does not emit activated, which Qt raises only for user choices; the
        // signal is emitted by hand so the view reacts as it would to a user.
        emit list.activated(index);
        settle();
    }

    // The save button's enabled state is how these tests tell whether the view holds unsaved
    // edits.
    bool saveEnabled() const { return _view->saveButton()->isEnabled(); }

    // Members are destroyed in reverse order, so the view goes first while the host and the
    // installed interaction still exist.
    ScriptedUserInteraction _user;
    // Installs _user as the interaction every dialog and message box goes to, for the life of the
    // fixture.
    platform::qt::ScopedUserInteraction _installed{_user};
    testing::FakeViewHost _host;
    // Serial 4711; expectRecordUnchanged shows that this record starts on channel 4 with a duty
    // cycle of 40.
    TransmitterConfig _transmitter = testing::zqTransmitter(4711);
    std::unique_ptr<ZQDeviceView> _view;
};

// Each subscription counted here must be dropped when the view is destroyed, or the host would
// call into a deleted view.
TEST_F(ZQDeviceViewTest, FollowsTheHostAndTheLinkWhileItLives)
{
    EXPECT_EQ(_host.selectionSubscribers(), 1u);
    EXPECT_EQ(_host.updateSubscribers(), 1u);
    EXPECT_EQ(_host.radio.subscriberCount(), 1u);
    _view.reset();
    EXPECT_EQ(_host.selectionSubscribers(), 0u);
    EXPECT_EQ(_host.updateSubscribers(), 0u);
    EXPECT_EQ(_host.radio.subscriberCount(), 0u);
}

TEST_F(ZQDeviceViewTest, ProfileCommandsAreOnTheRouteAndEnabled)
{
    // Both profile commands must be routed to the view and enabled whatever the selection, since
    // no transmitter is selected yet.
    for (const int command : {ZQDeviceView::kLoadProfileCommand, ZQDeviceView::kSaveProfileAsCommand}) {
        SCOPED_TRACE(command);
        EXPECT_TRUE(_view->hasHandler(command));
        platform::qt::CommandUi ui(command);
        EXPECT_TRUE(_view->onUpdateCommand(ui));
        EXPECT_EQ(ui.enabled(), true);
    }
    // A command id the view does not handle must not report a handler.
    EXPECT_FALSE(_view->hasHandler(32774));
}

TEST_F(ZQDeviceViewTest, ChannelListHoldsTheEightChannelsWithTheFirstSelected)
{
    // A standalone selector, independent of the view, is enough to check the fixed list contents.
    ZQFrequencySelector selector;
    const std::vector<std::wstring> expected{L"1 - 17.578 Hz", L"2 - 19.531 Hz", L"3 - 23.437 Hz", L"4 - 25.391 Hz",
                                             L"5 - 27.342 Hz", L"6 - 29.297 Hz", L"7 - 31.250 Hz", L"Leg - 22.000 Hz"};
    ASSERT_EQ(selector.count(), 8);
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(selector.itemText(i).toStdWString(), expected[i]);
    EXPECT_EQ(selector.currentIndex(), 0);
    // The drop-down must be wide enough for the colour swatch plus the last label, "Leg - 22.000
    // Hz".
    EXPECT_GE(selector.droppedWidth(), selector.swatchWidth() + selector.fontMetrics().horizontalAdvance(
                                                                    QString::fromStdWString(expected.back())));
}

TEST_F(ZQDeviceViewTest, EveryChannelRoundTripsThroughTheList)
{
    // For each listed channel a fresh record set to that channel's frequency must select the same
    // channel object, compared by pointer, and a plain selection must count as no edit.
    for (const FrequencyChannel* channel : ZQFrequencySelector::listedChannels()) {
        SCOPED_TRACE(channel->key);
        TransmitterConfig transmitter = testing::zqTransmitter(4711);
        transmitter.frequency = channel->frequency;
        select(transmitter);
        EXPECT_EQ(_view->frequencySelector()->channelAt(_view->frequencySelector()->currentIndex()), channel);
        EXPECT_FALSE(saveEnabled());
        EXPECT_FALSE(_host.modified());
    }
}

TEST_F(ZQDeviceViewTest, ChannelListIsExchangedByTheChannelItHolds)
{
    // The exchange finds the list through its parent form by control id, so the list is given the
    // view's frequency id.
    QWidget form;
    auto* list = new ZQFrequencySelector(&form);
    platform::qt::setControlId(*list, ZQDeviceView::kFrequencyId);
    // The cases show that the Legacy entry matches on its configured frequency only: 22.0, the
    // value in its label, matches no row, and neither do NaN or 0.
    const struct {
        const char* what;
        float frequency;
        int index;
    } cases[] = {
        {"channel 4", FrequencyChannel::Korrin4.frequency, 3},
        {"Legacy by its configured frequency", FrequencyChannel::Legacy.frequency, 7},
        {"Legacy's display frequency is no channel", 22.0f, -1},
        {"no number", std::numeric_limits<float>::quiet_NaN(), -1},
        {"Auto is not listed", 0.0f, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        float frequency = c.frequency;
        // Load direction: the frequency value picks the list row, and -1 means nothing is
        // selected.
        platform::qt::DataExchange load(form, platform::qt::DataExchange::Direction::Load);
        DDX_FrequencyCombo(load, ZQDeviceView::kFrequencyId, frequency);
        EXPECT_EQ(list->currentIndex(), c.index);

        // -1 marks the output as untouched, so a failed save can be seen to leave it alone.
        float read = -1.0f;
        platform::qt::DataExchange save(form, platform::qt::DataExchange::Direction::Save, true);
        // With no row selected the save direction throws DataExchangeFailure rather than returning
        // a frequency.
        if (c.index < 0) {
            EXPECT_THROW(DDX_FrequencyCombo(save, ZQDeviceView::kFrequencyId, read), platform::qt::DataExchangeFailure);
            EXPECT_EQ(read, -1.0f); // nothing read, nothing to send
        } else {
            DDX_FrequencyCombo(save, ZQDeviceView::kFrequencyId, read);
            // A selected row gives back exactly the frequency that chose it, with no rounding.
            EXPECT_EQ(read, c.frequency);
        }
    }
}

TEST_F(ZQDeviceViewTest, SelectingATransmitterNeverMarksItModifiedNorChangesItsPower)
{
    // The powers are picked so that a view rounding them to thumb positions, or snapping them into
    // the optimal band, would fail the duty-cycle check.
    const struct {
        const char* what;
        float power;
        const FrequencyChannel* channel;
        bool pulse;
    } cases[] = {
        {"a power between two thumb positions", 57.9f, &FrequencyChannel::Korrin4, false},
        {"the lowest power", 0.0f, &FrequencyChannel::Korrin1, false},
        {"the highest power", 100.0f, &FrequencyChannel::Korrin7, false},
        {"next to the optimal power", 64.3f, &FrequencyChannel::Korrin4, false},
        {"in pulse mode", 33.3f, &FrequencyChannel::Legacy, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TransmitterConfig transmitter = testing::zqTransmitter(4711);
        transmitter.dutyCycle = c.power;
        transmitter.frequency = c.channel->frequency;
        if (c.pulse) {
            // Pulse counts are set and then normalized so the record is consistent before the view
            // sees it.
            setPulseCounts(transmitter, {33, 2, 65, 1});
            transmitter.normalize();
        }
        select(transmitter);
        EXPECT_FALSE(saveEnabled());
        EXPECT_FALSE(_host.modified());
        // The working configuration keeps the record's power exactly, even where the slider can
        // only show an approximation.
        EXPECT_EQ(_view->workingConfig().dutyCycle, c.power);
    }
}

// Save is enabled only while the working configuration differs from the record: every change is
// undone step by step and save goes off again each time.
TEST_F(ZQDeviceViewTest, SaveFollowsEveryUserChange)
{
    select(_transmitter);
    ASSERT_FALSE(saveEnabled());

    chooseChannel(FrequencyChannel::Korrin2);
    EXPECT_TRUE(saveEnabled());
    EXPECT_TRUE(_host.modified());
    // Channel 4 is the record's own channel, so choosing it again clears the edit.
    chooseChannel(FrequencyChannel::Korrin4);
    EXPECT_FALSE(saveEnabled());

    pressKey(Qt::Key_Right);
    EXPECT_TRUE(saveEnabled());
    pressKey(Qt::Key_Left);
    EXPECT_FALSE(saveEnabled());
    EXPECT_EQ(_view->workingConfig().dutyCycle, _transmitter.dutyCycle); // back where it was: no drift

    // click() delivers the signal synchronously; settle then lets any queued follow-up reach the
    // view.
    _view->pulseButton()->click();
    settle();
    EXPECT_TRUE(saveEnabled());
    _view->constantButton()->click();
    settle();
    EXPECT_FALSE(saveEnabled());
}

TEST_F(ZQDeviceViewTest, SaveIsNeverOfferedForTheSimulatedOrAnAbsentTransmitter)
{
    // Serial -1 makes the simulated transmitter; the absent one has a real serial but is not
    // associated.
    TransmitterConfig simulated = testing::zqTransmitter(-1);
    TransmitterConfig absent = testing::zqTransmitter(4712);
    absent.associated = false;
    for (TransmitterConfig* transmitter : {&simulated, &absent}) {
        SCOPED_TRACE(transmitter->serialNumber);
        select(*transmitter);
        // Channel 6 differs from the record's channel 4, so this is a real edit that is still not
        // offered for saving.
        chooseChannel(FrequencyChannel::Korrin6);
        EXPECT_FALSE(saveEnabled());
        EXPECT_FALSE(_host.modified());
    }
}

// Each test here starts with channel 6 and full power edited on the serial 4711 record, and save
// enabled.
class ZQDeviceViewSaveTest : public ZQDeviceViewTest {
protected:
    void SetUp() override
    {
        ZQDeviceViewTest::SetUp();
        // A reading the save never sends; the successful-save test checks that it survives.
        _transmitter.batteryVoltage = 42;
        select(_transmitter);
        chooseChannel(FrequencyChannel::Korrin6);
        // End moves the thumb to the slider maximum, which gives a duty cycle of 100.
        pressKey(Qt::Key_End);
        ASSERT_TRUE(saveEnabled());
    }

    // The record as it was before the save.
    void expectRecordUnchanged() const
    {
        EXPECT_EQ(_transmitter.frequency, FrequencyChannel::Korrin4.frequency);
        EXPECT_EQ(_transmitter.dutyCycle, 40.0f);
    }
};

TEST_F(ZQDeviceViewSaveTest, SuccessfulSaveReachesTheRecordOnlyWithItsOwnNotice)
{
    _view->saveButton()->click();
    ASSERT_EQ(_host.radio.savedConfigs.size(), 1u);
    // Each recorded save pairs the target serial with the configuration sent.
    const auto& [serial, sent] = _host.radio.savedConfigs.front();
    EXPECT_EQ(serial, 4711);
    EXPECT_EQ(sent.frequency, FrequencyChannel::Korrin6.frequency);
    EXPECT_FLOAT_EQ(sent.dutyCycle, 100.0f);
    EXPECT_EQ(sent.getBatteryChemistryId(), 0); // the chemistry is not sent
    // Sending starts exactly one host wait, which the matching notice has to end.
    EXPECT_EQ(_host.waitsBegun, 1);
    EXPECT_TRUE(_view->savePending());

    _host.radio.notifySave(4712, 0); // another transmitter's save
    settle();
    EXPECT_EQ(_host.waitsEnded, 0);
    // A notice for serial 4712 is ignored, so the record still holds channel 4 and 40.
    expectRecordUnchanged();

    // Code 0 with the matching serial completes the save: the sent values are copied into the
    // record and the edit is cleared.
    _host.radio.notifySave(4711, 0);
    settle();
    EXPECT_EQ(_host.waitsEnded, 1);
    EXPECT_EQ(_transmitter.frequency, FrequencyChannel::Korrin6.frequency);
    EXPECT_FLOAT_EQ(_transmitter.dutyCycle, 100.0f);
    EXPECT_EQ(_transmitter.getBatteryChemistryId(), 1); // kept, with the other readings
    EXPECT_EQ(_transmitter.batteryVoltage, 42);
    EXPECT_FALSE(saveEnabled());
    EXPECT_FALSE(_host.modified());

    _host.radio.notifySave(4711, 0); // a second notice finds nothing pending
    EXPECT_EQ(_host.waitsEnded, 1);
    EXPECT_TRUE(_user.messageBoxes().empty());
}

TEST_F(ZQDeviceViewSaveTest, FailedNoticeShowsOneBoxEndsTheWaitOnceAndKeepsTheRecord)
{
    _view->saveButton()->click();
    // A non-zero code for the pending serial reports failure.
    _host.radio.notifySave(4711, 31);
    settle();
    ASSERT_EQ(_user.messageBoxes().size(), 1u);
    // The expected text is the system text for the same code with its last two characters dropped,
    // behind a fixed prefix.
    std::wstring text = kem::windows::system::systemErrorText(31);
    text.resize(text.size() - 2);
    EXPECT_EQ(_user.messageBoxes()[0].text, L"Failed to save configuration.\nEncountered error [31]:\n\n\t" + text);
    EXPECT_EQ(_user.messageBoxes()[0].icon, platform::qt::MessageIcon::Error);
    EXPECT_EQ(_host.waitsEnded, 1);
    expectRecordUnchanged();
    // A failure keeps the working configuration, so the same edits can be sent again.
    EXPECT_TRUE(saveEnabled()); // the edits are still there to send again
}

// The frame has gone and the link with it, which gives the save up: no box would have a frame to
// stand on, so none opens; the wait ends all the same.
TEST_F(ZQDeviceViewSaveTest, FailedNoticeOnceTheFrameIsClosingShowsNoBox)
{
    _view->saveButton()->click();
    // Set after the request and before the notice, so only the handling of the notice sees the
    // closing frame.
    _host.frameClosing = true;
    _host.radio.notifySave(4711, 258);
    settle();
    EXPECT_TRUE(_user.messageBoxes().empty());
    EXPECT_EQ(_host.waitsEnded, 1);
    EXPECT_FALSE(_view->savePending());
    expectRecordUnchanged();
}

TEST_F(ZQDeviceViewSaveTest, RefusedRequestShowsTheErrorAndStartsNoWait)
{
    // The fake radio refuses the request itself, so no notice ever comes and no wait may begin.
    _host.radio.saveResult = kNotConnected;
    _view->saveButton()->click();
    ASSERT_EQ(_user.messageBoxes().size(), 1u);
    // rfind from position 0 tests only that the message starts with the prefix; the system text
    // after it is not compared.
    EXPECT_EQ(_user.messageBoxes()[0].text.rfind(L"Unable to save configuration.\nEncountered error [1167]:\n\n\t", 0),
              0u);
    EXPECT_EQ(_host.waitsBegun, 0);
    EXPECT_FALSE(_view->savePending());
}

// Edits to the simulated transmitter are written back into its record when another record is
// selected and when the view is destroyed, and reselecting it shows them again.
TEST_F(ZQDeviceViewTest, SimulatedEditsSurviveAChangeOfSelectionAndOfPane)
{
    TransmitterConfig simulated = testing::zqTransmitter(-1);
    TransmitterConfig other = testing::zqTransmitter(4711);
    select(simulated);
    chooseChannel(FrequencyChannel::Korrin3);
    select(other);
    EXPECT_EQ(simulated.frequency, FrequencyChannel::Korrin3.frequency);

    select(simulated);
    EXPECT_EQ(_view->frequencySelector()->channelAt(_view->frequencySelector()->currentIndex()),
              &FrequencyChannel::Korrin3);
    chooseChannel(FrequencyChannel::Legacy);
    // Home moves to the slider minimum, which the final check reads as duty cycle 0.
    pressKey(Qt::Key_Home);
    _view.reset(); // the pane shows another view
    EXPECT_EQ(simulated.frequency, FrequencyChannel::Legacy.frequency);
    EXPECT_EQ(simulated.dutyCycle, 0.0f);
}

TEST_F(ZQDeviceViewTest, SimulatedTransmittersNewHardwareReachesTheView)
{
    // A simulated record built with extra arguments, so its hardware can be changed under the
    // view.
    TransmitterConfig simulated = testing::zqTransmitter(-1, 300, 1, 3);
    select(simulated);
    simulated.family = 100;
    simulated.setBatteryChemistry(2); // ZQ100 with Lithium: no hardware entry
    // The hardware is changed in the record and then announced; the view must pick up the new
    // family even though the record is simulated.
    _host.updateAllViews();
    EXPECT_EQ(_view->workingConfig().family, 100);
    // Family 100 with chemistry 2 has no hardware entry, so the chart has none, the range label
    // reads n/a and there is no optimal position.
    EXPECT_EQ(_view->chart()->entry(), nullptr);
    EXPECT_EQ(_view->findChild<QLabel*>(QString::number(ZQDeviceView::kRangeId))->text(),
              QStringLiteral("Estimated Range (Open Air): n/a"));
    EXPECT_EQ(_view->optimalPosition(), -1);
}

// The band covers optimal minus radius to optimal plus radius. With optimal 60 and radius 3, the
// thumb starts at 55, one press gives 56 (outside), the next would reach 57 and snaps to 60, and
// the press after that leaves at 64.
TEST_F(ZQDeviceViewTest, ArrowKeysSnapIntoTheBandAndLeaveItInOnePress)
{
    select(_transmitter);
    const int optimal = _view->optimalPosition();
    const int radius = _view->chart()->bandRadius();
    // The start position optimal - radius - 2 must be at least 1, so there is room for one step
    // still outside the band.
    ASSERT_GT(optimal, radius + 2);
    slider().setValue(optimal - radius - 2);

    pressKey(Qt::Key_Right); // still outside
    EXPECT_EQ(slider().value(), optimal - radius - 1);
    EXPECT_FALSE(_view->rubberbandActive());
    EXPECT_EQ(_host.status(), L"Ready");

    // The key is held, not clicked, so the scroll is still running and the band status text is
    // showing.
    holdKey(Qt::Key_Right); // into the band: the optimum
    EXPECT_EQ(slider().value(), optimal);
    EXPECT_TRUE(_view->rubberbandActive());
    EXPECT_EQ(_host.status(), L"Optimal range vs. power setting");
    // Releasing ends the scroll; the status returns to Ready and the thumb stays on the optimum.
    releaseKey(Qt::Key_Right); // the end of the scroll: idle again
    EXPECT_EQ(_host.status(), L"Ready");
    EXPECT_EQ(slider().value(), optimal);
    // The snapped power is the one that maps to the optimal position, not the power of the
    // position the key would have reached.
    EXPECT_FLOAT_EQ(_view->workingConfig().dutyCycle, *powerForSliderPosition(optimal, range()));
    // The one-pixel column at the marker's x on the snapshot must be almost all white, so the
    // chart marker moved to the snapped power.
    EXPECT_GE(countPixels(testing::snapshot(*_view->chart(), "band-snapped"), testing::isWhite,
                          QRect(static_cast<int>(percentX(_view->chart()->layout(), _view->workingConfig().dutyCycle)),
                                0, 1, _view->chart()->height())),
              _view->chart()->height() - 4); // the marker went with it

    pressKey(Qt::Key_Right); // out again in one press
    EXPECT_EQ(slider().value(), optimal + radius + 1);
    EXPECT_FALSE(_view->rubberbandActive());
    EXPECT_EQ(_host.status(), L"Ready");
}

// setSliderDown(true) puts the slider in the dragging state; positions set while it is down act as
// drag moves.
TEST_F(ZQDeviceViewTest, DraggingIntoTheBandSnapsTheThumbAndThePower)
{
    select(_transmitter);
    const int optimal = _view->optimalPosition();
    slider().setSliderDown(true);
    // Moving the drag to two before the optimum lands inside the band, so the thumb snaps to the
    // optimum.
    slider().setSliderPosition(optimal - 2);
    settle();
    EXPECT_EQ(slider().value(), optimal);
    EXPECT_FLOAT_EQ(_view->workingConfig().dutyCycle, *powerForSliderPosition(optimal, range()));
    EXPECT_EQ(_host.status(), L"Optimal range vs. power setting");

    slider().setSliderDown(false); // released on the optimum: idle again
    EXPECT_EQ(_host.status(), L"Ready");

    slider().setSliderDown(true);
    slider().setSliderPosition(optimal + 1); // inside the band the drag goes on freely
    settle();
    EXPECT_EQ(slider().value(), optimal + 1);
    slider().setSliderDown(false);
    EXPECT_EQ(_host.status(), L"Ready");
    // The snapped power differs from the record's 40, so the drag counts as an edit.
    EXPECT_TRUE(saveEnabled());
}

TEST_F(ZQDeviceViewTest, ChannelWithoutOptimalPowerHasNoBand)
{
    // A hardware entry with no optimal power for channel 4 gives position -1, and a band step
    // computed from it does not set the thumb.
    ZQHWConfig::Entry entry(31030);
    EXPECT_EQ(optimalSliderPosition(optimalPower(entry, 4), range()), -1);
    const BandResult step = bandStep({10, SliderAction::Track, false, -1, 4, range()});
    EXPECT_FALSE(step.setThumb);
}

TEST_F(ZQDeviceViewTest, SliderSpansTheChartAndItsRangeFollowsTheChart)
{
    select(_transmitter);
    // The slider's maximum comes from the chart and is above 100, so the slider has more steps
    // than there are whole percent values.
    EXPECT_EQ(slider().maximum(), _view->chart()->sliderMaximum());
    EXPECT_GT(slider().maximum(), 100);
    EXPECT_EQ(slider().value(), *sliderPositionForPower(_transmitter.dutyCycle, range()));

    // The thumb's centre stands over the chart's marker.
    QStyleOptionSlider option;
    option.initFrom(&slider());
    option.orientation = Qt::Horizontal;
    option.minimum = slider().minimum();
    option.maximum = slider().maximum();
    option.sliderPosition = slider().value();
    option.sliderValue = slider().value();
    const QRect handle =
        slider().style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, &slider());
    const int thumbX = slider().x() + handle.center().x();
    const float markerX = _view->chart()->x() + percentX(_view->chart()->layout(), _transmitter.dutyCycle);
    // The thumb centre and the marker are in the parent's coordinates, and may be at most 2 pixels
    // apart.
    EXPECT_NEAR(thumbX, markerX, 2.0);
}

TEST_F(ZQDeviceViewTest, PulseModeTakesThreeQuarterSecondPulsesOfTheChannel)
{
    _transmitter.frequency = FrequencyChannel::Korrin4.frequency;
    select(_transmitter);
    _view->pulseButton()->click();
    settle();
    // Counts are taken as half-cycles, as the channel 6 case below counts them: 38 at 25.391 Hz is
    // 19 cycles, about 0.75 s on, and 76 off is twice that.
    EXPECT_EQ(pulseCounts(_view->workingConfig()), (PulseCounts{38, 1, 76, 0}));
    EXPECT_EQ(_view->workingConfig().getPulseMode(), TransmitMode::Pulse.id);
    ASSERT_NE(_view->pulsePreview(), nullptr);
    EXPECT_EQ(pulseCounts(_view->pulsePreview()->config()), (PulseCounts{38, 1, 76, 0}));
    // The preview is handed to the host as a snapper; the constant button removes it again and
    // clears the preview pointer.
    ASSERT_EQ(_host.snappers.size(), 1u);
    EXPECT_EQ(_host.snappers[0], _view->pulsePreview());

    _view->constantButton()->click();
    settle();
    EXPECT_EQ(_view->pulsePreview(), nullptr);
    EXPECT_EQ(_host.removedSnappers.size(), 1u);
    // Constant transmission is stored as counts of 1, 1, 0, 0.
    EXPECT_EQ(pulseCounts(_view->workingConfig()), (PulseCounts{1, 1, 0, 0}));
}

TEST_F(ZQDeviceViewTest, PulseTransmitterKeepsItsCountsWhenSwitchedBackToPulse)
{
    _transmitter.setPulseMode(TransmitMode::Pulse.id);
    setPulseCounts(_transmitter, {40, 3, 80, 2});
    _transmitter.normalize();
    select(_transmitter);
    ASSERT_NE(_view->pulsePreview(), nullptr);
    // Switching to constant and back to pulse restores the record's own counts instead of the
    // channel's defaults, so there is no edit left.
    _view->constantButton()->click();
    _view->pulseButton()->click();
    settle();
    EXPECT_EQ(pulseCounts(_view->workingConfig()), (PulseCounts{40, 3, 80, 2}));
    EXPECT_FALSE(saveEnabled());
}

TEST_F(ZQDeviceViewTest, HiddenPreviewComesBackWhenPulseIsChosenAgain)
{
    _transmitter.setPulseMode(TransmitMode::Pulse.id);
    setPulseCounts(_transmitter, {40, 3, 80, 2});
    _transmitter.normalize();
    select(_transmitter);
    ZQWaveDlg* preview = _view->pulsePreview();
    ASSERT_NE(preview, nullptr);
    ASSERT_TRUE(preview->isVisible());
    // Escape only hides the preview; the same instance is kept and shown again by the next pulse
    // click.
    QTest::keyClick(preview, Qt::Key_Escape);
    EXPECT_FALSE(preview->isVisible());
    _view->pulseButton()->click();
    settle();
    EXPECT_EQ(_view->pulsePreview(), preview);
    EXPECT_TRUE(preview->isVisible());
    // close() also only hides it, and the next click shows it again even without an event flush.
    preview->close();
    EXPECT_FALSE(preview->isVisible());
    _view->pulseButton()->click();
    EXPECT_TRUE(preview->isVisible());
}

TEST_F(ZQDeviceViewTest, RecordOutOfLimitsIsShownCorrectedWithoutCountingAsAnEdit)
{
    _transmitter.setPulseMode(TransmitMode::Pulse.id);
    // Normalized first, so the view is the one that corrects the counts to the channel minimum.
    setPulseCounts(_transmitter, {5, 1, 6, 0}); // below the channel's 17
    _transmitter.normalize();
    select(_transmitter);
    // The counts are raised to the channel minimum in the working copy while the record still
    // differs, yet no edit is counted.
    EXPECT_EQ(pulseCounts(_view->workingConfig()), (PulseCounts{17, 1, 17, 0}));
    EXPECT_FALSE(saveEnabled());
    EXPECT_FALSE(_host.modified());
}

TEST_F(ZQDeviceViewTest, PulsePreviewChangesReachTheWorkingConfigurationAndSave)
{
    _transmitter.setPulseMode(TransmitMode::Pulse.id);
    setPulseCounts(_transmitter, {40, 3, 80, 2});
    _transmitter.normalize();
    select(_transmitter);
    ZQWaveDlg& preview = *_view->pulsePreview();
    // The preview's controls are found by id; a failed cast means the control is not a slider.
    auto* offWidth = dynamic_cast<QSlider*>(platform::qt::findControl(preview, ZQWaveDlg::kOffWidthId));
    ASSERT_NE(offWidth, nullptr);
    // One Right step raises the off width from 80 to 81, and the change reaches the working
    // configuration at once.
    QTest::keyClick(offWidth, Qt::Key_Right);
    settle();
    EXPECT_EQ(_view->workingConfig().offWidth, 81);
    EXPECT_TRUE(saveEnabled());

    auto* onRepeats = dynamic_cast<QLineEdit*>(platform::qt::findControl(preview, ZQWaveDlg::kOnRepeatsId));
    // Text that is not a number makes the working configuration unsendable and save goes off.
    onRepeats->setText(QStringLiteral("many"));
    settle();
    EXPECT_FALSE(saveEnabled()); // a count that is no number sends nothing
    // The button is forced on to show that the click handler itself refuses to send.
    _view->saveButton()->setEnabled(true);
    _view->saveButton()->click();
    EXPECT_TRUE(_host.radio.savedConfigs.empty());
}

class ZQDeviceViewProfileTest : public ZQDeviceViewTest {
protected:
    // Writes the text byte for byte into the temporary folder and returns the path, as the
    // scripted dialog expects it.
    std::wstring write(const std::string& name, const std::string& text)
    {
        const std::filesystem::path file = _folder.path() / name;
        zq::testing::writeBytes(file, text);
        return file.wstring();
    }

    // Builds a profile with chemistry 1 and frequency 6, the value the tests read back as channel
    // 6; mode defaults to constant (enum 0).
    static std::string profile(int series, const char* power, const std::string& mode = "<mode enum=\"0\"/>")
    {
        return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<ZQConfig>\n  <series enum=\"" + std::to_string(series) +
               "\"/>\n  <chemistry enum=\"1\"/>\n  <frequency enum=\"6\"/>\n  <power val=\"" + power + "\"/>\n  " +
               mode + "\n</ZQConfig>\n";
    }

    ormid::testing::TemporaryFolder _folder;
};

TEST_F(ZQDeviceViewProfileTest, LoadedProfileIsEditedNotSentAndItsPowerClampedToTheRange)
{
    select(_transmitter);
    // The answer is queued before the command, so the open dialog returns this file immediately.
    _user.answerOpenFile(write("far.xml", profile(300, "95.0")));
    EXPECT_TRUE(_view->onCommand(ZQDeviceView::kLoadProfileCommand));
    settle();
    ASSERT_EQ(_user.openFileDialogs().size(), 1u);
    const platform::qt::FileDialogRequest& request = _user.openFileDialogs()[0];
    EXPECT_EQ(request.defaultExtension, L"xml");
    EXPECT_EQ(request.filters.at(0).description, L"XML Files");
    EXPECT_EQ(request.filters.at(0).patterns, L"*.XML");

    EXPECT_FLOAT_EQ(_view->workingConfig().dutyCycle, 100.0f); // not 50
    EXPECT_EQ(_view->workingConfig().frequency, FrequencyChannel::Korrin6.frequency);
    EXPECT_EQ(slider().value(), slider().maximum());
    EXPECT_TRUE(saveEnabled());
    EXPECT_TRUE(_host.radio.savedConfigs.empty());
    // Loading only changes the working configuration; nothing is sent and the record stays on
    // channel 4.
    EXPECT_EQ(_transmitter.frequency, FrequencyChannel::Korrin4.frequency);
}

TEST_F(ZQDeviceViewProfileTest, FileDialogsStartInTheProfileFolderMadeWhenMissingElseInTheDocuments)
{
    select(_transmitter);
    // HOME and the XDG variables are redirected into the temporary folder, so QStandardPaths
    // resolve there; the assertion confirms the documents location did.
    ormid::testing::ScopedEnvironment environment;
    environment.set("HOME", _folder.path().string());
    environment.set("XDG_CONFIG_HOME", (_folder.path() / "config").string());
    const std::filesystem::path data = _folder.path() / "data";
    environment.set("XDG_DATA_HOME", data.string());
    const std::filesystem::path profiles = data / "Ormid" / "Configurator" / "ZQ";
    const std::filesystem::path documents = _folder.path() / "Documents";
    std::filesystem::create_directory(documents);
    ASSERT_EQ(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation).toStdWString(), documents.wstring());

    // The folder does not exist yet: the dialog would open anywhere, so it is made first.
    _user.answerOpenFile(std::nullopt);
    // Both dialogs are cancelled; they are opened only to capture their initial folder.
    _view->onCommand(ZQDeviceView::kLoadProfileCommand);
    _user.answerSaveFile(std::nullopt);
    _view->onCommand(ZQDeviceView::kSaveProfileAsCommand);
    EXPECT_TRUE(std::filesystem::is_directory(profiles));
    // Where the application data cannot hold it (a file in the way), the documents folder.
    std::filesystem::remove_all(data);
    zq::testing::writeBytes(data, "not a folder");
    _user.answerOpenFile(std::nullopt);
    _view->onCommand(ZQDeviceView::kLoadProfileCommand);
    // Without a documents folder either, the home folder.
    std::filesystem::remove(documents);
    _user.answerSaveFile(std::nullopt);
    _view->onCommand(ZQDeviceView::kSaveProfileAsCommand);

    ASSERT_EQ(_user.openFileDialogs().size(), 2u);
    ASSERT_EQ(_user.saveFileDialogs().size(), 2u);
    EXPECT_EQ(_user.openFileDialogs()[0].initialFolder, profiles.wstring());
    EXPECT_EQ(_user.saveFileDialogs()[0].initialFolder, profiles.wstring());
    EXPECT_EQ(_user.openFileDialogs()[1].initialFolder, documents.wstring());
    EXPECT_EQ(_user.saveFileDialogs()[1].initialFolder, _folder.path().wstring());
}

TEST_F(ZQDeviceViewProfileTest, PulseProfileOutOfLimitsIsRaisedWithAWarningForAPulseTransmitter)
{
    // Pulse mode with 5 on and 6 off half-cycles, below what channel 6 allows.
    const std::string narrow = "<mode enum=\"1\"><pulse off=\"6\" on=\"5\"/><repeats off=\"0\" on=\"1\"/></mode>";
    const struct {
        const char* what;
        bool selectedInPulse;
        std::size_t warnings;
    } cases[] = {{"a pulse transmitter is warned", true, 1}, {"a constant one is not", false, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TransmitterConfig transmitter = testing::zqTransmitter(4711);
        if (c.selectedInPulse) {
            setPulseCounts(transmitter, {40, 3, 80, 2});
            transmitter.normalize();
        }
        select(transmitter);
        // A fresh interaction per case, installed over the fixture's, so the message box count
        // starts at zero in every case and the override ends with the iteration.
        ScriptedUserInteraction user;
        platform::qt::ScopedUserInteraction installed(user);
        user.answerOpenFile(write("narrow.xml", profile(300, "50.0", narrow)));
        _view->onCommand(ZQDeviceView::kLoadProfileCommand);
        ASSERT_EQ(user.messageBoxes().size(), c.warnings);
        if (c.warnings) {
            EXPECT_EQ(user.messageBoxes()[0].text,
                      L"Pulse characteristics were out of operational limits and have been adjusted.");
            EXPECT_EQ(user.messageBoxes()[0].icon, platform::qt::MessageIcon::Warning);
        }
        // Channel 6 (29.297 Hz) takes at least 20 half-cycles.
        EXPECT_EQ(pulseCounts(_view->workingConfig()), (PulseCounts{20, 1, 20, 0}));
        // The raised counts and channel 6 differ from the record, so both cases leave an edit.
        EXPECT_TRUE(saveEnabled());
    }
}

TEST_F(ZQDeviceViewProfileTest, ProfileOfOtherHardwareAsksAndAppliesOnlyWhenChosen)
{
    select(_transmitter);
    const std::wstring file = write("other.xml", profile(200, "50.0"));
    _user.answerOpenFile(file);
    // Cancel first: the question is shown but nothing from the profile is applied.
    _user.answerTaskDialog(platform::qt::IDCANCEL);
    _view->onCommand(ZQDeviceView::kLoadProfileCommand);
    ASSERT_EQ(_user.taskDialogs().size(), 1u);
    const platform::qt::TaskDialogRequest& question = _user.taskDialogs()[0];
    EXPECT_EQ(question.title, L"Load Profile");
    EXPECT_EQ(question.mainInstruction, L"Design Compatability.");
    EXPECT_EQ(question.content, L"This profile was designed for a transmitter with a different configuration.");
    EXPECT_EQ(question.expandedInformation,
              L"The configurations differed in the following attributes:\n   Transmitter Series\n");
    EXPECT_EQ(question.footer, L"Any values out of range will be adjusted to valid values.");
    ASSERT_EQ(question.buttons.size(), 1u);
    // 101 is the id of the dialog's only custom button; answering with it applies the profile.
    EXPECT_EQ(question.buttons[0].id, 101);
    EXPECT_EQ(_view->workingConfig().frequency, FrequencyChannel::Korrin4.frequency); // cancelled: unchanged

    _user.answerOpenFile(file);
    _user.answerTaskDialog(101);
    _view->onCommand(ZQDeviceView::kLoadProfileCommand);
    EXPECT_EQ(_view->workingConfig().frequency, FrequencyChannel::Korrin6.frequency);
    EXPECT_EQ(_view->workingConfig().family, 300); // the transmitter's hardware stays
}

TEST_F(ZQDeviceViewProfileTest, AlteredPredefinedProfileLoadsOnlyWhenTheUserAccepts)
{
    select(_transmitter);
    std::string bytes = zq::testing::readBytes(zq::testing::shippedFile("Standard Ormid Transmitter.xml"));
    // The shipped predefined profile with one value changed, written under the same name, so it is
    // seen as an altered predefined profile.
    bytes = zq::testing::replacedOnce(bytes, "<power val=\"40.0\"/>", "<power val=\"42.0\"/>");
    const std::wstring file = write("Standard Ormid Transmitter.xml", bytes);

    _user.answerOpenFile(file);
    _user.answerTaskDialog(platform::qt::IDCANCEL);
    _view->onCommand(ZQDeviceView::kLoadProfileCommand);
    ASSERT_EQ(_user.taskDialogs().size(), 1u);
    EXPECT_EQ(_user.taskDialogs()[0].content,
              L"This predefiend profile has been modified and may not perform as designed by Ormid.");
    // After cancel the working configuration keeps constant mode; only acceptance brings the
    // profile's pulse mode.
    EXPECT_EQ(_view->workingConfig().getPulseMode(), TransmitMode::Constant.id);

    _user.answerOpenFile(file);
    _user.answerTaskDialog(101);
    _view->onCommand(ZQDeviceView::kLoadProfileCommand);
    EXPECT_EQ(_view->workingConfig().getPulseMode(), TransmitMode::Pulse.id);
    EXPECT_FLOAT_EQ(_view->workingConfig().dutyCycle, 40.0f); // 42 on the range 10 to 90
    EXPECT_NE(_view->pulsePreview(), nullptr);
}

TEST_F(ZQDeviceViewProfileTest, InvalidProfileIsReportedWithTheFileAndTheParsersReasons)
{
    select(_transmitter);
    const struct {
        const char* what;
        const char* name;
        std::string text;
    } cases[] = {
        {"broken XML", "broken.xml", "<ZQConfig><series enum=\"300\"></ZQConfig>"},
        {"refused by the schema", "refused.xml", "<ZQConfig><series/></ZQConfig>"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ScriptedUserInteraction user;
        platform::qt::ScopedUserInteraction installed(user);
        const std::wstring file = write(c.name, c.text);
        user.answerOpenFile(file);
        _view->onCommand(ZQDeviceView::kLoadProfileCommand);
        ASSERT_EQ(user.taskDialogs().size(), 1u);
        const platform::qt::TaskDialogRequest& shown = user.taskDialogs()[0];
        EXPECT_EQ(shown.title, L"Load Profile");
        EXPECT_EQ(shown.mainInstruction, L"Invalid file format.");
        EXPECT_EQ(shown.content, L"There was an error parsing the XML file '" + file + L"'.");
        // The details hold the parser's messages, each after its place.
        const std::wstring first = shown.expandedInformation.substr(0, shown.expandedInformation.find(L'\n'));
        EXPECT_TRUE(std::regex_match(first, std::wregex(L"Line 1, column [0-9]+, message .+"))) << first;
        // A failed load leaves the working power at the record's 40.
        EXPECT_EQ(_view->workingConfig().dutyCycle, 40.0f);
    }
}

TEST_F(ZQDeviceViewProfileTest, SaveProfileAsWritesTheWorkingConfigurationAndRefusesThePredefinedName)
{
    select(_transmitter);
    chooseChannel(FrequencyChannel::Korrin2);
    const std::filesystem::path saved = _folder.path() / "mine.xml";
    _user.answerSaveFile(saved.wstring());
    _view->onCommand(ZQDeviceView::kSaveProfileAsCommand);
    const std::string text = zq::testing::readBytes(saved);
    // Channel 2 is written as frequency enum 2, so the file holds the working configuration rather
    // than the record.
    EXPECT_NE(text.find("<frequency enum=\"2\"/>"), std::string::npos) << text;
    EXPECT_TRUE(_user.messageBoxes().empty());

    // A lowercase spelling of the predefined name is still refused, so the name match ignores
    // case.
    _user.answerSaveFile((_folder.path() / "standard ormid transmitter.xml").wstring());
    _view->onCommand(ZQDeviceView::kSaveProfileAsCommand);
    ASSERT_EQ(_user.messageBoxes().size(), 1u);
    EXPECT_EQ(_user.messageBoxes()[0].text, L"Cannot overwrite predefined proflie.");

    // A path inside a folder that does not exist fails the write, and the task dialog shows the
    // system text for error 3.
    _user.answerSaveFile((_folder.path() / "missing" / "p.xml").wstring());
    _view->onCommand(ZQDeviceView::kSaveProfileAsCommand);
    ASSERT_EQ(_user.taskDialogs().size(), 1u);
    EXPECT_EQ(_user.taskDialogs()[0].title, L"Save Profile");
    EXPECT_EQ(_user.taskDialogs()[0].content, kem::windows::system::systemErrorText(3));
}

TEST_F(ZQDeviceViewTest, LayoutSwitchOutlinesTheForm)
{
    // With the layout-debug switch on, more than half of the top pixel row is pure blue; with it
    // off, none is.
    const auto isBlue = [](const QColor& c) { return c == QColor(0, 0, 255); };
    EXPECT_EQ(countPixels(_view->grab().toImage(), isBlue, QRect(0, 0, _view->width(), 1)), 0);
    _host.programSwitches.layoutDebug = true;
    EXPECT_GT(countPixels(_view->grab().toImage(), isBlue, QRect(0, 0, _view->width(), 1)), _view->width() / 2);
}

} // namespace
} // namespace ormid::zq::view
