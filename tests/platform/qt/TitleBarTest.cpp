// The width a window needs for its whole title: every figure is taken from the font the test builds
// (its metrics, whatever face the machine gives it), never from the machine's fonts.

#include "platform/qt/TitleBar.h"

#include <QApplication>
#include <QFontMetrics>

#include <gtest/gtest.h>

namespace {

using ormid::platform::qt::leastClientWidthForTitle;
using ormid::platform::qt::titleBarFont;

QFont titleFont(int pixelSize)
{
    QFont font(QStringLiteral("Sans Serif"));
    font.setPixelSize(pixelSize);
    font.setBold(true);
    return font;
}

TEST(TitleBar, LeastWidthIsTheTitleAndSixTitleBarHeights)
{
    const QString caption = QStringLiteral("Ormid Configurator");
    const struct {
        const char* what;
        QString title;
        int pixelSize;
        int barHeight;
        int barHeights;  // the room beside the title, in heights of the bar
        int fontHeights; // ... or, with nothing framed, in heights of the font
    } cases[] = {
        {"a 22-pixel title bar, as at 100 %", caption, 12, 22, 6, 0},
        {"the same at 150 %: title and room grow together", caption, 18, 33, 6, 0},
        {"the same at 200 %", caption, 24, 44, 6, 0},
        {"a taller bar leaves more room", caption, 12, 29, 6, 0},
        {"a longer title is wider by its own width", QStringLiteral("Ormid Configurator - Vexa Series Transmitter"), 12,
         22, 6, 0},
        {"an empty title leaves the room alone", QString(), 12, 22, 6, 0},
        {"nothing framed yet: twice the font's height stands for the bar", caption, 12, 0, 0, 12},
        {"nothing framed yet, at 200 %", caption, 24, 0, 0, 12},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QFont font = titleFont(c.pixelSize);
        const QFontMetrics metrics(font);
        EXPECT_EQ(leastClientWidthForTitle(c.title, font, c.barHeight),
                  metrics.horizontalAdvance(c.title) + c.barHeights * c.barHeight + c.fontHeights * metrics.height());
    }
}

TEST(TitleBar, TitleFontIsTheThemesElseTheApplicationsInBold)
{
    const QFont application = QApplication::font();
    QFont bold = application;
    bold.setBold(true);
    ASSERT_FALSE(application.bold());
    EXPECT_EQ(titleBarFont(), bold) << "no title-bar font named";

    QFont themed(QStringLiteral("Serif"));
    themed.setPixelSize(application.pixelSize() > 0 ? application.pixelSize() + 3 : 17);
    QApplication::setFont(themed, "QMdiSubWindowTitleBar");
    const QFont named = titleBarFont();
    QApplication::setFont(application, "QMdiSubWindowTitleBar"); // no longer a font of its own
    EXPECT_EQ(named, themed) << "the theme's title-bar font, as it is";
    EXPECT_EQ(titleBarFont(), bold);
}

} // namespace
