#pragma once

// What the USB layer's two worker threads (the dongle thread and the device thread) share: the
// wait on their terminate and message-waiting events, the loop of their run, and the pumping of
// every message waiting in their queue at each wake-up.

#include "foundation/threading/Thread.h"
#include "platform/kernel/Errors.h"
#include "platform/kernel/Handle.h"
#include "platform/messaging/Message.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <string_view>

namespace usbx::worker {

// Results of a wait.
inline constexpr std::uint32_t kTerminated = ormid::platform::ERROR_CANCELLED;
inline constexpr std::uint32_t kMessageWaiting = ormid::platform::ERROR_EVENT_PENDING;
inline constexpr std::uint32_t kWaitFailed = ormid::platform::WAIT_FAILED;

// Makes the terminate (manual-reset) and message-waiting (auto-reset) events and the calling
// thread's message queue; false, with the system error logged under `context` and kept as the last
// error, when an event cannot be made.
[[nodiscard]] bool prepare(std::string_view context, ormid::platform::kernel::AtomicUniqueHandle& terminate,
                           ormid::platform::kernel::AtomicUniqueHandle& mwi);

// Sets the owner's state to Wait and waits on {terminate, mwi}: kTerminated, kMessageWaiting,
// kWaitFailed (logged with the system error) or ERROR_SUCCESS; logged under `context`.
[[nodiscard]] std::uint32_t wait(std::string_view context, kem::windows::system::threading::IThread* owner,
                                 ormid::platform::kernel::Handle terminate, ormid::platform::kernel::Handle mwi);

// The loop of a worker's run: state Run, wait, pump on a waiting message, until terminated
// (ERROR_SUCCESS) or the wait fails (its value).
[[nodiscard]] std::uint32_t run(std::string_view waitContext, kem::windows::system::threading::IThread* owner,
                                ormid::platform::kernel::Handle terminate, ormid::platform::kernel::Handle mwi,
                                const std::function<void()>& pump);

// Takes every message waiting in the calling thread's queue, in order, and gives it to `handle`;
// a message `handle` does not take (false) is dispatched. Stops at the quit message or once
// `terminate` is set (what is left is freed with the queue).
void pumpQueued(ormid::platform::kernel::Handle terminate,
                const std::function<bool(ormid::platform::messaging::Message&)>& handle);

} // namespace usbx::worker
