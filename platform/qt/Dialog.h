#pragma once

// A dialog built from a DialogTemplate, run modally through the user-interaction service. The
// derived dialog overrides the steps it needs:
//
//     class LogFilterOptionsDlg : public platform::qt::Dialog {
//         bool OnInitDialog() override;   // fill the controls; the base runs the loading exchange
//         void OnOK() override;           // the OK button (id 1) and Enter
//         void DoDataExchange(platform::qt::DataExchange& dx) override;
//     };
//
// Button 1 runs OnOK (by default: a saving exchange, then EndDialog(IDOK)); button 2, Escape and
// the close box run OnCancel (by default EndDialog(IDCANCEL)). DoModal returns the code given to
// EndDialog; DestroyWindow runs after the dialog has ended.

#include "platform/qt/DataExchange.h"
#include "platform/qt/DialogTemplate.h"
#include "platform/qt/UserInteraction.h"

#include <QDialog>

#include <memory>

namespace ormid::platform::qt {

class Dialog : public QDialog {
    Q_OBJECT
public:
    Dialog(const DialogTemplate& dialogTemplate, QWidget* parent = nullptr);

    const DialogTemplate& dialogTemplate() const { return _template; }
    QWidget* control(int id) const { return findControl(*this, id); }
    template <typename T>
    T* controlAs(int id) const
    {
        return qobject_cast<T*>(control(id));
    }

    // Initialises the dialog (OnInitDialog) and runs it modally; the code it ended with.
    int DoModal();
    // Initialises the dialog and shows it without waiting (a modeless dialog).
    [[nodiscard]] bool Create();
    void EndDialog(int result);
    // Runs DoDataExchange in the direction asked; false when the exchange failed.
    [[nodiscard]] bool UpdateData(bool saveAndValidate = true);

    // Puts a widget of the program's own in place of a template control: same id, place, state,
    // text and tab position. The template's widget is deleted. Returns the new widget.
    template <typename W>
    W* replaceControl(int id, std::unique_ptr<W> widget)
    {
        W* placed = widget.get();
        replaceControlWidget(id, std::move(widget));
        return placed;
    }

protected:
    virtual bool OnInitDialog();
    virtual void OnOK();
    virtual void OnCancel();
    virtual void DoDataExchange(DataExchange& dx) {}
    // Runs once, after the modal dialog has ended.
    virtual void DestroyWindow() {}

    void accept() override { OnOK(); }
    void reject() override { OnCancel(); }

private:
    void replaceControlWidget(int id, std::unique_ptr<QWidget> widget);
    void wireButtons();
    void finish();

    DialogTemplate _template;
    bool _initialised = false;
    bool _destroyed = false;
};

} // namespace ormid::platform::qt
