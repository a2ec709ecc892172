/*
 * Counts, per thread, the commands running and holds back work asked for meanwhile. Each
 * CommandScope raises the depth, and afterCommands queues work while the depth is above zero. The
 * destructor that brings the depth to zero runs the queue until it stays empty. disposeLater sends
 * deleteLater through that queue.
 */
#include "platform/qt/CommandScope.h"

#include <QObject>
#include <QPointer>

#include <utility>
#include <vector>

namespace ormid::platform::qt {
namespace {

struct RunningCommands {
    int depth = 0;
    std::vector<std::function<void()>> kept;
};

RunningCommands& running()
{
    thread_local RunningCommands commands;
    return commands;
}

} // namespace

CommandScope::CommandScope() { ++running().depth; }

CommandScope::~CommandScope()
{
    RunningCommands& commands = running();
    if (--commands.depth > 0)
        return;
    // A kept work may keep more (a command of its own): they run in this pass too.
    while (!commands.kept.empty()) {
        // The vector is taken out before running, so works that queue more do not disturb this
        // loop; the outer while then picks the new ones up.
        std::vector<std::function<void()>> works = std::exchange(commands.kept, {});
        for (const std::function<void()>& work : works)
            work();
    }
}

bool commandRunning() { return running().depth > 0; }

void afterCommands(std::function<void()> work)
{
    if (!work)
        return;
    if (commandRunning())
        running().kept.push_back(std::move(work));
    else
        work();
}

void disposeLater(QObject* object)
{
    if (!object)
        return;
    afterCommands([object = QPointer<QObject>(object)] {
        if (object)
            object->deleteLater();
    });
}

} // namespace ormid::platform::qt
