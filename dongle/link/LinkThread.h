#pragma once

// What the radio link's two worker threads share: their events, the post of a request followed by
// the message-waiting event, and the wait for work.

#include "foundation/threading/Thread.h"
#include "platform/kernel/Errors.h"
#include "platform/kernel/Handle.h"
#include "platform/messaging/Message.h"

#include <atomic>
#include <cstdint>
#include <initializer_list>

namespace ormid::link_thread {

using kem::windows::system::threading::IThread;

// Outcomes of waitForWork.
inline constexpr std::uint32_t kMessageWaiting = platform::ERROR_EVENT_PENDING;
inline constexpr std::uint32_t kTimerFired = platform::ERROR_SUCCESS;
inline constexpr std::uint32_t kTerminated = platform::ERROR_CANCELLED;
inline constexpr std::uint32_t kWaitFailed = platform::WAIT_FAILED;

// Creates an unsignalled event into `target`; false (the system's text logged) when it cannot.
[[nodiscard]] bool createEvent(const char* context, platform::kernel::AtomicUniqueHandle& target, bool manualReset);

// Posts a request to the thread that runs `owner` and sets `mwi`: ERROR_SUCCESS,
// ERROR_INVALID_THREAD_ID without an owner, or the error of the failed post (the payload goes with
// it). Each failure is logged.
[[nodiscard]] std::uint32_t postRequest(const char* context, IThread* owner, platform::kernel::Handle mwi,
                                        platform::messaging::MessageId id, std::uintptr_t wParam,
                                        platform::messaging::Payload payload = {});

// Sets the owner's state Wait and waits without limit for the first of `terminate`, `mwi` and, when
// given, `timer`: kTerminated, kMessageWaiting, kTimerFired or kWaitFailed.
[[nodiscard]] std::uint32_t waitForWork(const char* context, IThread* owner, platform::kernel::Handle terminate,
                                        platform::kernel::Handle mwi, platform::kernel::Handle timer = {});

} // namespace ormid::link_thread
