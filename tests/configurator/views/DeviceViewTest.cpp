/*
 * Drives a shown DeviceView through the fixture's fake link, scripted user, scripted dialogs and
 * settings, and checks the device list, the pane the host is asked for and the selections the view
 * announces. SetUp records every announcement in _announced, then creates, initialises, sizes and
 * shows the list so real mouse and key events reach its tiles. The helpers turn a
 * TransmitterConfig into add, drop or update notifications of the fake link and address tiles by
 * device index. Device index and list row differ: row 0 is the unselectable "Transmitters"
 * heading, so clicks go through rowOf.
 */
#include "configurator/views/DeviceView.h"

#include "../ShellTestSupport.h"
#include "configurator/common/ConfigKeys.h"
#include "platform/qt/ScriptedUserInteraction.h"

#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTest>

namespace {

using ormid::device_list::ImageInRange;
using ormid::device_list::ImageOutOfRange;
using ormid::device_list::ImageWarning;
using ormid::pane_choice::PaneKind;
using ormid::platform::qt::IDCANCEL;
using ormid::platform::qt::IDOK;
using ormid::platform::qt::ScopedUserInteraction;
using ormid::platform::qt::ScriptedUserInteraction;
using ormid::shell_testing::transmitter;
namespace keys = ormid::configurator_keys;

// Ids of the two buttons of the discard question; the test at 330 checks that the question carries
// exactly these ids, and the scripted user answers with them.
constexpr int kCancel = 101;
constexpr int kDiscard = 102;

class DeviceViewTest : public ormid::shell_testing::DeviceViewFixture {
protected:
    void SetUp() override
    {
        ormid::shell_testing::loadShippedHardwareTable();
        // Connected before create() and initialUpdate(), so the announcement of the first
        // selection is already recorded; the scoped_connection disconnects when the fixture goes.
        _selection = _view.connectSelectionChanged([this](TransmitterConfig* config) { _announced.push_back(config); });
        ASSERT_TRUE(_view.create());
        _view.initialUpdate();
        // Slightly wider than one tile and shown, so each tile is laid out with a real rectangle
        // that QTest clicks and the grab in TilesShowImageAndTexts can hit.
        _view.resize(_view.getTileSize().width() + 30, 500);
        _view.show();
    }

    void add(const TransmitterConfig& config) { _host.fakeLink.notifyDTE(VexaNotification::NotifyDTEAdd, config); }
    void drop(const TransmitterConfig& config) { _host.fakeLink.notifyDTE(VexaNotification::NotifyDTEDrop, config); }
    void update(const TransmitterConfig& config)
    {
        _host.fakeLink.notifyDTE(VexaNotification::NotifyDTEUpdate, config);
    }

    void click(int index)
    {
        // The ASSERT ends only this helper, not the calling test; an index with no row fails here
        // instead of clicking an arbitrary point.
        QListWidgetItem* item = _view.item(_view.rowOf(index));
        ASSERT_NE(item, nullptr);
        QTest::mouseClick(_view.viewport(), Qt::LeftButton, {}, _view.visualItemRect(item).center());
    }

    int image(int index) const { return _view.devices().image(index); }
    // Dereferences without a check, so callers must pass an index below devices().count().
    const TransmitterConfig& stored(int index) const { return *_view.devices().config(index); }

