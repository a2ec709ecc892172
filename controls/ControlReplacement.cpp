/*
 * Swaps a dialog control for a custom one in place: the replacement takes the original's parent,
 * geometry, font, tooltip, enabled state, stacking position, id or name and visibility, and then
 * the original is deleted. replaceLabel and replaceSlider first copy the state specific to their
 * type, then hand over to takePlaceOf.
 */
#include "controls/ControlReplacement.h"

#include "platform/qt/DialogTemplate.h"

#include <QLabel>
#include <QSlider>
#include <QWidget>

void takePlaceOf(QWidget* original, QWidget* replacement)
{
    if (!original || !replacement || original == replacement)
        return;
    QWidget* parent = original->parentWidget();
    if (replacement->parentWidget() != parent)
        replacement->setParent(parent);
    replacement->setGeometry(original->geometry());
    replacement->setFont(original->font());
    replacement->setToolTip(original->toolTip());
    replacement->setEnabled(original->isEnabled());
    // Stacking just under the original and then deleting it leaves the replacement in the
    // original's place in the sibling order.
    replacement->stackUnder(original);
    // Id, name and visibility are read before the delete; the original cannot be touched
    // afterwards.
    const int id = ormid::platform::qt::controlId(*original);
    const QString name = original->objectName();
    // !isHidden keeps an explicitly shown control visible even when its dialog is not on screen
    // yet, where isVisible would read false.
    const bool visible = !original->isHidden();
    delete original;
    // Statics share kStaticId, so the object name is carried over instead.
    if (id != ormid::platform::qt::kStaticId)
        ormid::platform::qt::setControlId(*replacement, id);
    else
        replacement->setObjectName(name);
    replacement->setVisible(visible);
}

void replaceLabel(QLabel* label, QLabel* replacement)
{
    if (!label || !replacement || label == replacement)
        return;
    replacement->setAlignment(label->alignment());
    replacement->setText(label->text());
    takePlaceOf(label, replacement);
}

void replaceSlider(QSlider* slider, QSlider* replacement)
{
    if (!slider || !replacement || slider == replacement)
        return;
    replacement->setOrientation(slider->orientation());
    // The range is set before the value so that the value is not clamped to the replacement's old
    // range.
    replacement->setRange(slider->minimum(), slider->maximum());
    replacement->setValue(slider->value());
    replacement->setSingleStep(slider->singleStep());
    replacement->setPageStep(slider->pageStep());
    replacement->setTickPosition(slider->tickPosition());
    replacement->setTickInterval(slider->tickInterval());
    replacement->setFocusPolicy(slider->focusPolicy());
    takePlaceOf(slider, replacement);
}
