#pragma once

// One attached USB dongle as the USB library enumerates it: its index and its five identification
// strings, each a NUL-terminated narrow (ASCII) string in a 256-byte array.

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

namespace usbx {

inline constexpr std::size_t kUSBXStringSize = 256;
using USBXString = std::array<char, kUSBXStringSize>;

// The text of a string up to its first NUL (the whole array when it has none).
std::string_view toText(const USBXString& string);
// Stores `text`, cut to 255 characters, and clears the rest of the array.
void setText(USBXString& string, std::string_view text);

// The five identification strings, in the order the dongle keeps them.
struct USBXDeviceStrings {
    USBXString vendorId{};     // library option 3
    USBXString productId{};    // option 4
    USBXString serialNumber{}; // option 0; identifies a dongle everywhere in the system
    USBXString description{};  // option 1
    USBXString linkName{};     // option 2
};

struct USBXDeviceInfo : USBXDeviceStrings {
    int index = 0; // the device's index in the library's enumeration, passed to its open call
};

// Copies the five strings of one record into another.
void copyDeviceStrings(const USBXDeviceStrings& from, USBXDeviceStrings& to);

} // namespace usbx
