/*
 * Runs the loads of the product data behind the start-up decisions. loadHardwareTable and
 * loadProfileSchema wrap each load in guarded, which turns a std::exception into
 * ERROR_INVALID_DATA, and show the task dialogs. EarlyProductData starts the first table and
 * schema loads on a worker through std::async and hands out loads that replay the stored results,
 * errors and exceptions on the UI thread, so the decision code behaves as if it had run them
 * itself. The loads it hands out keep a pointer to it, so it must outlive them.
 */
#include "configurator/app/StartupChecks.h"

#include "configurator/common/ProgramMessages.h"
#include "platform/kernel/Errors.h"
#include "platform/system/KnownFolders.h"
#include "platform/system/Paths.h"
#include "platform/text/CodePage.h"
#include "zq/ZQHWConfig.h"
#include "zq/ZQProfileMgr.h"

#include <exception>

namespace ormid::startup_checks {

namespace msg = ormid::program_messages;

namespace {

// Runs a load; an exception counts as a failure with its text among the errors.
template <typename Load>
[[nodiscard]] std::uint32_t guarded(Load load, std::vector<std::wstring>& errors)
{
    try {
        // Only std::exception is caught; any other thrown type passes on to the caller.
        return load();
    } catch (const std::exception& failure) {
        const std::string what = failure.what();
        errors.push_back(platform::text::ansiToWide(what));
        return platform::ERROR_INVALID_DATA;
    }
}

bool failed(const std::wstring& prefix, const std::vector<std::wstring>& errors)
{
    msg::showTaskDialog(msg::startupErrorDialog(L"The application failed to initialize properly.",
                                                L"Click close to exit the program.", msg::joinLines(prefix, errors)));
    // Always false, so callers return its result as the end of start-up.
    return false;
}

bool acceptAlteredTable(const std::vector<std::wstring>& errors)
{
    // An empty error list gives the dialog no detail text rather than an empty join.
    const int answer = msg::showTaskDialog(
        msg::startupChoiceDialog(L"XML configuration file has been altered.", L"Click cancel to exit the program.",
                                 errors.empty() ? std::wstring() : msg::joinLines(L"", errors),
                                 {{msg::kContinueLink, L"Use anyway\nInformation displayed may be inaccurate."},
                                  {msg::kCancelLink, L"Cancel\nConfigurator will exit."}}));
    return !msg::isCancel(answer);
}

} // namespace

bool loadHardwareTable(const TableLoad& load, std::vector<std::wstring>& errors)
{
    // Example: when the first load returns ERROR_CRC and the user picks Use anyway, a second load
    // runs with skipDigest true; if that one returns ERROR_CRC as well, it falls to the failure
    // dialog, since only the first result is asked about.
    std::uint32_t result = guarded([&] { return load(false, errors); }, errors);
    if (result == platform::ERROR_CRC) {
        // Cancel ends start-up without the failure dialog.
        if (!acceptAlteredTable(errors))
            return false;
        result = guarded([&] { return load(true, errors); }, errors);
    }
    if (result == platform::ERROR_SUCCESS)
        return true;
    return failed(L"Invalid XML configuration file.\n", errors);
}

bool loadProfileSchema(const SchemaLoad& load, std::vector<std::wstring>& errors)
{
    if (guarded([&] { return load(errors); }, errors) == platform::ERROR_SUCCESS)
        return true;
    return failed(L"Error loading XML schema file.\n", errors);
}

std::wstring dataFolder()
{
    return platform::system::joinPath(platform::system::commonAppDataFolder(), L"Ormid/Configurator/");
}

TableLoad programTableLoad(const std::wstring& configPath, const std::wstring& digest)
{
    const std::string path = platform::text::wideToAnsi(configPath);
    const std::string expected = platform::text::wideToAnsi(digest);
    // The paths are converted to ANSI once and captured; the loader's messages go into a list of
    // their own and are then appended, so the entries already in errors stay in front.
    return [path, expected](bool skipDigest, std::vector<std::wstring>& errors) {
        std::vector<std::wstring> messages;
        const std::uint32_t result = ZQHWConfig::initialize(path, expected, skipDigest, &messages);
        errors.insert(errors.end(), messages.begin(), messages.end());
        return result;
    };
}

SchemaLoad programSchemaLoad(const std::wstring& schemaPath)
{
    const std::string path = platform::text::wideToAnsi(schemaPath);
    return [path](std::vector<std::wstring>& errors) {
        std::vector<std::wstring> messages;
        const std::uint32_t result = ZQProfileMgr::initialize(&messages, path);
        errors.insert(errors.end(), messages.begin(), messages.end());
        return result;
    };
}

EarlyProductData::EarlyProductData(TableLoad table, SchemaLoad schema) : _table(std::move(table))
{
    // The worker gets its own copy of the table load, so _table remains for a second load on the
    // UI thread; the table runs before the schema, with the digest check.
    _work = std::async(std::launch::async, [table = _table, schema = std::move(schema)] {
        const auto run = [](const auto& load, auto&&... arguments) {
            Outcome outcome;
            // Every exception, not only std::exception, is kept as an exception_ptr so replay can
            // rethrow it on the UI thread.
            try {
                outcome.result = load(arguments..., outcome.errors);
            } catch (...) {
                outcome.failure = std::current_exception();
            }
            return outcome;
        };
        Outcomes outcomes;
        outcomes.table = run(table, false);
        outcomes.schema = run(schema);
        return outcomes;
    });
}

EarlyProductData::~EarlyProductData()
{
    // A future already read by outcomes is no longer valid, so only a worker whose result was
    // never read is waited for.
    if (_work.valid())
        _work.wait();
}

const EarlyProductData::Outcomes& EarlyProductData::outcomes()
{
    // future::get may be called once, so the result is kept after the first wait.
    if (!_outcomes)
        _outcomes = _work.get();
    return *_outcomes;
}

std::uint32_t EarlyProductData::replay(const Outcome& outcome, std::vector<std::wstring>& errors)
{
    // The errors are appended before rethrowing, so the caller's list matches what a direct load
    // would have left.
    errors.insert(errors.end(), outcome.errors.begin(), outcome.errors.end());
    if (outcome.failure)
        std::rethrow_exception(outcome.failure);
    return outcome.result;
}

TableLoad EarlyProductData::tableLoad()
{
    return [this, first = true](bool skipDigest, std::vector<std::wstring>& errors) mutable {
        // Only the first call with the digest check replays the worker; the second load without
        // it, and any later call, run _table here on the caller's thread.
        if (!first || skipDigest)
            return _table(skipDigest, errors);
        first = false;
        return replay(outcomes().table, errors);
    };
}

SchemaLoad EarlyProductData::schemaLoad()
{
    // Every call replays the same stored schema outcome and appends its errors again.
    return [this](std::vector<std::wstring>& errors) { return replay(outcomes().schema, errors); };
}

} // namespace ormid::startup_checks
