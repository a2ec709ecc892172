/*
 * Maps text, list and check-state operations onto whichever Qt widget class a control turns out to
 * be. Each function tries the classes with qobject_cast in a fixed order, and the text functions
 * fall back to a dynamic "text" property and then the window title. List operations handle only
 * QComboBox and QListWidget; any other widget gives -1, 0 or an empty value. Sortedness is a
 * dynamic property on the widget: setSortedList writes it and addString reads it to choose the
 * insertion index.
 */
#include "platform/qt/Controls.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QTextEdit>

namespace ormid::platform::qt {
namespace {

// Kept as a dynamic property on the widget itself, so no separate table is needed; a widget where
// it was never set reads as false.
const char* const kSortedProperty = "sortedList";

QString toQString(std::wstring_view text)
{
    // The length is passed explicitly, so the view need not end in a null and embedded nulls are
    // kept.
    return QString::fromWCharArray(text.data(), static_cast<qsizetype>(text.size()));
}

// The position at which a sorted list keeps `text`: after every item that sorts before or with it.
template <typename Count, typename TextAt>
int sortedPosition(const QString& text, Count count, TextAt textAt)
{
    // Linear scan. With items "apple", "Banana", "cherry" and text "banana", the case-blind
    // compare is <= 0 for the first two and stops at "cherry", giving 2, so an equal text lands
    // after its existing peers.
    int position = 0;
    const int n = count();
    while (position < n && QString::compare(textAt(position), text, Qt::CaseInsensitive) <= 0)
        ++position;
    return position;
}

} // namespace

std::wstring windowText(const QWidget& control)
{
    // Order matters: the specific widget classes are tried first, then a dynamic "text" property,
    // then the window title.
    if (const auto* label = qobject_cast<const QLabel*>(&control))
        return label->text().toStdWString();
    if (const auto* button = qobject_cast<const QAbstractButton*>(&control))
        return button->text().toStdWString();
    if (const auto* edit = qobject_cast<const QLineEdit*>(&control))
        return edit->text().toStdWString();
    if (const auto* edit = qobject_cast<const QPlainTextEdit*>(&control))
        return edit->toPlainText().toStdWString();
    if (const auto* edit = qobject_cast<const QTextEdit*>(&control))
        return edit->toPlainText().toStdWString();
    if (const auto* combo = qobject_cast<const QComboBox*>(&control))
        return combo->currentText().toStdWString();
    if (const auto* group = qobject_cast<const QGroupBox*>(&control))
        return group->title().toStdWString();
    // property() gives an invalid QVariant when the widget has no such property, which is what
    // sends it on to the window title.
    const QVariant text = control.property("text");
    if (text.isValid())
        return text.toString().toStdWString();
    return control.windowTitle().toStdWString();
}

void setWindowText(QWidget& control, std::wstring_view text)
{
    const QString value = toQString(text);
    if (auto* label = qobject_cast<QLabel*>(&control))
        label->setText(value);
    else if (auto* button = qobject_cast<QAbstractButton*>(&control))
        button->setText(value);
    else if (auto* edit = qobject_cast<QLineEdit*>(&control))
        edit->setText(value);
    else if (auto* edit = qobject_cast<QPlainTextEdit*>(&control))
        edit->setPlainText(value);
    else if (auto* edit = qobject_cast<QTextEdit*>(&control))
        edit->setPlainText(value);
    else if (auto* combo = qobject_cast<QComboBox*>(&control)) {
        // A non-editable combo can only show one of its items; findText gives -1 when no item
        // matches, ignoring case, and index -1 leaves no current item.
        if (combo->isEditable())
            combo->setEditText(value);
        else
            combo->setCurrentIndex(combo->findText(value, Qt::MatchFixedString));
    } else if (auto* group = qobject_cast<QGroupBox*>(&control))
        group->setTitle(value);
    else if (control.property("text").isValid())
        control.setProperty("text", value);
    else
        control.setWindowTitle(value);
}

void setSortedList(QWidget& list, bool sorted) { list.setProperty(kSortedProperty, sorted); }

bool isSortedList(const QWidget& list) { return list.property(kSortedProperty).toBool(); }

int addString(QWidget& list, std::wstring_view text)
{
    const QString value = toQString(text);
    if (auto* combo = qobject_cast<QComboBox*>(&list)) {
        // The index returned is where the item actually went, which in a sorted list need not be
        // the end.
        const int at = isSortedList(list) ? sortedPosition(
                                                value, [combo] { return combo->count(); },
                                                [combo](int i) { return combo->itemText(i); })
                                          : combo->count();
        combo->insertItem(at, value);
        return at;
    }
    if (auto* box = qobject_cast<QListWidget*>(&list)) {
        const int at = isSortedList(list)
                           ? sortedPosition(
                                 value, [box] { return box->count(); }, [box](int i) { return box->item(i)->text(); })
                           : box->count();
        box->insertItem(at, value);
        return at;
    }
    // A control that is neither a combo box nor a list widget takes no string.
    return -1;
}

void resetContent(QWidget& list)
{
    if (auto* combo = qobject_cast<QComboBox*>(&list))
        combo->clear();
    else if (auto* box = qobject_cast<QListWidget*>(&list))
        box->clear();
}

int itemCount(const QWidget& list)
{
    if (const auto* combo = qobject_cast<const QComboBox*>(&list))
        return combo->count();
    if (const auto* box = qobject_cast<const QListWidget*>(&list))
        return box->count();
    return 0;
}

std::wstring itemText(const QWidget& list, int index)
{
    if (const auto* combo = qobject_cast<const QComboBox*>(&list))
        return combo->itemText(index).toStdWString();
    if (const auto* box = qobject_cast<const QListWidget*>(&list))
        if (const QListWidgetItem* item = box->item(index))
            return item->text().toStdWString();
    return {};
}

int findStringExact(const QWidget& list, std::wstring_view text, int after)
{
    const int count = itemCount(list);
    const QString wanted = toQString(text);
    // The search starts just after `after`; a negative or out-of-range `after` starts at 0. For
    // example, with count 4 and after 2 the order is 3, 0, 1, 2, so the item at `after` is tested
    // last.
    const int start = after < 0 || after >= count ? 0 : after + 1;
    for (int step = 0; step < count; ++step) {
        const int index = (start + step) % count;
        // Goes through itemText so both list kinds share one path; an empty list skips the loop
        // and gives -1.
        if (QString::compare(QString::fromStdWString(itemText(list, index)), wanted, Qt::CaseInsensitive) == 0)
            return index;
    }
    return -1;
}

void setItemData(QWidget& list, int index, const QVariant& data)
{
    // The combo box stores the data under its default role; a list widget item stores it under
    // Qt::UserRole, the same role itemData reads.
    if (auto* combo = qobject_cast<QComboBox*>(&list))
        combo->setItemData(index, data);
    else if (auto* box = qobject_cast<QListWidget*>(&list))
        if (QListWidgetItem* item = box->item(index))
            item->setData(Qt::UserRole, data);
}

QVariant itemData(const QWidget& list, int index)
{
    if (const auto* combo = qobject_cast<const QComboBox*>(&list))
        return combo->itemData(index);
    if (const auto* box = qobject_cast<const QListWidget*>(&list))
        if (const QListWidgetItem* item = box->item(index))
            return item->data(Qt::UserRole);
    return {};
}

int currentSelection(const QWidget& list)
{
    if (const auto* combo = qobject_cast<const QComboBox*>(&list))
        return combo->currentIndex();
    if (const auto* box = qobject_cast<const QListWidget*>(&list))
        return box->currentItem() && box->currentItem()->isSelected() ? box->currentRow() : -1;
    return -1;
}

void setCurrentSelection(QWidget& list, int index)
{
    if (auto* combo = qobject_cast<QComboBox*>(&list)) {
        combo->setCurrentIndex(index);
    } else if (auto* box = qobject_cast<QListWidget*>(&list)) {
        // An out-of-range index clears both the current row and the selection, so that
        // currentSelection then reports -1.
        if (index < 0 || index >= box->count()) {
            box->setCurrentRow(-1);
            box->clearSelection();
        } else {
            box->setCurrentRow(index);
        }
    }
}

int checkState(const QWidget& button)
{
    if (const auto* box = qobject_cast<const QCheckBox*>(&button)) {
        // Maps Qt's three check states onto 0, 1 and 2.
        switch (box->checkState()) {
        case Qt::Unchecked: return 0;
        case Qt::Checked: return 1;
        case Qt::PartiallyChecked: return 2;
        }
    }
    // Any other button, checkable or not, reports 1 only when checked; a widget that is not a
    // button reports 0.
    if (const auto* other = qobject_cast<const QAbstractButton*>(&button))
        return other->isChecked() ? 1 : 0;
    return 0;
}

void setCheckState(QWidget& button, int state)
{
    if (auto* box = qobject_cast<QCheckBox*>(&button)) {
        // Tri-state must be turned on before PartiallyChecked can be shown. Any state other than 1
        // or 2 becomes Unchecked.
        if (state == 2)
            box->setTristate(true);
        box->setCheckState(state == 1 ? Qt::Checked : state == 2 ? Qt::PartiallyChecked : Qt::Unchecked);
        return;
    }
    if (auto* other = qobject_cast<QAbstractButton*>(&button)) {
        // Unchecking a button of an exclusive group needs the group's exclusivity lifted for a moment.
        QButtonGroup* group = other->group();
        const bool exclusive = group && group->exclusive();
        if (exclusive && state != 1)
            group->setExclusive(false);
        // A button that is not checkable ignores setChecked, so it is made checkable first.
        other->setCheckable(true);
        other->setChecked(state == 1);
        // Exclusivity is restored only where it was lifted, so groups that were not exclusive stay
        // that way.
        if (exclusive && state != 1)
            group->setExclusive(true);
    }
}

} // namespace ormid::platform::qt
