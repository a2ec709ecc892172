/*
 * Decides each listed transmitter's text, sort key and status image, and holds the list's records.
 * Each item owns a heap copy of its record, so the pointers handed out stay put when the vector
 * grows or other items are erased. A map from serial number to item indices speeds up lookups.
 * Removal rebuilds that map, because every later index shifts down by one.
 */
#include "configurator/views/DeviceListModel.h"

#include "foundation/system/FormatString.h"
#include "zq/ZQHWConfig.h"

#include <stdexcept>

namespace ormid::device_list {

using kem::windows::system::formatString;

namespace {

// The firmware revision up to which a newly listed transmitter counts as old.
constexpr double kOldFirmware = static_cast<double>(0.0024f);

bool hasEntry(const TransmitterConfig& config)
{
    // Any std::exception thrown by the lookup counts as no entry.
    try {
        return ZQHWConfig::get(config) != nullptr;
    } catch (const std::exception&) {
        return false;
    }
}

bool sameDevice(const TransmitterConfig& stored, const TransmitterConfig& reported)
{
    // Serial and family must both match. Only for the ZQ100 family do battery counts matter, and
    // only when either side has one cell. Stored 2 against reported 1 is a different device;
    // stored 2 against reported 3 is the same.
    if (stored.serialNumber != reported.serialNumber || stored.family != reported.family)
        return false;
    if (reported.family != TransmitterModel::ZQ100.code)
        return true;
    const bool singleCell = stored.getBatteryCount() == 1 || reported.getBatteryCount() == 1;
    return !singleCell || stored.getBatteryCount() == reported.getBatteryCount();
}

} // namespace

std::wstring itemText(const TransmitterConfig& config)
{
    // Serial -1 is shown as "Simulated", a valid record as its decimal serial, and anything else
    // as "NINIT".
    if (config.serialNumber == -1)
        return L"Simulated";
    if (config.isValid())
        return formatString(L"%d", config.serialNumber);
    return L"NINIT";
}

std::wstring modelText(const TransmitterConfig& config)
{
    // Family 100 with the Korrin bit set reads "ZQ100"; without the bit it reads "100".
    const wchar_t* prefix = (config.configBits & config_bits::kKorrinRadio) ? L"ZQ" : L"";
    return formatString(L"%s%u", prefix, config.family);
}

bool isKnownModel(std::uint16_t family) { return findModelBySeries(family) != nullptr; }

int hardwareKey(const TransmitterConfig& config)
{
    // Invalid records all share key 0.
    if (!config.isValid())
        return 0;
    const int channel = config.getChannel().id;
    // Family 250, chemistry 2, 3 batteries and channel 7 give 2*10000 + 2000 + 30 + 7 = 22037. A
    // channel id of zero or below adds nothing.
    return (config.family / 100) * 10000 + config.getBatteryChemistryId() * 1000 + config.getBatteryCount() * 10 +
           (channel > 0 ? channel : 0);
}

ImageFacts hardwareFacts(const TransmitterConfig& config, bool bootloaderConnected)
{
    ImageFacts facts;
    facts.bootloaderConnected = bootloaderConnected;
    // An invalid record gets only the bootloader flag; both entry flags stay at their defaults.
    if (!config.isValid())
        return facts;
    facts.hasEntry = hasEntry(config);
    // The alkaline probe changes a copy, never the caller's record.
    TransmitterConfig alkaline = config;
    alkaline.setBatteryChemistry(static_cast<std::uint16_t>(BatteryChemistry::Alkaline.id));
    facts.hasAlkalineEntry = hasEntry(alkaline);
    return facts;
}

bool knownOnceChemistryChosen(const TransmitterConfig& config, const ImageFacts& facts)
{
    // All four must hold: chemistry unknown, model known, at least one battery, and an entry for
    // the alkaline variant.
    return config.getBatteryChemistryId() == BatteryChemistry::Unknown.id && isKnownModel(config.family) &&
           config.getBatteryCount() >= 1 && facts.hasAlkalineEntry;
}

std::optional<int> imageWhenAdded(const TransmitterConfig& config, const ImageFacts& facts)
{
    if (facts.hasEntry) {
        const double firmware = config.firmwareRevision;
        // A revision at or below the limit counts as old, but 0.0 does not: a zero revision gets
        // the in-range image.
        return firmware <= kOldFirmware && firmware != 0.0 ? ImageOutOfRange : ImageInRange;
    }
    if (facts.bootloaderConnected) {
        if (isKnownModel(config.family) && config.getBatteryCount() >= 1)
            return ImageWarning;
        // With a bootloader dongle, an unknown model or no batteries yields no image at all.
        return std::nullopt;
    }
    return knownOnceChemistryChosen(config, facts) ? ImageWarning : ImageOutOfRange;
}

int imageOfState(const TransmitterConfig& config, const ImageFacts& facts)
{
    // A record that is not associated gets the out-of-range image before any entry is looked at.
    if (!config.associated)
        return ImageOutOfRange;
    if (facts.hasEntry)
        return ImageInRange;
    if (facts.bootloaderConnected)
        return ImageWarning;
    return knownOnceChemistryChosen(config, facts) ? ImageWarning : ImageOutOfRange;
}

SelectionAfterRemoval selectionAfterRemoval(int removed, int selected, int count)
{
    SelectionAfterRemoval after{selected, false};
    // Removed 2 while 5 is selected, with 6 items: the result is 4, not moved. Removing the
    // selected item 0 gives -1, moved. With 3 items and 3 selected, the result is clamped to 2,
    // moved. A count of 0 always gives -1.
    if (removed < selected) {
        after.selected = selected - 1;
    } else if (removed == selected) {
        after.selected = selected - 1;
        after.moved = true;
    }
    if (count == 0) {
        after.selected = -1;
        after.moved = true;
    } else if (after.selected >= count) {
        after.selected = count - 1;
        after.moved = true;
    }
    return after;
}

TransmitterConfig* DeviceListModel::config(int index) const
{
    // Returns null out of range. The pointer stays valid until that item is removed or the list is
    // cleared.
    if (index < 0 || index >= count())
        return nullptr;
    return _items[static_cast<std::size_t>(index)].config.get();
}

int DeviceListModel::image(int index) const
{
    return index < 0 || index >= count() ? ImageOutOfRange : _items[static_cast<std::size_t>(index)].image;
}

void DeviceListModel::setImage(int index, int image)
{
    if (index >= 0 && index < count())
        _items[static_cast<std::size_t>(index)].image = image;
}

int DeviceListModel::findDevice(const TransmitterConfig& config) const
{
    const auto candidates = _bySerial.find(config.serialNumber);
    if (candidates == _bySerial.end())
        return -1;
    const std::wstring text = itemText(config);
    // The first stored item with the same item text wins. A serial of -1 matches on text alone;
    // other serials must also pass sameDevice.
    for (const int i : candidates->second) {
        const TransmitterConfig& stored = *_items[static_cast<std::size_t>(i)].config;
        if (itemText(stored) != text)
            continue;
        if (config.serialNumber == -1 || sameDevice(stored, config))
            return i;
    }
    return -1;
}

int DeviceListModel::add(const TransmitterConfig& config, int image)
{
    // No duplicate check is made; callers use findDevice first.
    _items.push_back({std::make_unique<TransmitterConfig>(config), image});
    const int index = count() - 1;
    _bySerial[config.serialNumber].push_back(index);
    return index;
}

void DeviceListModel::remove(int index)
{
    if (index < 0 || index >= count())
        return;
    _items.erase(_items.begin() + index);
    // The items after it move up one place.
    _bySerial.clear();
    for (int i = 0; i < count(); ++i)
        _bySerial[_items[static_cast<std::size_t>(i)].config->serialNumber].push_back(i);
}

void DeviceListModel::clear()
{
    _items.clear();
    _bySerial.clear();
}

} // namespace ormid::device_list
