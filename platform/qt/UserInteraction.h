#pragma once

// The one way out to the user and the desktop. Every modal question (message boxes, task dialogs,
// file and folder choosers, the programs' own modal dialogs) and every shell action (opening a
// document or an address, the clipboard, beeps, sounds) goes through the service in use:
//
//     using namespace ormid::platform::qt;
//     if (userInteraction().messageBox(window, {L"Failed to connect!", L"Configurator",
//                                               MessageIcon::Error}) == IDOK) ...
//
// The programs use the desktop service. Tests install a ScriptedUserInteraction
// (ScriptedUserInteraction.h) with ScopedUserInteraction: it answers from a script, records what
// was asked and done, and never blocks.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class QDialog;
class QWidget;

namespace ormid::platform::qt {

// Results of modal dialogs, with the numbers callers compare against.
enum DialogResult : int {
    IDOK = 1,
    IDCANCEL = 2,
    IDABORT = 3,
    IDRETRY = 4,
    IDIGNORE = 5,
    IDYES = 6,
    IDNO = 7,
    IDCLOSE = 8,
};

// ---- message boxes ----

enum class MessageIcon { None, Error, Warning, Information, Question };
enum class MessageButtons { Ok, OkCancel, YesNo, YesNoCancel, RetryCancel, AbortRetryIgnore };

struct MessageBoxRequest {
    std::wstring text;
    // The window title; empty: the application's title (applicationTitle()).
    std::wstring caption;
    MessageIcon icon = MessageIcon::None;
    MessageButtons buttons = MessageButtons::Ok;
    // Index of the default button among the box's buttons (0 the first).
    int defaultButton = 0;
};

// ---- task dialogs ----

enum class TaskIcon { None, Error, Warning, Information, Shield };

// The common buttons of a task dialog, combined with |.
enum TaskCommonButton : unsigned {
    TaskOk = 0x01,
    TaskYes = 0x02,
    TaskNo = 0x04,
    TaskCancel = 0x08,
    TaskRetry = 0x10,
    TaskClose = 0x20,
};

// A button of the dialog's own: its id is the dialog's result when it is chosen. As a command link
// the text is "Title\nNote": the first line is the link's title, the rest its note.
struct TaskDialogButton {
    int id = 0;
    std::wstring text;
};

struct TaskDialogRequest {
    // The window title; empty: the application's title (applicationTitle()).
    std::wstring title;
    std::wstring mainInstruction;
    std::wstring content;
    TaskIcon mainIcon = TaskIcon::None;
    // An icon of the program's resources by id (ResourceImages.h); used instead of mainIcon when
    // not 0.
    int mainIconResource = 0;
    unsigned commonButtons = 0;
    std::vector<TaskDialogButton> buttons;
    // The buttons are shown as command links instead of push buttons.
    bool useCommandLinks = false;
    // The id of the button that has the focus first; 0: the first button.
    int defaultButton = 0;
    std::vector<TaskDialogButton> radioButtons;
    // The radio button selected when the dialog opens; 0: the first one.
    int defaultRadioButton = 0;
    // Expandable details: shown below the content once the user expands them.
    std::wstring expandedInformation;
    std::wstring collapsedControlText = L"Show Details";
    std::wstring expandedControlText = L"Hide Details";
    bool expandedByDefault = false;
    std::wstring footer;
    TaskIcon footerIcon = TaskIcon::None;
    // Centred over the owner window rather than over the screen.
    bool positionRelativeToWindow = false;
    // Addresses written as links in the texts can be clicked (they open through openDocument).
    bool enableHyperlinks = false;
};

struct TaskDialogResult {
    // The chosen button's id; IDCANCEL when the dialog was closed or cancelled.
    int button = IDCANCEL;
    // The id of the selected radio button; 0 when the dialog had none.
    int radioButton = 0;
};

// ---- file and folder choosers ----

struct FileFilter {
    std::wstring description; // "XML Files"
    std::wstring patterns;    // "*.XML"; several separated by ";"
};

struct FileDialogRequest {
    std::wstring title;
    std::wstring initialFolder;
    std::wstring fileName;
    // Appended when the user types a name without an extension ("xml", no dot).
    std::wstring defaultExtension;
    std::vector<FileFilter> filters;
    // Opening: the file must exist. Saving: ask before an existing file is replaced.
    bool fileMustExist = true;
    bool overwritePrompt = true;
};

struct FolderRequest {
    std::wstring title;
    std::wstring initialFolder;
};

// ---- shell actions ----

// The error numbers of a failed open.
enum ShellOpenError : int {
    ShellOutOfResources = 0,
    ShellFileNotFound = 2,
    ShellPathNotFound = 3,
    ShellAccessDenied = 5,
    ShellOutOfMemory = 8,
    ShellBadFormat = 11,
    ShellSharingViolation = 26,
    ShellIncompleteAssociation = 27,
    ShellDdeTimeout = 28,
    ShellDdeFailed = 29,
    ShellDdeBusy = 30,
    ShellNoAssociation = 31,
    ShellDllNotFound = 32,
};
// What a successful open reports.
inline constexpr int kShellOpened = 42;

// The shell's answer to opening a document or an address: above ShellDllNotFound (the highest of
// its error numbers) when it was opened, otherwise the shell's error number.
struct ShellOpenResult {
    int code = ShellOutOfResources;
    bool opened() const { return code > ShellDllNotFound; }
};

enum class BeepKind { Default, Error, Warning, Information, Question };

// ---- the service ----

class UserInteraction {
public:
    virtual ~UserInteraction() = default;

