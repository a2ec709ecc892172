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
// While Run runs, SIGTERM, SIGINT and SIGHUP end the event loop with code 0 (one that comes during
// start-up ends it as soon as it runs), so that the program ends through ExitInstance as after its
// main window closed, but without asking the windows.

#include <QPointer>
#include <QWidget>

#include <string>
#include <vector>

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

    [[nodiscard]] virtual bool InitInstance() { return true; }
    // The exit code; by default the one the event loop ended with.
    virtual int ExitInstance() { return _exitCode; }
    // Called while the event loop has nothing to do, with 0 first and a growing count as long as it
    // answers true.
    virtual bool OnIdle(long count) { return false; }

    QWidget* mainWindow() const { return _mainWindow; }
    void setMainWindow(QWidget* window) { _mainWindow = window; }

    int& argc() { return _argc; }
    char** argv() { return _argv; }
    // The arguments after the program's name.
    std::vector<std::wstring> arguments() const;

private:
    int _ownArgc = 0;
    int& _argc;
    char** _argv;
    int _exitCode = 0;
    QPointer<QWidget> _mainWindow;
};

} // namespace ormid::platform::qt
