#include "configurator/app/ReadyHooks.h"

#include "configurator/views/DeviceView.h"

#include <QCoreApplication>
#include <QEvent>
#include <QPixmap>
#include <QTimer>

#include <chrono>
#include <cstdio>
#include <cstdlib>

namespace {

constexpr int kDefaultTimeoutSeconds = 60;

QString environment(const char* name)
{
    const char* value = std::getenv(name);
    return value ? QString::fromLocal8Bit(value) : QString();
}

std::chrono::steady_clock::time_point& programStart()
{
    static std::chrono::steady_clock::time_point start;
    return start;
}

long long nanoseconds(std::chrono::steady_clock::time_point moment)
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(moment.time_since_epoch()).count();
}

void quit(int status)
{
    QTimer::singleShot(0, qApp, [status] { QCoreApplication::exit(status); });
}

} // namespace

void ReadyHooks::noteProgramStart() { programStart() = std::chrono::steady_clock::now(); }

std::unique_ptr<ReadyHooks> ReadyHooks::fromEnvironment(MainFrame& frame)
{
    const QString screenshot = environment("ORMID_SCREENSHOT");
    const bool firstPaint = environment("ORMID_EXIT_AFTER_FIRST_PAINT") == QStringLiteral("1");
    if (screenshot.isEmpty() && !firstPaint)
        return nullptr;
    bool ok = false;
    int timeout = environment("ORMID_SCREENSHOT_TIMEOUT").toInt(&ok);
    if (!ok || timeout <= 0)
        timeout = kDefaultTimeoutSeconds;
    return std::make_unique<ReadyHooks>(frame, screenshot, timeout, firstPaint);
}

ReadyHooks::ReadyHooks(MainFrame& frame, QString screenshot, int timeoutSeconds, bool exitAfterFirstPaint)
    : _frame(frame), _screenshot(std::move(screenshot)), _exitAfterFirstPaint(exitAfterFirstPaint)
{
    if (_exitAfterFirstPaint && frame.deviceView())
        frame.deviceView()->viewport()->installEventFilter(this);
    if (_screenshot.isEmpty())
        return;
    _linkConnection = frame.link().subscribe([this](const tagVEXANMHDR* header) {
        if (header->code == &VexaNotification::NotifyDTEPolling &&
            !static_cast<const VexaPollingRecord*>(header)->started)
            onPollEnded();
    });
    QTimer::singleShot(timeoutSeconds * 1000, this, [this, timeoutSeconds] {
        if (_done)
            return;
        _done = true;
        std::fprintf(stderr, "No transmitter was listed within %d seconds.\n", timeoutSeconds);
        quit(kTimedOut);
    });
}

bool ReadyHooks::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Paint && !_done && _frame.deviceView() && _frame.deviceView()->devices().count() > 0) {
        // After this paint has finished: the moment on the monotonic clock, for the measurements.
        _done = true;
        QTimer::singleShot(0, qApp, [] {
            std::printf("main %lld\nfirst paint %lld\n", nanoseconds(programStart()),
                        nanoseconds(std::chrono::steady_clock::now()));
            std::fflush(stdout);
            QCoreApplication::exit(0);
        });
    }
    return QObject::eventFilter(watched, event);
}

void ReadyHooks::onPollEnded()
{
    const DeviceView* list = _frame.deviceView();
    if (_done || !list || list->devices().count() < 2)
        return;
    _done = true;
    // Once the notices of this poll have been painted.
    QTimer::singleShot(200, this, [this] { saveAndQuit(); });
}

void ReadyHooks::saveAndQuit()
{
    if (!_frame.grab().save(_screenshot, "PNG")) {
        std::fprintf(stderr, "Cannot write the picture %s.\n", qPrintable(_screenshot));
        quit(kNotSaved);
        return;
    }
    quit(0);
}
