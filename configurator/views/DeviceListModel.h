#pragma once

// The logic under the device list: the transmitters it holds (each a copy of the record the radio
// link reported, owned by the list), their texts and images, how a reported record finds its item,
// and where the selection goes when an item is removed. No widgets here; the list view mirrors it.
//
// Item text: "Simulated" for the simulated transmitter (serial number -1), the serial number for a
// valid record, "NINIT" otherwise. Model text (valid records only): "ZQ" when the record carries the
// Korrin radio, then the family code.
//
// Images: 0 in range with known hardware; 1 out of range, unknown hardware, or old firmware when
// first listed; 2 hardware known once the chemistry is chosen, or seen through a dongle in its
// bootloader. 3 to 5 (pingers) are loaded and never used.
//
// UI thread only.

#include "dongle/TransmitterConfig.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace ormid::device_list {

enum DeviceImage : int {
    ImageInRange = 0,
    ImageOutOfRange = 1,
    ImageWarning = 2,
    ImagePingerInRange = 3,
    ImagePingerOutOfRange = 4,
    ImagePingerWarning = 5,
};
inline constexpr int kImageCount = 6;

std::wstring itemText(const TransmitterConfig& config);
std::wstring modelText(const TransmitterConfig& config);
bool isKnownModel(std::uint16_t family);

// The hardware key of a record with the channel digit (for logging); 0 when the record is not
// valid.
int hardwareKey(const TransmitterConfig& config);

// What choosing an image needs to know of the hardware table and the link.
struct ImageFacts {
    bool hasEntry = false;         // the record's hardware entry exists
    bool hasAlkalineEntry = false; // the entry with chemistry Alkaline exists
    bool bootloaderConnected = false;
};

// The program's hardware table; never throws (an empty table or a key it cannot make has no entry).
ImageFacts hardwareFacts(const TransmitterConfig& config, bool bootloaderConnected);

// An Unknown chemistry, a known model and at least one battery, with an Alkaline entry: the
// hardware is known once the chemistry is chosen.
bool knownOnceChemistryChosen(const TransmitterConfig& config, const ImageFacts& facts);

// The image of a record being listed. Without an entry and with a bootloader dongle connected,
// nothing when the record must first go through the device configuration dialog (no known model
// or no battery).
std::optional<int> imageWhenAdded(const TransmitterConfig& config, const ImageFacts& facts);
// The image of a listed record after a change of its state.
int imageOfState(const TransmitterConfig& config, const ImageFacts& facts);

// Where the selection goes after the item at `removed` went; `selected` as it was, `count` the
// items left. moved: the selection must be given to `selected` (-1: nothing is selected then).
struct SelectionAfterRemoval {
    int selected = -1;
    bool moved = false;
};
SelectionAfterRemoval selectionAfterRemoval(int removed, int selected, int count);

struct DeviceItem {
    std::unique_ptr<TransmitterConfig> config;
    int image = ImageOutOfRange;
};

class DeviceListModel {
public:
    int count() const { return static_cast<int>(_items.size()); }
    // The item's stored record; null outside the list.
    TransmitterConfig* config(int index) const;
    int image(int index) const;
    void setImage(int index, int image);

    // The item of a reported record: the same item text, and for a real transmitter the same
    // serial number and family (a ZQ100 with one cell and one with more are different devices);
    // -1 when there is none. Such an item always holds the reported serial number, so only the
    // items of that serial number (kept in an index beside the list) are compared: a lookup does
    // not grow with the list. A listed record's serial number is its identity and never changes.
    int findDevice(const TransmitterConfig& config) const;

    // Appends a copy of the record; its index.
    int add(const TransmitterConfig& config, int image);
    void remove(int index);
    void clear();

private:
    std::vector<DeviceItem> _items;
    // The items of each serial number, in list order.
    std::unordered_map<int, std::vector<int>> _bySerial;
};

} // namespace ormid::device_list