    std::vector<TransmitterConfig*> _announced;
    boost::signals2::scoped_connection _selection;
};

TEST_F(DeviceViewTest, StartsWithTheSimulatedTransmitterSelected)
{
    ASSERT_EQ(_view.devices().count(), 1);
    EXPECT_EQ(stored(0).serialNumber, -1);
    EXPECT_EQ(stored(0).family, 300);
    EXPECT_EQ(_view.item(_view.rowOf(0))->text(), QStringLiteral("Simulated"));
    EXPECT_EQ(_view.selectedIndex(), 0);
    EXPECT_EQ(_host.panes, std::vector<PaneKind>{PaneKind::ZQDevice});
    ASSERT_EQ(_announced.size(), 1u);
    EXPECT_EQ(_announced[0], _view.devices().config(0));
    // Six images are loaded into the list; the ImageInRange, ImageOutOfRange and ImageWarning
    // indices used below pick among them.
    EXPECT_EQ(_view.images().size(), 6u);
    EXPECT_EQ(_view.item(0)->text(), QStringLiteral("Transmitters"));
    EXPECT_FALSE(_view.item(0)->flags() & Qt::ItemIsSelectable);
}

TEST_F(DeviceViewTest, AnInvalidSimulatedTransmitterKeyFallsBackToTheDefault)
{
    // 12345 is written before a second view is built on the same host, so that view reads it
    // during its own initialUpdate and must fall back to family 300, 3 cells and Alkaline without
    // throwing.
    _settings.set(keys::kZQVirtualZQ, 12345);
    DeviceView view(_host, _dialogs, _settings);
    ASSERT_TRUE(view.create());
    EXPECT_NO_THROW(view.initialUpdate());
    EXPECT_EQ(view.devices().config(0)->family, 300);
    EXPECT_EQ(view.devices().config(0)->getBatteryCount(), 3);
    EXPECT_EQ(view.devices().config(0)->getBatteryChemistryId(), BatteryChemistry::Alkaline.id);
}

TEST_F(DeviceViewTest, NoticesAddDropAndUpdateTransmitters)
{
    add(transmitter(4303));
    ASSERT_EQ(_view.devices().count(), 2);
    EXPECT_EQ(image(1), ImageInRange);
    EXPECT_EQ(_view.item(_view.rowOf(1))->text(), QStringLiteral("4303"));

    // A drop notification only marks the transmitter out of range and unassociated; the tile
    // stays, so index 1 still names it.
    drop(transmitter(4303));
    ASSERT_EQ(_view.devices().count(), 2) << "a transmitter out of range stays listed";
    EXPECT_EQ(image(1), ImageOutOfRange);
    EXPECT_FALSE(stored(1).associated);

    // Counts host view updates so the re-association below is shown to cost exactly one.
    const int updates = _host.viewUpdates;
    update(transmitter(4303));
    EXPECT_EQ(image(1), ImageInRange);
    EXPECT_TRUE(stored(1).associated);
    EXPECT_EQ(_host.viewUpdates, updates + 1);

    // An update for serial 4404, unknown until now, is treated like an add; a record with serial 0
    // is then refused even through an add.
    update(transmitter(4404, 400, 2, 2));
    EXPECT_EQ(_view.devices().count(), 3) << "an update of an unknown transmitter adds it";
    _host.fakeLink.notifyDTE(VexaNotification::NotifyDTEAdd, transmitter(0));
    EXPECT_EQ(_view.devices().count(), 3) << "serial number 0 is ignored";
}

TEST_F(DeviceViewTest, AnUpdateThatChangesNothingShownLeavesTheTileAlone)
{
    add(transmitter(4303));
    // Spies on the model's dataChanged so an update that alters only rssi can be shown to repaint
    // nothing.
    QSignalSpy changes(_view.model(), &QAbstractItemModel::dataChanged);
    TransmitterConfig again = transmitter(4303);
    again.rssi = 90; // not on the tile
    update(again);
    EXPECT_EQ(changes.count(), 0) << "every change repaints the list";

    drop(transmitter(4303));
    EXPECT_GT(changes.count(), 0);
    const QPixmap shown = _view.item(_view.rowOf(1))->data(Qt::DecorationRole).value<QPixmap>();
    // Compared by cacheKey, so the tile must show the very pixmap held in images(), not a copy
    // drawn again.
    EXPECT_EQ(shown.cacheKey(), _view.images()[ImageOutOfRange].cacheKey()) << "out of range";
    EXPECT_EQ(_view.item(_view.rowOf(1))->text(), QStringLiteral("4303"));
}

TEST_F(DeviceViewTest, UpdateKeepsAChemistryChosenEarlier)
{
    add(transmitter(4303, 300, 2, 3));
    // An update reporting chemistry 0 keeps the id 2 chosen earlier; only a nonzero reported
    // chemistry replaces it.
    update(transmitter(4303, 300, 0, 3));
    EXPECT_EQ(stored(1).getBatteryChemistryId(), 2);
    update(transmitter(4303, 300, 1, 3));
    EXPECT_EQ(stored(1).getBatteryChemistryId(), 1) << "a reported chemistry replaces it";
}

TEST_F(DeviceViewTest, ATransmitterWithoutHardwareEntryIsAnInvalidDevice)
{
    // Family 150 has no hardware entry: the record is still listed, shown out of range, and
    // selecting it asks for the InvalidDevice pane without any dialog.
    EXPECT_NO_THROW(add(transmitter(150, 150)));
    ASSERT_EQ(_view.devices().count(), 2);
    EXPECT_EQ(image(1), ImageOutOfRange);
    _host.panes.clear();
    click(1);
    EXPECT_EQ(_view.selectedIndex(), 1);
    EXPECT_EQ(_host.panes, std::vector<PaneKind>{PaneKind::InvalidDevice});
    EXPECT_EQ(_announced.back(), _view.devices().config(1));
    EXPECT_TRUE(_user.taskDialogs().empty());
}

TEST_F(DeviceViewTest, RemovingTheSelectedItemSelectsTheOneBefore)
{
    add(transmitter(1));
    add(transmitter(2));
    add(transmitter(3));
    // Indices 1 to 3 hold serials 1 to 3 behind the simulated transmitter at 0, so index 2 is
    // serial 2.
    _view.selectDevice(2);
    const int updates = _host.viewUpdates;
    _view.dropDevice(transmitter(3), true);
    EXPECT_EQ(_view.selectedIndex(), 2) << "an item after the selection changes nothing";
    // Dropping the selected serial 2 moves the selection to index 1, announces that record, moves
    // the current row with it and asks the host for one view update over both drops.
    _view.dropDevice(transmitter(2), true);
    EXPECT_EQ(_view.selectedIndex(), 1);
    EXPECT_EQ(_announced.back(), _view.devices().config(1));
    EXPECT_EQ(_view.currentRow(), _view.rowOf(1));
    EXPECT_EQ(_host.viewUpdates, updates + 1);
    _view.dropDevice(transmitter(99), true);
    EXPECT_EQ(_view.devices().count(), 2) << "an unknown device is not removed";
}

TEST_F(DeviceViewTest, RemovingTheFirstSelectedItemSelectsNothing)
{
    add(transmitter(1));
    // Serial -1 is the simulated transmitter at index 0; with no tile before it the selection
    // becomes -1, null is announced, and the Default pane is shown.
    _view.dropDevice(transmitter(-1), true);
    EXPECT_EQ(_view.selectedIndex(), -1);
    EXPECT_EQ(_announced.back(), nullptr) << "nobody keeps the removed record";
    EXPECT_EQ(_host.panes.back(), PaneKind::Default);
    EXPECT_TRUE(_view.selectedItems().isEmpty()) << "no item takes the selection";
    EXPECT_EQ(_view.getSelectedConfig(), nullptr);
}

TEST_F(DeviceViewTest, DongleDisconnectionDropsEveryTransmitterButTheSimulatedOne)
{
    for (const int serial : {11, 12, 13})
        add(transmitter(serial));
    click(2);
    // Pending edits are set on purpose: the disconnection below must clear them without asking to
    // discard.
    _view.setModified(true);
    // Disconnection of the dongle with id "10001" removes every real transmitter, including the
    // clicked one, and selects the simulated one.
    _host.fakeLink.notifyDevice(usbx::USBXNotification::DeviceDisconnect, "10001");
    ASSERT_EQ(_view.devices().count(), 1);
    EXPECT_EQ(stored(0).serialNumber, -1);
    EXPECT_EQ(_view.selectedIndex(), 0);
    EXPECT_EQ(_announced.back(), _view.devices().config(0));
    EXPECT_FALSE(_view.modified());
    EXPECT_TRUE(_user.taskDialogs().empty()) << "no discard question";
}

TEST_F(DeviceViewTest, OneClickWithEditsPendingAsksOnceAndCancelKeepsTheSelection)
{
    add(transmitter(4303));
    // The question names '-1', the serial of the simulated transmitter still selected; Cancel
    // leaves index 0 selected, highlighted and current, with its edits kept.
    _view.setModified(true);
    _user.answerTaskDialog(kCancel);
    click(1);
    ASSERT_EQ(_user.taskDialogs().size(), 1u);
    const auto& question = _user.taskDialogs()[0];
    EXPECT_EQ(question.title, L"Configurator");
    EXPECT_EQ(question.mainInstruction, L"'-1' has changed.");
    EXPECT_EQ(question.mainIcon, ormid::platform::qt::TaskIcon::Information);
    ASSERT_EQ(question.buttons.size(), 2u);
    EXPECT_EQ(question.buttons[0].id, kCancel);
    EXPECT_EQ(question.buttons[0].text, L"Cancel");
    EXPECT_EQ(question.buttons[1].id, kDiscard);
    EXPECT_EQ(question.buttons[1].text, L"Discard\nYour changes will be lost.");
    EXPECT_EQ(_view.selectedIndex(), 0);
    EXPECT_EQ(_view.currentRow(), _view.rowOf(0));
    EXPECT_TRUE(_view.item(_view.rowOf(0))->isSelected());
    EXPECT_TRUE(_view.modified());

    // Discard on the next click asks once more, then selects index 1 and clears the modified flag.
    _user.answerTaskDialog(kDiscard);
    click(1);
    EXPECT_EQ(_user.taskDialogs().size(), 2u) << "the next click asks again, once";
    EXPECT_EQ(_view.selectedIndex(), 1);
    EXPECT_FALSE(_view.modified());
}

// The tile under the click leaves while its question is open (the question's event loop lets the
// dongle's disconnection in): the list's own mouse handling goes on over a row that is gone, and the
// frame's selection is the simulated transmitter. The release then lands where no tile is, which
// takes the list's highlight away as a click on the empty list does.
TEST_F(DeviceViewTest, TheDongleLeavingWhileTheClickedTilesQuestionIsOpenTakesTheTileFromUnderTheClick)
{
    for (const int serial : {11, 12})
        add(transmitter(serial));
    click(1);
    _view.setModified(true);
    // whileModal runs inside the question's event loop, so the disconnection arrives while the
    // clicked tile's question is open.
    _host.whileModal = [this] { _host.fakeLink.notifyDevice(usbx::USBXNotification::DeviceDisconnect, "10001"); };
    _user.answerTaskDialog(kDiscard);
    click(2);
    EXPECT_EQ(_user.taskDialogs().size(), 1u);
    ASSERT_EQ(_view.devices().count(), 1) << "both tiles left, the clicked one too";
    EXPECT_EQ(_view.selectedIndex(), 0) << "the simulated transmitter";
    EXPECT_EQ(_announced.back(), _view.devices().config(0));
    EXPECT_FALSE(_view.modified());
    // After the disconnection nothing is modified, so clicking the simulated tile asks no question
    // and selects it again.
    click(0);
    EXPECT_EQ(_user.taskDialogs().size(), 1u) << "nothing left to ask about";
    EXPECT_TRUE(_view.item(_view.rowOf(0))->isSelected());
    EXPECT_EQ(_view.selectedIndex(), 0);
}

TEST_F(DeviceViewTest, AKeyWithEditsPendingAsksOnce)
{
    add(transmitter(4303));
    // Focus makes the list receive the Key_Down events; a key with edits pending asks the same
    // single question as a click.
    _view.setFocus();
    _view.setModified(true);
    _user.answerTaskDialog(kCancel);
    QTest::keyClick(&_view, Qt::Key_Down);
    EXPECT_EQ(_user.taskDialogs().size(), 1u);
    EXPECT_EQ(_view.selectedIndex(), 0);
    EXPECT_EQ(_view.currentRow(), _view.rowOf(0));
    _view.setModified(false);
    QTest::keyClick(&_view, Qt::Key_Down);
    EXPECT_EQ(_user.taskDialogs().size(), 1u) << "without edits nothing is asked";
    EXPECT_EQ(_view.selectedIndex(), 1);
}

TEST_F(DeviceViewTest, OldTransmitterFirmwareIsRefused)
{
    // Revision 0.0024 is below the minimum 0.0025 that the refusal text names; the refusal is a
    // close-only dialog and the pane falls back to Default.
    add(transmitter(4303, 300, 1, 3, 0.0024f));
    _host.panes.clear();
    click(1);
    ASSERT_EQ(_user.taskDialogs().size(), 1u);
    const auto& dialog = _user.taskDialogs()[0];
    EXPECT_EQ(dialog.mainInstruction, L"Unsupported device firmware revision.");
    EXPECT_EQ(dialog.content,
              L"The firmware revision of the selected device is not supported with this version of Configurator.");
    EXPECT_EQ(dialog.expandedInformation,
              L"Unsupported device firmware revision [0.0024].  Minumum supported revision [0.0025]");
    EXPECT_EQ(dialog.commonButtons, ormid::platform::qt::TaskClose);
    EXPECT_EQ(_host.panes, std::vector<PaneKind>{PaneKind::Default});
}

TEST_F(DeviceViewTest, UnknownChemistryIsChosenByTheUser)
{
    // Chemistry 0 gives the tile the warning image; the scripted OK answer leaves chemistry id 2
    // stored, the in-range image and the ZQDevice pane.
    add(transmitter(4303, 300, 0, 3));
    EXPECT_EQ(image(1), ImageWarning);
    _host.panes.clear();
    _user.answerTaskDialog(IDOK, 102);
    click(1);
    EXPECT_EQ(stored(1).getBatteryChemistryId(), 2);
    EXPECT_EQ(image(1), ImageInRange);
    EXPECT_EQ(_host.panes, std::vector<PaneKind>{PaneKind::ZQDevice});
}

TEST_F(DeviceViewTest, ChemistryChooserClosedChangesNothing)
{
    add(transmitter(4303, 300, 0, 3));
    _host.panes.clear();
    // Closing the chooser keeps chemistry 0 and the warning image and shows the Default pane, yet
    // the clicked tile stays selected.
    _user.answerTaskDialog(IDCANCEL, 101);
    click(1);
    EXPECT_EQ(stored(1).getBatteryChemistryId(), 0) << "no silent Alkaline";
    EXPECT_EQ(image(1), ImageWarning);
    EXPECT_EQ(_host.panes, std::vector<PaneKind>{PaneKind::Default});
    EXPECT_EQ(_view.selectedIndex(), 1);
}

TEST_F(DeviceViewTest, DoubleClickEditsOnlyTheSimulatedTransmitter)
{
    add(transmitter(4303));
    _dialogs.virtualConfigAnswer = IDOK;
    // The scripted VirtualConfig dialog sets family 200 on the record it is given; the tile's
    // UserRole + 1 text must then follow as "ZQ200".
    _dialogs.editVirtual = [](TransmitterConfig& config) { config.family = 200; };
    const QPoint simulated = _view.visualItemRect(_view.item(_view.rowOf(0))).center();
    QTest::mouseDClick(_view.viewport(), Qt::LeftButton, {}, simulated);
    EXPECT_EQ(_dialogs.asked, std::vector<std::wstring>{L"VirtualConfig"});
    EXPECT_EQ(stored(0).family, 200);
    EXPECT_EQ(_view.item(_view.rowOf(0))->data(Qt::UserRole + 1).toString(), QStringLiteral("ZQ200"));

    // A double click on a real transmitter opens no dialog, so asked keeps its single entry.
    click(1);
    QTest::mouseDClick(_view.viewport(), Qt::LeftButton, {}, _view.visualItemRect(_view.item(_view.rowOf(1))).center());
    EXPECT_EQ(_dialogs.asked.size(), 1u) << "a real transmitter has no such editor";
}

TEST_F(DeviceViewTest, SetTransmitterConfigurationNeedsOneTransmitterBehindABootloaderDongle)
{
    auto& link = _host.fakeLink;
    add(transmitter(4303, 300, 1, 3, 0.0025f));
    click(1);
    // Reads the command's enabled state through onUpdateCommand, which must claim the command; a
    // state left unset counts as disabled.
    const auto enabled = [this] {
        ormid::platform::qt::CommandUi ui(DeviceView::kSetTransmitterConfig);
        EXPECT_TRUE(_view.onUpdateCommand(ui));
        return ui.enabled().value_or(false);
    };
    EXPECT_FALSE(enabled());
    link.connected = true;
    // The DCEInfo used for the bootloader dongle here; the command is enabled only while the link
    // is connected, has this DCEInfo and knows exactly one transmitter.
    link.dceInfo = DCEInfo{"00000", -1.0f};
    link.dtes[4303] = transmitter(4303);
    EXPECT_TRUE(enabled());
    link.dtes[4304] = transmitter(4304);
    EXPECT_FALSE(enabled()) << "two transmitters";
    link.dtes.erase(4304);
    link.dceInfo = DCEInfo{"10001", 0.0025f};
    EXPECT_FALSE(enabled()) << "not a bootloader dongle";
    link.dceInfo = DCEInfo{"00000", -1.0f};

    _settings.set(keys::kVexaAutomaticPolling, true);
    _dialogs.deviceConfigAnswer = IDOK;
    // Checked while the DeviceConfig dialog is open: automatic polling is off during it and
    // switched back on afterwards.
    _dialogs.during = [this] { EXPECT_FALSE(keys::readBool(_settings, keys::kVexaAutomaticPolling, true)); };
    EXPECT_TRUE(_view.onCommand(DeviceView::kSetTransmitterConfig));
    EXPECT_EQ(_dialogs.asked, std::vector<std::wstring>{L"DeviceConfig"});
    EXPECT_TRUE(keys::readBool(_settings, keys::kVexaAutomaticPolling, false)) << "polling back on";
    // After reprogramming, the transmitter leaves the list and the selection returns to the
    // simulated transmitter.
    EXPECT_EQ(_view.devices().count(), 1) << "the reprogrammed transmitter comes back with the next poll";
    EXPECT_EQ(_view.selectedIndex(), 0);
}

TEST_F(DeviceViewTest, ATransmitterThroughABootloaderDongleIsConfiguredFirst)
{
    auto& link = _host.fakeLink;
    link.connected = true;
    link.dceInfo = DCEInfo{"00000", -1.0f};
    _dialogs.deviceConfigAnswer = IDOK;
    // Behind the bootloader dongle a family 150 transmitter is offered to DeviceConfig first: OK
    // keeps it off the list, Cancel lists it with the warning image, and family 300 is listed in
    // range.
    add(transmitter(21, 150));
    EXPECT_EQ(_view.devices().count(), 1) << "configured: not listed until the next poll";
    _dialogs.deviceConfigAnswer = IDCANCEL;
    add(transmitter(22, 150));
    ASSERT_EQ(_view.devices().count(), 2);
    EXPECT_EQ(image(1), ImageWarning);
    add(transmitter(23, 300));
    EXPECT_EQ(image(2), ImageInRange);

    // While another dialog is open the transmitter is listed as it is, without a second dialog.
    _dialogs.asked.clear();
    // An add arriving while another modal loop runs lists the transmitter with the warning image
    // and opens no dialog.
    _host.runModal([this] {
        add(transmitter(24, 150));
        return 0;
    });
    EXPECT_TRUE(_dialogs.asked.empty());
    EXPECT_EQ(image(3), ImageWarning);
}

TEST_F(DeviceViewTest, TransmitterSavesAreLeftToTheWindowThatAskedForThem)
{
    add(transmitter(4303));
    // Save notifications for a listed transmitter neither show a message box nor end a wait that
    // this list did not start.
    _host.fakeLink.notifySave(4303, 31);
    _host.fakeLink.notifySave(4303, 0);
    EXPECT_TRUE(_user.messageBoxes().empty());
    EXPECT_EQ(_host.waits, 0) << "no wait ended that this list did not begin";
}

TEST_F(DeviceViewTest, TilesShowImageAndTexts)
{
    add(transmitter(4303));
    add(transmitter(150, 150));
    drop(transmitter(4303));
    const QImage picture = _view.grab().toImage();
    const QRect tile = _view.visualItemRect(_view.item(_view.rowOf(0)));
    // Each tile is four pixels taller than getTileSize(); pixels near the top-right corner tell
    // the selected simulated tile, framed in the selection colour, from the unselected one.
    EXPECT_EQ(tile.height(), _view.getTileSize().height() + 4);
    // The selected tile is framed in the selection colour.
    EXPECT_EQ(picture.pixelColor(tile.right() - 4, tile.top() + 4), QColor(209, 232, 255));
    const QRect other = _view.visualItemRect(_view.item(_view.rowOf(1)));
    EXPECT_NE(picture.pixelColor(other.right() - 4, other.top() + 4), QColor(209, 232, 255));
}

} // namespace
