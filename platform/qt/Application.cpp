#include "platform/qt/Application.h"

#include "platform/text/CodePage.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>

namespace ormid::platform::qt {
namespace {

// Idle calls in one quiet spell at the most, so that a handler that always asks for more does not
// keep the loop from waiting.
constexpr long kIdleCallsPerSpell = 16;

char* noArguments[] = {nullptr};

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

int Application::Run()
{
    if (!InitInstance())
        return ExitInstance();
    if (QCoreApplication* application = QCoreApplication::instance()) {
        QMetaObject::Connection idle;
        if (QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance())
            idle = QObject::connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, [this] {
                for (long count = 0; count < kIdleCallsPerSpell && OnIdle(count); ++count) {}
            });
        _exitCode = application->exec();
        QObject::disconnect(idle);
    }
    return ExitInstance();
}

} // namespace ormid::platform::qt
