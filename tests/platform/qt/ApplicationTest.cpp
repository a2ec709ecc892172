#include "platform/qt/Application.h"

#include <QCoreApplication>
#include <QTimer>

#include <gtest/gtest.h>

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

} // namespace
