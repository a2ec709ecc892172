#pragma once

// The desktop service's message box: the text, the caption (the application's title when none is
// given), one of the four icons (error, warning, information, question) and a set of buttons whose
// choice comes back as a DialogResult. A box is never narrower than the window manager needs to show
// its whole title (TitleBar.h), and otherwise as wide as its text and buttons make it.

#include "platform/qt/UserInteraction.h"

#include <QMessageBox>

#include <memory>

namespace ormid::platform::qt {

std::unique_ptr<QMessageBox> buildMessageBox(QWidget* owner, const MessageBoxRequest& request);
// The DialogResult of the button the user chose; without a choice (Escape, the close box)
// IDCANCEL, or IDOK when the box's only button is OK.
int messageBoxResult(const QMessageBox& box);

} // namespace ormid::platform::qt
