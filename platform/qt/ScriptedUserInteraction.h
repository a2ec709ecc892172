#pragma once

// A user-interaction service for tests: each question is answered from a script, in order per
// kind of question, and everything asked and done is recorded. Nothing waits for a user.
//
//     ScriptedUserInteraction user;
//     ScopedUserInteraction installed(user);
//     user.answerTaskDialog(201);
//     ...                                   // the code under test asks
//     EXPECT_EQ(user.taskDialogs().at(0).mainInstruction, L"Failed to open local log file.");
//
// A question with no scripted answer is answered as a user who closes it would (a message box:
// IDCANCEL, or IDOK when its only button is OK; a task dialog: IDCANCEL with its first radio
// button; a chooser: nothing; a dialog of the program's own: closed with IDCANCEL) and is counted
// in unscriptedQuestions().

#include "platform/qt/UserInteraction.h"

#include <deque>
#include <functional>

namespace ormid::platform::qt {

class ScriptedUserInteraction : public UserInteraction {
public:
    // ---- the script ----
    void answerMessageBox(int result) { _messageAnswers.push_back(result); }
    void answerTaskDialog(int button, int radioButton = 0) { _taskAnswers.push_back({button, radioButton}); }
    void answerOpenFile(std::optional<std::wstring> path) { _openAnswers.push_back(std::move(path)); }
    void answerSaveFile(std::optional<std::wstring> path) { _saveAnswers.push_back(std::move(path)); }
    void answerFolder(std::optional<std::wstring> path) { _folderAnswers.push_back(std::move(path)); }
    // A dialog of the program's own is shown (not modally) and handed to the next handler, which acts
    // as the user (sets controls, clicks buttons). A dialog still open afterwards is closed with
    // IDCANCEL.
    void answerDialog(std::function<void(QDialog&)> handler) { _dialogAnswers.push_back(std::move(handler)); }
    // The result of every later openDocument; kShellOpened unless set.
    void setShellOpenResult(int code) { _shellOpenResult = code; }
    // Aliases that have a sound; playSound of any other is silent.
    void setSoundAliases(std::vector<std::wstring> aliases) { _soundAliases = std::move(aliases); }

    // ---- what was asked ----
    // Boxes and task dialogs with the title they are shown with (the application's title where the
    // request gave none).
    const std::vector<MessageBoxRequest>& messageBoxes() const { return _messageBoxes; }
    const std::vector<TaskDialogRequest>& taskDialogs() const { return _taskDialogs; }
    const std::vector<FileDialogRequest>& openFileDialogs() const { return _openFileDialogs; }
    const std::vector<FileDialogRequest>& saveFileDialogs() const { return _saveFileDialogs; }
    const std::vector<FolderRequest>& folderDialogs() const { return _folderDialogs; }
    // The window title of each dialog of the program's own that was run.
    const std::vector<std::wstring>& dialogs() const { return _dialogs; }
    int unscriptedQuestions() const { return _unscripted; }
    // Scripted answers not used yet.
    std::size_t pendingAnswers() const;

    // ---- what was done ----
    const std::vector<std::wstring>& openedDocuments() const { return _opened; }
    // The clipboard's text; set by setClipboardText.
    const std::wstring& clipboard() const { return _clipboard; }
    const std::vector<BeepKind>& beeps() const { return _beeps; }
    // Every alias asked for, with or without a sound.
    const std::vector<std::wstring>& sounds() const { return _sounds; }

    // ---- UserInteraction ----
    std::optional<std::wstring> openFile(QWidget* owner, const FileDialogRequest& request) override;
    std::optional<std::wstring> saveFile(QWidget* owner, const FileDialogRequest& request) override;
    std::optional<std::wstring> chooseFolder(QWidget* owner, const FolderRequest& request) override;
    int execDialog(QDialog& dialog) override;
    ShellOpenResult openDocument(std::wstring_view target) override;
    [[nodiscard]] bool setClipboardText(std::wstring_view text) override;
    std::wstring clipboardText() override { return _clipboard; }
    void beep(BeepKind kind) override { _beeps.push_back(kind); }
    [[nodiscard]] bool playSound(std::wstring_view alias) override;

protected:
    int showMessageBox(QWidget* owner, const MessageBoxRequest& request) override;
    TaskDialogResult showTaskDialog(QWidget* owner, const TaskDialogRequest& request) override;

private:
    std::optional<std::wstring> choose(std::deque<std::optional<std::wstring>>& answers);

    std::deque<int> _messageAnswers;
    std::deque<TaskDialogResult> _taskAnswers;
    std::deque<std::optional<std::wstring>> _openAnswers;
    std::deque<std::optional<std::wstring>> _saveAnswers;
    std::deque<std::optional<std::wstring>> _folderAnswers;
    std::deque<std::function<void(QDialog&)>> _dialogAnswers;
    int _shellOpenResult = kShellOpened;
    std::vector<std::wstring> _soundAliases;

    std::vector<MessageBoxRequest> _messageBoxes;
    std::vector<TaskDialogRequest> _taskDialogs;
    std::vector<FileDialogRequest> _openFileDialogs;
    std::vector<FileDialogRequest> _saveFileDialogs;
    std::vector<FolderRequest> _folderDialogs;
    std::vector<std::wstring> _dialogs;
    int _unscripted = 0;

    std::vector<std::wstring> _opened;
    std::wstring _clipboard;
    std::vector<BeepKind> _beeps;
    std::vector<std::wstring> _sounds;
};

} // namespace ormid::platform::qt
