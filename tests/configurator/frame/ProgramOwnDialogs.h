#pragma once

// The program's own dialogs and ZQ editor on the emulated frame's radio link, in administrator
// mode: what the end-to-end tests of the frame's menus and of the program's end run on.

#include "EmulatedFrameFixture.h"
#include "configurator/dialogs/ConfiguratorDialogs.h"
#include "configurator/zq/ZQDeviceView.h"

#include <QAbstractButton>
#include <QDialog>
#include <QLineEdit>

#include <functional>
#include <memory>
#include <vector>

namespace ormid::shell_testing {

inline ProgramSwitches administrator()
{
    ProgramSwitches switches;
    switches.adminMode = true;
    return switches;
}

// The program's own dialogs and ZQ editor on a link; System Info lists what `listed` gives.
class ProgramOwnDialogs : public DialogsWithEditor {
public:
    VexaInterface* link = nullptr;
    std::function<std::vector<configurator_dialogs::ListedDevice>()> listed;

    int runVexaConfig(QWidget* owner) override { return configurator_dialogs::runVexaConfigDialog(owner, *link); }
    int runDeviceConfig(QWidget* owner, TransmitterConfig& config) override
    {
        return configurator_dialogs::runDeviceConfigDialog(owner, *link, config);
    }
    void showSystemInfo(QWidget* owner) override
    {
        configurator_dialogs::showSystemInfoDialog(owner, {*link, administrator(), listed});
    }
};

// The Vexa Configuration dialog's serial-number edit and OK button; null where one is missing.
struct VexaConfigControls {
    QLineEdit* serialNumber = nullptr;
    QAbstractButton* ok = nullptr;
};

inline VexaConfigControls vexaConfigControls(const QDialog& dialog)
{
    VexaConfigControls controls{dialog.findChild<QLineEdit*>(), nullptr};
    for (QAbstractButton* button : dialog.findChildren<QAbstractButton*>())
        if (button->text() == QStringLiteral("OK"))
            controls.ok = button;
    return controls;
}

// The emulated frame in administrator mode with the program's own dialogs.
class AdministratorFrameFixture : public EmulatedFrameFixture {
protected:
    AdministratorFrameFixture() : EmulatedFrameFixture(std::make_unique<ProgramOwnDialogs>(), administrator())
    {
        auto& program = static_cast<ProgramOwnDialogs&>(*_dialogs);
        program.link = &_link;
        program.listed = [this] {
            std::vector<configurator_dialogs::ListedDevice> listed;
            if (_frame && _frame->deviceView())
                for (int i = 0; i < _frame->deviceView()->devices().count(); ++i)
                    listed.push_back(
                        {configurator_dialogs::kTransmittersGroup, *_frame->deviceView()->devices().config(i)});
            return listed;
        };
    }

    bool listedAndIdle(std::uint16_t serialNumber)
    {
        return waitFor([&] { return indexOf(serialNumber) >= 0 && !_frame->polling() && _frame->isEnabled(); });
    }
};

} // namespace ormid::shell_testing
