/*
 * Checks SplitterWndEx, a splitter of static panes that holds one row or one column. The fixture
 * builds two rows: a plain QWidget above and a FirstView below, each pane given half of the
 * splitter's height. replaceView swaps the view in row 1, column 0 only when the requested class
 * differs exactly. The new view takes over the old one's geometry, and it takes the focus only if
 * the old view had it. The tests also cover refused shapes, the order in which panes must be
 * created, and a locked bar that ignores drags and shows an arrow cursor.
 */
#include "controls/SplitterWndEx.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPointer>
#include <QSplitterHandle>

namespace {

class FirstView : public QPlainTextEdit {
public:
    using QPlainTextEdit::QPlainTextEdit;
};
class SecondView : public QPlainTextEdit {
public:
    using QPlainTextEdit::QPlainTextEdit;
};
class DerivedView : public FirstView {
public:
    using FirstView::FirstView;
};

// Every test gets a fresh, shown 2 x 1 splitter. Only the upper pane is kept in a field; the lower
// one is read back with getPane(1, 0).
class SplitterWndExTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(splitter.createStatic(2, 1));
        upper = splitter.createView(0, 0, ViewClass::of<QWidget>(), QSize(300, 200));
        ASSERT_NE(upper, nullptr);
        ASSERT_NE(splitter.createView(1, 0, ViewClass::of<FirstView>(), QSize(300, 250)), nullptr);
        splitter.resize(300, 500);
        splitter.show();
        // Equal halves leave the bar room to move 60 pixels either way when it is dragged.
        splitter.setSizes({250, 250});
        // The splitter is made the active window because the focus checks need a widget in the
        // active window to report hasFocus.
        QApplication::setActiveWindow(&splitter);
    }

    SplitterWndEx splitter;
    QWidget* upper = nullptr;
};

TEST_F(SplitterWndExTest, ReplaceViewKeepsAViewOfExactlyThatClass)
{
    QWidget* first = splitter.getPane(1, 0);
    ASSERT_NE(dynamic_cast<FirstView*>(first), nullptr);
    // Asking for the class the pane already holds returns the existing view unchanged.
    EXPECT_EQ(splitter.replaceView(ViewClass::of<FirstView>(), 300, 250), first);

    // A view of a derived class is another class: it replaces the old view.
    QPointer<QWidget> old = first;
    QWidget* derived = splitter.replaceView(ViewClass::of<DerivedView>(), 300, 250);
    ASSERT_NE(dynamic_cast<DerivedView*>(derived), nullptr);
    EXPECT_TRUE(old.isNull());
    EXPECT_EQ(splitter.getPane(1, 0), derived);
    EXPECT_EQ(splitter.getPane(0, 0), upper);
    // The count stays 2, so the view was swapped in place and not added as a third pane.
    EXPECT_EQ(splitter.count(), 2);
}

TEST_F(SplitterWndExTest, ReplacedViewTakesThePaneAndTheFocusOfTheOldOne)
{
    splitter.getPane(1, 0)->setFocus();
    // The geometry is captured before replacement so it can be compared with the new view's
    // geometry.
    const QRect paneGeometry = splitter.getPane(1, 0)->geometry();

    QWidget* second = splitter.replaceView(ViewClass::of<SecondView>(), 300, 250);
    ASSERT_NE(dynamic_cast<SecondView*>(second), nullptr);
    EXPECT_EQ(second->geometry(), paneGeometry);
    EXPECT_TRUE(second->isVisible());
    EXPECT_TRUE(second->hasFocus());

    // When another view holds the focus, it keeps it.
    auto* editor = new QPlainTextEdit;
    // setPane refuses an occupied pane, so the editor never joins the splitter and the test
    // deletes it itself.
    ASSERT_TRUE(false == splitter.setPane(0, 0, editor)); // the pane is taken
    delete editor;
    upper->setFocusPolicy(Qt::StrongFocus);
    upper->setFocus();
    QWidget* first = splitter.replaceView(ViewClass::of<FirstView>(), 300, 250);
    // The focus was in the upper view, so the new lower view does not take it.
    EXPECT_FALSE(first->hasFocus());
    EXPECT_TRUE(upper->hasFocus());
}

TEST_F(SplitterWndExTest, ShapesOtherThanOneRowOrOneColumnAreRefused)
{
    SplitterWndEx other;
    // A 2 x 2 shape and a zero-row shape are both refused. A 1 x 2 shape is accepted and lays its
    // panes out side by side.
    EXPECT_FALSE(other.createStatic(2, 2));
    EXPECT_FALSE(other.createStatic(0, 1));
    ASSERT_TRUE(other.createStatic(1, 2));
    EXPECT_EQ(other.orientation(), Qt::Horizontal);
    // replaceView works on row 1, which a one-row splitter lacks, so it returns null.
    EXPECT_EQ(other.replaceView(ViewClass::of<FirstView>(), 10, 10), nullptr); // no row 1
    // Column 1 cannot be created before column 0 exists.
    EXPECT_EQ(other.createView(0, 1, ViewClass::of<FirstView>()), nullptr);    // column 0 first
}

// Simulates a drag by sending press, move and release straight to the handle, starting from its
// centre and moving dy pixels vertically. The move carries no button but reports the left button
// held, and the release reports no button held.
void drag(QSplitterHandle* handle, int dy)
{
    const QPointF start(handle->width() / 2.0, handle->height() / 2.0);
    const QPointF end = start + QPointF(0, dy);
    QMouseEvent press(QEvent::MouseButtonPress, start, handle->mapToGlobal(start), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QMouseEvent move(QEvent::MouseMove, end, handle->mapToGlobal(end), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QMouseEvent release(QEvent::MouseButtonRelease, end, handle->mapToGlobal(end), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QApplication::sendEvent(handle, &press);
    QApplication::sendEvent(handle, &move);
    QApplication::sendEvent(handle, &release);
}

TEST_F(SplitterWndExTest, LockedBarCannotBeDraggedNorLooksMovable)
{
    // handle(1) is the bar between pane 0 and pane 1, because a QSplitter's handle(0) is never
    // shown.
    QSplitterHandle* bar = splitter.handle(1);
    const QList<int> before = splitter.sizes();

    splitter.setLocked(true);
    // While the bar is locked it shows an arrow cursor and a drag leaves the sizes as they were.
    // Once unlocked it shows the vertical-split cursor and the same drag changes the sizes.
    EXPECT_EQ(bar->cursor().shape(), Qt::ArrowCursor);
    drag(bar, -60);
    EXPECT_EQ(splitter.sizes(), before);

    splitter.setLocked(false);
    EXPECT_EQ(bar->cursor().shape(), Qt::SplitVCursor);
    drag(bar, -60);
    EXPECT_NE(splitter.sizes(), before);
}

} // namespace
