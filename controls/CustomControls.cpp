/*
 * Maps two dialog-table control class names to factories that build the matching Qt widgets.
 * registerCustomControls registers both through function-level statics, so the registrations run
 * on the first call only.
 */
#include "controls/CustomControls.h"

#include "controls/COXSeparator.h"
#include "controls/SpinButtonCtrl.h"
#include "platform/qt/DialogTemplate.h"

namespace {

using ormid::platform::qt::ControlStyle;
using ormid::platform::qt::ControlTemplate;

std::unique_ptr<QWidget> makeSeparator(const ControlTemplate& control)
{
    auto separator = std::make_unique<COXSeparator>(QString::fromStdWString(control.text));
    Qt::Alignment horizontal = Qt::AlignLeft;
    // Centre is checked first, so it wins when both alignment bits are set; with neither set the
    // caption stays left-aligned.
    if (hasStyle(control.style, ControlStyle::AlignCenter))
        horizontal = Qt::AlignHCenter;
    else if (hasStyle(control.style, ControlStyle::AlignRight))
        horizontal = Qt::AlignRight;
    separator->setAlignment(horizontal | Qt::AlignVCenter);
    return separator;
}

// The template is ignored: the up-down control takes no settings from it.
std::unique_ptr<QWidget> makeSpinButton(const ControlTemplate&) { return std::make_unique<SpinButtonCtrl>(); }

} // namespace

void registerCustomControls()
{
    static const bool separator = ormid::platform::qt::registerControlClass(L"COXSeparator", makeSeparator);
    static const bool spinButton = ormid::platform::qt::registerControlClass(L"msctls_updown32", makeSpinButton);
    (void)separator;
    (void)spinButton;
}
