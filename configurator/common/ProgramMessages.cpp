/*
 * Builds and shows the program's error and information messages. dialogFrame gives every task
 * dialog the common frame of title, error icon, expandable details and support footer, and the two
 * public builders add either a Close button or command links. showTaskDialog then returns the
 * pressed id. The text helpers turn a system error code into readable lines and join lists of
 * lines. All dialogs go over the given owner or, without one, the active window.
 */
#include "configurator/common/ProgramMessages.h"

#include "foundation/system/FormatString.h"
#include "foundation/system/SystemHelpers.h"

#include <QApplication>

namespace ormid::program_messages {

namespace qt = platform::qt;

std::wstring supportContact() { return L"For support, write to support@ormid.example"; }

namespace {

// Shared by both builders; it sets no buttons of its own.
qt::TaskDialogRequest dialogFrame(std::wstring mainInstruction, std::wstring content, std::wstring details)
{
    qt::TaskDialogRequest request;
    request.title = kProgramTitle;
    request.mainInstruction = std::move(mainInstruction);
    request.content = std::move(content);
    request.mainIcon = qt::TaskIcon::Error;
    request.positionRelativeToWindow = true;
    request.expandedInformation = std::move(details);
    request.collapsedControlText = L"Show Details";
    request.expandedControlText = L"Hide Details";
    request.footer = supportContact();
    request.footerIcon = qt::TaskIcon::Information;
    return request;
}

void messageBox(const std::wstring& text, qt::MessageIcon icon, QWidget* owner)
{
    qt::MessageBoxRequest request;
    request.text = text;
    request.caption = kProgramTitle;
    request.icon = icon;
    // Without an owner the box goes over the active window.
    qt::userInteraction().messageBox(owner ? owner : QApplication::activeWindow(), request);
}

} // namespace

qt::TaskDialogRequest startupErrorDialog(std::wstring mainInstruction, std::wstring content, std::wstring details)
{
    qt::TaskDialogRequest request = dialogFrame(std::move(mainInstruction), std::move(content), std::move(details));
    // The error form gets the one Close button and no command links.
    request.commonButtons = qt::TaskClose;
    return request;
}

qt::TaskDialogRequest startupChoiceDialog(std::wstring mainInstruction, std::wstring content, std::wstring details,
                                          std::vector<qt::TaskDialogButton> links)
{
    qt::TaskDialogRequest request = dialogFrame(std::move(mainInstruction), std::move(content), std::move(details));
    // Command links and no common buttons: the answer is a link id or, when the dialog is closed,
    // IDCANCEL.
    request.useCommandLinks = true;
    request.buttons = std::move(links);
    return request;
}

int showTaskDialog(const qt::TaskDialogRequest& request, QWidget* owner)
{
    // Only the pressed button's id is kept from the dialog's result.
    return qt::userInteraction().taskDialog(owner ? owner : QApplication::activeWindow(), request).button;
}

// Both the cancel link 202 and a closed dialog count as cancel; 201 and any other id do not.
bool isCancel(int answer) { return answer == kCancelLink || answer == qt::IDCANCEL; }

std::wstring systemTextOrFallback(std::uint32_t code)
{
    std::wstring text = kem::windows::system::systemErrorText(code);
    // An empty system text becomes the fixed fallback sentence.
    if (text.empty())
        return L"Unable to format message from system.";
    // Only one trailing CRLF is cut; a text ending in a bare newline keeps it.
    if (text.size() >= 2 && text.ends_with(L"\r\n"))
        text.resize(text.size() - 2);
    return text;
}

std::wstring encounteredError(const std::wstring& heading, std::uint32_t code)
{
    // The heading is joined with no separator, so it carries its own line end; code 5 gives
    // heading + "Encountered error [5]:\n\n\t" + the system text.
    return heading + kem::windows::system::formatString(L"Encountered error [%d]:\n\n\t", code) +
           systemTextOrFallback(code);
}

std::wstring joinLines(const std::wstring& prefix, const std::vector<std::wstring>& lines)
{
    std::wstring text = prefix;
    // Every line, the last included, ends in a newline; an empty list returns the prefix alone.
    for (const std::wstring& line : lines)
        text += line + L"\n";
    return text;
}

void errorBox(const std::wstring& text, QWidget* owner) { messageBox(text, qt::MessageIcon::Error, owner); }

void informationBox(const std::wstring& text, QWidget* owner) { messageBox(text, qt::MessageIcon::Information, owner); }

} // namespace ormid::program_messages
