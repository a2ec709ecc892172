#include "platform/qt/Application.h"
#include "platform/qt/UserInteraction.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDialog>
#include <QTimer>

#include <gtest/gtest.h>

#include <csignal>
#include <functional>

namespace {

// Counts its idle calls and leaves the loop after the second quiet spell.
class IdleApp : public ormid::platform::qt::Application {
public:
    using Application::Application;
    std::vector<long> counts;
    int spells = 0;

    bool OnIdle(long count) override
    {
        counts.push_back(count);
        if (count == 0) {
            if (++spells == 2)
                QCoreApplication::exit(5);
            else
                QTimer::singleShot(0, [] {}); // wakes the loop for a second spell
        }
        return count < 2;
    }
};

TEST(Application, IdleCallsCountUpWhileAskedForMore)
{
    IdleApp app;
    EXPECT_EQ(app.Run(), 5);
    ASSERT_GE(app.counts.size(), 4u);
    EXPECT_EQ(std::vector<long>(app.counts.begin(), app.counts.begin() + 4), (std::vector<long>{0, 1, 2, 0}));
}

TEST(Application, ArgumentsAfterTheProgramName)
{
    char program[] = "configurator";
    char admin[] = "-admin";
    char debug[] = "-debug";
    char* argv[] = {program, admin, debug, nullptr};
    int argc = 3;
    ormid::platform::qt::Application app(argc, argv);
    EXPECT_EQ(app.arguments(), (std::vector<std::wstring>{L"-admin", L"-debug"}));
    EXPECT_TRUE(ormid::platform::qt::Application().arguments().empty());
}

// Raises a signal at a moment of its run: during start-up, or once its event loop runs. The loop
// would otherwise run until the test's bound ends it with 9.
class SignalledApp : public ormid::platform::qt::Application {
public:
    SignalledApp(int signal, bool duringStartUp) : _signal(signal), _duringStartUp(duringStartUp) {}
    bool exited = false;

    bool InitInstance() override
    {
        if (_duringStartUp)
            std::raise(_signal);
        else
            QTimer::singleShot(0, [this] { std::raise(_signal); });
        QTimer::singleShot(10000, [] { QCoreApplication::exit(9); });
        return true;
    }
    int ExitInstance() override
    {
        exited = true;
        return Application::ExitInstance();
    }

private:
    int _signal;
    bool _duringStartUp;
};

TEST(Application, EndSignalsLeaveTheLoopForTheNormalExit)
{
    for (const int signal : {SIGTERM, SIGINT, SIGHUP})
        for (const bool duringStartUp : {true, false}) {
            SCOPED_TRACE(testing::Message() << "signal " << signal << (duringStartUp ? " during start-up" : ""));
            SignalledApp app(signal, duringStartUp);
            EXPECT_EQ(app.Run(), 0);
            EXPECT_TRUE(app.exited);
        }
    // Outside Run the process's own handling is back: the test's handler sees the signal.
    static volatile std::sig_atomic_t seen = 0;
    const auto previous = std::signal(SIGHUP, [](int) { seen = 1; });
    SignalledApp app(SIGTERM, true);
    EXPECT_EQ(app.Run(), 0);
    std::raise(SIGHUP);
    EXPECT_EQ(seen, 1);
    std::signal(SIGHUP, previous);
}

using ormid::platform::qt::IDCANCEL;
using ormid::platform::qt::IDOK;
using ormid::platform::qt::userInteraction;

// A question through the desktop service; its answer.
using Question = std::function<int()>;

int yesNoBox()
{
    return userInteraction().messageBox(nullptr, {L"Discard changes?", L"Test",
                                                  ormid::platform::qt::MessageIcon::Question,
                                                  ormid::platform::qt::MessageButtons::YesNo});
}

// Closes each question left open past the test's bound with an answer no question gives, so that a
// question that waits for the user fails the test instead of hanging it.
class QuestionBound {
public:
    static constexpr int kNotAnswered = -77;
    QuestionBound()
    {
        QObject::connect(&_timer, &QTimer::timeout, [this] {
            reached = true;
            if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget()))
                dialog->done(kNotAnswered);
        });
        _timer.start(10000);
    }
    bool reached = false;

