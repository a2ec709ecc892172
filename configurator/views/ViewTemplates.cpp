/*
 * Builds the three child-form templates in dialog units. Each is made once, on first request, and
 * kept in a function-local static, so the returned references stay valid for the rest of the
 * program.
 */
#include "configurator/views/ViewTemplates.h"

#include "configurator/views/PropertyFields.h"

namespace ormid::view_templates {

namespace qt = platform::qt;
using qt::ControlClass;
using qt::ControlStyle;
using qt::DialogStyle;

namespace {

constexpr DialogStyle kChildForm = DialogStyle::Child;
constexpr int kFormWidth = 236;

// One label and its value field; the value fields' texts are placeholders.
void addField(std::vector<qt::ControlTemplate>& controls, const wchar_t* label, int id, int x, int y)
{
    // The label is right-aligned in 66 units and the value starts 4 units after it, 46 wide; the
    // right column at x 118 ends at 118 + 70 + 46 = 234, inside the form's 236.
    controls.push_back({qt::kStaticId, ControlClass::Static, label, {x, y, 66, 9}, ControlStyle::AlignRight});
    controls.push_back({id, ControlClass::Static, property_fields::kNoValue, {x + 70, y, 46, 9}});
}

qt::DialogTemplate propertyForm()
{
    using namespace property_fields;
    qt::DialogTemplate form{L"310", L"", {kFormWidth, 76}, L"MS Shell Dlg", 8, kChildForm, {}};
    // Rows are 12 units apart from y 22, leaving the top 22 units free; the left column holds four
    // fields and the right column three.
    addField(form.controls, L"Serial No. :", kSerialNumber, 0, 22);
    addField(form.controls, L"Radio Signal :", kRadioSignal, 0, 34);
    addField(form.controls, L"Model :", kModel, 0, 46);
    addField(form.controls, L"Battery Config :", kBatteryConfig, 118, 22);
    addField(form.controls, L"Revision :", kRevision, 0, 58);
    addField(form.controls, L"Battery Chemistry :", kBatteryChemistry, 118, 34);
    addField(form.controls, L"Battery Voltage :", kBatteryVoltage, 118, 46);
    return form;
}

qt::DialogTemplate placeholderForm(const wchar_t* name, const wchar_t* text)
{
    // The single centred line sits at y 92 with height 10, so its middle at 97 is near the middle
    // of the 196-unit form.
    return {name,
            L"",
            {kFormWidth, 196},
            L"MS Shell Dlg",
            8,
            kChildForm,
            {{qt::kStaticId, ControlClass::Static, text, {0, 92, kFormWidth, 10}, ControlStyle::AlignCenter}}};
}

} // namespace

const qt::DialogTemplate& commonPropertyForm()
{
    static const qt::DialogTemplate kForm = propertyForm();
    return kForm;
}

const qt::DialogTemplate& defaultForm()
{
    static const qt::DialogTemplate kForm = placeholderForm(L"311", L"No item selected");
    return kForm;
}

const qt::DialogTemplate& invalidDeviceForm()
{
    static const qt::DialogTemplate kForm = placeholderForm(L"312", L"Invalid Device");
    return kForm;
}

} // namespace ormid::view_templates
