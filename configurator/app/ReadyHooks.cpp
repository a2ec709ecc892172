/*
 * Carries out the environment-driven hooks of the main frame. fromEnvironment reads the variables
 * and builds a ReadyHooks only when one of them is set. The constructor arms a paint filter on the
 * device list, a link subscription and a timeout, and closeDuringSave adds a CloseDuringSave
 * object that drives the frame on a 50 ms timer. The paint, poll-end and timeout paths share
 * _done, so whichever fires first ends the program and the others then do nothing. Every exit is
 * posted to the event loop rather than made inside the handler that decided it.
 */
#include "configurator/app/ReadyHooks.h"

#include "configurator/views/DeviceView.h"
#include "configurator/zq/ZQDeviceView.h"
#include "controls/SliderCtrlEx.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QPixmap>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QWindow>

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

// Default-constructed, so until noteProgramStart runs it holds the clock's epoch and main is
// reported as 0.
std::chrono::steady_clock::time_point& programStart()
{
    static std::chrono::steady_clock::time_point start;
    return start;
}

long long nanoseconds(std::chrono::steady_clock::time_point moment)
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(moment.time_since_epoch()).count();
}

// Posting the exit with a zero delay lets the handler that calls this return first;
// QCoreApplication::exec then returns status.
void quit(int status)
{
    QTimer::singleShot(0, qApp, [status] { QCoreApplication::exit(status); });
}

// How often the user of ORMID_CLOSE_DURING_SAVE looks at the frame for the next step.
constexpr int kCloseStepMs = 50;

// Flushed at once, so a script reading the pipe sees each line when it happens rather than when
// the buffer fills.
void say(const QString& line)
{
    std::printf("%s\n", qPrintable(line));
    std::fflush(stdout);
}

// Everything before the first newline; the whole text when there is none.
QString firstLine(const QString& text) { return text.section(QLatin1Char('\n'), 0, 0); }

// The user of ORMID_CLOSE_DURING_SAVE, one step each time it looks at the frame; it answers every
// dialog as soon as it shows.
class CloseDuringSave : public QObject {
public:
    CloseDuringSave(MainFrame& frame, int serialNumber) : _frame(frame), _serialNumber(serialNumber)
    {
        // Installed on the application rather than the frame, so it sees the Show event of every
        // dialog, including those opened inside a modal loop.
        qApp->installEventFilter(this);
        connect(&_steps, &QTimer::timeout, this, [this] { step(); });
        _steps.start(kCloseStepMs);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show)
            if (auto* dialog = qobject_cast<QDialog*>(watched); dialog && dialog->isWindow()) {
                // Answering is posted so the dialog finishes showing first; the guarded pointer
                // and the visibility check skip a dialog that was closed or destroyed meanwhile.
                QPointer<QDialog> shown(dialog);
                QTimer::singleShot(0, this, [shown] {
                    if (shown && shown->isVisible())
                        answer(*shown);
                });
            }
        return QObject::eventFilter(watched, event);
    }

private:
    enum class Stage { Select, Edit, Save, Close };

    ZQDeviceView* editor() const { return dynamic_cast<ZQDeviceView*>(_frame.lowerPane()); }
    bool takesInput() const
    {
        // Any open modal widget, such as a dialog about to be answered, makes the step wait for a
        // later tick.
        return _frame.isVisible() && _frame.isEnabled() && !QApplication::activeModalWidget();
    }

    void step()
    {
        // A step that cannot act leaves the stage unchanged, so it is tried again 50 ms later; in
        // the Close stage this repeats the close on every tick the frame takes input.
        if (!takesInput())
            return;
        switch (_stage) {
        case Stage::Select: select(); break;
        case Stage::Edit: edit(); break;
        case Stage::Save: save(); break;
        case Stage::Close: closeWindow(); break;
        }
    }

    void select()
    {
        DeviceView& list = *_frame.deviceView();
        // Scanned on each tick until a listed config has the wanted serial number; entries whose
        // config is null are skipped.
        for (int i = 0; i < list.devices().count(); ++i)
            if (const TransmitterConfig* config = list.devices().config(i);
                config && config->serialNumber == _serialNumber) {
                list.selectDevice(i);
                _stage = Stage::Edit;
                return;
            }
    }

    void edit()
    {
        ZQDeviceView* shown = editor();
        if (!shown)
            return;
        // A press and release of End, sent synchronously to the power slider, stand for the user
        // pushing it to its end; the stage moves on without checking the slider's value.
        for (const QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease}) {
            QKeyEvent key(type, Qt::Key_End, Qt::NoModifier);
            QCoreApplication::sendEvent(shown->powerSlider(), &key);
        }
        _stage = Stage::Save;
    }

    void save()
    {
        ZQDeviceView* shown = editor();
        // Waits while the editor is missing or the edit has not yet enabled the save button.
        if (!shown || !shown->saveButton()->isEnabled())
            return;
        shown->saveButton()->click();
        // The stage moves to Close before the pending check, so a save that is no longer pending
        // after the click still ends with the window closed on a later tick.
        _stage = Stage::Close;
        if (!shown->savePending())
            return;
        say(QStringLiteral("saving %1").arg(_serialNumber));
        // Closing now, while the save is still pending, is the case the hook exists for.
        closeWindow();
    }

    // As the window system's close does (the close button, Alt+F4).
    void closeWindow()
    {
        QCloseEvent close;
        // Sent to the QWindow rather than the widget, so the close takes the same route as one
        // from the window system.
        QCoreApplication::sendEvent(_frame.windowHandle(), &close);
    }

    static void answer(QDialog& dialog)
    {
        // A message box without a default button is accepted instead.
        if (auto* box = qobject_cast<QMessageBox*>(&dialog)) {
            say(QStringLiteral("asked: ") + firstLine(box->text()));
            if (QPushButton* button = box->defaultButton())
                button->click();
            else
                box->accept();
            return;
        }
        // Other dialogs are reported by their main instruction label when they have one, else by
        // their title; the Discard button is looked up by the object name made of
        // DeviceView::kDiscard's number.
        const auto* instruction = dialog.findChild<QLabel*>(QStringLiteral("mainInstruction"));
        say(QStringLiteral("asked: ") + firstLine(instruction ? instruction->text() : dialog.windowTitle()));
        if (auto* discard = dialog.findChild<QAbstractButton*>(QString::number(DeviceView::kDiscard)))
            discard->click();
        else
            dialog.reject();
    }

    MainFrame& _frame;
    int _serialNumber;
    Stage _stage = Stage::Select;
    QTimer _steps;
};

} // namespace

