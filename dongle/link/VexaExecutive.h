#pragma once

// The process's one radio link: at once the USB half (usbx::USBXDeviceImpl, the Vexa program's
// usbx::vexa::USBXDeviceImpl) and the radio link (VexaImpl), built by the first queryInterface call, which is made on
// the UI thread so that the link's windows belong to it, and destroyed at process exit. The USB half is built first and
// destroyed last, so the radio link can still close its dongle while it is torn down.

#include "dongle/link/VexaImpl.h"
#include "dongle/usbx/USBXDeviceImpl.h"

#include <cstdint>

template <typename Impl, typename Interface>
class BasicVexaExecutive final : public Impl::Usb, public Impl {
public:
    // Hands out the link by interface id: InterfaceId::VexaInterface gives the radio-link interface,
    // InterfaceId::USBXDeviceInterface the USB device interface of the same object (ERROR_SUCCESS);
    // ERROR_BAD_ARGUMENTS without an out pointer, ERROR_NOINTERFACE (and none) for another id.
    [[nodiscard]] static std::uint32_t queryInterface(const InterfaceId& id, void** out);

    ~BasicVexaExecutive() override = default;

private:
    BasicVexaExecutive() : Impl(static_cast<typename Impl::Usb&>(*this)) {}
};

extern template class BasicVexaExecutive<VexaImpl, VexaInterface>;
extern template class BasicVexaExecutive<ormid::vexa::VexaImpl, ormid::vexa::VexaInterface>;

using VexaExecutive = BasicVexaExecutive<VexaImpl, VexaInterface>;

namespace ormid::vexa {
using VexaExecutive = BasicVexaExecutive<vexa::VexaImpl, vexa::VexaInterface>;
} // namespace ormid::vexa

// Configurator's link is connected to a dongle in its bootloader.
bool isBootloaderConnected();
