#pragma once

// The Vexa program's control bars: its logo toolbar, filled with the button-face colour (where the
// Configurator's fills with the dark shadow colour), with true-colour button images and updated as
// a bar of the dialog frame; and its status bar.

#include "vexa/frame/DialogFrame.h"
#include "vexa/frame/StatusBarCtrl.h"

#include "controls/CommandToolBar.h"
#include "controls/LogoToolBar.h"

namespace ormid::vexa {

class LogoToolBar : public TLogoToolBar<CommandToolBar> {
public:
    explicit LogoToolBar(QWidget* parent = nullptr) : TLogoToolBar<CommandToolBar>(parent)
    {
        setFillRole(QPalette::Button);
    }
};

using VexaToolBar = kem::windows::ui::TDialogControlBar<TTrueColorToolBar<LogoToolBar>>;
using VexaStatusBar = kem::windows::ui::TDialogStatusBar<StatusBarCtrl>;

} // namespace ormid::vexa
