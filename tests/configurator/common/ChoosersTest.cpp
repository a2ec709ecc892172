/*
 * Tests the two choosers through a scripted user. selectBatteryChemistry shows a task dialog with
 * one radio button per chemistry and returns the chosen one by pointer. browseForFolder shows a
 * folder dialog and returns a status while updating its output string only for a folder that
 * exists.
 */
#include "configurator/common/Choosers.h"

#include "platform/qt/ScriptedUserInteraction.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace {

using namespace ormid::configurator_choosers;
using ormid::platform::qt::IDCANCEL;
using ormid::platform::qt::IDOK;
using ormid::platform::qt::ScopedUserInteraction;
using ormid::platform::qt::ScriptedUserInteraction;

class ChoosersTest : public ::testing::Test {
protected:
    // _user is declared first, so it exists before _installed is built from it.
    ChoosersTest() : _installed(_user) {}

    ScriptedUserInteraction _user;
    ScopedUserInteraction _installed;
};

TEST_F(ChoosersTest, ChemistryChooserOffersTheKnownChemistries)
{
    const BatteryChemistry* chosen = nullptr;
    // OK with radio button 102 selected picks the second chemistry, Lithium, and the call returns
    // 0.
    _user.answerTaskDialog(IDOK, 102);
    EXPECT_EQ(selectBatteryChemistry(chosen), 0);
    EXPECT_EQ(chosen, &BatteryChemistry::Lithium);
    ASSERT_EQ(_user.taskDialogs().size(), 1u);
    const auto& dialog = _user.taskDialogs()[0];
    EXPECT_EQ(dialog.title, L"Configurator");
    EXPECT_EQ(dialog.mainInstruction, L"Unable to determine battery chemistry.");
    EXPECT_EQ(dialog.content, L"Select the appropriate battery type.");
    EXPECT_EQ(dialog.commonButtons, ormid::platform::qt::TaskOk);
    EXPECT_EQ(dialog.mainIconResource, 133);
    ASSERT_EQ(dialog.radioButtons.size(), 2u);
    EXPECT_EQ(dialog.radioButtons[0].id, 101);
    EXPECT_EQ(dialog.radioButtons[0].text, L"Alkaline");
    EXPECT_EQ(dialog.radioButtons[1].id, 102);
    EXPECT_EQ(dialog.radioButtons[1].text, L"Lithium");
}

TEST_F(ChoosersTest, ChemistryChooserClosedWithoutAnAnswerChoosesNothing)
{
    const BatteryChemistry* chosen = &BatteryChemistry::Lithium;
    // The cancelled dialog sets chosen to nullptr, overwriting the earlier Lithium, and the call
    // still returns 0.
    _user.answerTaskDialog(IDCANCEL, 101); // the first radio button is selected when it opens
    EXPECT_EQ(selectBatteryChemistry(chosen), 0);
    EXPECT_EQ(chosen, nullptr);
}

TEST_F(ChoosersTest, FolderChooserAnswers)
{
    ormid::testing::TemporaryFolder folder;
    const struct {
        const char* name;
        std::optional<std::wstring> answer;
        std::uint32_t result;
        std::wstring out;
    } cases[] = {
        {"cancelled", std::nullopt, 1223, L"kept"},
        {"no folder of the file system", L"/no/such/folder", 161, L"kept"},
        {"a folder", folder.path().wstring(), 0, folder.path().wstring()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        _user.answerFolder(c.answer);
        std::wstring out = L"kept";
        EXPECT_EQ(browseForFolder(nullptr, out, L"/tmp"), c.result);
        EXPECT_EQ(out, c.out);
        // Each call records its folder dialog, so back() is this case's, with the given title and
        // starting folder.
        EXPECT_EQ(_user.folderDialogs().back().title, L"Browse for folder:");
        EXPECT_EQ(_user.folderDialogs().back().initialFolder, L"/tmp");
    }
}

} // namespace
