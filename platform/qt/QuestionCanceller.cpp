#include "platform/qt/QuestionCanceller.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QPointer>

namespace ormid::platform::qt {
namespace {

// A dialog that waits for an answer: shown modally (exec sets the attribute before it shows).
QDialog* question(QObject* object)
{
    auto* dialog = qobject_cast<QDialog*>(object);
    return dialog && (dialog->isModal() || dialog->testAttribute(Qt::WA_ShowModal)) ? dialog : nullptr;
}

} // namespace

QuestionCanceller::QuestionCanceller()
{
    QCoreApplication::instance()->installEventFilter(this);
    QList<QPointer<QDialog>> open;
    for (QWidget* window : QApplication::topLevelWidgets())
        if (QDialog* dialog = question(window); dialog && dialog->isVisible())
            open.append(dialog);
    // Closing one may close or delete another.
    for (const QPointer<QDialog>& dialog : open)
        if (dialog && dialog->isVisible())
            dialog->reject();
}

QuestionCanceller::~QuestionCanceller()
{
    if (QCoreApplication* application = QCoreApplication::instance())
        application->removeEventFilter(this);
}

bool QuestionCanceller::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Show)
        if (QDialog* dialog = question(watched))
            // Once its own event loop runs, so that the caller gets the answer from there.
            QMetaObject::invokeMethod(dialog, &QDialog::reject, Qt::QueuedConnection);
    return false;
}

} // namespace ormid::platform::qt
