#include "vexa/controls/VexaControls.h"

#include "vexa/controls/CGdipButton.h"
#include "vexa/controls/KorrinFrequencySelector.h"
#include "vexa/controls/TabCtrlEx.h"

#include "configurator/controls/CustomControls.h"
#include "configurator/controls/DropDownCombo.h"
#include "platform/qt/Controls.h"
#include "platform/qt/DialogTemplate.h"

namespace {

using platform::qt::ControlStyle;
using platform::qt::ControlTemplate;

std::unique_ptr<QWidget> makeDropDownCombo(const ControlTemplate& control)
{
    auto combo = std::make_unique<DropDownCombo>();
    combo->setEditable(!hasStyle(control.style, ControlStyle::DropDownList));
    platform::qt::setSortedList(*combo, hasStyle(control.style, ControlStyle::Sort));
    return combo;
}

bool registerAll()
{
    registerCustomControls();
    // A class registered before keeps its first factory: the registrations' answers are not needed.
    (void)platform::qt::registerControlClass(
        L"TabCtrlEx", [](const ControlTemplate&) { return std::make_unique<vexa::TabCtrlEx>(); });
    (void)platform::qt::registerControlClass(
        L"CGdipButton", [](const ControlTemplate&) { return std::make_unique<vexa::CGdipButton>(); });
    (void)platform::qt::registerControlClass(L"KorrinFrequencySelector", [](const ControlTemplate&) {
        return std::make_unique<vexa::KorrinFrequencySelector>();
    });
    (void)platform::qt::registerControlClass(L"DropDownCombo", makeDropDownCombo);
    return true;
}

} // namespace

void vexa::registerVexaControls()
{
    static const bool registered = registerAll();
    (void)registered;
}
