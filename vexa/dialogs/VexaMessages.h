#pragma once

// The Vexa program's message boxes: the application's title as caption, and the texts of a failed
// radio-link request (a heading, then the error number and the system's text for it). UI thread
// only; every box goes through the user-interaction service.

#include "platform/qt/UserInteraction.h"

#include <cstdint>
#include <string>

class QWidget;

namespace vexa {

// The application's title (string 57344).
inline constexpr std::uint32_t kApplicationTitleId = 57344;
std::wstring applicationTitle();

// An error box with the application's title; its answer.
int errorBox(QWidget* owner, const std::wstring& text);
// A question box with Yes and No; IDYES or IDNO.
int questionBox(QWidget* owner, const std::wstring& text);

// heading + "Encountered error [%d]:\n\n\t" + the system's text for the error without its final
// line break ("Unable to format message from system." when it has none).
std::wstring linkErrorText(const std::wstring& heading, std::uint32_t error);

} // namespace vexa
