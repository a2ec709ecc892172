#pragma once

// The Vexa program's resources: its strings (command prompts and tooltips, status-bar prompts, the
// page's tooltips, the application's title) and its images by id, drawn from the images both
// programs share: the logo (PNG 129), the toolbar strips for the buttons Connect, Disconnect, Update
// Firmware and Debug Console (PNG 130 normal, 131 disabled, 24-pixel images), the refresh button
// (PNG 132), the program and administrator icons (100, 143) and the tab icons (300, 301).
//
// The program calls registerVexaResources once at start-up, before building a window (later calls
// change nothing).

#include <QImage>

#include <vector>

namespace vexa {

inline constexpr int kLogoPng = 129;
inline constexpr int kToolbarPng = 130;
inline constexpr int kToolbarDisabledPng = 131;
inline constexpr int kRefreshPng = 132;
inline constexpr int kProgramIcon = 100;
inline constexpr int kAdministratorIcon = 143;
inline constexpr int kKorrinTabIcon = 300;
inline constexpr int kMervaleTabIcon = 301;
inline constexpr int kToolbarImageWidth = 24;

void registerVexaResources();

// A strip of images of one width made of the images of another strip at the given positions, in
// that order; a position outside the strip gives a transparent image.
QImage pickImages(const QImage& strip, int imageWidth, const std::vector<int>& positions);

} // namespace vexa
