#pragma once

// A window that refreshes its controls while the program is idle (the idle kick a frame sends to
// its children). UI thread only.

namespace ormid::vexa {

class IdleTarget {
public:
    virtual ~IdleTarget() = default;
    // Runs the window's update rules; count is the idle call's count.
    virtual void kickIdle(long count) = 0;
};

} // namespace ormid::vexa
