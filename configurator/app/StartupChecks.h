#pragma once

// The start-up checks of the product data, with the task dialogs that report them:
//
// - the hardware table: a table whose digest differs (23) asks "XML configuration file has been
//   altered."; "Use anyway" loads it again without the digest check, Cancel or closing the dialog
//   ends start-up. Any other failure (also of that second load, and an exception thrown while
//   loading) shows "The application failed to initialize properly." with the errors and ends
//   start-up.
// - the profile schema: a failure shows the same dialog with "Error loading XML schema file.\n".
//
// The error texts of every load are gathered in one list, in order. Each function returns true to
// go on with start-up. UI thread only.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace startup_checks {

// A load of the hardware table: skip the digest check or not; its error texts go to the list.
using TableLoad = std::function<std::uint32_t(bool skipDigest, std::vector<std::wstring>& errors)>;
using SchemaLoad = std::function<std::uint32_t(std::vector<std::wstring>& errors)>;

// The result of the hardware table when its digest differs from the expected one.
inline constexpr std::uint32_t kDigestMismatch = 23;

bool loadHardwareTable(const TableLoad& load, std::vector<std::wstring>& errors);
bool loadProfileSchema(const SchemaLoad& load, std::vector<std::wstring>& errors);

// The program's own loads: the hardware table and the schema in the machine-wide data folder,
// "<common application data>/Ormid/Configurator/".
std::wstring dataFolder();
TableLoad programTableLoad(const std::wstring& configPath, const std::wstring& digest);
SchemaLoad programSchemaLoad(const std::wstring& schemaPath);

} // namespace startup_checks
