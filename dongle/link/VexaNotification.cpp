/*
 * Defines the notification codes that the radio link's records carry in their header, one set for
 * Configurator in the global namespace and one for the Vexa program. Each constructor registers
 * its constant, and LinkProgram holds the addresses of these objects as its per-program codes.
 */
#include "dongle/link/VexaNotification.h"

const VexaNotification VexaNotification::NotifyDCEQuery{1, L"NotifyDCEQuery"};
const VexaNotification VexaNotification::NotifyDCESave{2, L"NotifyDCESave"};
const VexaNotification VexaNotification::NotifyDTEPolling{3, L"NotifyDTEPolling"};
const VexaNotification VexaNotification::NotifyDTEAdd{4, L"NotifyDTEAdd"};
const VexaNotification VexaNotification::NotifyDTEDrop{5, L"NotifyDTEDrop"};
const VexaNotification VexaNotification::NotifyDTEUpdate{6, L"NotifyDTEUpdate"};
const VexaNotification VexaNotification::NotifyDTESave{7, L"NotifyDTESave"};

namespace ormid::vexa {

// This set reuses ids 1 to 7 and adds 8, so an id only identifies a code within its own set. Where
// Configurator has a single polling code with a started flag, this set has separate begin and end
// codes.
const VexaNotification VexaNotification::NotifyUSBInfo{1, L"NotifyUSBInfo"};
const VexaNotification VexaNotification::NotifyDevicePollingBegin{2, L"NotifyDevicePollingBegin"};
const VexaNotification VexaNotification::NotifyDevicePollingEnd{3, L"NotifyDevicePollingEnd"};
const VexaNotification VexaNotification::NotifyDeviceAdd{4, L"NotifyDeviceAdd"};
const VexaNotification VexaNotification::NotifyDeviceDrop{5, L"NotifyDeviceDrop"};
const VexaNotification VexaNotification::NotifyDeviceUpdate{6, L"NotifyDeviceUpdate"};
const VexaNotification VexaNotification::NotifyDeviceSaved{7, L"NotifyDeviceSaved"};
const VexaNotification VexaNotification::NotifyUSBSaved{8, L"NotifyUSBSaved"};

} // namespace ormid::vexa
