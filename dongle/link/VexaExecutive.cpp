/*
 * Defines the two interface ids and the lookup that hands out the single link object. Each id maps
 * to one of its interfaces. isBootloaderConnected asks that lookup for the radio-link interface
 * and checks whether it has a dongle in its bootloader.
 */
#include "dongle/link/VexaExecutive.h"

#include "platform/kernel/Errors.h"

const InterfaceId InterfaceId::VexaInterface{1, L"VexaInterface"};
const InterfaceId InterfaceId::USBXDeviceInterface{2, L"USBXDeviceInterface"};

template <typename Impl, typename Interface>
std::uint32_t BasicVexaExecutive<Impl, Interface>::queryInterface(const InterfaceId& id, void** out)
{
    // A function-local static is built on the first call and destroyed at process exit. Every
    // later call, for either id, returns the same object.
    static BasicVexaExecutive executive;
    if (!out)
        return ormid::platform::ERROR_BAD_ARGUMENTS;
    if (id.id == InterfaceId::VexaInterface.id) {
        *out = static_cast<Interface*>(&executive);
        return ormid::platform::ERROR_SUCCESS;
    }
    if (id.id == InterfaceId::USBXDeviceInterface.id) {
        *out = static_cast<usbx::USBXDeviceInterface*>(&executive);
        return ormid::platform::ERROR_SUCCESS;
    }
    *out = nullptr;
    return ormid::platform::ERROR_NOINTERFACE;
}

template class BasicVexaExecutive<VexaImpl, VexaInterface>;
template class BasicVexaExecutive<ormid::vexa::VexaImpl, ormid::vexa::VexaInterface>;

bool isBootloaderConnected()
{
    void* link = nullptr;
    if (VexaExecutive::queryInterface(InterfaceId::VexaInterface, &link) != ormid::platform::ERROR_SUCCESS)
        return false;
    auto* vexaLink = static_cast<VexaInterface*>(link);
    // An unconnected link is never reported as a bootloader, whatever DCEInfo it still holds.
    return vexaLink->isConnected() && isBootloaderDongle(vexaLink->getDCEInfo());
}
