/*
 * Answers each question of the test service from a queue of scripted answers for its kind, and
 * records every request before it answers. take pops the front answer. When a queue is empty the
 * method counts an unscripted question and returns what a user who closes the question would give.
 * choose serves the three choosers, whose queued answers are themselves optional, so a scripted
 * "nothing chosen" stays distinct from a script that has run out.
 */
#include "platform/qt/ScriptedUserInteraction.h"

#include <QDialog>

#include <algorithm>

namespace ormid::platform::qt {
namespace {

// The next scripted answer, taken from the script.
template <typename T>
std::optional<T> take(std::deque<T>& answers)
{
    // An empty queue gives nullopt, which each caller reads as "no scripted answer", not as an
    // answer.
    if (answers.empty())
        return std::nullopt;
    // The answer is moved out before pop_front, so move-only handlers and long paths are not
    // copied.
    std::optional<T> answer = std::move(answers.front());
    answers.pop_front();
    return answer;
}

} // namespace

std::size_t ScriptedUserInteraction::pendingAnswers() const
{
    // Sums all six answer queues; it counts no recorded requests and not the shell or sound
    // settings.
    return _messageAnswers.size() + _taskAnswers.size() + _openAnswers.size() + _saveAnswers.size() +
           _folderAnswers.size() + _dialogAnswers.size();
}

int ScriptedUserInteraction::showMessageBox(QWidget*, const MessageBoxRequest& request)
{
    // Recorded before the answer is looked up, so messageBoxes() lists scripted and unscripted
    // boxes alike.
    _messageBoxes.push_back(request);
    if (const std::optional<int> answer = take(_messageAnswers))
        return *answer;
    ++_unscripted;
    // Closing a box whose only button is OK gives IDOK; with any other set of buttons it gives
    // IDCANCEL.
    return request.buttons == MessageButtons::Ok ? IDOK : IDCANCEL;
}

TaskDialogResult ScriptedUserInteraction::showTaskDialog(QWidget*, const TaskDialogRequest& request)
{
    _taskDialogs.push_back(request);
    if (const std::optional<TaskDialogResult> answer = take(_taskAnswers))
        return *answer;
    ++_unscripted;
    TaskDialogResult closed;
    // A closed dialog still reports a radio button: the requested default when nonzero, else the
    // first listed, e.g. radios 11, 12 with default 0 give 11.
    if (!request.radioButtons.empty())
        closed.radioButton =
            request.defaultRadioButton != 0 ? request.defaultRadioButton : request.radioButtons.front().id;
    return closed;
}

std::optional<std::wstring> ScriptedUserInteraction::choose(std::deque<std::optional<std::wstring>>& answers)
{
    // The outer optional is empty only when the script ran out; a scripted nullopt returns here as
    // "nothing chosen" without counting.
    if (std::optional<std::optional<std::wstring>> answer = take(answers))
        return std::move(*answer);
    ++_unscripted;
    return std::nullopt;
}

std::optional<std::wstring> ScriptedUserInteraction::openFile(QWidget*, const FileDialogRequest& request)
{
    _openFileDialogs.push_back(request);
    return choose(_openAnswers);
}

std::optional<std::wstring> ScriptedUserInteraction::saveFile(QWidget*, const FileDialogRequest& request)
{
    _saveFileDialogs.push_back(request);
    return choose(_saveAnswers);
}

std::optional<std::wstring> ScriptedUserInteraction::chooseFolder(QWidget*, const FolderRequest& request)
{
    _folderDialogs.push_back(request);
    return choose(_folderAnswers);
}

int ScriptedUserInteraction::execDialog(QDialog& dialog)
{
    _dialogs.push_back(dialog.windowTitle().toStdWString());
    // Cleared first, so a handler that only hides the dialog leaves result 0 rather than one from
    // an earlier run.
    dialog.setResult(0);
    dialog.show();
    // The dialog is shown before the handler runs, so the handler sees it visible and laid out.
    if (const auto handler = take(_dialogAnswers)) {
        (*handler)(dialog);
    } else {
        ++_unscripted;
    }
    // Only a dialog the handler left open is closed here, and done(IDCANCEL) sets its result to
    // IDCANCEL.
    if (dialog.isVisible())
        dialog.done(IDCANCEL);
    return dialog.result();
}

ShellOpenResult ScriptedUserInteraction::openDocument(std::wstring_view target)
{
    _opened.emplace_back(target);
    return {_shellOpenResult};
}

bool ScriptedUserInteraction::setClipboardText(std::wstring_view text)
{
    _clipboard = text;
    return true;
}

bool ScriptedUserInteraction::playSound(std::wstring_view alias)
{
    _sounds.emplace_back(alias);
    // Every alias is recorded in sounds(); the return says only whether it is one of the aliases
    // set by setSoundAliases.
    return std::find(_soundAliases.begin(), _soundAliases.end(), alias) != _soundAliases.end();
}

} // namespace ormid::platform::qt
