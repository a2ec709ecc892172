#pragma once

// A checker for an object that one thread alone may use. It is bound to a thread, the one that
// made it or, when made unbound, the first that checks it; a check from any other thread fails as a
// soft check (SoftCheck.h): reported with the caller's place, after which the caller takes its
// fallback. The checker itself may be asked from any thread.
//
//     class Router {
//         bool execute(int id)
//         {
//             if (!_thread.check("Router::execute runs on the router's thread"))
//                 return false;
//             ...
//         }
//         ThreadChecker _thread;
//     };

#include "platform/kernel/SoftCheck.h"

#include <atomic>
#include <source_location>
#include <string_view>
#include <thread>

namespace ormid::platform::kernel {

class ThreadChecker {
public:
    enum class Binding {
        Maker,     // the thread that makes the checker
        FirstCall, // the first thread that checks it
    };

    explicit ThreadChecker(Binding binding = Binding::Maker)
    {
        if (binding == Binding::Maker)
            _thread = std::this_thread::get_id();
    }
    ThreadChecker(const ThreadChecker&) = delete;
    ThreadChecker& operator=(const ThreadChecker&) = delete;

    // True on the bound thread; an unbound checker is bound to the calling thread first.
    [[nodiscard]] bool onBoundThread() const
    {
        const std::thread::id caller = std::this_thread::get_id();
        std::thread::id bound; // no thread
        return _thread.compare_exchange_strong(bound, caller) || bound == caller;
    }

    // onBoundThread() as a soft check: false, with `what` reported, on any other thread.
    [[nodiscard]] bool check(std::string_view what, std::source_location where = std::source_location::current()) const
    {
        return softCheck(onBoundThread(), what, where);
    }

private:
    mutable std::atomic<std::thread::id> _thread;
};

} // namespace ormid::platform::kernel
