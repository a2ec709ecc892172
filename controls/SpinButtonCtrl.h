#pragma once

// An up-down control beside a number edit (its buddy): its two arrow buttons step the number in the
// edit by one within a range, without wrapping. Before the edit's text changes, the owner is told
// the step (as the platform's delta-position notice comes before the buddy's change notice), so it
// can tell a step from typing. What a step makes of a number typed out of the range, or of no number,
// is the control's step rule: the Configurator's dialogs bring it into the range first, Vexa's page
// steps what was typed.
//
// UI thread only.

#include <QWidget>

#include <functional>
#include <optional>

class QLineEdit;
class QToolButton;

class SpinButtonCtrl : public QWidget {
public:
    // How a step treats a buddy whose text is out of the range or no number.
    enum class StepRule {
        // The number is brought into the range first, then stepped; no number steps from the low
        // end ("x" steps up to low + 1).
        FromRange,
        // The number typed is stepped, then kept within the range; no number gives the low end.
        FromTyped,
    };

    explicit SpinButtonCtrl(QWidget* parent = nullptr);

    void setBuddy(QLineEdit* buddy) { _buddy = buddy; }
    QLineEdit* buddy() const { return _buddy; }
    void setRange(int low, int high);
    int low() const { return _low; }
    int high() const { return _high; }
    void setStepRule(StepRule rule) { _rule = rule; }
    StepRule stepRule() const { return _rule; }

    // Steps the buddy's number by delta (+1 up, -1 down); false when it did not change.
    [[nodiscard]] bool step(int delta);

    // Told the step before the buddy's text changes.
    std::function<void(int delta)> onDeltaPos;

    QToolButton* upButton() const { return _up; }
    QToolButton* downButton() const { return _down; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    // The number a step of delta gives; `typed` is the buddy's number, nothing when it holds none.
    int nextValue(std::optional<int> typed, int delta) const;

    QLineEdit* _buddy = nullptr;
    QToolButton* _up;
    QToolButton* _down;
    int _low = 0;
    int _high = 100;
    StepRule _rule = StepRule::FromRange;
};
