#pragma once

// Two small questions other parts of the program ask the user.
//
// selectBatteryChemistry: "Unable to determine battery chemistry." with one radio button per known
// chemistry (id + 100; Unknown is not offered) and an OK button. `out` is the chosen entry after
// OK; a dialog closed without OK leaves it null, so nothing is chosen for the user. Returns
// ERROR_SUCCESS.
//
// browseForFolder: the folder chooser, "Browse for folder:", opening at `initial` when given.
// ERROR_SUCCESS with the chosen folder in `out`; ERROR_CANCELLED when cancelled; ERROR_BAD_PATHNAME
// when the answer is no folder of the file system. `out` keeps its text on every failure.
//
// UI thread only; both go through the user-interaction service.

#include "dongle/VocabularyTables.h"

#include <cstdint>
#include <string>

class QWidget;

namespace ormid::configurator_choosers {

inline constexpr int kChemistryButtonBase = 100;

int selectBatteryChemistry(const BatteryChemistry*& out, QWidget* mainWindow = nullptr);

[[nodiscard]] std::uint32_t browseForFolder(QWidget* owner, std::wstring& out, const wchar_t* initial);

} // namespace ormid::configurator_choosers
