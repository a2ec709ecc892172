/*
 * Checks CHyperLink's failure reporting, click handling, hover styling and replacement of a dialog
 * label. Each test installs a ScriptedUserInteraction, so opened targets, message boxes and beeps
 * are recorded instead of reaching the desktop, and each case sets the shell's result. The colours
 * asserted are the link's states: blue before a visit, purple after one, red while hovered.
 */
#include "controls/CHyperLink.h"

#include "platform/qt/ScriptedUserInteraction.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEnterEvent>
#include <QTest>
#include <QWidget>

namespace {

using ormid::platform::qt::BeepKind;
using ormid::platform::qt::MessageIcon;
using ormid::platform::qt::ScopedUserInteraction;
using ormid::platform::qt::ScriptedUserInteraction;

class HyperLinkTest : public ::testing::Test {
protected:
    // installed is built from user in the initializer list; user is declared first, so it already
    // exists by then.
    HyperLinkTest() : installed(user) {}

    ScriptedUserInteraction user;
    ScopedUserInteraction installed;
    // Parent of the links created in the tests.
    QWidget dialog;
};

TEST_F(HyperLinkTest, OpenFailureWarnsAndNamesTheShellsReason)
{
    // Each code with a known reason yields that text after the fixed heading. Any other code, such
    // as 4 or -7, gives Unknown Error with the number. Each failure also brings a warning beep.
    const struct {
        int code;
        const wchar_t* reason;
    } cases[] = {
        {0, L"The operating system is out\nof memory or resources."},
        {2, L"The specified file was not found."},
        {3, L"The specified path was not found."},
        {5, L"The operating system denied\naccess to the specified file."},
        {8, L"There was not enough memory to complete the operation."},
        {11, L"The .EXE file is invalid\n(non-Win32 .EXE or error in .EXE image)."},
        {26, L"A sharing violation occurred. "},
        {27, L"The filename association is\nincomplete or invalid."},
        {28, L"The DDE transaction could not\nbe completed because the request timed out."},
        {29, L"The DDE transaction failed."},
        {30, L"The DDE transaction could not\nbe completed because other DDE transactions\nwere being processed."},
        {31, L"There is no application associated\nwith the given filename extension."},
        {32, L"The specified dynamic-link library was not found."},
        {4, L"Unknown Error (4) occurred."},
        {-7, L"Unknown Error (-7) occurred."},
    };
    CHyperLink link(QStringLiteral("www.example.org"), L"http://www.example.org", &dialog);
    for (const auto& c : cases) {
        user.setShellOpenResult(c.code);
        // followLink returns false for every failing code, and repeats still give both a message
        // and a beep each time.
        EXPECT_FALSE(link.followLink()) << c.code;
        ASSERT_FALSE(user.messageBoxes().empty());
        EXPECT_EQ(user.messageBoxes().back().text, std::wstring(L"Unable to open hyperlink:\n\n") + c.reason);
        EXPECT_EQ(user.messageBoxes().back().icon, MessageIcon::Warning);
        ASSERT_FALSE(user.beeps().empty());
        EXPECT_EQ(user.beeps().back(), BeepKind::Warning);
    }
    EXPECT_EQ(user.messageBoxes().size(), std::size(cases));
    EXPECT_EQ(user.beeps().size(), std::size(cases));
    // A failed open leaves the link unvisited, so it keeps the unvisited blue.
    EXPECT_FALSE(link.isVisited());
    EXPECT_EQ(link.currentColour(), QColor(0, 0, 238));
}

TEST_F(HyperLinkTest, ClickOpensTheTargetAndMarksItVisited)
{
    CHyperLink link(QStringLiteral("www.example.org"), L"http://www.example.org", &dialog);
    dialog.show();
    // A left click inside the text opens the URL as a document and marks the link visited.
    QTest::mouseClick(&link, Qt::LeftButton, {}, QPoint(2, 2));
    ASSERT_EQ(user.openedDocuments().size(), 1u);
    EXPECT_EQ(user.openedDocuments().front(), L"http://www.example.org");
    EXPECT_TRUE(link.isVisited());
    EXPECT_EQ(link.currentColour(), QColor(85, 26, 139));
    EXPECT_TRUE(user.messageBoxes().empty());
    EXPECT_TRUE(user.beeps().empty());

    // A right click opens nothing.
    QTest::mouseClick(&link, Qt::RightButton, {}, QPoint(2, 2));
    EXPECT_EQ(user.openedDocuments().size(), 1u);
}

TEST_F(HyperLinkTest, HoverColoursAndUnderlinesUntilThePointerLeaves)
{
    // With an empty target, the link takes its text as its URL.
    CHyperLink link(QStringLiteral("www.example.org"), L"", &dialog);
    EXPECT_EQ(link.url(), L"www.example.org");
    EXPECT_FALSE(link.font().underline());

    // Sending the events directly sets the hover state without moving a real pointer.
    QEnterEvent enter(QPointF(1, 1), QPointF(1, 1), QPointF(1, 1));
    QCoreApplication::sendEvent(&link, &enter);
    EXPECT_TRUE(link.isOverControl());
    EXPECT_EQ(link.currentColour(), QColor(255, 0, 0));
    EXPECT_EQ(link.palette().color(QPalette::WindowText), QColor(255, 0, 0));
    EXPECT_TRUE(link.font().underline());

    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(&link, &leave);
    EXPECT_FALSE(link.isOverControl());
    EXPECT_EQ(link.palette().color(QPalette::WindowText), QColor(0, 0, 238));
    EXPECT_FALSE(link.font().underline());

    // UnderlineAlways and UnderlineNever override hovering, so the leave and enter events sent
    // after them leave the underline as set.
    link.setUnderline(CHyperLink::UnderlineAlways);
    EXPECT_TRUE(link.font().underline());
    QCoreApplication::sendEvent(&link, &leave);
    EXPECT_TRUE(link.font().underline());
    link.setUnderline(CHyperLink::UnderlineNever);
    QCoreApplication::sendEvent(&link, &enter);
    EXPECT_FALSE(link.font().underline());
}

TEST_F(HyperLinkTest, ReplacesADialogStaticAndFitsItsText)
{
    // Each case replaces a fresh label named 1003. With no text the link shows its target, and
    // with no target it uses its text as the URL.
    const struct {
        Qt::Alignment alignment;
        QString text;
        std::wstring target;
        std::wstring expectedUrl;
        QString expectedText;
    } cases[] = {
        {Qt::AlignLeft, QStringLiteral("www.example.org"), L"", L"www.example.org", QStringLiteral("www.example.org")},
        {Qt::AlignHCenter, QStringLiteral("www.example.org"), L"http://www.example.org", L"http://www.example.org",
         QStringLiteral("www.example.org")},
        {Qt::AlignRight, QString(), L"http://www.example.org", L"http://www.example.org",
         QStringLiteral("http://www.example.org")},
    };
    for (const auto& c : cases) {
        auto* label = new QLabel(c.text, &dialog);
        label->setObjectName(QStringLiteral("1003"));
        label->setAlignment(c.alignment);
        label->setGeometry(20, 30, 300, 40);
        CHyperLink* link = CHyperLink::replace(label, c.target);
        ASSERT_NE(link, nullptr);
        // Only one label named 1003 is found, and it is the link, so the old label no longer shows
        // under that name.
        EXPECT_EQ(dialog.findChildren<QLabel*>(QStringLiteral("1003")).size(), 1);
        EXPECT_EQ(dialog.findChild<QLabel*>(QStringLiteral("1003")), link);
        EXPECT_EQ(link->url(), c.expectedUrl);
        EXPECT_EQ(link->text(), c.expectedText);
        EXPECT_EQ(link->toolTip(), QString::fromStdWString(c.expectedUrl));
        EXPECT_EQ(link->cursor().shape(), Qt::PointingHandCursor);

        // Sized to its text, keeping its alignment's edge or centre.
        const int textWidth = QFontMetrics(link->font()).horizontalAdvance(c.expectedText);
        EXPECT_EQ(link->width(), textWidth);
        EXPECT_EQ(link->y(), 30);
        // For the 300-pixel label at x 20, centring keeps the centre at 20 + 150 within a pixel,
        // right alignment keeps the right edge at 319, and left alignment keeps x at 20.
        if (c.alignment & Qt::AlignHCenter)
            EXPECT_NEAR(link->geometry().center().x(), 20 + 150, 1);
        else if (c.alignment & Qt::AlignRight)
            EXPECT_EQ(link->geometry().right(), 319);
        else
            EXPECT_EQ(link->x(), 20);
        // Deleting each link leaves the next case's replacement as the only label named 1003.
        delete link;
    }
}

} // namespace
