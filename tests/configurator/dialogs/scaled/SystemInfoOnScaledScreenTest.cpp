// The System Info dialog on a 1366 x 768 screen that Qt scales by 1.5 (the suite's primary screen):
// the report tells the screen's own pixels and the scale in effect.

#include "configurator/dialogs/ConfiguratorDialogs.h"
#include "configurator/dialogs/DiagnosticDlg.h"
#include "configurator/dialogs/DialogTestSupport.h"

#include "controls/ProgramVersion.h"
#include "support/link/FakeVexaLink.h"

namespace {

using namespace ormid::configurator_dialogs;
using namespace ormid::dialogs_testing;

class SystemInfoOnScaledScreenTest : public DialogTest {
protected:
    SystemInfoOnScaledScreenTest()
    {
        registerConfiguratorVersion();
        shippedTable();
    }

    ormid::testing_support::FakeVexaLink _link;
    kem::windows::config::ConfigMgr _settings;
};

TEST_F(SystemInfoOnScaledScreenTest, DisplayInformationTellsTheScreensPixelsAndTheScaleInEffect)
{
    std::wstring report;
    _user.answerDialog([&report](QDialog& dialog) { report = static_cast<DiagnosticDlg&>(dialog).report(); });
    showSystemInfoDialog(nullptr, reportSources(_link, _settings, listedTransmitter()));
    EXPECT_NE(report.find(L"\r\nDisplay Information\r\n"
                          L"   Resolution\t\t: 1366 x 768\r\n"
                          L"   Scaling\t\t\t: 150 x 150\r\n"),
              std::wstring::npos)
        << QString::fromStdWString(report).toStdString();
}

} // namespace
