/*
 * Stacks two arrow buttons with no margins and makes each click step the buddy edit's number by
 * one within _low and _high.
 */
#include "vexa/controls/SpinButtonCtrl.h"

#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace vexa {

namespace {

QToolButton* arrowButton(Qt::ArrowType arrow, QWidget* parent)
{
    auto* button = new QToolButton(parent);
    button->setArrowType(arrow);
    // Auto-repeat makes holding an arrow keep stepping.
    button->setAutoRepeat(true);
    // Taking no focus keeps the keyboard focus in the buddy edit.
    button->setFocusPolicy(Qt::NoFocus);
    button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    return button;
}

} // namespace

SpinButtonCtrl::SpinButtonCtrl(QWidget* parent)
    : QWidget(parent), _up(arrowButton(Qt::UpArrow, this)), _down(arrowButton(Qt::DownArrow, this))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(_up);
    layout->addWidget(_down);
    connect(_up, &QToolButton::clicked, this, [this] { step(1); });
    connect(_down, &QToolButton::clicked, this, [this] { step(-1); });
}

void SpinButtonCtrl::setRange(int low, int high)
{
    // Bounds given in reverse are put in order, so setRange(10, 1) gives 1 to 10.
    _low = std::min(low, high);
    _high = std::max(low, high);
}

void SpinButtonCtrl::step(int delta)
{
    if (!_buddy)
        return;
    bool isNumber = false;
    const int current = _buddy->text().trimmed().toInt(&isNumber);
    // With the range 0 to 100, "100" stepped up stays 100 and "-5" stepped up becomes 0. Text that
    // is not a number goes to the low end whatever the direction.
    const int next = isNumber ? std::clamp(current + delta, _low, _high) : _low;
    _buddy->setText(QString::number(next));
}

} // namespace vexa
