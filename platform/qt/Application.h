#pragma once

// The application object of a program: start-up (InitInstance), the life of the Qt event loop,
// idle processing (OnIdle) and exit (ExitInstance).
//
//     int main(int argc, char** argv) {
//         ConfiguratorApp app(argc, argv);
//         return app.Run();
//     }
//
// The Qt application itself is made by whoever needs it first in InitInstance (the painting
// system's start-up, TGDIPlusApp); Run runs the event loop only when one exists.
//
// While Run runs, SIGTERM, SIGINT and SIGHUP end the program through ExitInstance as after its main
// window closed, but without asking the windows. They are caught from the start of Run and watched
// once the Qt application exists (from the base InitInstance, which TGDIPlusApp calls right after it
// made the Qt application; else from the end of InitInstance on):
// - while the event loop runs, one ends it with code 0;
// - during start-up, one closes the question open (a modal dialog) with its cancel answer and
//   answers every later one so, and endRequested() says start-up is to stop: start-up ends at once,
//   as after a Cancel there. When InitInstance goes on all the same, the event loop ends as soon as
//   it has run what start-up left for it.
// From the signal on, until ExitInstance has run, every question is answered with its cancel.

#include <QPointer>
#include <QWidget>

#include <memory>
#include <string>
#include <vector>

class QSocketNotifier;

namespace ormid::platform::qt {

class Application {
public:
    // The command line as the program received it; kept for the Qt application.
    Application(int& argc, char** argv);
    Application();
    virtual ~Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    // InitInstance, then the event loop until it is left or an end signal comes, then ExitInstance,
    // whose result is the program's exit code. When InitInstance fails, ExitInstance runs at once.
    int Run();

    // Overrides call the base once the Qt application exists: the end signals are watched from there.
    [[nodiscard]] virtual bool InitInstance();
    // The exit code; by default the one the event loop ended with.
    virtual int ExitInstance() { return _exitCode; }
    // Called while the event loop has nothing to do, with 0 first and a growing count as long as it
    // answers true.
    virtual bool OnIdle(long count) { return false; }

    QWidget* mainWindow() const { return _mainWindow; }
    void setMainWindow(QWidget* window) { _mainWindow = window; }

    // Whether an end signal came during start-up; start-up stops at its next step.
    bool endRequested() const { return _endRequested; }

    int& argc() { return _argc; }
    char** argv() { return _argv; }
    // The arguments after the program's name.
    std::vector<std::wstring> arguments() const;

private:
    void watchEndSignals();
    void endSignalCame();

    int _ownArgc = 0;
    int& _argc;
    char** _argv;
    int _exitCode = 0;
    QPointer<QWidget> _mainWindow;
    bool _starting = false;
    bool _endRequested = false;
    std::unique_ptr<QSocketNotifier> _endWatch;
    // Made by the first end signal; cancels the questions until ExitInstance has run.
    std::unique_ptr<QObject> _questionCanceller;
};

} // namespace ormid::platform::qt
