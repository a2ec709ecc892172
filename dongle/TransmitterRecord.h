#pragma once

// What the two programs' transmitter records share: the fields from the model code to the firmware
// revision and the rules over them (normalisation, validity, duty scaling, the configuration body
// sent to a transmitter). TransmitterConfig and KorrinConfig build on it.

#include "dongle/LinkVariants.h"
#include "dongle/VocabularyTables.h"
#include "dongle/WireRecord.h"
#include "dongle/WireStream.h"

#include <cstdint>

// Layout of the configuration bits (bit 0 least significant); bits 4-9 are carried unchanged.
namespace ormid::config_bits {

inline constexpr std::uint32_t kKorrinRadio = 1u << 0;
inline constexpr std::uint32_t kMervaleRadio = 1u << 1;
inline constexpr std::uint32_t kHighPressure = 1u << 2;
inline constexpr std::uint32_t kPressureSwitch = 1u << 3;
inline constexpr unsigned kChemistryShift = 10; // bits 10-11: BatteryChemistry id
inline constexpr std::uint32_t kChemistryMask = 0x3u << kChemistryShift;
inline constexpr unsigned kBatteryCountShift = 12; // bits 12-15: battery count, 1 to 15 valid
inline constexpr std::uint32_t kBatteryCountMask = 0xFu << kBatteryCountShift;
// Only these travel over the air.
inline constexpr std::uint32_t kWireMask = 0xFFFF;

// Korrin radio, chemistry Unknown, 2 batteries.
inline constexpr std::uint32_t kDefaults = 0x2001;

constexpr std::uint16_t chemistry(std::uint32_t bits)
{
    return static_cast<std::uint16_t>((bits & kChemistryMask) >> kChemistryShift);
}
constexpr std::uint16_t batteryCount(std::uint32_t bits)
{
    return static_cast<std::uint16_t>((bits & kBatteryCountMask) >> kBatteryCountShift);
}

} // namespace ormid::config_bits

// The fields, with their defaults. Kept apart from the rules so that copying can copy them all and
// then normalise.
template <typename Link>
struct TransmitterFields {
    std::uint16_t family = Link::kDefaultFamily; // model code
    std::uint32_t configBits = ormid::config_bits::kDefaults;
    bool paused = false;
    float frequency = FrequencyChannel::Korrin1.frequency; // a channel-table-A frequency
    float dutyCycle = Link::kDefaultDutyCycle;             // percent, 0 to 100
    TransmitMode transmitMode = TransmitMode::Constant;    // derived from the four counts
    std::uint16_t onRepeats = 1;
    std::uint16_t offRepeats = 0;
    std::uint16_t onWidth = 1;
    std::uint16_t offWidth = 0;
    std::uint8_t batteryVoltage = 0; // raw reading
    std::uint8_t rssi = 0;
    float firmwareRevision = 0.0f;
};

// Copies and assignments are normalised: a copied record is never out of range.
template <typename Link>
class BasicTransmitterConfig : public TransmitterFields<Link> {
public:
    BasicTransmitterConfig() = default;
    BasicTransmitterConfig(const BasicTransmitterConfig& other) : TransmitterFields<Link>(other) { normalize(); }
    BasicTransmitterConfig& operator=(const BasicTransmitterConfig& other)
    {
        TransmitterFields<Link>::operator=(other);
        normalize();
        return *this;
    }

    void setFamily(const std::uint16_t& value) { this->family = value; }
    float getFrequency() const { return this->frequency; }
    void setFrequency(const float& value) { this->frequency = value; }
    int getPulseMode() const { return this->transmitMode.id; }
    // Takes the mode entry of that id; "Constant" also resets the counts to 1, 0, 1, 0. An id without
    // an entry leaves the record unchanged.
    void setPulseMode(const int& id);
    std::uint16_t getOnRepeats() const { return this->onRepeats; }
    void setOnRepeats(const std::uint16_t& value) { this->onRepeats = value; }
    std::uint16_t getOffRepeats() const { return this->offRepeats; }
    void setOffRepeats(const std::uint16_t& value) { this->offRepeats = value; }
    std::uint16_t getOnWidth() const { return this->onWidth; }
    void setOnWidth(const std::uint16_t& value) { this->onWidth = value; }
    std::uint16_t getOffWidth() const { return this->offWidth; }
    void setOffWidth(const std::uint16_t& value) { this->offWidth = value; }

    // Brings every field into range and recomputes the transmit mode.
    void normalize();
    // Model code within the model table's range, chemistry a known id, at least one battery.
    bool isValid() const;
    // The duty setting mapped into the model's and chemistry's duty range, or -1.
    float scaledDutyCycle() const;
    // Appends the 22-byte configuration body sent to a transmitter; returns `bytes`.
    ormid::wire::Bytes& serialize(ormid::wire::Bytes& bytes) const;

protected:
    // The fields of a record body; a 26-byte body, which carries no firmware revision, gives 0.002.
    // The caller normalises afterwards.
    void assignWireFields(const WireRecord26& body);
    void assignWireFields(const WireRecord30& body);
};

extern template class BasicTransmitterConfig<ConfiguratorLink>;
extern template class BasicTransmitterConfig<VexaLink>;
