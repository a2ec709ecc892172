/*
 * Converts between the fixed 256-byte string arrays and text views, and copies the five
 * identification strings without the device index.
 */
#include "dongle/usbx/USBXDeviceInfo.h"

#include <algorithm>

namespace usbx {

std::string_view toText(const USBXString& string)
{
    const auto end = std::find(string.begin(), string.end(), '\0');
    return std::string_view(string.data(), static_cast<std::size_t>(end - string.begin()));
}

void setText(USBXString& string, std::string_view text)
{
    string.fill('\0');
    // At most 255 characters are copied, so the last byte always keeps the NUL left by the fill.
    std::copy_n(text.begin(), std::min(text.size(), string.size() - 1), string.begin());
}

void copyDeviceStrings(const USBXDeviceStrings& from, USBXDeviceStrings& to)
{
    to.vendorId = from.vendorId;
    to.productId = from.productId;
    to.serialNumber = from.serialNumber;
    to.description = from.description;
    to.linkName = from.linkName;
}

} // namespace usbx
