#pragma once

// The start-up checks of the product data, with the task dialogs that report them:
//
// - the hardware table: a table whose digest differs (ERROR_CRC) asks "XML configuration file has been
//   altered."; "Use anyway" loads it again without the digest check, Cancel or closing the dialog
//   ends start-up. Any other failure (also of that second load, and an exception thrown while
//   loading) shows "The application failed to initialize properly." with the errors and ends
//   start-up.
// - the profile schema: a failure shows the same dialog with "Error loading XML schema file.\n".
//
// The error texts of every load are gathered in one list, in order. Each function returns true to
// go on with start-up. UI thread only.

#include "platform/kernel/Errors.h"

#include <cstdint>
#include <exception>
#include <functional>
#include <future>
#include <optional>
#include <string>
#include <vector>

namespace ormid::startup_checks {

// A load of the hardware table: skip the digest check or not; its error texts go to the list.
using TableLoad = std::function<std::uint32_t(bool skipDigest, std::vector<std::wstring>& errors)>;
using SchemaLoad = std::function<std::uint32_t(std::vector<std::wstring>& errors)>;

[[nodiscard]] bool loadHardwareTable(const TableLoad& load, std::vector<std::wstring>& errors);
[[nodiscard]] bool loadProfileSchema(const SchemaLoad& load, std::vector<std::wstring>& errors);

// The program's own loads: the hardware table and the schema in the machine-wide data folder,
// "<common application data>/Ormid/Configurator/".
std::wstring dataFolder();
TableLoad programTableLoad(const std::wstring& configPath, const std::wstring& digest);
SchemaLoad programSchemaLoad(const std::wstring& schemaPath);

// The first loads of the hardware table (with its digest check) and of the profile schema, run on a
// worker thread of their own while the rest of start-up goes on (the XML library must be started
// already). The decisions stay with loadHardwareTable and loadProfileSchema on the UI thread, in
// their order: the loads handed out give the worker's results (waiting for them when needed); a
// second load of the table (without the digest check) runs on the caller's thread. Destroying the
// object waits for the worker.
class EarlyProductData {
public:
    EarlyProductData(TableLoad table, SchemaLoad schema);
    ~EarlyProductData();
    EarlyProductData(const EarlyProductData&) = delete;
    EarlyProductData& operator=(const EarlyProductData&) = delete;

    TableLoad tableLoad();
    SchemaLoad schemaLoad();

private:
    struct Outcome {
        std::uint32_t result = platform::ERROR_SUCCESS;
        std::vector<std::wstring> errors;
        std::exception_ptr failure;
    };
    struct Outcomes {
        Outcome table;
        Outcome schema;
    };
    const Outcomes& outcomes();
    [[nodiscard]] static std::uint32_t replay(const Outcome& outcome, std::vector<std::wstring>& errors);

    TableLoad _table;
    std::future<Outcomes> _work;
    std::optional<Outcomes> _outcomes;
};

} // namespace ormid::startup_checks
