/*
 * Drives the log filter options dialog through a scripted user and checks the mask it returns.
 * Each test calls run, which queues a callback with the scripted user and then opens the dialog
 * modally. The callback acts on the live dialog and has to end it by OK, Escape or closing it. The
 * helpers find controls by an object name that is the control's decimal id. The fixture points the
 * profile at a registry file in a temporary folder, so a position stored by one test never reaches
 * another.
 */
#include "foundation/ui/LogFilterOptionsDlg.h"

#include "platform/qt/ScriptedUserInteraction.h"
#include "platform/registry/AppProfile.h"
#include "platform/registry/Registry.h"

#include "support/TestSupport.h"

#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

using kem::windows::logging::LogFilterOptionsDlg;
using ormid::platform::qt::IDCANCEL;
using ormid::platform::qt::IDOK;

namespace {

QListWidget& checkList(QDialog& dialog)
{
    // Controls are looked up by object name, which is the decimal form of their numeric id.
    return *dialog.findChild<QListWidget*>(QString::number(LogFilterOptionsDlg::kCheckListId));
}

std::vector<std::wstring> checkedNames(QDialog& dialog)
{
    std::vector<std::wstring> names;
    const QListWidget& list = checkList(dialog);
    // Rows are walked in list order, so the names come out in the order the dialog shows them.
    for (int row = 0; row < list.count(); ++row)
        if (list.item(row)->checkState() == Qt::Checked)
            names.push_back(list.item(row)->text().toStdWString());
    return names;
}

void clickOk(QDialog& dialog) { dialog.findChild<QPushButton*>(QString::number(IDOK))->click(); }

// Each test runs the dialog with a registry of its own.
class LogFilterOptionsDlgTest : public ::testing::Test {
protected:
    LogFilterOptionsDlgTest()
    {
        // Each test gets its own registry file inside its temporary folder, and the variable is
        // set before any profile call reads it.
        _environment.set(ormid::platform::registry::kRegistryFileVariable, (_folder.path() / "registry.db").string());
        ormid::platform::registry::setProfileRegistryKey(L"Local AppWizard-Generated Applications");
        ormid::platform::registry::setProfileApplicationName(L"Configurator");
    }

    // Runs the dialog with the mask; `user` acts on it while it is open.
    std::pair<int, std::uint16_t> run(std::uint16_t mask, std::function<void(QDialog&)> user)
    {
        // The answer is queued before DoModal, because the modal loop returns only once the
        // callback has accepted or closed the dialog.
        _user.answerDialog(std::move(user));
        LogFilterOptionsDlg dialog(mask);
        const int result = dialog.DoModal();
        // The mask is read after the dialog has ended. It shows what OK stored or, after a cancel,
        // the mask passed in.
        return {result, dialog.mask()};
    }

