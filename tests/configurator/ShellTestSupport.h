#pragma once

// Helpers of the Configurator shell's tests: the program's dialogs as a recording fake, a host
// for a view tested alone, records of the ZQ series, the shipped hardware table and profile schema
// loaded once, and a
// settings store of the test's own in a registry of the test's own.

#include "configurator/frame/MainFrame.h"
#include "configurator/host/ProgramDialogs.h"
#include "configurator/views/DeviceListHost.h"
#include "configurator/views/DeviceView.h"
#include "dongle/TransmitterConfig.h"
#include "foundation/config/ConfigMgr.h"
#include "platform/qt/ScriptedUserInteraction.h"
#include "platform/qt/UserInteraction.h"
#include "platform/registry/Registry.h"
#include "platform/xml/XmlLibrary.h"
#include "support/TestSupport.h"
#include "support/link/FakeVexaLink.h"
#include "zq/ZQHWConfig.h"
#include "zq/ZQProfileMgr.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QWidget>

#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace ormid::shell_testing {

// The shipped data folder of the source tree.
inline std::filesystem::path dataFile(const char* name)
{
    return std::filesystem::path(ORMID_SOURCE_DIR) / "data" / name;
}

// The XML library, started once for the test process (as the program's start-up does).
inline void startXml() { static const platform::xml::XmlLibraryUse xml; }

// The program's hardware table, loaded from the shipped config.xml on the first call.
inline void loadShippedHardwareTable()
{
    startXml();
    static const bool loaded = [] {
        std::vector<std::wstring> messages;
        return ZQHWConfig::initialize(dataFile("config.xml").string(), "", true, &messages) == 0;
    }();
    ASSERT_TRUE(loaded) << "the shipped hardware table does not load";
}

// The program's profile schema, loaded from the shipped zq.xsd on the first call (as start-up does).
inline void loadShippedProfileSchema()
{
    startXml();
    static const bool loaded = [] {
        std::vector<std::wstring> messages;
        return ZQProfileMgr::initialize(&messages, dataFile("zq.xsd").string()) == 0;
    }();
    ASSERT_TRUE(loaded) << "the shipped profile schema does not load";
}

// A ZQ transmitter on the Korrin radio, as the radio link reports it.
inline TransmitterConfig transmitter(int serial, std::uint16_t family = 300, int chemistry = 1, int cells = 3,
                                     float firmware = 0.0025f)
{
    TransmitterConfig config;
    config.serialNumber = serial;
    config.family = family;
    config.configBits = config_bits::kKorrinRadio;
    config.setBatteryChemistry(static_cast<std::uint16_t>(chemistry));
    config.setBatteryCount(static_cast<std::uint16_t>(cells));
    config.firmwareRevision = firmware;
    config.associated = true;
    config.rssi = 150;
    config.batteryVoltage = 40;
    return config;
}

// An attached dongle as the USB layer lists it.
inline usbx::USBXDeviceInfo attachedDongle(int index, const char* serial)
{
    usbx::USBXDeviceInfo info;
    info.index = index;
    usbx::setText(info.serialNumber, serial);
    usbx::setText(info.description, "Vexa USB Radio Dongle");
    return info;
}

// A lower pane that records what it was asked.
class FakePane : public QLabel, public PaneView {
public:
    explicit FakePane(QWidget* parent) : QLabel(QStringLiteral("ZQ editor"), parent) {}
    QWidget* widget() override { return this; }
    void initialUpdate() override { ++initialUpdates; }
    bool onCommand(int id) override { return id == 32783 || id == 32784 ? (++commands, true) : false; }
    bool onUpdateCommand(platform::qt::CommandUi&) override { return false; }
    bool hasHandler(int id) const override { return id == 32783 || id == 32784; }

    int initialUpdates = 0;
    int commands = 0;
};

// The program's dialogs: each records that it was asked and answers from its field; a test may
// also act while a dialog is "open" (during).
class FakeProgramDialogs : public ProgramDialogs {
public:
    std::vector<std::wstring> asked;
    int vexaConfigAnswer = platform::qt::IDCANCEL;
    int deviceConfigAnswer = platform::qt::IDCANCEL;
    int virtualConfigAnswer = platform::qt::IDCANCEL;
    // Applied to the record of the simulated transmitter's dialog before it answers.
    std::function<void(TransmitterConfig&)> editVirtual;
    // Runs while a dialog is open.
    std::function<void()> during;
    int panesMade = 0;

