#pragma once

// Windows error numbers and wait results that are part of the system's contract: its functions
// return them as result codes, and its texts show them. The error numbers come from one list
// (ErrorCodes.def) that also gives their texts (platform/text/ErrorText.h); a function's contract
// names its outcomes by these constants, and no code writes an error number as a literal.

#include <cstdint>

namespace ormid::platform {

#define ORMID_ERROR_CODE(name, number, text) inline constexpr std::uint32_t name = number;
#include "platform/kernel/ErrorCodes.def"
#undef ORMID_ERROR_CODE

// Results of a wait.
inline constexpr std::uint32_t WAIT_OBJECT_0 = 0;
inline constexpr std::uint32_t WAIT_ABANDONED_0 = 0x80;
inline constexpr std::uint32_t WAIT_FAILED = 0xFFFFFFFF;

// A wait without a time limit.
inline constexpr std::uint32_t INFINITE = 0xFFFFFFFF;

// The exit code of a thread that has not ended.
inline constexpr std::uint32_t STILL_ACTIVE = 259;

} // namespace ormid::platform
