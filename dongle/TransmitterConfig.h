#pragma once

// One transmitter's configuration as the radio link reads it from the air and writes it back; a
// value record copied everywhere, normalised on every copy.

#include "dongle/LinkVariants.h"
#include "dongle/TransmitterRecord.h"
#include "dongle/VocabularyTables.h"
#include "dongle/WireRecord.h"

#include <cstdint>

class TransmitterConfig : public BasicTransmitterConfig<ConfiguratorLink> {
public:
    using Link = ConfiguratorLink;

    // Records read from the air carry the 16-bit serial zero-extended; -1 is no real transmitter.
    std::int32_t serialNumber = -1;
    bool associated = false;

    // The model entry of `family`; a blank entry carrying the code when the table has none.
    TransmitterModel getFamily() const;
    // The chemistry entry of bits 10-11; "Unknown" when the table has none.
    BatteryChemistry getBatteryChemistry() const;
    std::uint16_t getBatteryChemistryId() const;
    void setBatteryChemistry(const std::uint16_t& id); // keeps the value's low 2 bits
    std::uint16_t getBatteryCount() const;
    void setBatteryCount(const std::uint16_t& count); // keeps the value's low 4 bits
    // The channel-table-B entry of `frequency` (exact match); a blank entry (id -1) when none.
    DeviceChannel getChannel() const;
    float getDutyCycle() const { return dutyCycle; }
    void setDutyCycle(const float& value) { dutyCycle = value; }

    static TransmitterConfig fromWire26(const WireRecord26& body);
    static TransmitterConfig fromWire30(const WireRecord30& body);

private:
    template <typename Body>
    static TransmitterConfig fromBody(const Body& body);
};
