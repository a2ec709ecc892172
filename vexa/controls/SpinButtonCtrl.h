#pragma once

// An up-down control beside an edit (its buddy): its arrows step the number in the edit within
// the control's range. The edit stays the control the page exchanges its value with.
//
// UI thread only.

#include <QWidget>

class QLineEdit;
class QToolButton;

namespace vexa {

class SpinButtonCtrl : public QWidget {
public:
    explicit SpinButtonCtrl(QWidget* parent = nullptr);

    void setBuddy(QLineEdit* buddy) { _buddy = buddy; }
    QLineEdit* buddy() const { return _buddy; }
    void setRange(int low, int high);
    int lower() const { return _low; }
    int upper() const { return _high; }

    // One step up (+1) or down (-1): the buddy's number moved and kept within the range; a buddy
    // without a number starts from the range's low end.
    void step(int delta);

private:
    QLineEdit* _buddy = nullptr;
    QToolButton* _up;
    QToolButton* _down;
    int _low = 0;
    int _high = 100;
};

} // namespace vexa
