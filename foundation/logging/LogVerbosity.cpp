/*
 * Defines the twelve verbosity constants. Each one registers its own address in the shared
 * VerbosityTable when its constructor runs during static initialisation. The two functions below
 * read that table.
 */
#include "foundation/logging/LogVerbosity.h"

namespace kem::windows::logging {

// Copying is deleted, so the address stored in the table stays the constant's own for the whole
// run.
LogVerbosity::LogVerbosity(std::int32_t value, std::wstring name) : value(value), name(std::move(name))
{
    (void)VerbosityTable::instance().add(*this); // a key taken twice keeps its first entry
}

// Each value is a single bit from 1 to 2048. For example, a filter mask of 0x0060 passes Warning
// (32) and Error (64) and nothing else.
const LogVerbosity LogVerbosity::Debug1{1, L"Debug Level 1"};
const LogVerbosity LogVerbosity::Debug2{2, L"Debug Level 2"};
const LogVerbosity LogVerbosity::Debug3{4, L"Debug Level 3"};
const LogVerbosity LogVerbosity::Debug4{8, L"Debug Level 4"};
const LogVerbosity LogVerbosity::Information{16, L"Information"};
const LogVerbosity LogVerbosity::Warning{32, L"Warning"};
const LogVerbosity LogVerbosity::Error{64, L"Error"};
const LogVerbosity LogVerbosity::UIInfo{128, L"UI Info"};
const LogVerbosity LogVerbosity::AppSpecific1{256, L"App Specific 1"};
const LogVerbosity LogVerbosity::AppSpecific2{512, L"App Specific 2"};
const LogVerbosity LogVerbosity::AppSpecific3{1024, L"App Specific 3"};
const LogVerbosity LogVerbosity::AppSpecific4{2048, L"App Specific 4"};

// instance() builds the table on first use, so it already exists when the first constant
// registers.
const VerbosityTable& verbosityTable() { return VerbosityTable::instance(); }

// Only exact values match: findVerbosity(64) gives Error, while findVerbosity(3) gives null
// because no single constant has that value.
const LogVerbosity* findVerbosity(std::int32_t value) { return VerbosityTable::instance().find(value); }

} // namespace kem::windows::logging
