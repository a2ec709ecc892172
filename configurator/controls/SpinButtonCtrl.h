#pragma once

// An up-down control beside a number edit (its buddy): its two arrow buttons step the number in the
// edit by one within a range, without wrapping. Before the edit's text changes, the owner is told
// the step (as the platform's delta-position notice comes before the buddy's change notice), so it
// can tell a step from typing. An edit whose text is no number steps from the range's low end.
//
// UI thread only.

#include <QWidget>

#include <functional>

class QLineEdit;
class QToolButton;

class SpinButtonCtrl : public QWidget {
public:
    explicit SpinButtonCtrl(QWidget* parent = nullptr);

    void setBuddy(QLineEdit* buddy) { _buddy = buddy; }
    QLineEdit* buddy() const { return _buddy; }
    void setRange(int low, int high);
    int low() const { return _low; }
    int high() const { return _high; }

    // Steps the buddy's number by delta (+1 up, -1 down); false when it did not change.
    [[nodiscard]] bool step(int delta);

    // Told the step before the buddy's text changes.
    std::function<void(int delta)> onDeltaPos;

    QToolButton* upButton() const { return _up; }
    QToolButton* downButton() const { return _down; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QLineEdit* _buddy = nullptr;
    QToolButton* _up;
    QToolButton* _down;
    int _low = 0;
    int _high = 100;
};
