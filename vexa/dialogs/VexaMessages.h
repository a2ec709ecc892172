#pragma once

// The Vexa program's message boxes, with the application's title as caption (a failed radio-link
// request's text is errorReportText's, foundation/system/ErrorReport.h). The title is the one every
// box of the program gets: the application's name, which registerVexaResources sets to the title
// string (vexa/resources/VexaResources.h). UI thread only; every box goes through the
// user-interaction service.

#include "platform/qt/UserInteraction.h"

#include <cstdint>
#include <string>

class QWidget;

namespace ormid::vexa {

// An error box with the application's title; its answer.
int errorBox(QWidget* owner, const std::wstring& text);
// A question box with Yes and No; IDYES or IDNO.
int questionBox(QWidget* owner, const std::wstring& text);

} // namespace ormid::vexa