private:
    QTimer _timer;
};

// Asks a question during start-up and raises an end signal once it is open; then asks another one.
// Start-up ends after them (as after a Cancel) or goes on.
class QuestioningApp : public ormid::platform::qt::Application {
public:
    QuestioningApp(int signal, Question question, bool goOn)
        : _signal(signal), _question(std::move(question)), _goOn(goOn)
    {}
    std::vector<int> answers;
    bool endSeen = false;
    bool exited = false;
    std::unique_ptr<QuestionBound> bound;

    bool InitInstance() override
    {
        if (!Application::InitInstance())
            return false;
        bound = std::make_unique<QuestionBound>();
        QTimer::singleShot(0, [this] { std::raise(_signal); }); // runs in the question's own loop
        answers.push_back(_question());
        answers.push_back(yesNoBox());
        endSeen = endRequested();
        return _goOn;
    }
    int ExitInstance() override
    {
        exited = true;
        return Application::ExitInstance();
    }

private:
    int _signal;
    Question _question;
    bool _goOn;
};

TEST(Application, AnEndSignalDuringAStartUpQuestionAnswersItAndEveryLaterOneWithCancel)
{
    using ormid::platform::qt::TaskDialogRequest;
    struct Case {
        const char* name;
        Question question;
        int cancelled;
    };
    const Case cases[] = {
        {"task dialog",
         [] {
             TaskDialogRequest request;
             request.mainInstruction = L"XML configuration file has been altered.";
             request.buttons = {{201, L"Use anyway"}, {202, L"Cancel"}};
             request.useCommandLinks = true;
             return userInteraction().taskDialog(nullptr, request).button;
         },
         IDCANCEL},
        // A box with only OK closes with OK.
        {"notice",
         [] {
             return userInteraction().messageBox(nullptr, {L"The settings file was damaged.", L"Test",
                                                           ormid::platform::qt::MessageIcon::Warning});
         },
         IDOK},
        {"own dialog",
         [] {
             QDialog dialog;
             return userInteraction().execDialog(dialog);
         },
         QDialog::Rejected},
    };
    for (const Case& c : cases)
        for (const int signal : {SIGTERM, SIGINT, SIGHUP})
            for (const bool goOn : {false, true}) {
                SCOPED_TRACE(testing::Message() << c.name << ", signal " << signal << (goOn ? ", start-up goes on" : ""));
                QuestioningApp app(signal, c.question, goOn);
                EXPECT_EQ(app.Run(), 0);
                EXPECT_FALSE(app.bound->reached) << "a question waited for an answer";
                EXPECT_EQ(app.answers, (std::vector<int>{c.cancelled, IDCANCEL}));
                EXPECT_TRUE(app.endSeen);
                EXPECT_TRUE(app.exited);
                EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
            }
}

// Raises an end signal while a question is open in the running event loop, and asks another one in
// its exit.
class EndingApp : public ormid::platform::qt::Application {
public:
    std::vector<int> answers;
    std::unique_ptr<QuestionBound> bound;

    bool InitInstance() override
    {
        if (!Application::InitInstance())
            return false;
        bound = std::make_unique<QuestionBound>();
        QTimer::singleShot(0, [this] {
            QTimer::singleShot(0, [] { std::raise(SIGTERM); });
            answers.push_back(yesNoBox());
        });
        return true;
    }
    int ExitInstance() override
    {
        answers.push_back(yesNoBox());
        return Application::ExitInstance();
    }
};

TEST(Application, AfterAnEndSignalNoQuestionWaitsForAnAnswer)
{
    EndingApp app;
    EXPECT_EQ(app.Run(), 0);
    EXPECT_FALSE(app.bound->reached) << "a question waited for an answer";
    EXPECT_EQ(app.answers, (std::vector<int>{IDCANCEL, IDCANCEL}));

    // After the run a question stays open.
    QDialog question;
    question.setModal(true);
    question.show();
    QCoreApplication::processEvents();
    EXPECT_TRUE(question.isVisible());
}

} // namespace
