#pragma once

// The forms of the Configurator's error messages.
//
// startupErrorDialog: every task dialog of start-up and of the connection paths: title
// "Configurator", error icon, expandable details ("Show Details" / "Hide Details"), the support
// footer, placed over its owner. With a choice it has command links (201 go on, 202 cancel) and
// no common buttons; without one a single Close button. 202 and a closed dialog (IDCANCEL) both
// mean cancel.
//
// encounteredError: a heading line, then "Encountered error [%d]:\n\n\t" and the system's text for
// the code without its line end ("Unable to format message from system." when it has none).
//
// UI thread only; the dialogs go through the user-interaction service.

#include "platform/qt/UserInteraction.h"

#include <cstdint>
#include <string>
#include <vector>

class QWidget;

namespace ormid::program_messages {

inline constexpr wchar_t kProgramTitle[] = L"Configurator";

// The command links of a choice.
inline constexpr int kContinueLink = 201;
inline constexpr int kCancelLink = 202;

// The footer's one line naming the support contact.
std::wstring supportContact();

// A dialog with one Close button.
platform::qt::TaskDialogRequest startupErrorDialog(std::wstring mainInstruction, std::wstring content,
                                                   std::wstring details);
// A dialog with the command links (id, "Title\nNote").
platform::qt::TaskDialogRequest startupChoiceDialog(std::wstring mainInstruction, std::wstring content,
                                                    std::wstring details,
                                                    std::vector<platform::qt::TaskDialogButton> links);

// Shows the dialog over the active window; the chosen id (IDCANCEL when closed).
int showTaskDialog(const platform::qt::TaskDialogRequest& request, QWidget* owner = nullptr);

// True for the answers that mean cancel: the cancel link or a closed dialog.
bool isCancel(int answer);

// The system's text for a code without its final line end; "Unable to format message from
// system." when there is none.
std::wstring systemTextOrFallback(std::uint32_t code);
// heading + "Encountered error [%d]:\n\n\t" + systemTextOrFallback(code).
std::wstring encounteredError(const std::wstring& heading, std::uint32_t code);

// Every text followed by "\n", after the prefix.
std::wstring joinLines(const std::wstring& prefix, const std::vector<std::wstring>& lines);

// A message box with the error or the information icon over the main window.
void errorBox(const std::wstring& text, QWidget* owner = nullptr);
void informationBox(const std::wstring& text, QWidget* owner = nullptr);

} // namespace ormid::program_messages