void ReadyHooks::noteProgramStart() { programStart() = std::chrono::steady_clock::now(); }

std::unique_ptr<ReadyHooks> ReadyHooks::fromEnvironment(MainFrame& frame)
{
    // An unset variable reads as an empty string, so with none of the three hooks asked for no
    // object is made.
    const QString screenshot = environment("ORMID_SCREENSHOT");
    const bool firstPaint = environment("ORMID_EXIT_AFTER_FIRST_PAINT") == QStringLiteral("1");
    bool closeAsked = false;
    // toInt's success flag, not the value, decides whether the close hook is asked for, so serial
    // number 0 counts too.
    const int closeSerial = environment("ORMID_CLOSE_DURING_SAVE").toInt(&closeAsked);
    if (screenshot.isEmpty() && !firstPaint && !closeAsked)
        return nullptr;
    bool ok = false;
    int timeout = environment("ORMID_SCREENSHOT_TIMEOUT").toInt(&ok);
    // Non-numeric, zero or negative values fall back to 60 seconds.
    if (!ok || timeout <= 0)
        timeout = kDefaultTimeoutSeconds;
    auto hooks = std::make_unique<ReadyHooks>(frame, screenshot, timeout, firstPaint);
    if (closeAsked)
        hooks->closeDuringSave(closeSerial);
    return hooks;
}

ReadyHooks::ReadyHooks(MainFrame& frame, QString screenshot, int timeoutSeconds, bool exitAfterFirstPaint)
    : _frame(frame), _screenshot(std::move(screenshot)), _exitAfterFirstPaint(exitAfterFirstPaint)
{
    // The filter goes on the list's viewport, which receives the list's paint events; without a
    // device view the first-paint hook never fires.
    if (_exitAfterFirstPaint && frame.deviceView())
        frame.deviceView()->viewport()->installEventFilter(this);
    // Without a picture file neither the link subscription nor the timeout is armed, so the
    // timeout only guards the screenshot hook.
    if (_screenshot.isEmpty())
        return;
    // Only the polling notice whose record says the poll stopped counts; the scoped connection
    // ends the subscription when the hooks are destroyed.
    _linkConnection = frame.link().subscribe([this](const tagVEXANMHDR* header) {
        if (header->code == &VexaNotification::NotifyDTEPolling &&
            !static_cast<const VexaPollingRecord*>(header)->started)
            onPollEnded();
    });
    QTimer::singleShot(timeoutSeconds * 1000, this, [this, timeoutSeconds] {
        // _done, already set by the first-paint or poll-end path, makes the timeout do nothing.
        if (_done)
            return;
        _done = true;
        std::fprintf(stderr, "No transmitter was listed within %d seconds.\n", timeoutSeconds);
        quit(kTimedOut);
    });
}

ReadyHooks::~ReadyHooks() = default;

void ReadyHooks::closeDuringSave(int serialNumber)
{
    _closeDuringSave = std::make_unique<CloseDuringSave>(_frame, serialNumber);
}

bool ReadyHooks::eventFilter(QObject* watched, QEvent* event)
{
    // Only the first paint made while the list has at least one device counts; earlier paints of
    // an empty list are ignored.
    if (event->type() == QEvent::Paint && !_done && _frame.deviceView() && _frame.deviceView()->devices().count() > 0) {
        // After this paint has finished: the moment on the monotonic clock, for the measurements.
        _done = true;
        // Exits directly with status 0 once both lines are flushed, without going through quit.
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
    // The picture is taken only after a poll that ends with two or more devices listed; a shorter
    // list waits for a later poll.
    if (_done || !list || list->devices().count() < 2)
        return;
    _done = true;
    // Once the notices of this poll have been painted.
    QTimer::singleShot(200, this, [this] { saveAndQuit(); });
}

void ReadyHooks::saveAndQuit()
{
    // grab renders the whole main frame; a failed save reports the path and ends with kNotSaved
    // instead of 0.
    if (!_frame.grab().save(_screenshot, "PNG")) {
        std::fprintf(stderr, "Cannot write the picture %s.\n", qPrintable(_screenshot));
        quit(kNotSaved);
        return;
    }
    quit(0);
}
