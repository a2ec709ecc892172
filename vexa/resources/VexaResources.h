#pragma once

// The Vexa program's resources: its strings (command prompts and tooltips, status-bar prompts, the
// page's tooltips, the application's title) and its images by id, drawn from the images both
// programs share: the logo (PNG 129), the toolbar strips for the buttons Connect, Disconnect, Update
// Firmware and Debug Console (PNG 130 normal, 131 disabled, 24-pixel images), the refresh button
// (PNG 132), the program and administrator icons (100, 143) and the tab icons (300, 301, as icons
// and as 16-pixel PNG images).
//
// Each PNG image is drawn for every display scale as the Configurator's are (foundation/ui/
// ScreenImages.h): the logo is a name of the Configurator's logo set, and the others name sets of
// their own, made from the shared art of each scale (the buttons picked from each scale's toolbar
// strip, the tab images scaled from the icons) when a screen of that scale first wants them, so
// that loading them for a screen gives the art of its scale.
//
// The program calls registerVexaResources once at start-up, before building a window (later calls
// change nothing). It also names the application with its title (string 57344, "Ormid
// Configurator"), the caption of every message box that gives none of its own.

#include <QImage>

#include <vector>

namespace ormid::vexa {

inline constexpr int kLogoPng = 129;
inline constexpr int kToolbarPng = 130;
inline constexpr int kToolbarDisabledPng = 131;
inline constexpr int kRefreshPng = 132;
inline constexpr int kProgramIcon = 100;
inline constexpr int kAdministratorIcon = 143;
inline constexpr int kKorrinTabIcon = 300;
inline constexpr int kMervaleTabIcon = 301;
inline constexpr int kToolbarImageWidth = 24;
inline constexpr int kTabImageSize = 16;

// The scaled sets the images above name, each one id per entry of the scale table.
inline constexpr int kToolbarSet = 1000;
inline constexpr int kToolbarDisabledSet = 1012;
inline constexpr int kRefreshSet = 1024;
inline constexpr int kKorrinTabSet = 1036;
inline constexpr int kMervaleTabSet = 1048;

void registerVexaResources();

// A strip of images of one width made of the images of another strip at the given positions, in
// that order; a position outside the strip gives a transparent image.
QImage pickImages(const QImage& strip, int imageWidth, const std::vector<int>& positions);

} // namespace ormid::vexa
