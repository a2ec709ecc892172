/*
 * Each lookup by id or code delegates to its type's registered table. Each lookup by frequency
 * scans a table with an exact float comparison and returns the first match.
 */
#include "dongle/VocabularyTables.h"

const TransmitMode* findTransmitMode(int id) { return TransmitMode::find(id); }

const TransmitterModel* findModelBySeries(std::uint16_t code) { return TransmitterModel::find(code); }

const FrequencyChannel* findChannelByFrequency(float frequency)
{
    return FrequencyChannel::table().findIf(
        [frequency](const FrequencyChannel& channel) { return channel.frequency == frequency; });
}

const DeviceChannel* findDeviceChannel(int id) { return DeviceChannel::find(id); }

// True only when channel table B has an entry with that id, so 0 (Legacy) counts and -1 does not.
bool isDeviceChannel(int id) { return findDeviceChannel(id) != nullptr; }

const DeviceChannel* findDeviceChannelByFrequency(float frequency)
{
    return DeviceChannel::table().findIf(
        [frequency](const DeviceChannel& channel) { return channel.frequency == frequency; });
}