    ormid::testing::TemporaryFolder _folder;
    ormid::testing::ScopedEnvironment _environment;
    ormid::platform::qt::ScriptedUserInteraction _user;
    // Declared after _user because it holds a reference to it. Members are built in declaration
    // order and destroyed in reverse, so the scripted user outlives its installation.
    ormid::platform::qt::ScopedUserInteraction _installed{_user};
};

TEST_F(LogFilterOptionsDlgTest, ListsTwelveVerbositiesInValueOrder)
{
    run(65535, [](QDialog& dialog) {
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Log Filter Options"));
        const QListWidget& list = checkList(dialog);
        ASSERT_EQ(list.count(), 12);
        EXPECT_EQ(list.item(0)->text(), QStringLiteral("Debug Level 1"));
        EXPECT_EQ(list.item(4)->text(), QStringLiteral("Information"));
        EXPECT_EQ(list.item(11)->text(), QStringLiteral("App Specific 4"));
        int previous = 0;
        for (int row = 0; row < list.count(); ++row) {
            const int value = list.item(row)->data(Qt::UserRole).toInt();
            // Row r carries the bit 1 << r: row 0 is 1, row 4 (Information) is 16 and row 11 is
            // 2048.
            EXPECT_EQ(value, 1 << row);
            EXPECT_GT(value, previous);
            previous = value;
        }
        EXPECT_TRUE(dialog.findChild<QPushButton*>(QString::number(IDOK))->isVisible());
        EXPECT_FALSE(
            dialog.findChild<QPushButton*>(QString::number(LogFilterOptionsDlg::kUpdateVerbosityId))->isVisible());
        // Closing ends the modal loop; the result is not checked here.
        dialog.close();
    });
}

TEST_F(LogFilterOptionsDlgTest, AllBitsInKeepOnlyTheListedOnesOut)
{
    const auto [result, mask] = run(65535, [](QDialog& dialog) {
        EXPECT_EQ(checkedNames(dialog).size(), 12u);
        clickOk(dialog);
    });
    EXPECT_EQ(result, IDOK);
    // 65535 has all sixteen bits set, but only the twelve listed bits come back: 0x0FFF is 4095.
    EXPECT_EQ(mask, 4095);
}

TEST_F(LogFilterOptionsDlgTest, SixteenChecksOnlyInformation)
{
    const auto [result, mask] = run(16, [](QDialog& dialog) {
        EXPECT_EQ(checkedNames(dialog), std::vector<std::wstring>{L"Information"});
        clickOk(dialog);
    });
    EXPECT_EQ(mask, 16);
}

TEST_F(LogFilterOptionsDlgTest, CheckingAndUncheckingChangesTheMask)
{
    const auto [result, mask] = run(0x70, [](QDialog& dialog) {
        QListWidget& list = checkList(dialog);
        list.item(4)->setCheckState(Qt::Unchecked); // Information
        list.item(0)->setCheckState(Qt::Checked);   // Debug Level 1
        clickOk(dialog);
    });
    // 0x70 is 16 + 32 + 64. Unchecking Information drops 16 to give 0x60, and checking Debug Level
    // 1 adds 1, giving 0x61.
    EXPECT_EQ(mask, 0x61);
}

TEST_F(LogFilterOptionsDlgTest, AllUncheckedGivesZero)
{
    const auto [result, mask] = run(4095, [](QDialog& dialog) {
        QListWidget& list = checkList(dialog);
        for (int row = 0; row < list.count(); ++row)
            list.item(row)->setCheckState(Qt::Unchecked);
        clickOk(dialog);
    });
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(mask, 0);
}

TEST_F(LogFilterOptionsDlgTest, CancelKeepsTheMask)
{
    // Pressing Escape and closing the window are both tried as ways to cancel.
    for (const auto& cancel :
         std::vector<std::function<void(QDialog&)>>{[](QDialog& dialog) { QTest::keyClick(&dialog, Qt::Key_Escape); },
                                                    [](QDialog& dialog) { dialog.close(); }}) {
        const auto [result, mask] = run(48, [&](QDialog& dialog) {
            checkList(dialog).item(0)->setCheckState(Qt::Checked);
            cancel(dialog);
        });
        EXPECT_EQ(result, IDCANCEL);
        // 48 is 16 + 32, and the check on row 0 made before cancelling is not kept.
        EXPECT_EQ(mask, 48);
    }
}

TEST_F(LogFilterOptionsDlgTest, PositionIsKeptInTheProfile)
{
    run(16, [](QDialog& dialog) {
        dialog.setGeometry(140, 90, dialog.width(), dialog.height());
        clickOk(dialog);
    });
    const std::wstring stored = ormid::platform::registry::getProfileString(L"Log Filter Dialog", L"Rectangle", L"");
    // The left and top are each written as four digits with leading zeros, so the text starts
    // "0140 0090".
    EXPECT_EQ(stored.substr(0, 9), L"0140 0090");

    // A second run with the same profile opens the dialog at the stored place.
    run(16, [](QDialog& dialog) {
        EXPECT_EQ(dialog.geometry().topLeft(), QPoint(140, 90));
        dialog.close();
    });
}

} // namespace
