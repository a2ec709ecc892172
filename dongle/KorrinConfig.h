#pragma once

// The Vexa program's transmitter record: TransmitterConfig's earlier form, without serial number
// and associated flag, with its own defaults, repeat limits and model table, and a duty cycle
// exchanged with its dialogs as an int.

#include "dongle/LinkVariants.h"
#include "dongle/TransmitterRecord.h"
#include "dongle/WireRecord.h"

#include <cstdint>

class KorrinConfig : public BasicTransmitterConfig<VexaLink> {
public:
    using Link = VexaLink;

    std::uint16_t getFamily() const { return family; }
    // Truncates towards zero.
    int getDutyCycle() const;
    void setDutyCycle(const int& value) { dutyCycle = static_cast<float>(value); }

    static KorrinConfig fromWire26(const WireRecord26& body);
    static KorrinConfig fromWire30(const WireRecord30& body);

private:
    template <typename Body>
    static KorrinConfig fromBody(const Body& body);
};
