/*
 * Checks the Preferences sheet and the rules behind its Debug page. The PreferencesRulesTest cases
 * call logSettingChanges and logSettingsModified directly. The fixture tests open the sheet
 * through showPreferences with a scripted user acting on it, over a ConfigMgr of the test's own
 * whose change notices are recorded in order as key=value texts. A test passes its actions to run,
 * which shows the sheet and then pumps pending messages so every notice is recorded before the
 * test compares _notices. given stores values before a sheet opens without leaving notices behind.
 */
#include "configurator/dialogs/ConfiguratorDialogs.h"
#include "configurator/dialogs/OptDebugDlg.h"
#include "configurator/dialogs/OptGeneralDlg.h"
#include "configurator/dialogs/PreferencesRules.h"

#include "DialogTestSupport.h"
#include "foundation/ui/LogFilterOptionsDlg.h"
#include "platform/messaging/Queue.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

namespace {

using namespace ormid::configurator_dialogs;
using namespace ormid::dialogs_testing;
using kem::windows::config::ConfigValue;
using ormid::platform::qt::IDCANCEL;
using ormid::platform::qt::IDOK;
using ormid::platform::qt::MessageIcon;
using TreePropSheet::CTreePropSheet;

// "key=type|value", the value text as the store writes it.
std::wstring describe(const std::wstring& key, const ConfigValue& value)
{
    // formatValueText gives a type tag and the value joined by '|'. In the cases below, the
    // Logging flag shows as 0|1, the filter as 1|16 and the location as 3|path.
    return key + L"=" + kem::windows::config::formatValueText(value);
}

TEST(PreferencesRulesTest, ApplyStoresEveryChangedValueInTheOrderThatMovesTheLog)
{
    // off and on differ only in the logging flag, so any other change in a case is to the location
    // or the filter.
    const LogSettings off{false, L"%TEMP%", 65535};
    const LogSettings on{true, L"%TEMP%", 65535};
    // Each case lists what logSettingChanges returns between stored and chosen. A location change
    // while logging is stored on is wrapped in Logging=0 before and Logging=1 after, with any
    // filter change inside the wrap. A filter change alone never touches logging. Switching on
    // stores the location and filter first; switching off stores Logging=0 first.
    const struct {
        const char* name;
        LogSettings stored;
        LogSettings chosen;
        std::vector<std::wstring> changes;
    } cases[] = {
        {"nothing", off, off, {}},
        {"logging on", off, on, {L"Debug.Logging=0|1"}},
        {"logging off", on, off, {L"Debug.Logging=0|0"}},
        {"location while off", off, {false, L"/var/log", 65535}, {L"Debug.LogLocation=3|/var/log"}},
        {"filter while off", off, {false, L"%TEMP%", 16}, {L"Debug.LogFilter=1|16"}},
        {"filter while on", on, {true, L"%TEMP%", 16}, {L"Debug.LogFilter=1|16"}},
        {"location while on",
         on,
         {true, L"/var/log", 65535},
         {L"Debug.Logging=0|0", L"Debug.LogLocation=3|/var/log", L"Debug.Logging=0|1"}},
        {"location and filter while on",
         on,
         {true, L"/var/log", 48},
         {L"Debug.Logging=0|0", L"Debug.LogLocation=3|/var/log", L"Debug.LogFilter=1|48", L"Debug.Logging=0|1"}},
        {"on with a location",
         off,
         {true, L"/var/log", 16},
         {L"Debug.LogLocation=3|/var/log", L"Debug.LogFilter=1|16", L"Debug.Logging=0|1"}},
        {"off with a location",
         on,
         {false, L"/var/log", 65535},
         {L"Debug.Logging=0|0", L"Debug.LogLocation=3|/var/log"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::wstring> changes;
        // Each returned key and value pair is rendered with describe, so the whole sequence is
        // compared at once, order included.
        for (const auto& [key, value] : logSettingChanges(c.stored, c.chosen))
            changes.push_back(describe(key, value));
        EXPECT_EQ(changes, c.changes);
    }
}

TEST(PreferencesRulesTest, TheDebugPageIsModifiedAgainstTheOpenLogAndTheStoredValues)
{
    // The arguments are the chosen settings, whether the log is open, and the stored settings.
    // Identical settings still count as modified when logging is stored on but the log is not
    // open.
    const LogSettings stored{true, L"%TEMP%", 65535};
    EXPECT_FALSE(logSettingsModified(stored, true, stored));
    EXPECT_TRUE(logSettingsModified(stored, false, stored)) << "logging stored on but the log is not open";
    EXPECT_TRUE(logSettingsModified({false, L"%TEMP%", 65535}, true, stored));
    EXPECT_TRUE(logSettingsModified({true, L"/tmp", 65535}, true, stored));
    EXPECT_TRUE(logSettingsModified({true, L"%TEMP%", 1}, true, stored));
}

// The Preferences on a store of the test's own whose change notices are recorded in order.
class PreferencesTest : public DialogTest {
protected:
    // The defaults are stored before the connection is made, so they never reach _notices. The
    // digest is 64 'a' characters, which the first sheet test expects to see in the General page.
    PreferencesTest()
    {
        _settings.set(kLoggingKey, false);
        _settings.set(kLogLocationKey, std::wstring(L"%TEMP%"));
        _settings.set(kLogFilterKey, 65535);
        _settings.set(kConfigHashKey, std::wstring(64, L'a'));
        _connection = _settings.connect(
            [this](const std::wstring& key, const ConfigValue& value) { _notices.push_back(describe(key, value)); });
    }

    int run(std::function<void(CTreePropSheet&)> user, bool debugMode = false)
    {
        // The answer casts the shown dialog to the property sheet and runs while showPreferences
        // is open.
        _user.answerDialog([user = std::move(user)](QDialog& dialog) { user(static_cast<CTreePropSheet&>(dialog)); });
        // The second flag is the debug mode. The callback reads _logOpen only when the sheet asks,
        // so a test sets it before calling run.
        const int result =
            showPreferences(nullptr, {{false, debugMode, false, false}, [this] { return _logOpen; }, &_settings});
        // Change notices come through the message queue, so they are pumped here before a test
        // compares them.
        ormid::platform::messaging::dispatchPendingMessages();
        return result;
    }

    // Shows the Debug page and returns it.
    static OptDebugDlg& debugPage(CTreePropSheet& sheet)
    {
        // The Debug page is not created until it is shown (the first sheet test sees it
        // uncreated), so it is activated before its controls are looked up.
        EXPECT_TRUE(sheet.SetActivePage(1));
        return static_cast<OptDebugDlg&>(*sheet.GetPage(1));
    }

    // Stores a value before the sheet opens; its notice is not one of the sheet's.
    template <typename T>
    void given(const wchar_t* key, const T& value)
    {
        _settings.set(key, value);
        // The notice of this set is pumped first so that the clear removes it. Without the pump it
        // could arrive during the next run and be counted as the sheet's.
        ormid::platform::messaging::dispatchPendingMessages();
        _notices.clear();
    }

    template <typename T>
    T stored(const wchar_t* key)
    {
        // Value-initialised, so a failed get returns zero or empty alongside the failed
        // expectation.
        T value{};
        EXPECT_TRUE(_settings.get(key, value));
        return value;
    }

    kem::windows::config::ConfigMgr _settings;
    boost::signals2::scoped_connection _connection;
    std::vector<std::wstring> _notices;
    // Tests set this to match the stored logging flag so that the Debug page opens clean.
    bool _logOpen = false;
};

TEST_F(PreferencesTest, TheSheetListsGeneralAndDebugAndOpensOnGeneral)
{
    run([](CTreePropSheet& sheet) {
        EXPECT_EQ(sheet.windowTitle(), QStringLiteral("Preferences"));
        ASSERT_EQ(sheet.GetPageCount(), 2);
        EXPECT_EQ(sheet.GetActiveIndex(), 0);
        EXPECT_EQ(sheet.pageFrame()->GetCaption(), L"General");
        EXPECT_EQ(control<QLineEdit>(sheet, OptGeneralDlg::kConfigHashId).text(), QString(64, QLatin1Char('a')));
        EXPECT_FALSE(sheet.GetPage(1)->isCreated());
    });
}

TEST_F(PreferencesTest, ADigestChangedAndChangedBackLeavesTheGeneralPageClean)
{
    const int result = run([](CTreePropSheet& sheet) {
        setText(sheet, OptGeneralDlg::kConfigHashId, QStringLiteral("b"));
        EXPECT_TRUE(sheet.applyButton()->isEnabled());
        // Apply follows whether a value differs from the store, not whether the field was edited.
        // Typing the stored digest back disables it again.
        setText(sheet, OptGeneralDlg::kConfigHashId, QString(64, QLatin1Char('a')));
        EXPECT_FALSE(sheet.applyButton()->isEnabled());
        EXPECT_TRUE(static_cast<OptGeneralDlg&>(*sheet.GetPage(0)).isClean());
        click(sheet, IDOK);
    });
    EXPECT_EQ(result, IDOK);
    // OK on a clean sheet stores nothing and shows no message box.
    EXPECT_TRUE(_notices.empty());
    EXPECT_TRUE(_user.messageBoxes().empty());
}

TEST_F(PreferencesTest, ANewDigestIsStoredWithTheRestartNotice)
{
    // The second pass stores an empty digest over the 64 'c' from the first, so clearing the field
    // also counts as a change.
    for (const QString& digest : {QString(64, QLatin1Char('c')), QString()}) {
        SCOPED_TRACE(digest.size());
        const std::size_t boxes = _user.messageBoxes().size();
        run([&](CTreePropSheet& sheet) {
            setText(sheet, OptGeneralDlg::kConfigHashId, digest);
            // Apply stores the digest at once and shows the restart notice, leaving nothing for OK
            // to do.
            sheet.applyButton()->click();
            EXPECT_FALSE(sheet.applyButton()->isEnabled());
            click(sheet, IDOK); // nothing more to store
        });
        EXPECT_EQ(stored<std::wstring>(kConfigHashKey), digest.toStdWString());
        ASSERT_EQ(_user.messageBoxes().size(), boxes + 1);
        EXPECT_EQ(_user.messageBoxes().back().text, kRestartNotice);
        EXPECT_EQ(_user.messageBoxes().back().icon, MessageIcon::Information);
    }
    // One notice per pass, both from Apply; the OK clicks added none.
    EXPECT_EQ(_notices.size(), 2u);
}

TEST_F(PreferencesTest, EachSingleDebugChangeStoresItsValuesInOrder)
{
    const QString folder = QString::fromStdString(_folder.path().string());
    const std::wstring folderText = folder.toStdWString();
    // Each case starts with logging stored as loggingStored, location %TEMP% and filter 65535. It
    // changes one control and expects exactly these notices, in this order.
    const struct {
        const char* name;
        bool loggingStored;
        std::function<void(OptDebugDlg&)> change;
        std::vector<std::wstring> notices;
    } cases[] = {
        {"logging switched on",
         false,
         [](OptDebugDlg& page) { click(page, OptDebugDlg::kLoggingId); },
         {L"Debug.Logging=0|1"}},
        {"logging switched off",
         true,
         [](OptDebugDlg& page) { click(page, OptDebugDlg::kLoggingId); },
         {L"Debug.Logging=0|0"}},
        {"a location typed, logging off",
         false,
         [&](OptDebugDlg& page) { setText(page, OptDebugDlg::kLocationId, folder); },
         {L"Debug.LogLocation=3|" + folderText}},
        {"a location chosen, logging on",
         true,
         [&](OptDebugDlg& page) {
             // The browsed folder comes from the scripted chooser. With logging on, the location
             // is stored inside an off and on pair, as in the rules cases.
             _user.answerFolder(folderText);
             click(page, OptDebugDlg::kBrowseId);
         },
         {L"Debug.Logging=0|0", L"Debug.LogLocation=3|" + folderText, L"Debug.Logging=0|1"}},
        {"a filter chosen, logging on",
         true,
         [this](OptDebugDlg& page) {
             _user.answerDialog([](QDialog& filter) {
                 auto& list = control<QListWidget>(filter, kem::windows::logging::LogFilterOptionsDlg::kCheckListId);
                 // Only row 4 checked gives filter 16, one bit per row. With logging on, a filter
                 // change alone stores no Logging notice.
                 for (int row = 0; row < list.count(); ++row)
                     list.item(row)->setCheckState(row == 4 ? Qt::Checked : Qt::Unchecked);
                 click(filter, IDOK);
             });
             click(page, OptDebugDlg::kFilterId);
         },
         {L"Debug.LogFilter=1|16"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // given pumps and clears, so only the sheet's own notices remain. _logOpen matches the
        // stored flag so that Apply starts disabled.
        given(kLoggingKey, c.loggingStored);
        given(kLogLocationKey, std::wstring(L"%TEMP%"));
        given(kLogFilterKey, 65535);
        _logOpen = c.loggingStored;
        const int result = run([&](CTreePropSheet& sheet) {
            OptDebugDlg& page = debugPage(sheet);
            EXPECT_FALSE(sheet.applyButton()->isEnabled());
            c.change(page);
            EXPECT_TRUE(sheet.applyButton()->isEnabled());
            click(sheet, IDOK);
        });
        EXPECT_EQ(result, IDOK);
        EXPECT_EQ(_notices, c.notices);
    }
}

TEST_F(PreferencesTest, CancelStoresNothing)
{
    const int result = run([this](CTreePropSheet& sheet) {
        setText(sheet, OptGeneralDlg::kConfigHashId, QStringLiteral("b"));
        OptDebugDlg& page = debugPage(sheet);
        click(page, OptDebugDlg::kLoggingId);
        _user.answerFolder(L"/var/log");
        click(page, OptDebugDlg::kBrowseId);
        // Changes on both pages, a browsed folder included, are dropped by Cancel. There are no
        // notices, and the old digest and location stay.
        click(sheet, IDCANCEL);
    });
    EXPECT_EQ(result, IDCANCEL);
    EXPECT_TRUE(_notices.empty());
    EXPECT_EQ(stored<std::wstring>(kConfigHashKey), std::wstring(64, L'a'));
    EXPECT_EQ(stored<std::wstring>(kLogLocationKey), L"%TEMP%");
}

TEST_F(PreferencesTest, InDebugModeLoggingIsCheckedTheControlsAreDisabledAndNothingIsStored)
{
    const int result = run(
        [](CTreePropSheet& sheet) {
            OptDebugDlg& page = debugPage(sheet);
            // In debug mode the Logging box shows checked although the store holds off, yet the
            // page counts as clean, so OK stores nothing.
            EXPECT_TRUE(control<QCheckBox>(page, OptDebugDlg::kLoggingId).isChecked());
            for (const int id :
                 {OptDebugDlg::kLoggingId, OptDebugDlg::kLocationId, OptDebugDlg::kBrowseId, OptDebugDlg::kFilterId})
                EXPECT_FALSE(control(page, id).isEnabled()) << id;
            EXPECT_FALSE(sheet.applyButton()->isEnabled());
            EXPECT_TRUE(page.isClean());
            click(sheet, IDOK);
        },
        true);
    EXPECT_EQ(result, IDOK);
    EXPECT_TRUE(_notices.empty());
}

TEST_F(PreferencesTest, TheLocationControlsFollowTheLoggingChoice)
{
    run([](CTreePropSheet& sheet) {
        OptDebugDlg& page = debugPage(sheet);
        // With logging stored off, only the Logging box starts enabled. Checking it enables
        // location, browse and filter, while the remote controls stay disabled throughout.
        EXPECT_TRUE(control(page, OptDebugDlg::kLoggingId).isEnabled());
        for (const int id : {OptDebugDlg::kLocationId, OptDebugDlg::kBrowseId, OptDebugDlg::kFilterId})
            EXPECT_FALSE(control(page, id).isEnabled()) << id;
        click(page, OptDebugDlg::kLoggingId);
        for (const int id : {OptDebugDlg::kLocationId, OptDebugDlg::kBrowseId, OptDebugDlg::kFilterId})
            EXPECT_TRUE(control(page, id).isEnabled()) << id;
        for (const int id : {OptDebugDlg::kRemoteLoggingId, OptDebugDlg::kRemotePortId, OptDebugDlg::kRemoteFilterId})
            EXPECT_FALSE(control(page, id).isEnabled()) << id;
    });
}

TEST_F(PreferencesTest, TheFolderChooserStartsAtTheStoredFolderAndACancelKeepsTheText)
{
    given(kLoggingKey, true);
    _logOpen = true;
    // Logging on with the log open keeps the page clean, and TEMP is set so that the stored %TEMP%
    // has a known expansion.
    _environment.set("TEMP", "/tmp/ormid-logs");
    run([this](CTreePropSheet& sheet) {
        OptDebugDlg& page = debugPage(sheet);
        // nullopt answers the chooser as cancelled.
        _user.answerFolder(std::nullopt);
        click(page, OptDebugDlg::kBrowseId);
        EXPECT_EQ(control<QLineEdit>(page, OptDebugDlg::kLocationId).text(), QStringLiteral("%TEMP%"));
        EXPECT_FALSE(sheet.applyButton()->isEnabled());
        click(sheet, IDOK);
    });
    ASSERT_EQ(_user.folderDialogs().size(), 1u);
    EXPECT_EQ(_user.folderDialogs()[0].title, L"Browse for folder:");
    // The chooser opens at the expanded stored location, while the field kept the unexpanded text.
    EXPECT_EQ(_user.folderDialogs()[0].initialFolder, L"/tmp/ormid-logs");
    EXPECT_TRUE(_notices.empty());
}

TEST_F(PreferencesTest, TheFilterDialogStartsFromTheFilterChosenSoFar)
{
    // 0x10 is row 4 alone, as the first check pattern shown confirms.
    given(kLogFilterKey, 0x10);
    std::vector<std::wstring> shownChecked;
    run([&](CTreePropSheet& sheet) {
        OptDebugDlg& page = debugPage(sheet);
        // Logging is switched on first, since the filter button is disabled while it is off.
        click(page, OptDebugDlg::kLoggingId);
        const auto choose = [&](int row) {
            // Each answer records the check pattern the dialog opens with and then adds one row.
            // Row 0 makes 0x11, and row 1 then makes 0x13.
            _user.answerDialog([&, row](QDialog& filter) {
                auto& list = control<QListWidget>(filter, kem::windows::logging::LogFilterOptionsDlg::kCheckListId);
                std::wstring checked;
                for (int i = 0; i < list.count(); ++i)
                    checked += list.item(i)->checkState() == Qt::Checked ? L'1' : L'0';
                shownChecked.push_back(checked);
                list.item(row)->setCheckState(Qt::Checked);
                click(filter, IDOK);
            });
            click(page, OptDebugDlg::kFilterId);
        };
        choose(0);
        choose(1);
        // A filter dialog left with Cancel changes nothing.
        _user.answerDialog([](QDialog& filter) { filter.reject(); });
        click(page, OptDebugDlg::kFilterId);
        // The page already holds the chosen filter before OK; the cancelled dialog left it at
        // 0x13.
        EXPECT_EQ(page.chosen().filter, 0x13);
        click(sheet, IDOK);
    });
    // The second pattern includes the row 0 checked in the first dialog, so the dialog starts from
    // the page's choice rather than the store. Each pattern has twelve rows.
    EXPECT_EQ(shownChecked, (std::vector<std::wstring>{L"000010000000", L"100010000000"}));
    EXPECT_EQ(stored<int>(kLogFilterKey), 0x13);
}

} // namespace
