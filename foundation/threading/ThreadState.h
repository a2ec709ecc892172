#pragma once

#include "foundation/system/ConstantTable.h"

#include <string>

namespace kem::windows::system::threading {

// The state of a worker thread, compared by id. Idle is defined and never set.
struct ThreadState : kem::RegisteredConstant<ThreadState> {
    int id;
    std::wstring name;

    ThreadState(int id, std::wstring name) : id(id), name(std::move(name)) { registerConstant(); }
    ThreadState(const ThreadState&) = delete;
    ThreadState& operator=(const ThreadState&) = delete;

    bool operator==(const ThreadState& other) const { return id == other.id; }

    static const ThreadState Stopped;
    static const ThreadState Suspended;
    static const ThreadState Run;
    static const ThreadState Wait;
    static const ThreadState Idle;
};

} // namespace kem::windows::system::threading
