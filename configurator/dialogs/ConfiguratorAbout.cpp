/*
 * Describes the Configurator's About box for the shared AboutDlg. aboutTemplate gives the layout
 * of resource 100, using the control ids of ConfiguratorAbout. configuratorAboutBox fills an
 * AboutBox with those ids, the user icon, the version resource and the System Info action.
 */
#include "configurator/dialogs/ConfiguratorAbout.h"

#include "configurator/dialogs/DiagnosticDlg.h"
#include "controls/ProgramImages.h"
#include "controls/ProgramVersion.h"
#include "foundation/system/SystemHelpers.h"
#include "platform/qt/Controls.h"

namespace ormid::configurator_dialogs {
namespace {

using namespace platform::qt;

const kem::windows::system::StringResource kApplicationTitle{kApplicationTitleId, L"Configurator"};

// The icon's side in dialog units (a 32-pixel icon at 96 dots per inch).
constexpr int kIconSide = 21;

} // namespace

const DialogTemplate& aboutTemplate()
{
    using Ids = ConfiguratorAbout;
    // Built once on the first call; every box points at this same table.
    static const DialogTemplate kTable{
        L"100",
        L"About",
        {250, 82},
        L"MS Shell Dlg",
        8,
        DialogStyle::ModalFrame | DialogStyle::Caption | DialogStyle::SystemMenu,
        {{Ids::kIconId, ControlClass::Static, L"", {11, 12, kIconSide, 20}},
         {Ids::kVersionId, ControlClass::Static, L"", {42, 12, 201, 8}},
         {Ids::kLegalNoticeId, ControlClass::Static, L"", {42, 25, 201, 16}},
         {Ids::kWebLinkId, ControlClass::Static, kWebSite, {42, 44, 120, 8}},
         {Ids::kSystemInfoId, ControlClass::Button, L"System Info", {139, 61, 50, 14}},
         {IDOK, ControlClass::Button, L"OK", {193, 61, 50, 14}, ControlStyle::DefaultButton}}};
    return kTable;
}

AboutBox configuratorAboutBox(SystemInfoSources sources)
{
    // The images are registered before the box names kUserIcon, so the dialog can load it.
    registerConfiguratorImages();
    using Ids = ConfiguratorAbout;
    AboutBox box;
    box.table = &aboutTemplate();
    box.versionId = Ids::kVersionId;
    box.legalNoticeId = Ids::kLegalNoticeId;
    box.webLinkId = Ids::kWebLinkId;
    box.iconId = Ids::kIconId;
    box.iconResource = configurator_images::kUserIcon;
    box.systemInfoId = Ids::kSystemInfoId;
    // The sources are moved into the action, so the box owns them; each press opens a new modal
    // report parented to the About window.
    box.systemInfo = [sources = std::move(sources)](QWidget* about) {
        DiagnosticDlg report(sources, about);
        report.DoModal();
    };
    box.versionResource = configuratorVersionResource;
    return box;
}

} // namespace ormid::configurator_dialogs
