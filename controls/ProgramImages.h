#pragma once

// The Configurator's images by resource id: the logo, the toolbar images (normal and disabled)
// for every display scale, and the icons. Each scaled set has one id per entry of the scale table,
// from its base id on.

namespace ormid::configurator_images {

inline constexpr int kUserIcon = 131;
inline constexpr int kAdministratorIcon = 132;
inline constexpr int kBatteryChemistryIcon = 133;
inline constexpr int kRadioChooserIcon = 134;

inline constexpr int kLogoBase = 135;
inline constexpr int kToolbarBase = 149;
inline constexpr int kToolbarDisabledBase = 161;

} // namespace ormid::configurator_images

// Registers the images above with the program's image resources; the program calls it once at
// start-up (later calls change nothing).
void registerConfiguratorImages();
