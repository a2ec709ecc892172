#pragma once

// Collects the soft checks that fail while it lives (platform/kernel/SoftCheck.h) instead of
// writing them to standard error, and puts the reporter before back at its end. Failed checks may be
// reported from any thread.

#include "platform/kernel/SoftCheck.h"

#include <mutex>
#include <string>
#include <vector>

namespace ormid::testing {

class FailedChecks {
public:
    FailedChecks()
        : _previous(platform::kernel::setCheckReporter([this](const std::string& line) {
              std::lock_guard guard(_lock);
              _lines.push_back(line);
          }))
    {}
    ~FailedChecks() { platform::kernel::setCheckReporter(_previous); }
    FailedChecks(const FailedChecks&) = delete;
    FailedChecks& operator=(const FailedChecks&) = delete;

    // The lines reported so far, "file:line: what" each.
    std::vector<std::string> lines() const
    {
        std::lock_guard guard(_lock);
        return _lines;
    }

private:
    mutable std::mutex _lock; // guards the lines
    std::vector<std::string> _lines;
    platform::kernel::CheckReporter _previous;
};

} // namespace ormid::testing
