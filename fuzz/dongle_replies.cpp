// Fuzz target: the decoders of the dongle's other replies, the dongle query's and a save's. The
// whole input is the reply; both decoders read it.

#include "FuzzSupport.h"

#include "dongle/WireProtocol.h"
#include "platform/kernel/Errors.h"

#include <cmath>
#include <span>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::span<const std::uint8_t> reply(data, size);

    const ormid::wire::DCEQueryReply query = ormid::wire::readDCEQueryReply(reply);
    FUZZ_CHECK(query.result != ormid::platform::ERROR_SUCCESS || size == 6);

    const ormid::wire::Outcome save = ormid::wire::readDTESaveReply(reply);
    FUZZ_CHECK(save.result != ormid::platform::ERROR_SUCCESS || (size == 1 && data[0] == ormid::wire::kSaveDone));
    return 0;
}
