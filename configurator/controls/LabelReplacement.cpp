/*
 * Swaps a label for a replacement label in the same place, with the same text, look and state.
 */
#include "configurator/controls/LabelReplacement.h"

#include <QLabel>
#include <QWidget>

void replaceLabel(QLabel* label, QLabel* replacement)
{
    if (!label || !replacement || label == replacement)
        return;
    QWidget* parent = label->parentWidget();
    if (replacement->parentWidget() != parent)
        replacement->setParent(parent);
    replacement->setGeometry(label->geometry());
    replacement->setFont(label->font());
    replacement->setAlignment(label->alignment());
    replacement->setText(label->text());
    replacement->setToolTip(label->toolTip());
    replacement->setEnabled(label->isEnabled());
    // Stacked under the label before the label is deleted, so it takes the label's slot in the
    // stacking order.
    replacement->stackUnder(label);
    // Name and visibility are read before the delete; isHidden gives the label's own hidden flag,
    // not whether its parent is shown yet.
    const QString name = label->objectName();
    const bool visible = !label->isHidden();
    delete label;
    // The name moves only after the label is gone, so the two never share it.
    replacement->setObjectName(name);
    replacement->setVisible(visible);
}
