/*
 * Builds the path of a help file in the executable's folder and opens it through the
 * user-interaction service, warning the user when the shell reports that it failed.
 */
#include "controls/HelpDocument.h"

#include "controls/CFileVersionInfo.h"
#include "platform/system/Paths.h"

namespace ormid::help_document {

std::wstring besideProgram(std::wstring_view fileName)
{
    const std::wstring program = platform::system::toSlashes(programPath());
    const std::size_t slash = program.rfind(L'/');
    // With no slash the folder is empty, and the result is whatever joinPath makes of an empty
    // folder and the name.
    const std::wstring folder = slash == std::wstring::npos ? std::wstring() : program.substr(0, slash);
    return platform::system::joinPath(folder, fileName);
}

std::wstring notOpenedText(std::wstring_view path)
{
    return L"The help could not be opened.\n\nThe file looked for is " + std::wstring(path) + L".";
}

platform::qt::ShellOpenResult openHelp(QWidget* owner, std::wstring_view fileName)
{
    using namespace platform::qt;
    const std::wstring path = besideProgram(fileName);
    const ShellOpenResult result = userInteraction().openDocument(path);
    // The shell's result is returned whether or not it opened.
    if (!result.opened())
        userInteraction().messageBox(owner, {notOpenedText(path), {}, MessageIcon::Warning, MessageButtons::Ok});
    return result;
}

} // namespace ormid::help_document
