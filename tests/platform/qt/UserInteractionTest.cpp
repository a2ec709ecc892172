/*
 * Tests the Qt dialogs and the user-interaction service behind them. Message boxes from
 * buildMessageBox and TaskDialog widgets are checked through child widgets found by object name,
 * where each button is named by the decimal result it returns. ScriptedUserInteraction plays back
 * scripted answers, records every request and counts the questions it had no answer for.
 * ScopedUserInteraction installs a service for the scope, which is how userInteraction() and a
 * task dialog's links reach it. The last tests cover the desktop service's failures to open
 * documents and play sounds.
 */
#include "platform/qt/UserInteraction.h"
#include "platform/qt/MessageBox.h"
#include "platform/qt/ScriptedUserInteraction.h"
#include "platform/qt/TaskDialog.h"

#include "support/TestSupport.h"

#include <QAbstractButton>
#include <QCommandLinkButton>
#include <QCoreApplication>
#include <QDialog>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTest>

#include <gtest/gtest.h>

using namespace ormid::platform::qt;

namespace {

template <typename T = QAbstractButton>
T* child(QWidget& parent, int id)
{
    // Buttons and radio buttons carry their result id as their object name, so id 201 is found as
    // the child named "201"; a missing one gives nullptr.
    return parent.findChild<T*>(QString::number(id));
}

// ---- message box ----

struct MessageBoxCase {
    MessageButtons buttons;
    MessageIcon icon;
    QMessageBox::Icon shownIcon;
    // Ids are listed in the order the buttons are added, and their count must match the box's
    // buttons.
    std::vector<int> results; // the DialogResult of each button, in order
    // Never clicked, an Ok-only box answers IDOK and every other kind answers IDCANCEL, even
    // YesNo, which has no Cancel button.
    int closed;               // the result without a choice
};

class MessageBoxTest : public ::testing::TestWithParam<MessageBoxCase> {};

TEST_P(MessageBoxTest, ButtonsIconAndResults)
{
    const MessageBoxCase& c = GetParam();
    const MessageBoxRequest request{L"Failed to connect!", L"Configurator", c.icon, c.buttons};

    const auto closedBox = buildMessageBox(nullptr, request);
    EXPECT_EQ(closedBox->text(), QStringLiteral("Failed to connect!"));
    EXPECT_EQ(closedBox->windowTitle(), QStringLiteral("Configurator"));
    EXPECT_EQ(closedBox->icon(), c.shownIcon);
    ASSERT_EQ(closedBox->buttons().size(), static_cast<qsizetype>(c.results.size()));
    EXPECT_EQ(messageBoxResult(*closedBox), c.closed);

    for (int result : c.results) {
        // Every button gets a new box, so a result from an earlier click cannot carry over to the
        // next one.
        const auto box = buildMessageBox(nullptr, request);
        QAbstractButton* button = child(*box, result);
        ASSERT_NE(button, nullptr) << result;
        box->show();
        button->click();
        EXPECT_EQ(messageBoxResult(*box), result);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, MessageBoxTest,
    ::testing::Values(
        MessageBoxCase{MessageButtons::Ok, MessageIcon::Error, QMessageBox::Critical, {IDOK}, IDOK},
        MessageBoxCase{
            MessageButtons::OkCancel, MessageIcon::Warning, QMessageBox::Warning, {IDOK, IDCANCEL}, IDCANCEL},
        MessageBoxCase{MessageButtons::YesNo, MessageIcon::Question, QMessageBox::Question, {IDYES, IDNO}, IDCANCEL},
        MessageBoxCase{MessageButtons::YesNoCancel,
                       MessageIcon::Information,
                       QMessageBox::Information,
                       {IDYES, IDNO, IDCANCEL},
                       IDCANCEL},
        MessageBoxCase{
            MessageButtons::RetryCancel, MessageIcon::None, QMessageBox::NoIcon, {IDRETRY, IDCANCEL}, IDCANCEL}));

TEST(MessageBox, EscapeAnswersCancel)
{
    const auto box = buildMessageBox(nullptr, {L"Save?", L"", MessageIcon::Question, MessageButtons::OkCancel});
    box->show();
    // Escape counts as Cancel for an OkCancel box.
    QTest::keyClick(box.get(), Qt::Key_Escape);
    EXPECT_EQ(messageBoxResult(*box), IDCANCEL);
}

// ---- task dialog ----

TaskDialogRequest startupError()
{
    TaskDialogRequest request;
    request.title = L"Configurator";
    request.mainInstruction = L"Failed to open local log file.";
    request.content = L"Click cancel to exit the program.";
    request.mainIcon = TaskIcon::Error;
    request.useCommandLinks = true;
    // With command links each button's text is split at its first newline: "Continue" becomes the
    // link's text and "No log file will be created." its description.
    request.buttons = {{201, L"Continue\nNo log file will be created."}, {202, L"Cancel\nConfigurator will exit."}};
    request.expandedInformation = L"The system cannot find the path specified.";
    request.footer = L"Contact support.";
    request.footerIcon = TaskIcon::Information;
    return request;
}

TEST(TaskDialog, CommandLinksShowTitleAndNoteAndReturnTheirIds)
{
    for (int id : {201, 202}) {
        TaskDialog dialog(nullptr, startupError());
        auto* link = child<QCommandLinkButton>(dialog, id);
        ASSERT_NE(link, nullptr);
        dialog.show();
        link->click();
        // The clicked id is both the task result and QDialog::result(), so exec() callers see it
        // as well.
        EXPECT_EQ(dialog.taskResult().button, id);
        EXPECT_EQ(dialog.result(), id);
    }
    TaskDialog dialog(nullptr, startupError());
    auto* link = child<QCommandLinkButton>(dialog, 201);
    EXPECT_EQ(link->text(), QStringLiteral("Continue"));
    EXPECT_EQ(link->description(), QStringLiteral("No log file will be created."));
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Configurator"));
    EXPECT_EQ(dialog.findChild<QLabel*>("mainInstruction")->text(), QStringLiteral("Failed to open local log file."));
    EXPECT_EQ(dialog.findChild<QLabel*>("footer")->text(), QStringLiteral("Contact support."));
}

TEST(TaskDialog, ClosingCountsAsCancel)
{
    {
        TaskDialog dialog(nullptr, startupError());
        dialog.show();
        // Escape hides the dialog and reports IDCANCEL even though no Cancel button was asked for.
        QTest::keyClick(&dialog, Qt::Key_Escape);
        EXPECT_FALSE(dialog.isVisible());
        EXPECT_EQ(dialog.taskResult().button, IDCANCEL);
    }
    {
        TaskDialog dialog(nullptr, startupError());
        dialog.show();
        dialog.close();
        // close() is expected to give 2 both as the task result and as QDialog::result().
        EXPECT_EQ(dialog.taskResult().button, 2);
        EXPECT_EQ(dialog.result(), 2);
    }
}

TEST(TaskDialog, DetailsExpandAndCollapseWithTheirLabels)
{
    TaskDialog dialog(nullptr, startupError());
    dialog.show();
    auto* expander = dialog.findChild<QPushButton*>("expander");
    auto* details = dialog.findChild<QLabel*>("expandedInformation");
    ASSERT_NE(expander, nullptr);
    ASSERT_NE(details, nullptr);
    EXPECT_EQ(expander->text(), QStringLiteral("Show Details"));
    EXPECT_FALSE(details->isVisible());
    // One button toggles the details, switching its label between "Show Details" and "Hide
    // Details".
    expander->click();
    EXPECT_EQ(expander->text(), QStringLiteral("Hide Details"));
    EXPECT_TRUE(details->isVisible());
    EXPECT_EQ(details->text(), QStringLiteral("The system cannot find the path specified."));
    expander->click();
    EXPECT_EQ(expander->text(), QStringLiteral("Show Details"));
    EXPECT_FALSE(details->isVisible());
}

TEST(TaskDialog, WithoutDetailsThereIsNoExpander)
{
    TaskDialogRequest request = startupError();
    request.expandedInformation.clear();
    TaskDialog dialog(nullptr, request);
    EXPECT_EQ(dialog.findChild<QPushButton*>("expander"), nullptr);
}

TEST(TaskDialog, CommonButtonsInOrderWithTheirIds)
{
    TaskDialogRequest request;
    request.mainInstruction = L"Choose";
    // The flags are given here in an order unlike the buttons', to show that the dialog uses its
    // own fixed order: OK, Yes, Cancel, Close.
    request.commonButtons = TaskClose | TaskCancel | TaskOk | TaskYes;
    TaskDialog dialog(nullptr, request);
    std::vector<int> ids;
    // Here every push button is a common button: there are no details, so no expander, and no
    // command links, which are QPushButtons too. findChildren lists them in the order the dialog
    // made them.
    for (QPushButton* button : dialog.findChildren<QPushButton*>())
        ids.push_back(button->objectName().toInt());
    EXPECT_EQ(ids, (std::vector<int>{IDOK, IDYES, IDCANCEL, IDCLOSE}));
    dialog.show();
    child(dialog, IDCLOSE)->click();
    EXPECT_EQ(dialog.taskResult().button, IDCLOSE);
}

TEST(TaskDialog, RadioButtonsStartOnTheFirstAndReportTheSelection)
{
    TaskDialogRequest request;
    request.mainInstruction = L"Unable to determine battery chemistry.";
    request.commonButtons = TaskOk;
    request.radioButtons = {{101, L"Alkaline"}, {102, L"Lithium"}};
    {
        TaskDialog dialog(nullptr, request);
        dialog.show();
        EXPECT_TRUE(child<QRadioButton>(dialog, 101)->isChecked());
        child(dialog, IDOK)->click();
        EXPECT_EQ(dialog.taskResult().button, IDOK);
        // With no radio button clicked, the first one, 101, is reported.
        EXPECT_EQ(dialog.taskResult().radioButton, 101);
    }
    {
        TaskDialog dialog(nullptr, request);
        dialog.show();
        child<QRadioButton>(dialog, 102)->click();
        child(dialog, IDOK)->click();
        EXPECT_EQ(dialog.taskResult().radioButton, 102);
    }
}

TEST(TaskDialog, OpensInTheMiddleOfTheScreenWithItsWholeFrameOnIt)
{
    const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
    TaskDialog shortOne(nullptr, startupError());
    shortOne.show();
    QCoreApplication::processEvents();
    // With no frame, frameGeometry equals geometry and the centring checks below would say nothing
    // about the frame.
    ASSERT_NE(shortOne.frameGeometry(), shortOne.geometry()) << "the platform draws no frame";
    EXPECT_TRUE(available.contains(shortOne.frameGeometry()));
    // The centre is allowed to be one pixel off for odd differences between the dialog's and the
    // screen's sizes.
    EXPECT_LE((shortOne.frameGeometry().center() - available.center()).manhattanLength(), 1);

    // Taller than the screen: its title bar on the screen.
    TaskDialogRequest request = startupError();
    // Eighty extra lines make the dialog taller than the screen. Centring then gives way to
    // keeping the frame's top, and the title bar with it, at the top of the screen.
    for (int line = 0; line < 80; ++line)
        request.content += L"\nA line of the content.";
    TaskDialog tall(nullptr, request);
    tall.show();
    QCoreApplication::processEvents();
    ASSERT_GT(tall.frameGeometry().height(), available.height());
    EXPECT_EQ(tall.frameGeometry().top(), available.top());
}

TEST(TaskDialog, LinksOpenThroughTheService)
{
    ScriptedUserInteraction user;
    ScopedUserInteraction installed(user);
    TaskDialogRequest request = startupError();
    request.enableHyperlinks = true;
    request.footer = L"Write to <a href=\"mailto:support@example.com\">support</a>.";
    TaskDialog dialog(nullptr, request);
    auto* footer = dialog.findChild<QLabel*>("footer");
    ASSERT_NE(footer, nullptr);
    // The signal is emitted directly, as a click on the link would; the address reaches the
    // installed service and is recorded as an opened document.
    emit footer->linkActivated(QStringLiteral("mailto:support@example.com"));
    EXPECT_EQ(user.openedDocuments(), std::vector<std::wstring>{L"mailto:support@example.com"});
}

// ---- the scripted service ----

TEST(ScriptedUserInteraction, AnswersInOrderAndRecordsTheQuestions)
{
    ScriptedUserInteraction user;
    ScopedUserInteraction installed(user);
    // The answers are queued in the order they are asked for and each call below takes the next
    // one, so all four are used up and none are left pending.
    user.answerTaskDialog(201);
    user.answerTaskDialog(IDOK, 102);
    user.answerMessageBox(IDNO);
    user.answerOpenFile(std::wstring(L"/tmp/profile.xml"));

    EXPECT_EQ(userInteraction().taskDialog(nullptr, startupError()).button, 201);
    // An empty request still gets the scripted button and radio button.
    const TaskDialogResult second = userInteraction().taskDialog(nullptr, {});
    EXPECT_EQ(second.button, IDOK);
    EXPECT_EQ(second.radioButton, 102);
    EXPECT_EQ(userInteraction().messageBox(nullptr, {L"Replace?", L"", MessageIcon::Question, MessageButtons::YesNo}),
              IDNO);
    EXPECT_EQ(userInteraction().openFile(nullptr, {}), std::optional<std::wstring>(L"/tmp/profile.xml"));

    // Requests are recorded in full, so a test can check what the user would have been shown.
    ASSERT_EQ(user.taskDialogs().size(), 2u);
    EXPECT_EQ(user.taskDialogs()[0].mainInstruction, L"Failed to open local log file.");
    ASSERT_EQ(user.messageBoxes().size(), 1u);
    EXPECT_EQ(user.messageBoxes()[0].text, L"Replace?");
    EXPECT_EQ(user.unscriptedQuestions(), 0);
    EXPECT_EQ(user.pendingAnswers(), 0u);
}

// The one place that titles a box or a task dialog that names no title: the service sees the
// application's title, never an empty one, and a title of the request's own stays.
TEST(UserInteraction, UntitledRequestsReachTheServiceWithTheApplicationsTitle)
{
    // The application name is restored before any assertion can end the test early, so later tests
    // see the name unchanged.
    const QString executable = QCoreApplication::applicationName();
    QCoreApplication::setApplicationName(QStringLiteral("Ormid Configurator"));
    ScriptedUserInteraction user;
    ScopedUserInteraction installed(user);
    (void)userInteraction().messageBox(nullptr, {L"Failed to connect!", L"", MessageIcon::Error});
    (void)userInteraction().messageBox(nullptr, {L"Replace?", L"Configurator", MessageIcon::Question});
    (void)userInteraction().taskDialog(nullptr, {});
    (void)userInteraction().taskDialog(nullptr, startupError());
    // A box built directly gets the same default title as the ones routed through the service.
    const auto box = buildMessageBox(nullptr, {L"Failed to connect!", L"", MessageIcon::Error});
    const QString shown = box->windowTitle();
    QCoreApplication::setApplicationName(executable);

    ASSERT_EQ(user.messageBoxes().size(), 2u);
    EXPECT_EQ(user.messageBoxes()[0].caption, L"Ormid Configurator");
    EXPECT_EQ(user.messageBoxes()[1].caption, L"Configurator");
    ASSERT_EQ(user.taskDialogs().size(), 2u);
    EXPECT_EQ(user.taskDialogs()[0].title, L"Ormid Configurator");
    EXPECT_EQ(user.taskDialogs()[1].title, L"Configurator");
    EXPECT_EQ(shown, QStringLiteral("Ormid Configurator"));
}

TEST(ScriptedUserInteraction, UnscriptedQuestionsAreClosed)
{
    ScriptedUserInteraction user;
    TaskDialogRequest chemistry;
    chemistry.radioButtons = {{101, L"Alkaline"}, {102, L"Lithium"}};
    // With no script the dialog is closed: IDCANCEL, and the first radio button, which is
    // preselected.
    const TaskDialogResult closed = user.taskDialog(nullptr, chemistry);
    EXPECT_EQ(closed.button, IDCANCEL);
    EXPECT_EQ(closed.radioButton, 101);
    // Closing an Ok-only box answers IDOK, and closing an OkCancel box answers IDCANCEL, as with
    // the real box.
    EXPECT_EQ(user.messageBox(nullptr, {L"Done.", L"", MessageIcon::Information, MessageButtons::Ok}), IDOK);
    EXPECT_EQ(user.messageBox(nullptr, {L"Go on?", L"", MessageIcon::Question, MessageButtons::OkCancel}), IDCANCEL);
    EXPECT_EQ(user.saveFile(nullptr, {}), std::nullopt);
    EXPECT_EQ(user.chooseFolder(nullptr, {}), std::nullopt);
    // All five questions count as unscripted, including the one closed with IDOK and both empty
    // file choices.
    EXPECT_EQ(user.unscriptedQuestions(), 5);
}

TEST(ScriptedUserInteraction, OwnDialogsRunWithoutBlocking)
{
    ScriptedUserInteraction user;
    QDialog dialog;
    dialog.setWindowTitle(QStringLiteral("Log Filter Options"));
    // The handler gets the dialog while it is shown and ends it with done(); execDialog then
    // returns that code without waiting on a user.
    user.answerDialog([](QDialog& shown) {
        EXPECT_TRUE(shown.isVisible());
        shown.done(IDOK);
    });
    EXPECT_EQ(user.execDialog(dialog), IDOK);
    EXPECT_FALSE(dialog.isVisible());

    // Without a handler the dialog is closed with Cancel.
    EXPECT_EQ(user.execDialog(dialog), IDCANCEL);
    // Every dialog run is recorded by its window title, answered or not.
    EXPECT_EQ(user.dialogs(), (std::vector<std::wstring>{L"Log Filter Options", L"Log Filter Options"}));
    // Only the run with no handler counts as unscripted.
    EXPECT_EQ(user.unscriptedQuestions(), 1);
}

TEST(ScriptedUserInteraction, RecordsShellActions)
{
    ScriptedUserInteraction user;
    // Only the listed aliases count as known; any other alias makes playSound report false.
    user.setSoundAliases({L"Configurator_DeviceAdd"});
    EXPECT_TRUE(user.openDocument(L"/opt/ormid/UserGuide.pdf").opened());
    // The set result applies to the opens that follow it, and every open is recorded whatever it
    // returns.
    user.setShellOpenResult(ShellNoAssociation);
    EXPECT_EQ(user.openDocument(L"http://example.com").code, ShellNoAssociation);
    EXPECT_TRUE(user.setClipboardText(L"report"));
    EXPECT_EQ(user.clipboardText(), L"report");
    user.beep(BeepKind::Error);
    EXPECT_TRUE(user.playSound(L"Configurator_DeviceAdd"));
    EXPECT_FALSE(user.playSound(L"Configurator_DeviceDrop"));
    EXPECT_EQ(user.openedDocuments(), (std::vector<std::wstring>{L"/opt/ormid/UserGuide.pdf", L"http://example.com"}));
    EXPECT_EQ(user.beeps(), std::vector<BeepKind>{BeepKind::Error});
    // sounds() records every attempt, the unknown alias included.
    EXPECT_EQ(user.sounds().size(), 2u);
}

TEST(UserInteraction, ScopedInstallRestoresThePreviousService)
{
    UserInteraction* desktop = &userInteraction();
    ScriptedUserInteraction outer;
    {
        ScopedUserInteraction first(outer);
        EXPECT_EQ(&userInteraction(), &outer);
        ScriptedUserInteraction inner;
        {
            // Installs nest: each one's scope end puts back the service that was there before it,
            // down to the desktop service.
            ScopedUserInteraction second(inner);
            EXPECT_EQ(&userInteraction(), &inner);
        }
        EXPECT_EQ(&userInteraction(), &outer);
    }
    EXPECT_EQ(&userInteraction(), desktop);
}

// ---- the desktop service's shell open, for what fails before anything is started ----

TEST(DesktopUserInteraction, MissingDocumentsReportTheShellErrors)
{
    // The temporary folder exists and is empty, so nothing is started for either path.
    ormid::testing::TemporaryFolder folder;
    const auto desktop = makeDesktopUserInteraction();
    const std::wstring inFolder = (folder.path() / "UserGuide.pdf").wstring();
    const std::wstring noFolder = (folder.path() / "missing" / "UserGuide.pdf").wstring();
    // A missing file in a folder that exists gives ShellFileNotFound, and a path through a missing
    // folder gives ShellPathNotFound.
    EXPECT_EQ(desktop->openDocument(inFolder).code, ShellFileNotFound);
    EXPECT_EQ(desktop->openDocument(noFolder).code, ShellPathNotFound);
}

TEST(DesktopUserInteraction, UnknownSoundIsSilent)
{
    ormid::testing::TemporaryFolder folder;
    ormid::testing::ScopedEnvironment environment;
    // The XDG data folder is pointed at an empty temporary folder, and with it the alias is
    // expected to be unknown and playSound to report false.
    environment.set("XDG_DATA_HOME", folder.path().string());
    EXPECT_FALSE(makeDesktopUserInteraction()->playSound(L"Configurator_DeviceAdd"));
}

} // namespace
