/*
 * Holds the installed reporter behind a lock and formats each failed check as "file:line: what".
 */
#include "platform/kernel/SoftCheck.h"

#include <iostream>
#include <mutex>

namespace ormid::platform::kernel {

namespace {

void toStandardError(const std::string& line) { std::cerr << line << std::endl; }

struct Reporter {
    std::mutex lock; // guards the installed reporter
    CheckReporter current = toStandardError;
};

Reporter& reporter()
{
    static Reporter instance;
    return instance;
}

// Returns a copy taken under the lock, so the reporter runs outside it and may itself call
// setCheckReporter.
CheckReporter installed()
{
    Reporter& r = reporter();
    std::lock_guard guard(r.lock);
    return r.current;
}

} // namespace

CheckReporter setCheckReporter(CheckReporter next)
{
    Reporter& r = reporter();
    std::lock_guard guard(r.lock);
    CheckReporter previous = std::move(r.current);
    // An empty reporter puts the standard-error writer back, so a reporter is always installed.
    r.current = next ? std::move(next) : CheckReporter(toStandardError);
    return previous;
}

bool softCheck(bool condition, std::string_view what, std::source_location where)
{
    if (condition)
        return true;
    const std::string line =
        std::string(where.file_name()) + ":" + std::to_string(where.line()) + ": " + std::string(what);
    installed()(line);
    return false;
}

} // namespace ormid::platform::kernel
