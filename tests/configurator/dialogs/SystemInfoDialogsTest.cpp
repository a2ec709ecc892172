/*
 * Drives the System Info and About dialogs with the scripted user over a fake Vexa link. The
 * fixture reports the link as connected with dongle 10001 at firmware 0.0025, stores automatic
 * polling off, loads the shipped hardware table and lists one ZQ300 transmitter, so parts of the
 * report text can be expected exactly. Each test queues its dialog answers before calling
 * showSystemInfoDialog or showAboutDialog, then checks what the user recorded.
 */
#include "configurator/dialogs/ConfiguratorAbout.h"
#include "configurator/dialogs/ConfiguratorDialogs.h"
#include "configurator/dialogs/DiagnosticDlg.h"

#include "DialogTestSupport.h"
#include "controls/CHyperLink.h"
#include "controls/ProgramVersion.h"
#include "support/link/FakeVexaLink.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QTest>

namespace {

using namespace ormid::configurator_dialogs;
using namespace ormid::dialogs_testing;
using ormid::platform::qt::BeepKind;
using ormid::platform::qt::IDOK;

// A user whose clipboard cannot be opened.
class ClipboardlessUser : public ormid::platform::qt::ScriptedUserInteraction {
public:
    // Reporting failure makes the dialog's copy take its failing path, which the beep test checks.
    bool setClipboardText(std::wstring_view) override { return false; }
};

class SystemInfoDialogsTest : public DialogTest {
protected:
    SystemInfoDialogsTest()
    {
        // The version registered here appears in the report as 1.0.0, build 1.
        registerConfiguratorVersion();
        // The table is loaded once per process, and later tests reuse the static result.
        shippedTable();
        // Polling off appears in the report as Manual.
        _settings.set(L"Vexa.AutomaticPolling", false);
        _link.connected = true;
        _link.dceInfo = {"10001", 0.0025f};
    }

    SystemInfoSources sources() { return reportSources(_link, _settings, listedTransmitter()); }

    static std::wstring shownReport(QDialog& dialog)
    {
        return control<QPlainTextEdit>(dialog, DiagnosticDlg::kReportId).toPlainText().toStdWString();
    }

    ormid::testing_support::FakeVexaLink _link;
    kem::windows::config::ConfigMgr _settings;
};

// The report as shown: one line per report line.
std::wstring withoutCarriageReturns(std::wstring text)
{
    // The report's lines end in \r\n; both sides drop \r before the shown text is compared with
    // report().
    std::erase(text, L'\r');
    return text;
}

TEST_F(SystemInfoDialogsTest, ShowsTheReportOfTheRunningSystem)
{
    _user.answerDialog([](QDialog& dialog) {
        auto& report = static_cast<DiagnosticDlg&>(dialog);
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("System Info"));
        EXPECT_EQ(withoutCarriageReturns(shownReport(dialog)), withoutCarriageReturns(report.report()));
        EXPECT_TRUE(control<QPlainTextEdit>(dialog, DiagnosticDlg::kReportId).isReadOnly());
        const std::wstring& text = report.report();
        EXPECT_TRUE(text.starts_with(L"Application Information\r\n   Version\t\t\t: 1.0.0\r\n   Build\t\t\t: 1\r\n"
                                     L"   Admin\t\t\t: Yes\r\n   Debug\t\t\t: No\r\n   Config revision\t\t: 1.0\r\n"));
        EXPECT_NE(
            text.find(L"\r\nVexa Information\r\n   Serial Number\t\t: 10001\r\n   Firmware revision\t\t: 0.0025\r\n"
                      L"   Utility\t\t\t: No\r\n   Polling\t\t\t: Manual\r\n"),
            std::wstring::npos);
        EXPECT_NE(text.find(L"\r\nAttached Devices\r\n   Serial No\t\t: 4303\r\n   Model\t\t\t: ZQ300-4C\r\n"),
                  std::wstring::npos);
        // The Path line follows usbLibraryPath, showing N/A when it has no value.
        EXPECT_NE(text.find(L"   Path\t\t\t: " + usbLibraryPath().value_or(L"N/A") + L"\r\n"), std::wstring::npos);
    });
    showSystemInfoDialog(nullptr, sources());
    EXPECT_EQ(_user.dialogs(), std::vector<std::wstring>{L"System Info"});
}

