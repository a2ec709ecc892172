#pragma once

// Dialog statics become custom controls by taking their place: the control gets the static's
// parent, place, name (its id), text, alignment, font, tooltip and visible and enabled state,
// stands where the static stood in the stacking order, and the static is deleted.

class QLabel;

// Moves the label's place and state onto the replacement and deletes the label; nothing when
// either is null.
void replaceLabel(QLabel* label, QLabel* replacement);
