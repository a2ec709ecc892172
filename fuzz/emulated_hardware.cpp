// Fuzz target: the reader of the emulated-hardware description (emulated-hardware.xml, or the file
// ORMID_EMULATED_HARDWARE names). The input is the file. A file that is refused says why.

#include "FuzzSupport.h"

#include "platform/usbxpress/EmulatedHardware.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const auto& file = ormid::fuzzing::scratchFile("emulated-hardware.xml");
    ormid::fuzzing::writeScratch(file, data, size);
    std::wstring error;
    const auto hardware = ormid::platform::usbxpress::readEmulatedHardware(file, error);
    FUZZ_CHECK(hardware.has_value() == error.empty());
    return 0;
}
