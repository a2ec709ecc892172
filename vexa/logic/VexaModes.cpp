/*
 * Decides the run's administrator and debug modes from the command-line options and the LAN group.
 */
#include "vexa/logic/VexaModes.h"

namespace ormid::vexa {

bool decideAdminMode(const kem::windows::system::CommandLineOptions& options, std::wstring_view lanGroup)
{
    // "-admin" wins even when "-noadmin" is given as well.
    if (options.count(L"-admin"))
        return true;
    if (options.count(L"-noadmin"))
        return false;
    return lanGroup == kAdministratorLanGroup;
}

bool decideDebugMode(const kem::windows::system::CommandLineOptions& options) { return options.count(L"-debug") != 0; }

} // namespace ormid::vexa
