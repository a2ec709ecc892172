#pragma once

// The images of the Configurator's views by resource id: the device list's six tile images, each
// a scaled set with one id per entry of the display-scale table from its base id on, and the two
// radio logos of the properties form.

namespace ormid::view_images {

inline constexpr int kKorrinLogo = 147;
inline constexpr int kMervaleLogo = 148;

// Transmitter and pinger, each in range, out of range and with a warning, in list image order.
inline constexpr int kDeviceImageBases[] = {173, 185, 197, 209, 221, 233};

} // namespace ormid::view_images

// Registers the images above with the program's image resources; later calls change nothing.
void registerViewImages();
