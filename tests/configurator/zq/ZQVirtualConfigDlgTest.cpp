/*
 * Drives the simulated-configuration dialog modally over a small hardware table, with
 * ScriptedUserInteraction standing in for the user. Each test hands run() a callback that picks
 * entries in the series, chemistry and cell lists. The tests then check how the lists narrow to
 * what the table holds, when OK is enabled, and what reaches the configuration after OK or Cancel.
 * The last test goes through runVirtualConfig, which works on the program's own table instead of
 * the fixture's.
 */
#include "configurator/zq/ZQVirtualConfigDlg.h"

#include "configurator/zq/ZQViewTestSupport.h"

#include "platform/qt/ScriptedUserInteraction.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QPushButton>

namespace ormid::zq::view {
namespace {

using platform::qt::IDCANCEL;
using platform::qt::IDOK;

// ZQ200: Alkaline with 1, 2 and 4 cells, Lithium with 4 and 6. ZQ300: Alkaline with 3 cells,
// Lithium with 2 and 3.
class ZQVirtualConfigDlgTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The keys pair in order with the class comment: 21010, 21020 and 21040 are the Alkaline
        // ZQ200s with 1, 2 and 4 cells, and 22060 is the Lithium ZQ200 with 6.
        testing::loadHardwareTable(_table, {21010, 21020, 21040, 22040, 22060, 31030, 32020, 32030});
        _simulated = testing::zqTransmitter(-1, 300, 1, 3);
        // Clears bit 0 of configBits so the OK test can see the dialog set it.
        _simulated.configBits &= ~1u;
    }

    // Runs the dialog on the simulated transmitter; `act` plays the user.
    int run(const std::function<void(ZQVirtualConfigDlg&)>& act)
    {
        ZQVirtualConfigDlg dialog(_simulated, &_owner, _table);
        // The answer is registered before DoModal, which shows the dialog and hands it to the
        // callback as a plain QDialog; the callback casts it back.
        _user.answerDialog([&](QDialog& shown) { act(static_cast<ZQVirtualConfigDlg&>(shown)); });
        const int result = dialog.DoModal();
        // Only an OK result is written back, so after Cancel, or while OK stays disabled, the
        // fixture's configuration is unchanged.
        if (result == IDOK)
            _simulated = dialog.getConfig();
        return result;
    }

    static QComboBox& list(ZQVirtualConfigDlg& dialog, int id) { return *dialog.controlAs<QComboBox>(id); }
    static QPushButton& ok(ZQVirtualConfigDlg& dialog) { return *dialog.controlAs<QPushButton>(IDOK); }

    static std::vector<std::wstring> texts(QComboBox& combo)
    {
        std::vector<std::wstring> items;
        for (int i = 0; i < combo.count(); ++i)
            items.push_back(combo.itemText(i).toStdWString());
        return items;
    }

    // Selects an entry by its text the way a user would. Qt emits activated only for user choices,
    // not for setCurrentIndex, so the signal is emitted by hand to reach the dialog's handler. A
    // missing text fails the assertion, which returns from this helper only.
    static void choose(QComboBox& combo, const QString& text)
    {
        const int index = combo.findText(text);
        ASSERT_GE(index, 0) << text.toStdString();
        combo.setCurrentIndex(index);
        emit combo.activated(index);
    }

    platform::qt::ScriptedUserInteraction _user;
    platform::qt::ScopedUserInteraction _installed{_user};
    QWidget _owner;
    ZQHWConfig::Table _table;
    TransmitterConfig _simulated;
};

TEST_F(ZQVirtualConfigDlgTest, OpensOnTheTransmittersHardwareWithOkEnabled)
{
    run([&](ZQVirtualConfigDlg& dialog) {
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Simulated Configuration"));
        EXPECT_EQ(
            texts(list(dialog, ZQVirtualConfigDlg::kSeriesId)),
            (std::vector<std::wstring>{L"ZQ100 (N Cell)", L"ZQ200 (AA Cell)", L"ZQ300 (C Cell)", L"ZQ400 (D Cell)"}));
        EXPECT_EQ(list(dialog, ZQVirtualConfigDlg::kSeriesId).currentText(), QStringLiteral("ZQ300 (C Cell)"));
        EXPECT_EQ(texts(list(dialog, ZQVirtualConfigDlg::kChemistryId)),
                  (std::vector<std::wstring>{L"Alkaline", L"Lithium"}));
        EXPECT_EQ(list(dialog, ZQVirtualConfigDlg::kChemistryId).currentText(), QStringLiteral("Alkaline"));
        // ZQ300 Alkaline has the single 31030 entry, so only one count is offered.
        EXPECT_EQ(texts(list(dialog, ZQVirtualConfigDlg::kCellsId)), std::vector<std::wstring>{L"3"});
        EXPECT_TRUE(ok(dialog).isEnabled());
    });
}

