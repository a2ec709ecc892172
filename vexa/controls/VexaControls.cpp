/*
 * Registers the control classes of the Vexa dialog tables by name, each with a factory that builds
 * the widget from a control's template entry. registerVexaControls runs registerAll through a
 * function-local static, so the shared custom controls and the four Vexa classes are registered
 * only on the first call.
 */
#include "vexa/controls/VexaControls.h"

#include "vexa/controls/CGdipButton.h"
#include "vexa/controls/KorrinFrequencySelector.h"
#include "vexa/controls/TabCtrlEx.h"

#include "controls/CustomControls.h"
#include "controls/DropDownCombo.h"
#include "platform/qt/Controls.h"
#include "platform/qt/DialogTemplate.h"

namespace {

using ormid::platform::qt::ControlStyle;
using ormid::platform::qt::ControlTemplate;

// Only this factory reads its template entry: the DropDownList style makes the combo non-editable,
// and the Sort style turns on sorting of its list.
std::unique_ptr<QWidget> makeDropDownCombo(const ControlTemplate& control)
{
    auto combo = std::make_unique<DropDownCombo>();
    combo->setEditable(!hasStyle(control.style, ControlStyle::DropDownList));
    ormid::platform::qt::setSortedList(*combo, hasStyle(control.style, ControlStyle::Sort));
    return combo;
}

bool registerAll()
{
    registerCustomControls();
    // A class registered before keeps its first factory: the registrations' answers are not needed.
    (void)ormid::platform::qt::registerControlClass(
        L"TabCtrlEx", [](const ControlTemplate&) { return std::make_unique<ormid::vexa::TabCtrlEx>(); });
    (void)ormid::platform::qt::registerControlClass(
        L"CGdipButton", [](const ControlTemplate&) { return std::make_unique<ormid::vexa::CGdipButton>(); });
    (void)ormid::platform::qt::registerControlClass(L"KorrinFrequencySelector", [](const ControlTemplate&) {
        return std::make_unique<ormid::vexa::KorrinFrequencySelector>();
    });
    (void)ormid::platform::qt::registerControlClass(L"DropDownCombo", makeDropDownCombo);
    return true;
}

} // namespace

void ormid::vexa::registerVexaControls()
{
    // The language runs a function-local static's initialiser only once, so registerAll runs on
    // the first call and every later call just reads the stored true.
    static const bool registered = registerAll();
    (void)registered;
}
