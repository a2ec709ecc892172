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
};
