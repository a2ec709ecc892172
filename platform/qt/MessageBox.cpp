#include "platform/qt/MessageBox.h"

#include "platform/qt/TitleBar.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialogButtonBox>
#include <QLayout>
#include <QPushButton>

#include <utility>
#include <vector>

namespace ormid::platform::qt {
namespace {

using Button = std::pair<QMessageBox::StandardButton, int>;

std::vector<Button> buttonsOf(MessageButtons buttons)
{
    switch (buttons) {
    case MessageButtons::Ok: return {{QMessageBox::Ok, IDOK}};
    case MessageButtons::OkCancel: return {{QMessageBox::Ok, IDOK}, {QMessageBox::Cancel, IDCANCEL}};
    case MessageButtons::YesNo: return {{QMessageBox::Yes, IDYES}, {QMessageBox::No, IDNO}};
    case MessageButtons::YesNoCancel:
        return {{QMessageBox::Yes, IDYES}, {QMessageBox::No, IDNO}, {QMessageBox::Cancel, IDCANCEL}};
    case MessageButtons::RetryCancel: return {{QMessageBox::Retry, IDRETRY}, {QMessageBox::Cancel, IDCANCEL}};
    case MessageButtons::AbortRetryIgnore:
        return {{QMessageBox::Abort, IDABORT}, {QMessageBox::Retry, IDRETRY}, {QMessageBox::Ignore, IDIGNORE}};
    }
    return {{QMessageBox::Ok, IDOK}};
}

QMessageBox::Icon iconOf(MessageIcon icon)
{
    switch (icon) {
    case MessageIcon::Error: return QMessageBox::Critical;
    case MessageIcon::Warning: return QMessageBox::Warning;
    case MessageIcon::Information: return QMessageBox::Information;
    case MessageIcon::Question: return QMessageBox::Question;
    case MessageIcon::None: break;
    }
    return QMessageBox::NoIcon;
}

const char* const kResultProperty = "dialogResult";

// A message box never narrower than its title needs (leastClientWidthForTitle), taken as it is shown
// from the frames the window system tells then. QMessageBox fixes its own size whenever it is shown
// or its layout changes, to what its layout needs (wrapping a long text), so the least width goes to
// the layout as the minimum width of the row of buttons, which spans the box: its own sizing then
// keeps to it, takes the height for that width and centres the box by it.
class TitleWideMessageBox final : public QMessageBox {
public:
    using QMessageBox::QMessageBox;

protected:
    void showEvent(QShowEvent* event) override
    {
        widenForTitle();
        QMessageBox::showEvent(event);
    }

private:
    void widenForTitle()
    {
        auto* buttonRow = findChild<QDialogButtonBox*>();
        QLayout* grid = layout();
        if (!buttonRow || !grid)
            return;
        // A minimum of its own replaces the width its buttons need, even when smaller: the row keeps
        // theirs unless the title needs more.
        buttonRow->setMinimumWidth(0);
        const QLayoutItem* row = grid->itemAt(grid->indexOf(buttonRow));
        const QMargins inner = grid->contentsMargins();
        const QMargins outer = contentsMargins();
        const int needed =
            leastClientWidthForTitle(*this) - inner.left() - inner.right() - outer.left() - outer.right();
        if (row && needed > row->minimumSize().width())
            buttonRow->setMinimumWidth(needed);
    }
};

} // namespace

std::unique_ptr<QMessageBox> buildMessageBox(QWidget* owner, const MessageBoxRequest& request)
{
    std::unique_ptr<QMessageBox> box =
        std::make_unique<TitleWideMessageBox>(owner ? owner : QApplication::activeWindow());
    box->setWindowTitle(QString::fromStdWString(request.caption.empty() ? applicationTitle() : request.caption));
    box->setTextFormat(Qt::PlainText);
    box->setText(QString::fromStdWString(request.text));
    box->setIcon(iconOf(request.icon));
    const std::vector<Button> buttons = buttonsOf(request.buttons);
    for (std::size_t i = 0; i < buttons.size(); ++i) {
        QAbstractButton* button = box->addButton(buttons[i].first);
        button->setProperty(kResultProperty, buttons[i].second);
        button->setObjectName(QString::number(buttons[i].second));
        if (static_cast<int>(i) == request.defaultButton)
            box->setDefaultButton(buttons[i].first);
    }
    // Escape and the close box answer as Cancel when there is one, else as the only button.
    for (const Button& button : buttons)
        if (button.second == IDCANCEL || buttons.size() == 1)
            box->setEscapeButton(button.first);
    return box;
}

int messageBoxResult(const QMessageBox& box)
{
    if (const QAbstractButton* clicked = box.clickedButton()) {
        const QVariant result = clicked->property(kResultProperty);
        if (result.isValid())
            return result.toInt();
    }
    const QList<QAbstractButton*> buttons = box.buttons();
    if (buttons.size() == 1 && buttons.front()->property(kResultProperty).toInt() == IDOK)
        return IDOK;
    return IDCANCEL;
}

} // namespace ormid::platform::qt
