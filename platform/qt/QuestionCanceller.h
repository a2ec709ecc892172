#pragma once

// Cancels the questions to the user while it lives: every modal dialog (message boxes, task
// dialogs, choosers, the programs' own modal dialogs) is closed with its cancel answer, as if the
// user pressed Escape: the open ones at once, each later one as soon as it shows. The program ends
// and nobody is there to answer.
//
// Construct on the UI thread, with the QApplication running.

#include <QObject>

namespace ormid::platform::qt {

class QuestionCanceller : public QObject {
public:
    QuestionCanceller();
    ~QuestionCanceller() override;
    QuestionCanceller(const QuestionCanceller&) = delete;
    QuestionCanceller& operator=(const QuestionCanceller&) = delete;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

} // namespace ormid::platform::qt
