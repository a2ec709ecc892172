#include "platform/qt/Application.h"

#include <QCoreApplication>
#include <QTimer>

#include <gtest/gtest.h>

#include <csignal>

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

} // namespace
