/*
 * Decides the program's switches from command-line options. The decide functions are plain rules
 * over the options they are given, and the is-functions apply them once to the process's own
 * command line, caching each answer in a static tri-state. The command line is parsed lazily on
 * the first query, so setProgramCommandLine has to come before that query; once parsing has
 * happened it is ignored. Admin mode comes from -admin, -noadmin or the LAN group, show-log needs
 * admin mode, and show-log implies debug mode.
 */
#include "configurator/app/Switches.h"

#include "platform/system/Workgroup.h"

namespace ormid::configurator_switches {

namespace {

constexpr wchar_t kAdministratorGroup[] = L"QWN";

// 0 false, 1 true, 2 not decided yet.
enum SwitchState : int { Off = 0, On = 1, Undecided = 2 };

struct ProcessSwitches {
    std::vector<std::wstring> words;
    bool parsed = false;
    CommandLineOptions options;
    SwitchState admin = Undecided;
    SwitchState debug = Undecided;
    SwitchState showLog = Undecided;
    SwitchState layout = Undecided;
};

ProcessSwitches& process()
{
    static ProcessSwitches switches;
    return switches;
}

const CommandLineOptions& programOptions()
{
    ProcessSwitches& p = process();
    if (!p.parsed) {
        // Parsed at most once; words set after this point have no effect.
        kem::windows::system::parseCommandLine(p.options, p.words);
        p.parsed = true;
    }
    return p.options;
}

bool has(const CommandLineOptions& options, const wchar_t* option) { return options.count(option) != 0; }

template <typename Decide>
bool cached(SwitchState& state, Decide decide)
{
    // Example: the first isDebugMode call runs its decide and stores On or Off; every later call
    // returns that answer without reading the options again.
    if (state == Undecided)
        state = decide() ? On : Off;
    return state == On;
}

} // namespace

bool isAdministratorGroup(std::wstring_view group)
{
    // A case-sensitive match on the first three characters; names shorter than three never match.
    return group.size() >= 3 && group.compare(0, 3, kAdministratorGroup) == 0;
}

bool decideAdminMode(const CommandLineOptions& options, const std::function<std::wstring()>& lanGroup)
{
    // -admin is checked first, so it wins when both -admin and -noadmin are given; the LAN group
    // is asked only when neither is.
    if (has(options, L"-admin"))
        return true;
    if (has(options, L"-noadmin"))
        return false;
    // An empty function counts as not administrator.
    return lanGroup && isAdministratorGroup(lanGroup());
}

bool decideShowLog(bool adminMode, const CommandLineOptions& options) { return adminMode && has(options, L"-showlog"); }

bool decideDebugMode(bool showLog, const CommandLineOptions& options) { return showLog || has(options, L"-debug"); }

bool decideLayoutDebug(const CommandLineOptions& options) { return has(options, L"-dx"); }

ProgramSwitches decideSwitches(const CommandLineOptions& options, const std::function<std::wstring()>& lanGroup)
{
    ProgramSwitches switches;
    switches.adminMode = decideAdminMode(options, lanGroup);
    switches.showLog = decideShowLog(switches.adminMode, options);
    // Show-log implies debug mode even without -debug.
    switches.debugMode = decideDebugMode(switches.showLog, options);
    switches.layoutDebug = decideLayoutDebug(options);
    return switches;
}

void setProgramCommandLine(std::vector<std::wstring> words)
{
    ProcessSwitches& p = process();
    if (p.parsed)
        return;
    p.words = std::move(words);
}

bool isAdminMode()
{
    return cached(process().admin, [] { return decideAdminMode(programOptions(), platform::system::lanGroup); });
}

bool isShowLog()
{
    // Outside administrator mode the options are not read.
    return cached(process().showLog, [] { return isAdminMode() && decideShowLog(true, programOptions()); });
}

bool isDebugMode()
{
    // isShowLog runs first, so the admin and show-log answers are settled before the debug answer.
    return cached(process().debug, [] { return isShowLog() || decideDebugMode(false, programOptions()); });
}

bool isLayoutDebug()
{
    return cached(process().layout, [] { return decideLayoutDebug(programOptions()); });
}

ProgramSwitches programSwitches()
{
    ProgramSwitches switches;
    // Reads the cached process answers rather than deciding afresh, so it agrees with the
    // is-functions.
    switches.adminMode = isAdminMode();
    switches.debugMode = isDebugMode();
    switches.showLog = isShowLog();
    switches.layoutDebug = isLayoutDebug();
    return switches;
}

} // namespace ormid::configurator_switches
