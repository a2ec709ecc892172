/*
 * Tests a property sheet that shows its pages either as tabs or as a tree built from page
 * captions, where each unescaped "::" in a caption starts a deeper tree level. A fixture builds
 * the sheet from CountingPage objects and runs it modally, and each test makes its checks from
 * inside the shown dialog through the fixture's answered-dialog callback. CountingPage tallies the
 * sheet's calls to initialise, apply and cancel, and it can refuse to be left, so the tests can
 * see which pages were created, shown, applied or kept active. The cases cover caption splitting,
 * lazy page creation, Ctrl+Tab order, Apply/OK/Cancel and page removal.
 */
#include "configurator/dialogs/TreePropSheet.h"

#include "DialogTestSupport.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

namespace {

using namespace ormid::dialogs_testing;
using ormid::platform::qt::ControlClass;
using ormid::platform::qt::ControlStyle;
using ormid::platform::qt::DialogStyle;
using ormid::platform::qt::DialogTemplate;
using ormid::platform::qt::IDCANCEL;
using ormid::platform::qt::IDOK;
using TreePropSheet::CPropertyPage;
using TreePropSheet::CTreePropSheet;
using TreePropSheet::splitPagePath;

TEST(TreePropSheetPathTest, CaptionsSplitAtUnescapedDoubleColons)
{
    const struct {
        const wchar_t* caption;
        std::vector<std::wstring> path;
    } cases[] = {
        {L"General", {L"General"}},
        {L"Logging::Files", {L"Logging", L"Files"}},
        {L"A::B::C", {L"A", L"B", L"C"}},
        {L"Logging\\::Files", {L"Logging::Files"}},
        {L"C:\\\\Temp", {L"C:\\Temp"}},
        {L"Back\\\\::Slash", {L"Back\\", L"Slash"}},
        {L"Odd\\\\\\::Colons", {L"Odd\\::Colons"}},
        {L"One:Colon", {L"One:Colon"}},
        {L"Lone\\Backslash", {L"Lone\\Backslash"}},
        {L"", {L""}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(QString::fromWCharArray(c.caption).toStdString());
        EXPECT_EQ(splitPagePath(c.caption), c.path);
    }
}

// A page with one edit; counts what the sheet asked of it.
class CountingPage : public CPropertyPage {
public:
    // Control id of the page's only edit; the Ctrl+Shift+Tab test sends its keys to this control
    // on the active page.
    static constexpr int kEditId = 100;

    // The template is a child dialog of 120 by 60 units with one edit; the caption passed in is
    // the text the sheet splits into a tree path.
    explicit CountingPage(const std::wstring& caption)
        : CPropertyPage(DialogTemplate{L"page",
                                       caption,
                                       {120, 60},
                                       L"MS Shell Dlg",
                                       8,
                                       DialogStyle::Child,
                                       {{kEditId, ControlClass::Edit, L"", {7, 7, 100, 14}}}})
    {}

    // The sheet creates a page only when it is first shown, so this stays 0 for a page that is
    // never selected.
    bool OnInitDialog() override
    {
        ++initialised;
        return CPropertyPage::OnInitDialog();
    }
    // While refuseToLeave is set, returning false keeps this page active, and the tests use this
    // to block both selection changes and OK.
    bool OnKillActive() override { return refuseToLeave ? false : CPropertyPage::OnKillActive(); }
    bool OnApply() override
    {
        ++applied;
        return CPropertyPage::OnApply();
    }
    // Replaces the base OnCancel entirely and only counts the call.
    void OnCancel() override { ++cancelled; }

    int initialised = 0;
    int applied = 0;
    int cancelled = 0;
    bool refuseToLeave = false;
};

class TreePropSheetTest : public DialogTest {
protected:
    // A sheet of pages with these captions, in tree mode with page captions.
    CTreePropSheet& sheet(std::initializer_list<const wchar_t*> captions)
    {
        // Each call builds a fresh sheet; SetTreeViewMode(true, true, true) is what gives this
        // fixture its tree of pages.
        _sheet = std::make_unique<CTreePropSheet>(L"Preferences");
        _sheet->SetTreeViewMode(true, true, true);
        for (const wchar_t* caption : captions) {
            // Pages are allocated here and handed to the sheet; _pages holds their pointers in the
            // sheet's index order so the tests can read each page's counters by index.
            _pages.push_back(new CountingPage(caption));
            _sheet->AddPage(_pages.back());
        }
        return *_sheet;
    }

    // The callback is registered before DoModal so it runs once the sheet is shown; DoModal
    // returns the dialog's result after the sheet ends.
    int run(std::function<void(CTreePropSheet&)> user)
    {
        _user.answerDialog([user = std::move(user)](QDialog& dialog) { user(static_cast<CTreePropSheet&>(dialog)); });
        return _sheet->DoModal();
    }

    // Walks the tree in pre-order with QTreeWidgetItemIterator and indents each item's text by two
    // spaces per ancestor, so "Logging::Files" appears as "Logging" followed by "  Files".
    static std::vector<std::wstring> treeTexts(const CTreePropSheet& sheet)
    {
        std::vector<std::wstring> texts;
        for (QTreeWidgetItemIterator it(sheet.pageTree()); *it; ++it) {
            std::wstring indent;
            for (QTreeWidgetItem* parent = (*it)->parent(); parent; parent = parent->parent())
                indent += L"  ";
            texts.push_back(indent + (*it)->text(0).toStdWString());
        }
        return texts;
    }

    std::unique_ptr<CTreePropSheet> _sheet;
    std::vector<CountingPage*> _pages;
};

// Files and Console share one "Logging" parent in caption order, and the escaped caption becomes
// one top-level item holding a literal "::". The tree's object name and its width relative to
// kDefaultTreeWidth are fixed expectations.
TEST_F(TreePropSheetTest, PagePathsBecomeTreeLevelsSharingParents)
{
    sheet({L"General", L"Logging::Files", L"Logging::Console", L"Odd\\::Name"});
    run([](CTreePropSheet& sheet) {
        EXPECT_EQ(treeTexts(sheet),
                  (std::vector<std::wstring>{L"General", L"Logging", L"  Files", L"  Console", L"Odd::Name"}));
        EXPECT_EQ(sheet.pageTree()->objectName(), QStringLiteral("32494"));
        EXPECT_EQ(sheet.pageTree()->width(), CTreePropSheet::kDefaultTreeWidth - 5);
    });
}

// Only the first page is created when the sheet opens. Selecting Files creates page 1, hides page
// 0 and places page 1 inside the frame's page area.
TEST_F(TreePropSheetTest, PagesAreCreatedWhenFirstShownAndTheCaptionFollows)
{
    sheet({L"General", L"Logging::Files"});
    run([this](CTreePropSheet& sheet) {
        EXPECT_EQ(_pages[0]->initialised, 1);
        EXPECT_EQ(_pages[1]->initialised, 0);
        EXPECT_EQ(sheet.pageFrame()->GetCaption(), L"General");
        EXPECT_TRUE(_pages[0]->isVisible());

        sheet.pageTree()->setCurrentItem(sheet.pageTree()->topLevelItem(1)->child(0));
        EXPECT_EQ(sheet.GetActiveIndex(), 1);
        EXPECT_EQ(_pages[1]->initialised, 1);
        EXPECT_EQ(sheet.pageFrame()->GetCaption(), L"Files");
        EXPECT_FALSE(_pages[0]->isVisible());
        EXPECT_TRUE(_pages[1]->isVisible());
        EXPECT_TRUE(sheet.pageFrame()->pageArea().contains(_pages[1]->geometry()));

        // An item without a page shows the frame's message and keeps the active page.
        sheet.pageTree()->setCurrentItem(sheet.pageTree()->topLevelItem(1));
        // Logging has no page, so the active index stays at 1 while page 1 is hidden and the frame
        // shows the item's own text.
        EXPECT_EQ(sheet.GetActiveIndex(), 1);
        EXPECT_EQ(sheet.pageFrame()->GetCaption(), L"Logging");
        EXPECT_FALSE(_pages[1]->isVisible());

        sheet.pageTree()->setCurrentItem(sheet.pageTree()->topLevelItem(0));
        // Returning to a page that was already created does not call OnInitDialog again.
        EXPECT_EQ(_pages[0]->initialised, 1);
        EXPECT_TRUE(_pages[0]->isVisible());
        // The callback ends the modal run itself through reject.
        sheet.reject();
    });
}

TEST_F(TreePropSheetTest, CtrlTabStepsThroughThePagesInTreeOrderAndWraps)
{
    // Tree order: B1 (page 0) and B2 (page 2) under Group, then A (page 1).
    sheet({L"Group::B1", L"A", L"Group::B2"});
    // Forward from page 0 (B1), each Ctrl+Tab skips the page-less Group item: B2 gives 2, A gives
    // 1, the wrap returns to B1 for 0, then B2 gives 2 again. Backward from B2, Ctrl+Shift+Tab on
    // the page's edit gives B1 (0), wraps to A (1), then reaches B2 (2).
    run([](CTreePropSheet& sheet) {
        std::vector<int> visited;
        for (int i = 0; i < 4; ++i) {
            QTest::keyClick(sheet.pageTree(), Qt::Key_Tab, Qt::ControlModifier);
            visited.push_back(sheet.GetActiveIndex());
        }
        EXPECT_EQ(visited, (std::vector<int>{2, 1, 0, 2}));
        visited.clear();
        for (int i = 0; i < 3; ++i) {
            QTest::keyClick(sheet.GetActivePage()->control(CountingPage::kEditId), Qt::Key_Backtab,
                            Qt::ControlModifier | Qt::ShiftModifier);
            visited.push_back(sheet.GetActiveIndex());
        }
        EXPECT_EQ(visited, (std::vector<int>{0, 1, 2}));
        EXPECT_EQ(sheet.pageFrame()->GetCaption(), L"B2");
    });
}

TEST_F(TreePropSheetTest, APageThatRefusesToLeaveKeepsTheSelection)
{
    sheet({L"A", L"B"});
    run([this](CTreePropSheet& sheet) {
        _pages[0]->refuseToLeave = true;
        sheet.pageTree()->setCurrentItem(sheet.pageTree()->topLevelItem(1));
        // The refused move leaves both the active index and the tree's current item on page 0.
        EXPECT_EQ(sheet.GetActiveIndex(), 0);
        EXPECT_EQ(sheet.pageTree()->currentItem(), sheet.pageTree()->topLevelItem(0));
        // OK is refused as well.
        click(sheet, IDOK);
        EXPECT_TRUE(sheet.isVisible());
        _pages[0]->refuseToLeave = false;
        click(sheet, IDOK);
    });
    // Only the second OK got through, so page 0 was applied exactly once.
    EXPECT_EQ(_pages[0]->applied, 1);
}

// Apply is enabled only after a page calls SetModified. Pressing it applies every page created so
// far, including page 0 although it was never modified. Page 2 is never selected, so neither Apply
// nor OK reaches it.
TEST_F(TreePropSheetTest, ApplyFollowsTheModifiedPagesAndAppliesEveryShownPage)
{
    sheet({L"A", L"B", L"C"});
    const int result = run([this](CTreePropSheet& sheet) {
        EXPECT_FALSE(sheet.applyButton()->isEnabled());
        ASSERT_TRUE(sheet.SetActivePage(1));
        _pages[1]->SetModified();
        EXPECT_TRUE(sheet.applyButton()->isEnabled());
        sheet.applyButton()->click();
        EXPECT_FALSE(sheet.applyButton()->isEnabled());
        EXPECT_EQ(_pages[0]->applied, 1);
        EXPECT_EQ(_pages[1]->applied, 1);
        click(sheet, IDOK);
    });
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(_pages[0]->applied, 2);
    EXPECT_EQ(_pages[1]->applied, 2);
    EXPECT_EQ(_pages[2]->applied, 0) << "never shown, never applied";
}

TEST_F(TreePropSheetTest, CancelAppliesNothing)
{
    sheet({L"A", L"B"});
    const int result = run([this](CTreePropSheet& sheet) {
        _pages[0]->SetModified();
        click(sheet, IDCANCEL);
    });
    EXPECT_EQ(result, IDCANCEL);
    EXPECT_EQ(_pages[0]->applied, 0);
    // Page 0 was modified but is not applied; page 1 was never shown and gets no OnCancel.
    EXPECT_EQ(_pages[0]->cancelled, 1);
    EXPECT_EQ(_pages[1]->cancelled, 0);
}

// Without SetTreeViewMode the sheet has no tree, and stepping backwards from page 0 wraps to the
// last page, giving 2, 1, 0.
TEST_F(TreePropSheetTest, WithoutTreeModeTabsStepWithWrapAround)
{
    _sheet = std::make_unique<CTreePropSheet>(L"Tabs");
    for (const wchar_t* caption : {L"A", L"B", L"C"}) {
        _pages.push_back(new CountingPage(caption));
        _sheet->AddPage(_pages.back());
    }
    run([](CTreePropSheet& sheet) {
        EXPECT_EQ(sheet.pageTree(), nullptr);
        std::vector<int> visited;
        for (int i = 0; i < 3; ++i) {
            sheet.stepPage(false);
            visited.push_back(sheet.GetActiveIndex());
        }
        EXPECT_EQ(visited, (std::vector<int>{2, 1, 0}));
    });
}

TEST_F(TreePropSheetTest, RemovingAPageRefillsTheTree)
{
    sheet({L"A", L"B", L"C"});
    run([this](CTreePropSheet& sheet) {
        ASSERT_TRUE(sheet.SetActivePage(2));
        sheet.RemovePage(1);
        // Erasing the same index keeps _pages aligned with the sheet's page indices for later
        // checks.
        _pages.erase(_pages.begin() + 1);
        EXPECT_EQ(treeTexts(sheet), (std::vector<std::wstring>{L"A", L"C"}));
        // With page 1 gone, C moves from index 2 to 1 and stays both active and selected in the
        // refilled tree.
        EXPECT_EQ(sheet.GetActiveIndex(), 1);
        EXPECT_EQ(sheet.pageTree()->currentItem()->text(0), QStringLiteral("C"));
    });
}

} // namespace
