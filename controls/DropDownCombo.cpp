/*
 * Overrides the popup's show and hide calls to bracket the dropped list with the two handlers;
 * _dropped marks that a drop-down is open.
 */
#include "controls/DropDownCombo.h"

DropDownCombo::DropDownCombo(QWidget* parent) : QComboBox(parent) { setInsertPolicy(QComboBox::NoInsert); }

void DropDownCombo::setDropDownHandlers(std::function<void()> dropDown, std::function<void()> closeUp)
{
    _onDropDown = std::move(dropDown);
    _onCloseUp = std::move(closeUp);
}

void DropDownCombo::showPopup()
{
    _dropped = true;
    if (_onDropDown)
        _onDropDown();
    QComboBox::showPopup();
}

void DropDownCombo::hidePopup()
{
    QComboBox::hidePopup();
    // hidePopup can run with no list shown; the flag keeps each closeUp paired with one dropDown.
    if (!_dropped)
        return;
    _dropped = false;
    if (_onCloseUp)
        _onCloseUp();
}
