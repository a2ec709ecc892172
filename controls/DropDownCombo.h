#pragma once

// A combo box that tells when its list drops down and when it closes up, so that a page or view can
// hold its updates while the user chooses. A choice of the user (with the mouse or the keyboard) is
// the `activated` signal; selections made by the program raise nothing of this class.
//
// UI thread only.

#include <QComboBox>

#include <functional>

class DropDownCombo : public QComboBox {
public:
    explicit DropDownCombo(QWidget* parent = nullptr);

    // Called when the list drops down and when it closes up.
    void setDropDownHandlers(std::function<void()> dropDown, std::function<void()> closeUp);
    bool isDroppedDown() const { return _dropped; }

    void showPopup() override;
    void hidePopup() override;

private:
    std::function<void()> _onDropDown;
    std::function<void()> _onCloseUp;
    bool _dropped = false;
};
