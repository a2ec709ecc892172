#include "platform/qt/Application.h"

#include "platform/qt/QuestionCanceller.h"
#include "platform/text/CodePage.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QSocketNotifier>

#include <array>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace ormid::platform::qt {
namespace {

// Idle calls in one quiet spell at the most, so that a handler that always asks for more does not
// keep the loop from waiting.
constexpr long kIdleCallsPerSpell = 16;

char* noArguments[] = {nullptr};

// The signals that ask a program to end (kill, Ctrl+C, the end of the session).
constexpr std::array kEndSignals{SIGTERM, SIGINT, SIGHUP};

// The handler only writes a byte into a pipe; the event loop reads it and quits, so that the exit
// runs on the UI thread as after a close.
int endPipe[2] = {-1, -1};

void drain()
{
    char bytes[16];
    while (::read(endPipe[0], bytes, sizeof bytes) > 0) {}
}

extern "C" void onEndSignal(int)
{
    const int saved = errno;
    const char byte = 1;
    (void)!::write(endPipe[1], &byte, 1);
    errno = saved;
}

// Catches the end signals while it lives; the actions before it come back after it.
class EndSignals {
public:
    EndSignals()
    {
        if (endPipe[0] < 0 && ::pipe2(endPipe, O_CLOEXEC | O_NONBLOCK) != 0)
            return;
        drain(); // a signal of an earlier run is no request to end this one
        struct sigaction action {};
        action.sa_handler = onEndSignal;
        sigemptyset(&action.sa_mask);
        action.sa_flags = SA_RESTART;
        for (std::size_t i = 0; i < kEndSignals.size(); ++i)
            _installed[i] = ::sigaction(kEndSignals[i], &action, &_previous[i]) == 0;
    }
    ~EndSignals()
    {
        for (std::size_t i = 0; i < kEndSignals.size(); ++i)
            if (_installed[i])
                (void)::sigaction(kEndSignals[i], &_previous[i], nullptr);
    }
    EndSignals(const EndSignals&) = delete;
    EndSignals& operator=(const EndSignals&) = delete;

private:
    std::array<struct sigaction, kEndSignals.size()> _previous{};
    std::array<bool, kEndSignals.size()> _installed{};
};

} // namespace

Application::Application(int& argc, char** argv) : _argc(argc), _argv(argv) {}

Application::Application() : _argc(_ownArgc), _argv(noArguments) {}

Application::~Application() = default;

std::vector<std::wstring> Application::arguments() const
{
    std::vector<std::wstring> words;
    for (int i = 1; i < _argc && _argv[i]; ++i)
        words.push_back(text::ansiToWide(_argv[i]));
    return words;
}

bool Application::InitInstance()
{
    watchEndSignals();
    return true;
}

void Application::watchEndSignals()
{
    if (_endWatch || endPipe[0] < 0 || !QCoreApplication::instance())
        return;
    _endWatch = std::make_unique<QSocketNotifier>(endPipe[0], QSocketNotifier::Read);
    QObject::connect(_endWatch.get(), &QSocketNotifier::activated, [this] { endSignalCame(); });
}

void Application::endSignalCame()
{
    drain();
    if (!_questionCanceller)
        _questionCanceller = std::make_unique<QuestionCanceller>();
    if (_starting)
        _endRequested = true;
    else
        QCoreApplication::exit(0); // not quit(), which would ask the windows to close first
}

int Application::Run()
{
    // From here on SIGTERM, SIGINT and SIGHUP end the program through its exit.
    const EndSignals endSignals;
    _endRequested = false;
    _starting = true;
    const bool started = InitInstance();
    _starting = false;
    QCoreApplication* application = QCoreApplication::instance();
    if (started && application) {
        watchEndSignals();
        if (_endRequested)
            QMetaObject::invokeMethod(application, [] { QCoreApplication::exit(0); }, Qt::QueuedConnection);
        QMetaObject::Connection idle;
        if (QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance())
            idle = QObject::connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, [this] {
                for (long count = 0; count < kIdleCallsPerSpell && OnIdle(count); ++count) {}
            });
        _exitCode = application->exec();
        QObject::disconnect(idle);
    }
    // The exit may end the Qt application, which the watch needs.
    _endWatch.reset();
    const int code = ExitInstance();
    _questionCanceller.reset();
    return code;
}

} // namespace ormid::platform::qt
