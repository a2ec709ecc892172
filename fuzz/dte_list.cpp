// Fuzz target: the splitter of transmitter-list replies. The first byte picks the dongle (short or
// long records, a dongle in its bootloader) and the record type (Configurator's or Vexa's); the
// rest is the reply as the dongle sent it.

#include "FuzzSupport.h"

#include "dongle/KorrinConfig.h"
#include "dongle/TransmitterConfig.h"
#include "dongle/WireProtocol.h"

#include <span>
#include <type_traits>

namespace {

template <typename Record>
void split(std::span<const std::uint8_t> reply, const char* serial, float firmware)
{
    const auto list = ormid::wire::splitDTEList<Record>(reply, serial, firmware);
    FUZZ_CHECK(list.accepted || list.transmitters.empty());
    FUZZ_CHECK(!list.log.empty());
    const std::size_t recordSize = ormid::wire::dteRecordSize(serial, firmware);
    FUZZ_CHECK(list.transmitters.size() <= reply.size() / recordSize);
    for (const auto& [serialNumber, record] : list.transmitters) {
        // Copies normalise the record, as every reader of the list makes them.
        const Record copy = record;
        (void)copy.getFamily();
        if constexpr (std::is_same_v<Record, TransmitterConfig>) {
            FUZZ_CHECK(record.serialNumber == serialNumber);
            FUZZ_CHECK(copy.serialNumber == serialNumber);
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 1)
        return 0;
    const std::uint8_t choice = data[0];
    const std::span<const std::uint8_t> reply(data + 1, size - 1);
    const bool bootloader = choice & 4;
    const char* serial = bootloader ? "00000" : "12345";
    const float firmware = bootloader ? -1.0f : (choice & 1) ? 0.0025f : 0.002f;
    if (choice & 2)
        split<KorrinConfig>(reply, serial, firmware);
    else
        split<TransmitterConfig>(reply, serial, firmware);
    return 0;
}
