/*
 * Asks the user two questions through the user-interaction service: which battery chemistry to
 * use, in a task dialog with one radio button per known chemistry, and which folder to use, in the
 * folder chooser. The chemistry answer maps back from a radio button id to a table entry by
 * subtracting kChemistryButtonBase. The folder answer is checked against the file system before it
 * is handed back.
 */
#include "configurator/common/Choosers.h"

#include "configurator/common/ProgramMessages.h"
#include "controls/ProgramImages.h"
#include "platform/kernel/Errors.h"
#include "platform/qt/UserInteraction.h"
#include "platform/system/FileAttributes.h"

#include <QApplication>
#include <QWidget>

namespace ormid::configurator_choosers {

namespace qt = platform::qt;

namespace {

qt::TaskDialogRequest chemistryRequest()
{
    qt::TaskDialogRequest request;
    request.title = program_messages::kProgramTitle;
    request.mainInstruction = L"Unable to determine battery chemistry.";
    request.content = L"Select the appropriate battery type.";
    request.commonButtons = qt::TaskOk;
    request.useCommandLinks = true;
    request.positionRelativeToWindow = true;
    request.mainIconResource = configurator_images::kBatteryChemistryIcon;
    request.footer = L"The chemistry chosen here is written to the transmitter with its next save.";
    request.footerIcon = qt::TaskIcon::Warning;
    // Each offered chemistry gets the button id chemistry id + 100, so id 3 becomes button 103;
    // Unknown is left out so it can never be chosen.
    for (const BatteryChemistry* chemistry : BatteryChemistry::table())
        if (chemistry->id != BatteryChemistry::Unknown.id)
            request.radioButtons.push_back({chemistry->id + kChemistryButtonBase, chemistry->name});
    return request;
}

bool isFolder(const std::wstring& path)
{
    // An empty path fails before the file system is asked; otherwise the path must exist and carry
    // the directory attribute, with 0 from getFileAttributes taken as success.
    std::uint32_t attributes = 0;
    return !path.empty() && platform::system::getFileAttributes(path, attributes) == 0 &&
           (attributes & platform::system::FILE_ATTRIBUTE_DIRECTORY) != 0;
}

} // namespace

int selectBatteryChemistry(const BatteryChemistry*& out, QWidget* mainWindow)
{
    // Cleared first, so every way out of the dialog other than OK leaves it null.
    out = nullptr;
    // Bringing the main window forward makes it the active window that the dialog is placed over.
    if (mainWindow)
        mainWindow->activateWindow();
    const qt::TaskDialogResult answer =
        qt::userInteraction().taskDialog(QApplication::activeWindow(), chemistryRequest());
    if (answer.button != qt::IDOK)
        return 0;
    // Button 103 maps back to chemistry id 3, and out is whatever find returns for that id; both
    // paths return 0.
    out = BatteryChemistry::find(answer.radioButton - kChemistryButtonBase);
    return 0;
}

std::uint32_t browseForFolder(QWidget* owner, std::wstring& out, const wchar_t* initial)
{
    qt::FolderRequest request;
    request.title = L"Browse for folder:";
    if (initial)
        request.initialFolder = initial;
    const std::optional<std::wstring> chosen = qt::userInteraction().chooseFolder(owner, request);
    if (!chosen)
        return platform::ERROR_CANCELLED;
    if (!isFolder(*chosen))
        return platform::ERROR_BAD_PATHNAME;
    // Written only after the chooser answered with an existing folder, so out keeps its text on
    // both failures.
    out = *chosen;
    return platform::ERROR_SUCCESS;
}

} // namespace ormid::configurator_choosers