    void showAbout(QWidget*) override { open(L"About"); }
    void showSystemInfo(QWidget*) override { open(L"SystemInfo"); }
    void showPreferences(QWidget*) override { open(L"Preferences"); }
    int runVexaConfig(QWidget*) override { return open(L"VexaConfig"), vexaConfigAnswer; }
    int runDeviceConfig(QWidget*, TransmitterConfig&) override { return open(L"DeviceConfig"), deviceConfigAnswer; }
    int runVirtualConfig(QWidget*, TransmitterConfig& config) override
    {
        open(L"VirtualConfig");
        if (editVirtual)
            editVirtual(config);
        return virtualConfigAnswer;
    }
    PaneView* createZQDeviceView(ViewHost&, QWidget* parent) override
    {
        ++panesMade;
        return new FakePane(parent);
    }

private:
    void open(const wchar_t* name)
    {
        asked.emplace_back(name);
        if (during)
            during();
    }
};

// A host for the device list or a view tested alone: the fake link, the modal dialogs counted,
// notices raised while one is open kept until it closes, the panes asked for and the view
// updates recorded.
class FakeHost : public DeviceListHost {
public:
    testing_support::FakeVexaLink fakeLink;
    ProgramSwitches programSwitches;
    QWidget window;
    std::vector<pane_choice::PaneKind> panes;
    int viewUpdates = 0;
    int waits = 0;
    std::wstring status;
    bool modified = false;
    int modalDepth = 0;
    std::vector<std::function<void()>> keptNotices;
    bool frameClosing = false;
    boost::signals2::signal<SelectionSlot> selection;
    boost::signals2::signal<UpdateAllViewsSlot> updates;

    QWidget* mainWindow() override { return &window; }
    VexaInterface& link() override { return fakeLink; }
    ProgramSwitches switches() const override { return programSwitches; }
    void setStatusText(const std::wstring& text) override { status = text; }
    void showIdleStatus() override { status = L"Ready"; }
    void beginWait() override { ++waits; }
    void endWait() override { --waits; }
    void setModified(bool value) override { modified = value; }
    boost::signals2::connection connectSelectionChanged(const std::function<SelectionSlot>& slot) override
    {
        return selection.connect(slot);
    }
    boost::signals2::connection connectUpdateAllViews(const std::function<UpdateAllViewsSlot>& slot) override
    {
        return updates.connect(slot);
    }
    void addSnapper(QWidget*) override {}
    void removeSnapper(QWidget*) override {}
    // Runs while a modal dialog is open, before it answers (a notice its nested event loop lets in).
    std::function<void()> whileModal;

    int runModal(const std::function<int()>& dialog) override
    {
        ++modalDepth;
        if (whileModal)
            std::exchange(whileModal, {})();
        const int answer = dialog();
        --modalDepth;
        return answer;
    }
    void showNotice(std::function<void()> show) override
    {
        if (modalDepth > 0)
            keptNotices.push_back(std::move(show));
        else
            show();
    }
    bool modalDialogOpen() const override { return modalDepth > 0; }
    bool closing() const override { return frameClosing; }
    void replaceRightPane(pane_choice::PaneKind kind) override { panes.push_back(kind); }
    void updateAllViews(QWidget* sender, long hint) override
    {
        ++viewUpdates;
        updates(sender, hint);
    }
};

// What a frame under test is given.
inline FrameServices frameServices(VexaInterface& link, ProgramDialogs& dialogs,
                                   kem::windows::config::ConfigMgr& settings, ProgramSwitches switches = {})
{
    FrameServices services;
    services.link = &link;
    services.dialogs = &dialogs;
    services.settings = &settings;
    services.switches = switches;
    return services;
}

// A frame created and shown; null when its creation failed.
inline std::unique_ptr<ConfiguratorFrame> shownFrame(FrameServices services)
{
    auto frame = std::make_unique<ConfiguratorFrame>(std::move(services));
    if (!frame->LoadFrame())
        return nullptr;
    frame->show();
    return frame;
}

// HKEY_CURRENT_USER in a database of the test's own, for the test's lifetime.
class ScopedRegistry {
public:
    ScopedRegistry()
    {
        _environment.set(platform::registry::kRegistryFileVariable, (_folder.path() / "registry.db").string());
    }
    const std::filesystem::path& folder() const { return _folder.path(); }

private:
    ormid::testing::TemporaryFolder _folder;
    ormid::testing::ScopedEnvironment _environment;
};

// A device list on a fake host, with scripted answers, a settings store of its own and the program's
// dialogs faked; created and shown by each test as it needs.
class DeviceViewFixture : public ::testing::Test {
protected:
    DeviceViewFixture() : _installed(_user) {}

    platform::qt::ScriptedUserInteraction _user;
    platform::qt::ScopedUserInteraction _installed;
    ScopedRegistry _registry;
    kem::windows::config::ConfigMgr _settings;
    FakeHost _host;
    FakeProgramDialogs _dialogs;
    DeviceView _view{_host, _dialogs, _settings};
};

} // namespace ormid::shell_testing