TEST_F(ZQVirtualConfigDlgTest, ChoosingASeriesKeepsWhatItOffersAndOffersOnlyWhatTheTableHolds)
{
    run([&](ZQVirtualConfigDlg& dialog) {
        // Lithium ZQ300 offers 2 and 3 cells, and the remembered 3 stays chosen.
        choose(list(dialog, ZQVirtualConfigDlg::kChemistryId), QStringLiteral("Lithium"));
        EXPECT_EQ(texts(list(dialog, ZQVirtualConfigDlg::kCellsId)), (std::vector<std::wstring>{L"2", L"3"}));
        EXPECT_EQ(list(dialog, ZQVirtualConfigDlg::kCellsId).currentText(), QStringLiteral("3"));

        choose(list(dialog, ZQVirtualConfigDlg::kSeriesId), QStringLiteral("ZQ200 (AA Cell)"));
        // Switching series keeps Lithium because ZQ200 offers it too.
        EXPECT_EQ(list(dialog, ZQVirtualConfigDlg::kChemistryId).currentText(), QStringLiteral("Lithium"));
        // Lithium ZQ200s have 4 or 6 cells: 3 is below both.
        EXPECT_EQ(texts(list(dialog, ZQVirtualConfigDlg::kCellsId)), (std::vector<std::wstring>{L"4", L"6"}));
        EXPECT_EQ(list(dialog, ZQVirtualConfigDlg::kCellsId).currentText(), QStringLiteral("4"));
        EXPECT_TRUE(ok(dialog).isEnabled());

        choose(list(dialog, ZQVirtualConfigDlg::kCellsId), QStringLiteral("6"));
        choose(list(dialog, ZQVirtualConfigDlg::kChemistryId), QStringLiteral("Alkaline"));
        // 6 is above every Alkaline count: the largest.
        EXPECT_EQ(texts(list(dialog, ZQVirtualConfigDlg::kCellsId)), (std::vector<std::wstring>{L"1", L"2", L"4"}));
        EXPECT_EQ(list(dialog, ZQVirtualConfigDlg::kCellsId).currentText(), QStringLiteral("4"));
    });
}

TEST_F(ZQVirtualConfigDlgTest, SeriesWithoutEntriesDisablesOk)
{
    run([&](ZQVirtualConfigDlg& dialog) {
        choose(list(dialog, ZQVirtualConfigDlg::kSeriesId), QStringLiteral("ZQ400 (D Cell)"));
        // The table holds no ZQ400 entry, so both lists are emptied.
        EXPECT_EQ(list(dialog, ZQVirtualConfigDlg::kChemistryId).count(), 0);
        EXPECT_EQ(list(dialog, ZQVirtualConfigDlg::kCellsId).count(), 0);
        EXPECT_FALSE(ok(dialog).isEnabled());
        ok(dialog).click(); // ignored while disabled
        EXPECT_TRUE(dialog.isVisible());
    });
    // The family stays 300 because nothing was accepted.
    EXPECT_EQ(_simulated.family, 300);
}

TEST_F(ZQVirtualConfigDlgTest, OkStateIsKnownAtTheStart)
{
    _simulated.family = 400; // a series the table has nothing for
    // OK is already disabled when the dialog opens, not only after a change of series.
    run([&](ZQVirtualConfigDlg& dialog) { EXPECT_FALSE(ok(dialog).isEnabled()); });
}

TEST_F(ZQVirtualConfigDlgTest, OkTakesTheChoiceKeepsTheSerialAndSetsTheSeriesBit)
{
    EXPECT_EQ(run([&](ZQVirtualConfigDlg& dialog) {
                  choose(list(dialog, ZQVirtualConfigDlg::kSeriesId), QStringLiteral("ZQ200 (AA Cell)"));
                  // Chemistry is left as Alkaline, which ZQ200 also offers, so only the series and
                  // cell count change.
                  choose(list(dialog, ZQVirtualConfigDlg::kCellsId), QStringLiteral("2"));
                  ok(dialog).click();
              }),
              IDOK);
    // The simulated serial number -1 survives, and OK sets bit 0 of configBits.
    EXPECT_EQ(_simulated.serialNumber, -1);
    EXPECT_EQ(_simulated.family, 200);
    EXPECT_EQ(_simulated.getBatteryChemistryId(), 1);
    EXPECT_EQ(_simulated.getBatteryCount(), 2);
    EXPECT_EQ(_simulated.configBits & 1u, 1u);
}

TEST_F(ZQVirtualConfigDlgTest, CancelChangesNothing)
{
    const TransmitterConfig before = _simulated;
    EXPECT_EQ(run([&](ZQVirtualConfigDlg& dialog) {
                  choose(list(dialog, ZQVirtualConfigDlg::kSeriesId), QStringLiteral("ZQ200 (AA Cell)"));
                  // Cancel after a change of series still leaves family and configBits as they
                  // were.
                  dialog.controlAs<QPushButton>(IDCANCEL)->click();
              }),
              IDCANCEL);
    EXPECT_EQ(_simulated.family, before.family);
    EXPECT_EQ(_simulated.configBits, before.configBits);
}

TEST_F(ZQVirtualConfigDlgTest, ProgramEntryPointChangesTheConfigurationOnlyOnOk)
{
    // runVirtualConfig uses the program's hardware table, so the shipped data is loaded first.
    testing::loadProgramData();
    TransmitterConfig simulated = testing::zqTransmitter(-1, 300, 1, 3);
    simulated.configBits &= ~1u;
    // The first answer rejects, so the result is IDCANCEL and bit 0 stays clear. The second clicks
    // OK, which sets bit 0 in the caller's configuration.
    _user.answerDialog([](QDialog& dialog) { dialog.reject(); });
    EXPECT_EQ(ZQVirtualConfigDlg::runVirtualConfig(&_owner, simulated), IDCANCEL);
    EXPECT_EQ(simulated.configBits & 1u, 0u);
    _user.answerDialog(
        [](QDialog& dialog) { static_cast<ZQVirtualConfigDlg&>(dialog).controlAs<QPushButton>(IDOK)->click(); });
    EXPECT_EQ(ZQVirtualConfigDlg::runVirtualConfig(&_owner, simulated), IDOK);
    EXPECT_EQ(simulated.configBits & 1u, 1u);
}

} // namespace
} // namespace ormid::zq::view
