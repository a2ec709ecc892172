#pragma once

// Hooks of the running program for scripts and measurements, switched on by the environment:
//
//   ORMID_SCREENSHOT=<file>         once a poll has listed transmitters, the main window is saved
//                                   as a PNG picture in <file> and the program ends with status 0
//   ORMID_SCREENSHOT_TIMEOUT=<s>    without a listed transmitter after that many seconds (default
//                                   60) the program ends with status 3 instead of waiting on
//   ORMID_EXIT_AFTER_FIRST_PAINT=1  the program ends with status 0 right after the device list was
//                                   first painted with its tiles (start-up measurements), after
//                                   writing "main <ns>" and "first paint <ns>" to its standard
//                                   output: the moments main began and the list was painted, on the
//                                   monotonic clock, in nanoseconds
//   ORMID_CLOSE_DURING_SAVE=<serial> a user who closes the program while a save is pending: once
//                                   the transmitter of that serial number is listed, it is
//                                   selected, its power set to the highest and saved to it; while
//                                   the save is pending ("saving <serial>" on the standard output)
//                                   the main window is closed as by its close button, and then
//                                   again as soon as it takes input and no dialog is open. Every
//                                   question is answered at once as the same user would: the one
//                                   about unsaved edits with Discard, a message box with its
//                                   default button, any other dialog closed; each is written to
//                                   the standard output as "asked: <its first line>"
//
// A picture that cannot be written ends the program with status 4. UI thread only.

#include "configurator/frame/MainFrame.h"

#include <QObject>

#include <memory>

class ReadyHooks : public QObject {
public:
    static constexpr int kTimedOut = 3;
    static constexpr int kNotSaved = 4;

    // The hooks the environment asks for; null when it asks for none.
    static std::unique_ptr<ReadyHooks> fromEnvironment(MainFrame& frame);
    // Notes the moment main began; main calls it first.
    static void noteProgramStart();

    ReadyHooks(MainFrame& frame, QString screenshot, int timeoutSeconds, bool exitAfterFirstPaint);
    ~ReadyHooks() override;

    // ORMID_CLOSE_DURING_SAVE: saves to the transmitter and closes the main window meanwhile.
    void closeDuringSave(int serialNumber);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void onPollEnded();
    void saveAndQuit();

    MainFrame& _frame;
    QString _screenshot;
    bool _exitAfterFirstPaint;
    bool _done = false;
    boost::signals2::scoped_connection _linkConnection;
    std::unique_ptr<QObject> _closeDuringSave;
};
