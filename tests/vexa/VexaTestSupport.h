#pragma once

// Helpers of the Vexa program's widget tests: the program's resources and control classes
// registered, a scripted user and the scripted radio link, the main dialog built over them (its
// quit requests recorded instead of ending anything), Korrin records, and the user's actions on the
// KORRIN page's transmitter list.

#include "support/link/VexaFakeLink.h"

#include "vexa/controls/VexaControls.h"
#include "vexa/dialogs/ConfiguratorDlg.h"
#include "vexa/dialogs/KorrinDlg.h"
#include "vexa/resources/VexaResources.h"

#include "foundation/config/ConfigMgr.h"
#include "foundation/ui/WaitCursor.h"
#include "platform/qt/Controls.h"
#include "platform/qt/ScriptedUserInteraction.h"

#include <QComboBox>
#include <QPointer>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ormid::vexa_testing {

using MainDialog = kem::windows::ui::TWaitCursor<vexa::ConfiguratorDlg>;

// A valid Korrin record: ZQ family, configuration bits, firmware, duty and frequency.
inline KorrinConfig korrin(std::uint16_t family = 100, std::uint32_t bits = 0x2401, float firmware = 0.0025f,
                           float duty = 40.0f, float frequency = 17.578f)
{
    KorrinConfig config;
    config.family = family;
    config.configBits = bits;
    config.firmwareRevision = firmware;
    config.dutyCycle = duty;
    config.frequency = frequency;
    config.rssi = 201;
    config.batteryVoltage = 31;
    return config;
}

inline void registerProgram()
{
    vexa::registerVexaResources();
    vexa::registerVexaControls();
}

// The main dialog over the scripted link, shown, with a scripted user installed.
class MainDialogTest : public ::testing::Test {
protected:
    // The setting exists, as the radio link makes it when it is built.
    MainDialogTest()
    {
        registerProgram();
        kem::windows::config::ConfigMgr::instance().set(vexa::ConfiguratorDlg::kAutomaticPolling, true);
    }
    ~MainDialogTest() override
    {
        delete _dialog.data();
        kem::windows::config::ConfigMgr::instance().set(vexa::ConfiguratorDlg::kAutomaticPolling, true);
    }

    MainDialog& create(vexa::ConfiguratorDlg::Modes modes = {})
    {
        _dialog = new MainDialog(link, modes);
        _dialog->setQuitHandler([this](int code) { quitCodes.push_back(code); });
        EXPECT_TRUE(_dialog->Create());
        _dialog->show();
        return *_dialog;
    }

    MainDialog& dialog() { return *_dialog; }
    vexa::KorrinDlg& page() { return *_dialog->korrinPage(); }
    QComboBox& list() { return *page().findChild<QComboBox*>(QString::number(vexa::KorrinDlg::kTransmitterList)); }

    std::vector<std::wstring> listItems()
    {
        std::vector<std::wstring> items;
        for (int i = 0; i < list().count(); ++i)
            items.push_back(list().itemText(i).toStdWString());
        return items;
    }
    std::wstring selectedItem() { return list().currentText().toStdWString(); }

    // A transmitter reported by a poll.
    void add(std::uint16_t serial, const KorrinConfig& record = korrin())
    {
        link.notifyDevice(vexa::VexaNotification::NotifyDeviceAdd, serial, record);
    }
    void drop(std::uint16_t serial) { link.notifyDevice(vexa::VexaNotification::NotifyDeviceDrop, serial, korrin()); }

    // The user picks an item from the dropped-down list.
    void choose(const std::wstring& item)
    {
        list().showPopup();
        const int index = list().findText(QString::fromStdWString(item));
        list().setCurrentIndex(index);
        list().hidePopup();
        emit list().activated(index);
    }

    // The idle updates of the window.
    void idle() { _dialog->kickIdle(0); }

    QWidget& control(int id) { return *page().control(id); }

    FakeVexaLink link;
    platform::qt::ScriptedUserInteraction user;
    std::vector<int> quitCodes;

private:
    platform::qt::ScopedUserInteraction _installed{user};
    QPointer<MainDialog> _dialog;
};

} // namespace ormid::vexa_testing
