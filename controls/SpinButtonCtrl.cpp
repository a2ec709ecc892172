/*
 * Builds the up-down control: two auto-repeating arrow buttons step the buddy's number, nextValue
 * applies the range and step rule, and step tells onDeltaPos before it writes the new text.
 * resizeEvent splits the control's height between the buttons.
 */
#include "controls/SpinButtonCtrl.h"

#include "platform/qt/DataExchange.h"

#include <QLineEdit>
#include <QToolButton>

#include <algorithm>

namespace {

QToolButton* arrowButton(QWidget* parent, Qt::ArrowType arrow)
{
    auto* button = new QToolButton(parent);
    button->setArrowType(arrow);
    button->setAutoRepeat(true);
    // The buttons take no focus, so a click leaves focus where it was.
    button->setFocusPolicy(Qt::NoFocus);
    return button;
}

} // namespace

SpinButtonCtrl::SpinButtonCtrl(QWidget* parent)
    : QWidget(parent), _up(arrowButton(this, Qt::UpArrow)), _down(arrowButton(this, Qt::DownArrow))
{
    connect(_up, &QToolButton::clicked, this, [this] { (void)step(1); });
    connect(_down, &QToolButton::clicked, this, [this] { (void)step(-1); });
}

void SpinButtonCtrl::setRange(int low, int high)
{
    _low = std::min(low, high);
    _high = std::max(low, high);
}

bool SpinButtonCtrl::step(int delta)
{
    if (!_buddy)
        return false;
    int value = _low;
    const bool isNumber = ormid::platform::qt::parseInt(_buddy->text().toStdWString(), value);
    const int next = nextValue(isNumber ? std::optional<int>(value) : std::nullopt, delta);
    // A number already at a limit changes nothing: no notice and no new text. A buddy holding no
    // number always gets the new text.
    if (isNumber && next == value)
        return false;
    if (onDeltaPos)
        onDeltaPos(delta);
    _buddy->setText(QString::number(next));
    return true;
}

int SpinButtonCtrl::nextValue(std::optional<int> typed, int delta) const
{
    // Wide enough that a typed number at the end of int's range steps without overflow.
    const auto within = [this](long long number) {
        return static_cast<int>(std::clamp<long long>(number, _low, _high));
    };
    if (!typed)
        return _rule == StepRule::FromRange ? within(static_cast<long long>(_low) + delta) : _low;
    // With range 0..10, typed 50 and delta -1: FromRange gives 10 - 1 = 9, FromTyped gives 49,
    // kept to 10.
    const long long from = _rule == StepRule::FromRange ? within(*typed) : *typed;
    return within(from + delta);
}

void SpinButtonCtrl::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // An odd height such as 21 gives the up button 10 pixels and the down button 11.
    const int half = height() / 2;
    _up->setGeometry(0, 0, width(), half);
    _down->setGeometry(0, half, width(), height() - half);
}
