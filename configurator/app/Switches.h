#pragma once

// The Configurator's command-line switches and the four predicates every part of the program asks.
//
//   -admin     administrator mode ("-admin" wins over "-noadmin")
//   -noadmin   no administrator mode, without looking at the LAN group
//   -debug     debug mode
//   -showlog   in administrator mode only: the trace console at start-up, and debug mode
//   -dx        layout outlines
//
// Without "-admin" or "-noadmin", administrator mode is on exactly when the workstation's LAN group
// begins with "QWN" (case-sensitive; a shorter group never matches).
//
// Each predicate decides its state on its first call, from the program's command line, and answers
// from that state for the rest of the run. The decisions themselves are pure functions over the
// options and the group, so that they can be tested without a process. UI thread only.

#include "configurator/host/ViewHost.h"
#include "foundation/system/CommandLine.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace ormid::configurator_switches {

using kem::windows::system::CommandLineOptions;

// The first three characters of the group are those of the administrators' group.
bool isAdministratorGroup(std::wstring_view group);

// The decisions. `lanGroup` is asked only when neither "-admin" nor "-noadmin" is given.
bool decideAdminMode(const CommandLineOptions& options, const std::function<std::wstring()>& lanGroup);
bool decideShowLog(bool adminMode, const CommandLineOptions& options);
bool decideDebugMode(bool showLog, const CommandLineOptions& options);
bool decideLayoutDebug(const CommandLineOptions& options);

// All four at once, as the predicates decide them.
ProgramSwitches decideSwitches(const CommandLineOptions& options, const std::function<std::wstring()>& lanGroup);

// The program's words (its own name first), kept for the predicates; main sets them before the
// first predicate is asked. Words set after a state was decided change nothing.
void setProgramCommandLine(std::vector<std::wstring> words);

bool isAdminMode();
bool isDebugMode();
bool isShowLog();
bool isLayoutDebug();
ProgramSwitches programSwitches();

} // namespace ormid::configurator_switches
