#include "configurator/app/ConfiguratorProgramDialogs.h"

#include "configurator/host/ViewHost.h"
#include "configurator/views/DeviceListModel.h"
#include "dongle/TransmitterConfig.h"
#include "foundation/logging/Log.h"
#include "platform/qt/UserInteraction.h"

#include <QLabel>
#include <QVBoxLayout>
#include <QWidget>

#include <boost/signals2.hpp>

// TEMPORARY (the whole file): stand-ins until the program's dialogs and the ZQ editor are merged.

namespace {

using kem::windows::logging::logMessage;
using kem::windows::logging::LogVerbosity;

constexpr char kContext[] = "ConfiguratorProgramDialogs";

int notAvailable(const wchar_t* dialog)
{
    logMessage(kContext, LogVerbosity::Information, L"%s is not available in this build.", dialog);
    return platform::qt::IDCANCEL;
}

// TEMPORARY: the lower pane for a ZQ transmitter until the ZQ editor is merged: the selected
// transmitter's name.
class StandInZQPane : public QWidget, public PaneView {
public:
    StandInZQPane(ViewHost& host, QWidget* parent) : QWidget(parent)
    {
        setObjectName(QStringLiteral("ZQDeviceView"));
        auto* layout = new QVBoxLayout(this);
        _name = new QLabel(this);
        _name->setObjectName(QStringLiteral("SelectedTransmitter"));
        _name->setAlignment(Qt::AlignCenter);
        layout->addWidget(_name);
        _selection = host.connectSelectionChanged([this](TransmitterConfig* config) { show(config); });
    }

    QWidget* widget() override { return this; }
    void initialUpdate() override {}
    bool onCommand(int) override { return false; }
    bool onUpdateCommand(platform::qt::CommandUi&) override { return false; }
    bool hasHandler(int) const override { return false; }

private:
    void show(const TransmitterConfig* config)
    {
        if (!config) {
            _name->clear();
            return;
        }
        const std::wstring name = device_list::modelText(*config) + L"  " + device_list::itemText(*config);
        _name->setText(QString::fromStdWString(name));
    }

    QLabel* _name;
    boost::signals2::scoped_connection _selection;
};

} // namespace

void ConfiguratorProgramDialogs::showAbout(QWidget*) { notAvailable(L"The About box"); }

void ConfiguratorProgramDialogs::showSystemInfo(QWidget*) { notAvailable(L"System Info"); }

void ConfiguratorProgramDialogs::showPreferences(QWidget*) { notAvailable(L"Preferences"); }

int ConfiguratorProgramDialogs::runVexaConfig(QWidget*) { return notAvailable(L"Set Vexa Configuration"); }

int ConfiguratorProgramDialogs::runDeviceConfig(QWidget*, TransmitterConfig&)
{
    return notAvailable(L"Set Transmitter Configuration");
}

int ConfiguratorProgramDialogs::runVirtualConfig(QWidget*, TransmitterConfig&)
{
    return notAvailable(L"The simulated transmitter's dialog");
}

PaneView* ConfiguratorProgramDialogs::createZQDeviceView(ViewHost& host, QWidget* parent)
{
    return new StandInZQPane(host, parent);
}
