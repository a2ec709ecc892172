#pragma once

// A splitter of views laid out in one row or one column, whose bars can be locked (neither shown
// as movable nor dragged) and whose view in row 1, column 0 can be swapped for a view of another
// class.

#include <QSplitter>

#include <functional>
#include <typeindex>
#include <typeinfo>

// A class of views as the splitter makes them: its type and how to create one in a pane.
struct ViewClass {
    std::type_index type;
    std::function<QWidget*(QWidget* parent)> create;

    template <typename View>
    static ViewClass of()
    {
        return ViewClass{typeid(View), [](QWidget* parent) -> QWidget* { return new View(parent); }};
    }
};

class SplitterWndEx : public QSplitter {
public:
    explicit SplitterWndEx(QWidget* parent = nullptr);

    // Sets the pane grid: rows x columns with one of the two equal to 1 (one column of rows, or one
    // row of columns). False for any other shape or when panes exist already.
    [[nodiscard]] bool createStatic(int rows, int columns);
    int rowCount() const { return _rows; }
    int columnCount() const { return _columns; }

    // Puts a widget (a view or a nested splitter) into an empty pane; false when the pane is outside
    // the grid or not empty, or the panes before it are empty.
    [[nodiscard]] bool setPane(int row, int column, QWidget* widget);
    // Creates a view of the class in an empty pane with its initial size; null on failure.
    QWidget* createView(int row, int column, const ViewClass& viewClass, QSize initialSize = {});
    // The widget in a pane; null when there is none.
    QWidget* getPane(int row, int column) const;

    // The view in row 1, column 0 when it is of exactly that class; otherwise a new view of the class
    // created there with the given initial size in place of the old one, which is destroyed. The new
    // view takes the focus when the old one held it (or there was none). Null when the grid has no
    // such pane.
    QWidget* replaceView(const ViewClass& viewClass, int width, int height);

    bool isLocked() const { return _locked; }
    void setLocked(bool locked);

protected:
    QSplitterHandle* createHandle() override;

private:
    int paneIndex(int row, int column) const;

    int _rows = 0;
    int _columns = 0;
    bool _locked = false;
};
