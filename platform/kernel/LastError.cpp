/*
 * Keeps the last error number separately for each thread, starting at zero.
 */
#include "platform/kernel/Sync.h"

namespace ormid::platform::kernel {

namespace {
thread_local std::uint32_t t_lastError = 0;
}

std::uint32_t getLastError() { return t_lastError; }
void setLastError(std::uint32_t error) { t_lastError = error; }

} // namespace ormid::platform::kernel