    // A message box over owner (null: the active window); the chosen button's DialogResult. A box
    // closed without a choice gives IDCANCEL, or IDOK when its only button is OK. A box without a
    // caption of its own reaches the service with the application's title as its caption.
    int messageBox(QWidget* owner, const MessageBoxRequest& request);
    // A task dialog over owner; one without a title of its own reaches the service with the
    // application's title.
    TaskDialogResult taskDialog(QWidget* owner, const TaskDialogRequest& request);
    // The chosen file's full path; nothing when the user cancelled.
    virtual std::optional<std::wstring> openFile(QWidget* owner, const FileDialogRequest& request) = 0;
    virtual std::optional<std::wstring> saveFile(QWidget* owner, const FileDialogRequest& request) = 0;
    virtual std::optional<std::wstring> chooseFolder(QWidget* owner, const FolderRequest& request) = 0;
    // Runs one of the program's own dialogs modally and returns the code it ended with.
    virtual int execDialog(QDialog& dialog) = 0;

    // Opens a document (a path) or an address (a URL) with the desktop's application for it.
    virtual ShellOpenResult openDocument(std::wstring_view target) = 0;
    [[nodiscard]] virtual bool setClipboardText(std::wstring_view text) = 0;
    virtual std::wstring clipboardText() = 0;
    virtual void beep(BeepKind kind) = 0;
    // Plays the sound the sound scheme names for the alias, without waiting for it; false (and
    // silence) when the alias has no sound.
    [[nodiscard]] virtual bool playSound(std::wstring_view alias) = 0;

protected:
    // The service's own message box and task dialog; their requests always carry a title.
    virtual int showMessageBox(QWidget* owner, const MessageBoxRequest& request) = 0;
    virtual TaskDialogResult showTaskDialog(QWidget* owner, const TaskDialogRequest& request) = 0;
};

// The title of the message boxes and task dialogs that give none of their own: the application's
// display name, which is its name unless the program set another. Qt names an application after
// its executable until the program names it, so each program names itself with its title before it
// shows anything.
std::wstring applicationTitle();

// The service in use: the desktop service unless one is installed.
UserInteraction& userInteraction();

// The desktop service: Qt dialogs and the desktop's services.
std::unique_ptr<UserInteraction> makeDesktopUserInteraction();

// Installs a service for its own lifetime (tests), restoring the previous one after.
class ScopedUserInteraction {
public:
    explicit ScopedUserInteraction(UserInteraction& service);
    ~ScopedUserInteraction();
    ScopedUserInteraction(const ScopedUserInteraction&) = delete;
    ScopedUserInteraction& operator=(const ScopedUserInteraction&) = delete;

private:
    UserInteraction* _previous;
};

} // namespace ormid::platform::qt