TEST_F(SystemInfoDialogsTest, CtrlCCopiesTheWholeReport)
{
    std::wstring report;
    _user.answerDialog([&](QDialog& dialog) {
        report = static_cast<DiagnosticDlg&>(dialog).report();
        auto& edit = control<QPlainTextEdit>(dialog, DiagnosticDlg::kReportId);
        // A selection of a few characters does not make Ctrl+C copy only those.
        QTextCursor cursor = edit.textCursor();
        // Characters 3 to 8 are selected before Ctrl+C, yet the clipboard must receive the whole
        // report and nothing may beep.
        cursor.setPosition(3);
        cursor.setPosition(8, QTextCursor::KeepAnchor);
        edit.setTextCursor(cursor);
        QTest::keyClick(&edit, Qt::Key_C, Qt::ControlModifier);
    });
    showSystemInfoDialog(nullptr, sources());
    EXPECT_FALSE(report.empty());
    EXPECT_EQ(_user.clipboard(), report);
    EXPECT_TRUE(_user.beeps().empty());
}

TEST_F(SystemInfoDialogsTest, AClipboardThatCannotBeOpenedBeeps)
{
    ClipboardlessUser user;
    // Installs this user in place of the fixture's for the test's scope, so the dialog talks to
    // it.
    ormid::platform::qt::ScopedUserInteraction installed(user);
    user.answerDialog([](QDialog& dialog) { QTest::keyClick(&dialog, Qt::Key_C, Qt::ControlModifier); });
    showSystemInfoDialog(nullptr, sources());
    EXPECT_EQ(user.beeps(), std::vector<BeepKind>{BeepKind::Error});
}

TEST_F(SystemInfoDialogsTest, TheReportTakesTheFocusWithTheCaretAtTheStart)
{
    _user.answerDialog([](QDialog& dialog) {
        auto& edit = control<QPlainTextEdit>(dialog, DiagnosticDlg::kReportId);
        control(dialog, IDOK).setFocus();
        QTextCursor cursor = edit.textCursor();
        cursor.setPosition(20);
        cursor.setPosition(40, QTextCursor::KeepAnchor);
        edit.setTextCursor(cursor);
        // A tab focus-in after selecting 20 to 40 must leave the caret at 0 with no selection.
        QFocusEvent focus(QEvent::FocusIn, Qt::TabFocusReason);
        QCoreApplication::sendEvent(&edit, &focus);
        EXPECT_EQ(edit.textCursor().position(), 0);
        EXPECT_FALSE(edit.textCursor().hasSelection());
    });
    showSystemInfoDialog(nullptr, sources());
}

TEST_F(SystemInfoDialogsTest, AboutShowsVersionNoticeAndLinkAndOpensTheReport)
{
    _user.answerDialog([](QDialog& dialog) {
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("About Configurator"));
        EXPECT_EQ(control<QLabel>(dialog, ConfiguratorAbout::kVersionId).text(),
                  QStringLiteral("Configurator Version 1.0.0  Build 1 "));
        EXPECT_EQ(control<QLabel>(dialog, ConfiguratorAbout::kLegalNoticeId).text(),
                  QStringLiteral("Copyright (C) Ormid. All rights reserved."));
        auto* link = static_cast<AboutDlg&>(dialog).webLink();
        ASSERT_NE(link, nullptr);
        EXPECT_EQ(link->url(), std::wstring(L"http://") + kWebSite);
        EXPECT_EQ(link->toolTip().toStdWString(), std::wstring(L"http://") + kWebSite);
        EXPECT_FALSE(control<QLabel>(dialog, ConfiguratorAbout::kIconId).pixmap().isNull());
        // Opens the report from About. The second queued answer handles it, and pendingAnswers of
        // 0 shows that both answers were used.
        click(dialog, ConfiguratorAbout::kSystemInfoId);
    });
    _user.answerDialog([](QDialog& dialog) { EXPECT_EQ(dialog.windowTitle(), QStringLiteral("System Info")); });
    showAboutDialog(nullptr, sources());
    EXPECT_EQ(_user.dialogs(), (std::vector<std::wstring>{L"About Configurator", L"System Info"}));
    EXPECT_EQ(_user.pendingAnswers(), 0u);
}

} // namespace
