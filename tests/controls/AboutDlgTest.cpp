/*
 * Checks that the about box fills in its version, notice, web link, icon and system-info button
 * from an AboutBox description laid over a fixed dialog table. Each test builds its description
 * from box() and scripts an answer through the installed ScriptedUserInteraction. It then runs
 * DoModal, so the checks inside answerDialog run while the dialog is shown. The last test drops
 * the described version resource, so the running program's registered one is read instead.
 */
#include "controls/AboutDlg.h"

#include "controls/CHyperLink.h"
#include "controls/ProgramImages.h"
#include "platform/qt/Controls.h"
#include "platform/qt/ScriptedUserInteraction.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>

namespace {

using namespace ormid::platform::qt;

// Ids 10 to 14 must match the ids that box() and the tests set on AboutBox, and IDOK closes the
// box. The table is a function-local static, so the pointer stored in AboutBox::table stays valid
// in every test.
const DialogTemplate& tableWithIconAndButton()
{
    static const DialogTemplate kTable{L"test",
                                       L"About",
                                       {250, 82},
                                       L"MS Shell Dlg",
                                       8,
                                       DialogStyle::ModalFrame | DialogStyle::Caption,
                                       {{10, ControlClass::Static, L"", {11, 12, 21, 20}},
                                        {11, ControlClass::Static, L"", {42, 12, 201, 8}},
                                        {12, ControlClass::Static, L"", {42, 25, 201, 16}},
                                        {13, ControlClass::Static, L"www.example.test", {42, 44, 120, 8}},
                                        {14, ControlClass::Button, L"System Info", {139, 61, 50, 14}},
                                        {IDOK, ControlClass::Button, L"OK", {193, 61, 50, 14}}}};
    return kTable;
}

// Packs the file version as major.2.3 with the given build. For version(4, 9, ...), fileVersionMS
// is 4<<16|2 and fileVersionLS is 3<<16|9, which the dialog shows as Version 4.2.3  Build 9. The
// notice goes in as LegalCopyright under the single translation listed.
VersionResource version(std::uint16_t major, std::uint16_t build, const wchar_t* notice)
{
    VersionResource resource;
    VersionFixedInfo fixed;
    fixed.fileVersionMS = std::uint32_t{major} << 16 | 2;
    fixed.fileVersionLS = 3u << 16 | build;
    resource.fixedInfo = fixed;
    resource.translations = {{0x0409, 1200}};
    resource.stringTables[L"040904B0"] = {{L"LegalCopyright", notice}};
    return resource;
}

class AboutDlgTest : public ::testing::Test {
protected:
    // Registers the program images before any test runs, so an iconResource such as kUserIcon can
    // be found.
    AboutDlgTest() { registerConfiguratorImages(); }

    // Describes a box with no icon and no system-info button; a test adds those on the copy it
    // gets back.
    AboutBox box()
    {
        AboutBox box;
        box.table = &tableWithIconAndButton();
        box.versionId = 11;
        box.legalNoticeId = 12;
        box.webLinkId = 13;
        box.versionResource = [] { return version(4, 9, L"Notice"); };
        return box;
    }

    // Declared before installed, so the scripted user exists when ScopedUserInteraction takes it
    // and outlives it on teardown.
    ScriptedUserInteraction user;
    ScopedUserInteraction installed{user};
};

TEST_F(AboutDlgTest, ShowsTheDescribedProgramsVersionNoticeAndLink)
{
    user.answerDialog([](QDialog& dialog) {
        auto& about = static_cast<AboutDlg&>(dialog);
        EXPECT_TRUE(about.windowTitle().startsWith(QStringLiteral("About ")));
        EXPECT_TRUE(windowText(*about.control(11)).ends_with(L" Version 4.2.3  Build 9 "));
        EXPECT_EQ(windowText(*about.control(12)), L"Notice");
        ASSERT_NE(about.webLink(), nullptr);
        EXPECT_EQ(about.webLink()->url(), L"http://www.example.test");
        // box() sets no iconId, so the icon label keeps an empty pixmap.
        EXPECT_TRUE(about.controlAs<QLabel>(10)->pixmap().isNull()) << "no icon described";
    });
    AboutDlg about(box());
    about.DoModal();
    // No answers pending shows the scripted answer was used, so the checks inside it did run.
    EXPECT_EQ(user.pendingAnswers(), 0u);
}

TEST_F(AboutDlgTest, IconAndSystemInfoButtonAsDescribed)
{
    int systemInfoRuns = 0;
    AboutBox described = box();
    described.iconId = 10;
    described.iconResource = ormid::configurator_images::kUserIcon;
    described.systemInfoId = 14;
    // The check on owner holds that system info is opened over the about box itself.
    described.systemInfo = [&systemInfoRuns](QWidget* owner) {
        EXPECT_NE(qobject_cast<AboutDlg*>(owner), nullptr) << "opened over the box";
        ++systemInfoRuns;
    };
    user.answerDialog([](QDialog& dialog) {
        auto& about = static_cast<AboutDlg&>(dialog);
        EXPECT_FALSE(about.controlAs<QLabel>(10)->pixmap().isNull());
        // Clicking the button while the box is modal must run systemInfo exactly once.
        about.controlAs<QPushButton>(14)->click();
    });
    AboutDlg about(std::move(described));
    about.DoModal();
    EXPECT_EQ(systemInfoRuns, 1);
}

TEST_F(AboutDlgTest, WithoutAResourceDescribedTheRunningProgramsIsRead)
{
    // The first registration of the running program stands; another test may have made it.
    (void)registerProgramVersionResource(version(7, 5, L"Registered"));
    // Reads whichever resource stands as the running program's, so the checks below follow it
    // rather than the 7.5 one just offered.
    CFileVersionInfo running;
    ASSERT_TRUE(running.Create());
    AboutBox described = box();
    // With no versionResource, the dialog falls back to reading the running program's resource.
    described.versionResource = nullptr;
    user.answerDialog([&running](QDialog& dialog) {
        auto& about = static_cast<AboutDlg&>(dialog);
        EXPECT_TRUE(
            windowText(*about.control(11)).ends_with(L" Build " + std::to_wstring(running.fileVersion(3)) + L" "));
        EXPECT_EQ(windowText(*about.control(12)), running.legalCopyright());
        // Ensures the Notice text from box() does not leak through.
        EXPECT_NE(windowText(*about.control(12)), L"Notice");
    });
    AboutDlg about(std::move(described));
    about.DoModal();
}

} // namespace
