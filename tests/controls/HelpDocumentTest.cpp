/*
 * Checks that openHelp asks the shell to open the named document beside the program. It warns,
 * naming the full path looked for, only when the shell reports a failure.
 */
#include "controls/HelpDocument.h"

#include "platform/qt/ScriptedUserInteraction.h"

#include <gtest/gtest.h>

namespace {

namespace qt = ormid::platform::qt;
using ormid::help_document::openHelp;

TEST(HelpDocument, OnlyADocumentThatCannotBeOpenedIsToldWithItsPath)
{
    struct Case {
        int shellResult;
        bool told;
    };
    // Only kShellOpened counts as success; each of the other codes must give exactly one warning.
    const Case cases[] = {
        {qt::kShellOpened, false},      {qt::ShellFileNotFound, true}, {qt::ShellPathNotFound, true},
        {qt::ShellNoAssociation, true}, {qt::ShellAccessDenied, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shellResult);
        qt::ScriptedUserInteraction user;
        qt::ScopedUserInteraction installed(user);
        user.setShellOpenResult(c.shellResult);
        // opened() is false exactly for the failure codes, and the shell is asked once either way.
        EXPECT_EQ(openHelp(nullptr, L"Guide.pdf").opened(), !c.told);
        ASSERT_EQ(user.openedDocuments().size(), 1u);
        const std::wstring& path = user.openedDocuments()[0];
        EXPECT_TRUE(path.ends_with(L"/Guide.pdf")) << "beside the program";
        ASSERT_EQ(user.messageBoxes().size(), c.told ? 1u : 0u);
        if (c.told) {
            EXPECT_EQ(user.messageBoxes()[0].text,
                      L"The help could not be opened.\n\nThe file looked for is " + path + L".");
            EXPECT_EQ(user.messageBoxes()[0].icon, qt::MessageIcon::Warning);
        }
    }
}

} // namespace
