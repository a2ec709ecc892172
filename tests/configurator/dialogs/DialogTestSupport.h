#pragma once

// Shared by the dialog tests: the log lines of a test, the hardware table loaded once from the
// shipped data, a registry of the test's own, and small helpers to act on dialogs.

#include "configurator/dialogs/SystemInfoFacts.h"
#include "foundation/logging/LogBeacon.h"
#include "platform/qt/ScriptedUserInteraction.h"
#include "platform/registry/AppProfile.h"
#include "platform/registry/Registry.h"
#include "platform/xml/XmlLibrary.h"
#include "support/TestSupport.h"
#include "zq/ZQHWConfig.h"

#include <QAbstractButton>
#include <QDialog>
#include <QLineEdit>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace ormid::dialogs_testing {

// Every log line of the test with its context and verbosity, recorded on the test thread.
class LogCapture {
public:
    struct Line {
        std::wstring verbosity;
        std::wstring context;
        std::wstring message;
    };

    LogCapture()
    {
        using namespace kem::windows::logging;
        activeLogBeacon = &_beacon;
        _connection = _beacon.connect(
            [this](const LogVerbosity& verbosity, SYSTEMTIME, const wchar_t* context, const wchar_t* message) {
                _lines.push_back({verbosity.name, context ? context : L"", message ? message : L""});
            });
    }
    ~LogCapture() { kem::windows::logging::activeLogBeacon = nullptr; }

    // The lines logged so far under `context`.
    std::vector<std::wstring> messages(const std::wstring& context)
    {
        kem::windows::logging::pumpLogMessages();
        std::vector<std::wstring> found;
        for (const Line& line : _lines)
            if (line.context == context)
                found.push_back(line.message);
        return found;
    }
    const std::vector<Line>& lines()
    {
        kem::windows::logging::pumpLogMessages();
        return _lines;
    }

private:
    kem::windows::logging::LogBeacon _beacon;
    boost::signals2::scoped_connection _connection;
    std::vector<Line> _lines;
};

// The program's hardware table, loaded once from the shipped config.xml.
inline const ZQHWConfig::Table& shippedTable()
{
    static const platform::xml::XmlLibraryUse xml;
    static const bool loaded = [] {
        const std::string path = (std::filesystem::path(ORMID_SOURCE_DIR) / "data" / "config.xml").string();
        return ZQHWConfig::initialize(path, "", true, nullptr) == 0;
    }();
    EXPECT_TRUE(loaded);
    return ZQHWConfig::table();
}

// The scripted user, and a registry of the test's own (the log filter dialog keeps its position in
// the application's profile).
class DialogTest : public ::testing::Test {
protected:
    DialogTest()
    {
        _environment.set(platform::registry::kRegistryFileVariable, (_folder.path() / "registry.db").string());
        platform::registry::setProfileRegistryKey(L"Local AppWizard-Generated Applications");
        platform::registry::setProfileApplicationName(L"Configurator");
    }

    ormid::testing::TemporaryFolder _folder;
    ormid::testing::ScopedEnvironment _environment;
    platform::qt::ScriptedUserInteraction _user;
    platform::qt::ScopedUserInteraction _installed{_user};
};

// A transmitter of the device list: a ZQ300 with four Alkaline cells.
inline TransmitterConfig listedTransmitter()
{
    TransmitterConfig transmitter;
    transmitter.serialNumber = 4303;
    transmitter.family = 300;
    transmitter.configBits = 0x4401;
    return transmitter;
}

// The report's sources in administrator mode, with the device list holding `transmitter`.
inline configurator_dialogs::SystemInfoSources
reportSources(VexaInterface& link, kem::windows::config::ConfigMgr& settings, const TransmitterConfig& transmitter)
{
    return {link,
            {true, false, false, false},
            [transmitter] {
                return std::vector<configurator_dialogs::ListedDevice>{{0, transmitter}};
            },
            nullptr,
            &settings};
}

template <typename T = QWidget>
T& control(const QWidget& dialog, int id)
{
    T* found = dialog.findChild<T*>(QString::number(id));
    EXPECT_NE(found, nullptr) << "no control " << id;
    return *found;
}

inline void setText(const QWidget& dialog, int id, const QString& text)
{
    control<QLineEdit>(dialog, id).setText(text);
}

inline void click(const QWidget& dialog, int id) { control<QAbstractButton>(dialog, id).click(); }

} // namespace ormid::dialogs_testing
