// The device list with the real ZQ editor beside it: when the selected transmitter leaves the list,
// the editor is told of the next selection while the record it holds still exists (it reads that
// record, and writes the simulated transmitter's edits into it, as it lets go), and once the frame
// closes the editor opens no window.

#include "configurator/views/DeviceView.h"

#include "../ShellTestSupport.h"
#include "configurator/zq/ZQDeviceView.h"
#include "configurator/zq/ZQFrequencySelector.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <functional>
#include <memory>

namespace {

using ormid::shell_testing::transmitter;

constexpr int kSimulated = 0;
constexpr std::uint16_t kReal = 4303;

class DeviceViewEditorTest : public ormid::shell_testing::DeviceViewFixture {
protected:
    void SetUp() override
    {
        ormid::shell_testing::loadShippedHardwareTable();
        // The frame hands the list's selection to the views; a view may still read the record it
        // held when it is told of the next one.
        _toViews = _view.connectSelectionChanged([this](TransmitterConfig* next) {
            if (_held)
                _heldWhenLetGo.push_back(listed(_held) ? _held->serialNumber : kFreed);
            _held = next;
            _host.selection(next);
        });
        ASSERT_TRUE(_view.create());
        _editor = std::make_unique<ZQDeviceView>(_host, &_host.window);
        _view.initialUpdate();
        _editor->initialUpdate();
        _host.fakeLink.notifyDTE(VexaNotification::NotifyDTEAdd, transmitter(kReal));
        ASSERT_EQ(_view.devices().count(), 2);
    }

    void TearDown() override { _editor.reset(); }

    bool listed(const TransmitterConfig* record) const
    {
        for (int i = 0; i < _view.devices().count(); ++i)
            if (_view.devices().config(i) == record)
                return true;
        return false;
    }

    // An edit of the user's in the editor: another channel.
    void editChannel()
    {
        ZQFrequencySelector& list = *_editor->frequencySelector();
        const int index = list.currentIndex() == 1 ? 2 : 1;
        list.setCurrentIndex(index);
        emit list.activated(index);
        QCoreApplication::processEvents();
    }

    void choosePulse()
    {
        QTest::mouseClick(_editor->pulseButton(), Qt::LeftButton);
        QCoreApplication::processEvents();
    }

    static constexpr int kFreed = -2;
    std::unique_ptr<ZQDeviceView> _editor;
    TransmitterConfig* _held = nullptr;
    std::vector<int> _heldWhenLetGo;
    boost::signals2::scoped_connection _toViews;
};

TEST_F(DeviceViewEditorTest, TheSelectedRecordOutlivesTheEditorsHoldWhenItsTransmitterLeaves)
{
    const struct {
        const char* name;
        int selected;
        int heldSerial;
        std::function<void()> drop;
    } cases[] = {
        {"a real transmitter the list drops", 1, kReal, [this] { _view.dropDevice(transmitter(kReal), true); }},
        {"a real transmitter on the dongle's disconnection", 1, kReal,
         [this] { _host.fakeLink.notifyDevice(usbx::USBXNotification::DeviceDisconnect, "10001"); }},
        {"the simulated transmitter the list drops", kSimulated, -1,
         [this] { _view.dropDevice(*_view.devices().config(kSimulated), true); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (_view.devices().count() == 0)
            _view.addVirtualTransmitter();
        if (_view.devices().count() == 1)
            _host.fakeLink.notifyDTE(VexaNotification::NotifyDTEAdd, transmitter(kReal));
        _view.selectDevice(c.selected);
        ASSERT_EQ(_editor->selectedConfig(), _view.devices().config(c.selected));
        editChannel();
        _heldWhenLetGo.clear();

        c.drop();

        ASSERT_FALSE(_heldWhenLetGo.empty()) << "the views were told";
        EXPECT_EQ(_heldWhenLetGo.front(), c.heldSerial) << "the record was freed before the views let go of it";
        EXPECT_EQ(_editor->selectedConfig(), _view.getSelectedConfig());
        EXPECT_TRUE(_editor->selectedConfig() == nullptr || listed(_editor->selectedConfig()));
    }
}

TEST_F(DeviceViewEditorTest, OnceTheFrameClosesTheSimulatedTransmittersPulseOpensNoPreview)
{
    _view.selectDevice(kSimulated);
    choosePulse();
    ASSERT_NE(_editor->pulsePreview(), nullptr) << "Pulse opens the preview";
    _view.selectDevice(1);
    ASSERT_EQ(_editor->pulsePreview(), nullptr) << "a transmitter in Constant mode has none";
    editChannel();

    _host.frameClosing = true;
    _host.fakeLink.notifyDevice(usbx::USBXNotification::DeviceDisconnect, "10001");

    EXPECT_EQ(_view.selectedIndex(), kSimulated) << "the selection falls back to the simulated transmitter";
    EXPECT_EQ(_editor->selectedConfig(), _view.devices().config(kSimulated));
    EXPECT_EQ(_editor->pulsePreview(), nullptr) << "no window opens while the frame closes";
    EXPECT_TRUE(_user.messageBoxes().empty());
}

} // namespace
