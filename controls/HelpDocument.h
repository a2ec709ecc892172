#pragma once

// The programs' help: a document beside the program's executable, opened with the desktop's
// application for it. When it cannot be opened the user is told so, with the file looked for.
// UI thread only.

#include "platform/qt/UserInteraction.h"

#include <string>
#include <string_view>

class QWidget;

namespace ormid::help_document {

// The path of a document in the folder of the running program's executable ("/" separators).
std::wstring besideProgram(std::wstring_view fileName);

// What the user is told when the document at that path cannot be opened.
std::wstring notOpenedText(std::wstring_view path);

// Opens the document beside the program; the shell's answer. A failure is shown over owner.
platform::qt::ShellOpenResult openHelp(QWidget* owner, std::wstring_view fileName);

} // namespace ormid::help_document
