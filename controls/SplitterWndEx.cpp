/*
 * A QSplitter whose panes form one row or one column and are addressed by row and column, which
 * paneIndex turns into the splitter's widget index. createStatic must come first: until it sets
 * the grid, paneIndex rejects every pane. Panes are filled in index order, each new widget
 * appended at index count(). The lock lives in _locked: createHandle gives each new bar the
 * current state, setLocked updates the existing bars, and LockableHandle asks the splitter on
 * every mouse event whether to pass the event on to QSplitterHandle.
 */
#include "controls/SplitterWndEx.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPointer>
#include <QSplitterHandle>

#include <typeindex>

namespace {

// A split bar that does nothing while its splitter is locked: a press is ignored, a move is no
// drag and the pointer keeps its ordinary shape.
class LockableHandle : public QSplitterHandle {
public:
    LockableHandle(Qt::Orientation orientation, SplitterWndEx* parent) : QSplitterHandle(orientation, parent) {}

    void applyLock(bool locked)
    {
        // While locked, the arrow cursor keeps the bar from looking draggable. Unlocked, a
        // Horizontal splitter (panes side by side) gets SplitHCursor and a vertical one
        // SplitVCursor.
        if (locked)
            setCursor(Qt::ArrowCursor);
        else
            setCursor(orientation() == Qt::Horizontal ? Qt::SplitHCursor : Qt::SplitVCursor);
    }

protected:
    // The cast holds because these bars are only made by SplitterWndEx::createHandle, which passes
    // that splitter as the parent.
    bool locked() const { return static_cast<const SplitterWndEx*>(splitter())->isLocked(); }

    void mousePressEvent(QMouseEvent* event) override
    {
        // Ignoring the press passes it on to the parent widget, so no drag starts.
        if (locked())
            event->ignore();
        else
            QSplitterHandle::mousePressEvent(event);
    }

    void mouseMoveEvent(QMouseEvent* event) override
    {
        // Calling QWidget's handler skips QSplitterHandle's drag code while still treating the
        // event as a plain widget event.
        if (locked())
            QWidget::mouseMoveEvent(event);
        else
            QSplitterHandle::mouseMoveEvent(event);
    }

    void mouseReleaseEvent(QMouseEvent* event) override
    {
        if (locked())
            QWidget::mouseReleaseEvent(event);
        else
            QSplitterHandle::mouseReleaseEvent(event);
    }
};

bool holdsFocus(const QWidget* widget)
{
    const QWidget* focus = QApplication::focusWidget();
    // False when no widget has the focus; true for the widget itself or any descendant of it.
    return focus && (focus == widget || widget->isAncestorOf(focus));
}

} // namespace

// Panes cannot be dragged down to nothing.
SplitterWndEx::SplitterWndEx(QWidget* parent) : QSplitter(parent) { setChildrenCollapsible(false); }

bool SplitterWndEx::createStatic(int rows, int columns)
{
    // (2, 1) gives a vertical column of two panes and (1, 3) a horizontal row; (1, 1) counts as
    // horizontal; (2, 2), (0, 1) or any call once a widget was added returns false.
    if (count() != 0 || rows < 1 || columns < 1 || (rows != 1 && columns != 1))
        return false;
    _rows = rows;
    _columns = columns;
    setOrientation(rows > 1 ? Qt::Vertical : Qt::Horizontal);
    return true;
}

int SplitterWndEx::paneIndex(int row, int column) const
{
    if (row < 0 || column < 0 || row >= _rows || column >= _columns)
        return -1;
    // In a 3x1 grid (2, 0) gives 2 and (0, 1) gives -1; in a 1xN grid the column is the index.
    return _rows > 1 ? row : column;
}

bool SplitterWndEx::setPane(int row, int column, QWidget* widget)
{
    const int index = paneIndex(row, column);
    // Requiring index == count() fills the panes in order: pane 2 can be set only once panes 0 and
    // 1 exist, and a filled pane is refused.
    if (!widget || index < 0 || index != count())
        return false;
    addWidget(widget);
    return true;
}

QWidget* SplitterWndEx::createView(int row, int column, const ViewClass& viewClass, QSize initialSize)
{
    const int index = paneIndex(row, column);
    if (index < 0 || index != count() || !viewClass.create)
        return nullptr;
    QWidget* view = viewClass.create(this);
    if (!view)
        return nullptr;
    // The default QSize() is invalid, so no resize happens.
    if (initialSize.isValid())
        view->resize(initialSize);
    addWidget(view);
    return view;
}

QWidget* SplitterWndEx::getPane(int row, int column) const
{
    const int index = paneIndex(row, column);
    return index < 0 ? nullptr : widget(index);
}

QWidget* SplitterWndEx::replaceView(const ViewClass& viewClass, int width, int height)
{
    // Row 1 lies in the grid only for a column of at least two rows; in a single row this gives -1
    // and the call returns null.
    const int index = paneIndex(1, 0);
    if (index < 0 || !viewClass.create)
        return nullptr;
    QWidget* old = widget(index);
    // typeid of the dynamic type is compared exactly, so a subclass of the requested class counts
    // as a different class.
    if (old && std::type_index(typeid(*old)) == viewClass.type)
        return old;

    const bool wasActive = !old || holdsFocus(old);
    QWidget* view = viewClass.create(nullptr);
    if (!view)
        return nullptr;
    if (width > 0 && height > 0)
        view->resize(width, height);
    // The sizes are taken before the swap so that the bar positions can be put back afterwards.
    const QList<int> paneSizes = sizes();
    if (old) {
        replaceWidget(index, view);
        delete old;
    } else if (index == count()) {
        addWidget(view);
    } else {
        delete view;
        return nullptr;
    }
    if (old)
        setSizes(paneSizes);
    view->show();
    if (wasActive)
        view->setFocus();
    return view;
}

void SplitterWndEx::setLocked(bool locked)
{
    _locked = locked;
    // dynamic_cast skips any bar that is not a LockableHandle.
    for (int i = 0; i < count(); ++i)
        if (auto* bar = dynamic_cast<LockableHandle*>(handle(i)))
            bar->applyLock(locked);
}

QSplitterHandle* SplitterWndEx::createHandle()
{
    auto* bar = new LockableHandle(orientation(), this);
    bar->applyLock(_locked);
    return bar;
}
