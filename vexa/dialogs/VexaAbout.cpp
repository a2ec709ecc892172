/*
 * Describes the About box for the shared about dialog: its control table, the ids of the version,
 * legal-notice and web-link fields, and the version resource they read.
 */
#include "vexa/dialogs/VexaAbout.h"

#include "controls/ProgramVersion.h"

namespace ormid::vexa {

using platform::qt::ControlClass;

const platform::qt::DialogTemplate& aboutTemplate()
{
    static const platform::qt::DialogTemplate kTable{
        L"110",
        L"About",
        {236, 70},
        L"MS Shell Dlg",
        8,
        platform::qt::DialogStyle::ModalFrame | platform::qt::DialogStyle::Caption |
            platform::qt::DialogStyle::SystemMenu,
        {{VexaAbout::kVersion, ControlClass::Static, L"", {10, 10, 216, 8}},
         {VexaAbout::kLegalNotice, ControlClass::Static, L"", {10, 22, 216, 8}},
         {VexaAbout::kWebLink, ControlClass::Static, L"www.ormid.com", {10, 34, 120, 8}},
         {platform::qt::IDOK,
          ControlClass::Button,
          L"OK",
          {179, 50, 50, 14},
          platform::qt::ControlStyle::DefaultButton}}};
    return kTable;
}

AboutBox vexaAboutBox()
{
    // Returned by value; table points at the function-local static, so the pointer stays valid
    // after this call.
    AboutBox box;
    box.table = &aboutTemplate();
    box.versionId = VexaAbout::kVersion;
    box.legalNoticeId = VexaAbout::kLegalNotice;
    box.webLinkId = VexaAbout::kWebLink;
    // Vexa's build carries the Configurator's version resource.
    box.versionResource = configuratorVersionResource;
    return box;
}

} // namespace ormid::vexa
