#pragma once

// Controls of a dialog become custom controls by taking their place: the custom control gets the
// original's parent, place, id (name), font, tooltip and visible and enabled state, stands where
// the original stood in the stacking order, and the original is deleted.

class QLabel;
class QSlider;
class QWidget;

// Moves the original's place and state onto the replacement and deletes the original; nothing when
// either is null.
void takePlaceOf(QWidget* original, QWidget* replacement);

// The same for a static, with its text and alignment.
void replaceLabel(QLabel* label, QLabel* replacement);

// The same for a trackbar, with its orientation, range, position, steps and tick marks.
void replaceSlider(QSlider* slider, QSlider* replacement);
