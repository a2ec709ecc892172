#pragma once

// The desktop service's task dialog: a main instruction with its icon, the content, the dialog's
// own buttons (push buttons or command links written "Title\nNote"), radio buttons, expandable
// details, the common buttons and a footer. The chosen button's id is the result; closing the
// dialog (Escape, the close box) counts as Cancel, IDCANCEL.
//
// Widgets carry object names for tests: each button and radio button its id as a number, and
// "mainInstruction", "content", "expander", "expandedInformation", "footer".

#include "platform/qt/UserInteraction.h"

#include <QDialog>

class QButtonGroup;
class QLabel;
class QPushButton;

namespace ormid::platform::qt {

class TaskDialog : public QDialog {
    Q_OBJECT
public:
    TaskDialog(QWidget* owner, const TaskDialogRequest& request);

    // The button chosen (IDCANCEL while none was) and the radio button selected.
    TaskDialogResult taskResult() const;
    bool detailsExpanded() const { return _expanded; }

    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void choose(int id);
    void setExpanded(bool expanded);
    QLabel* textLabel(const std::wstring& text, const char* name);

    TaskDialogRequest _request;
    int _chosen = IDCANCEL;
    bool _expanded = false;
    QButtonGroup* _radios = nullptr;
    QPushButton* _expander = nullptr;
    QLabel* _details = nullptr;
};

} // namespace ormid::platform::qt
