#include "platform/qt/MessageBox.h"

#include <QAbstractButton>
#include <QApplication>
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

} // namespace

std::unique_ptr<QMessageBox> buildMessageBox(QWidget* owner, const MessageBoxRequest& request)
{
    auto box = std::make_unique<QMessageBox>(owner ? owner : QApplication::activeWindow());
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
