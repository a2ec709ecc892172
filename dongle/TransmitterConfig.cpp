/*
 * Adds the Configurator record's serial number and associated flag to BasicTransmitterConfig, and
 * turns its stored codes into table entries for the model, battery chemistry and channel. Both
 * wire decoders go through fromBody: it fills the shared fields, then the two extra ones, then
 * normalises. The battery setters rewrite only their own field inside configBits and leave every
 * other bit as it was.
 */
#include "dongle/TransmitterConfig.h"

template <typename Body>
TransmitterConfig TransmitterConfig::fromBody(const Body& body)
{
    TransmitterConfig config;
    config.assignWireFields(body);
    config.serialNumber = body.serialNumber;
    // Any nonzero byte counts as associated.
    config.associated = body.associated != 0;
    // Normalising comes last, so the record that is returned never carries out-of-range counts,
    // frequency or duty.
    config.normalize();
    return config;
}

TransmitterModel TransmitterConfig::getFamily() const
{
    if (const TransmitterModel* model = findModelBySeries(family))
        return *model;
    TransmitterModel blank;
    // The blank entry keeps the raw code, so a caller can still show or compare an unknown family.
    blank.code = family;
    return blank;
}

BatteryChemistry TransmitterConfig::getBatteryChemistry() const
{
    const BatteryChemistry* chemistry =
        BatteryChemistry::find(static_cast<int>(ormid::config_bits::chemistry(configBits)));
    return chemistry ? *chemistry : BatteryChemistry::Unknown;
}

std::uint16_t TransmitterConfig::getBatteryChemistryId() const
{
    return static_cast<std::uint16_t>(getBatteryChemistry().id);
}

void TransmitterConfig::setBatteryChemistry(const std::uint16_t& id)
{
    // The field is cleared and then the shifted id is ORed in. The mask drops any bits of the id
    // that do not fit the field.
    configBits =
        (configBits & ~ormid::config_bits::kChemistryMask) |
        ((static_cast<std::uint32_t>(id) << ormid::config_bits::kChemistryShift) & ormid::config_bits::kChemistryMask);
}

std::uint16_t TransmitterConfig::getBatteryCount() const { return ormid::config_bits::batteryCount(configBits); }

void TransmitterConfig::setBatteryCount(const std::uint16_t& count)
{
    configBits = (configBits & ~ormid::config_bits::kBatteryCountMask) |
                 ((static_cast<std::uint32_t>(count) << ormid::config_bits::kBatteryCountShift) &
                  ormid::config_bits::kBatteryCountMask);
}

DeviceChannel TransmitterConfig::getChannel() const
{
    const DeviceChannel* channel = findDeviceChannelByFrequency(frequency);
    // A default DeviceChannel stands for no match.
    return channel ? *channel : DeviceChannel();
}

TransmitterConfig TransmitterConfig::fromWire26(const WireRecord26& body) { return fromBody(body); }

TransmitterConfig TransmitterConfig::fromWire30(const WireRecord30& body) { return fromBody(body); }
