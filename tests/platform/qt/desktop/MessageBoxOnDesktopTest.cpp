// Message boxes under a real window manager, whose title bar (the top of the frame it draws around
// the main window) sets the room a title needs: a box is as wide as its whole caption needs, a box
// whose caption needs less keeps the width its text and buttons give it, and a long text still wraps,
// shown whole, at every scale of the desktop. The widths are taken against the font the rule itself
// measures with, so no figure depends on the machine's fonts.

#include "platform/qt/MessageBox.h"

#include "platform/qt/TitleBar.h"
#include "support/qt/X11Session.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QLayout>
#include <QWidget>

#include <algorithm>
#include <string>

namespace {

namespace qt = ormid::platform::qt;
using ormid::testing::X11Session;

// The width a plain QMessageBox of the same text, caption, icon and buttons takes when shown over
// `owner`.
int usualWidth(QWidget& owner, const qt::MessageBoxRequest& request)
{
    QMessageBox box(QMessageBox::Question, QString::fromStdWString(request.caption),
                    QString::fromStdWString(request.text), QMessageBox::Yes | QMessageBox::No, &owner);
    box.setTextFormat(Qt::PlainText);
    box.show();
    return box.width();
}

TEST(MessageBoxOnDesktopTest, ABoxIsAsWideAsItsWholeCaptionNeeds)
{
    X11Session x;
    // The boxes' owner, whose frame stands for theirs until they are framed.
    QWidget main;
    main.resize(320, 240);
    main.show();
    ASSERT_TRUE(x.settled(main));
    const int barHeight = qt::titleBarHeightOf(main);
    ASSERT_GT(barHeight, 0) << "the window manager drew no title bar";

    const std::wstring question = L"Discard changes?";
    // As wide as its text makes it, a box with this question needs more than a short caption does.
    const std::wstring longQuestion = L"Discard the changes made to the configuration of this transmitter?";
    // Wrapped even across the widest screen.
    std::wstring longText;
    for (int i = 0; i < 3; ++i)
        longText += L"The transmitter did not answer while its configuration was written. Check that it is switched "
                    L"on, within range of the dongle and not in use by another program, then write it again. ";
    const struct {
        const char* what;
        std::wstring text;
        std::wstring caption;
        bool widened; // the caption needs more than the text and buttons give
    } cases[] = {
        {"a long caption over a short question", question, L"Ormid Configurator Transmitters", true},
        {"a short caption: the usual width", longQuestion, L"Vexa", false},
        {"a long text under a short caption: the usual width, wrapped", longText, L"Vexa", false},
        {"a long text under a longer caption: wider, still wrapped", longText,
         L"Ormid Configurator - Vexa Series Transmitter Configuration and Battery Life Estimates", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const qt::MessageBoxRequest request{c.text, c.caption, qt::MessageIcon::Question, qt::MessageButtons::YesNo};
        const int least =
            qt::leastClientWidthForTitle(QString::fromStdWString(c.caption), qt::titleBarFont(), barHeight);
        const int usual = usualWidth(main, request);
        ASSERT_EQ(least > usual, c.widened) << "least " << least << ", usual " << usual;

        const auto box = qt::buildMessageBox(&main, request);
        box->show();
        ASSERT_TRUE(x.settled(*box));
        EXPECT_EQ(box->width(), std::max(least, usual));

        const auto* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
        ASSERT_NE(label, nullptr);
        if (c.text == longText) {
            EXPECT_TRUE(label->wordWrap());
            EXPECT_GE(label->height(), 2 * label->fontMetrics().height()) << "wrapped";
            // The size the box fixed for itself, in the layout's pixels (the window's own may be a pixel
            // off at a fractional scale, as the window system rounds it).
            EXPECT_EQ(box->minimumHeight(), box->layout()->totalHeightForWidth(box->minimumWidth()))
                << "as tall as its width needs";
        }
        EXPECT_LE(label->geometry().right(), box->contentsRect().right());
    }
}

} // namespace
