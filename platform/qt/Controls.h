#pragma once

// Uniform access to the controls of built templates, whatever widget stands for them: the
// control's text, the strings and item data of list boxes and combo boxes, and check states.

#include <QVariant>

#include <string>
#include <string_view>

class QWidget;

namespace ormid::platform::qt {

// The text a control shows: a label's or button's text, an edit's contents, a combo box's edit
// text or selected text, a group box's title, a window's title; a custom widget's "text" property.
std::wstring windowText(const QWidget& control);
void setWindowText(QWidget& control, std::wstring_view text);

// ---- list boxes (QListWidget) and combo boxes (QComboBox) ----

// A sorted list keeps its strings in text order without regard to case, whatever the order of
// adding.
void setSortedList(QWidget& list, bool sorted);
bool isSortedList(const QWidget& list);
// Adds a string (in text order in a sorted list, else at the end); its index, -1 when the control
// is not a list.
int addString(QWidget& list, std::wstring_view text);
void resetContent(QWidget& list);
int itemCount(const QWidget& list);
std::wstring itemText(const QWidget& list, int index);
// The first item after `after` whose text equals `text` without regard to case, wrapping round to
// the start; -1 when there is none.
int findStringExact(const QWidget& list, std::wstring_view text, int after = -1);
void setItemData(QWidget& list, int index, const QVariant& data);
QVariant itemData(const QWidget& list, int index);
// The selected item, -1 when none is; selecting -1 clears the selection.
int currentSelection(const QWidget& list);
void setCurrentSelection(QWidget& list, int index);

// ---- buttons ----

// 0 unchecked, 1 checked, 2 indeterminate; 0 for a control that is not a button.
int checkState(const QWidget& button);
void setCheckState(QWidget& button, int state);

} // namespace ormid::platform::qt
