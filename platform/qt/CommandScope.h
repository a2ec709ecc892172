#pragma once

// UI objects taken out while a command runs are freed only after the command has returned.
//
// A command (a menu item, a toolbar button or an accelerator, run by CommandRouter) may open a modal
// dialog or a message box, whose nested event loop delivers the radio link's notices; a notice that
// takes a menu, a button or a window out must not free it there. The menu item or button that
// started the command is still handling its own click further down the stack, and Qt's deleteLater
// frees an object as soon as control is back in the loop that asked for it: the nested one. So every
// such removal goes through afterCommands or disposeLater:
//
//     menu.removeAction(popup->menuAction());
//     disposeLater(popup);     // at once when no command runs; else once the outermost has returned
//
// CommandRouter holds a CommandScope while it runs a command. UI thread only: each thread keeps its
// own count of the commands it runs.

#include <functional>

class QObject;

namespace ormid::platform::qt {

// Marks a command running for its lifetime; the end of the outermost runs what afterCommands kept.
class CommandScope {
public:
    CommandScope();
    ~CommandScope();
    CommandScope(const CommandScope&) = delete;
    CommandScope& operator=(const CommandScope&) = delete;
};

// True while a command runs on this thread.
bool commandRunning();

// Runs the work now when no command runs, otherwise once the outermost command has returned (kept
// works run in the order they came).
void afterCommands(std::function<void()> work);

// Frees the object through the event loop (deleteLater) once no command runs: asked for while a
// command runs, deleteLater is called only when the outermost command has returned, so the object
// goes once the input that started the command has been handled. An object that goes before (with
// its parent) is left alone.
void disposeLater(QObject* object);

} // namespace ormid::platform::qt
