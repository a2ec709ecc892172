#pragma once

// What a view of the Configurator's main window asks of the window that holds it. The main frame
// implements it for the views in its panes (the device list, the property form and the lower
// right pane); a view never reaches for the frame or for another view directly, so each view can
// be tested alone with a fake host.
//
// UI thread only. Connections handed out stay valid until they are disconnected or the host goes;
// a view disconnects its own connections when it is destroyed.

#include <boost/signals2.hpp>

#include <functional>
#include <string>

class QWidget;
class TransmitterConfig;
class VexaInterface;

// The program's command-line switches as the program decided them at start-up.
struct ProgramSwitches {
    bool adminMode = false;
    bool debugMode = false;
    bool showLog = false;
    bool layoutDebug = false; // -dx: views outline their painted area
};

class ViewHost {
public:
    // The device list's selection: the selected item's stored record, valid until the item is
    // removed; null when nothing is selected.
    using SelectionSlot = void(TransmitterConfig* selected);
    // The frame's view-update signal: the view that changed something and a hint (0).
    using UpdateAllViewsSlot = void(QWidget* sender, long hint);

    virtual ~ViewHost() = default;

    // The main window: owner of message boxes, task dialogs and modal dialogs, and the window that
    // snapping tool windows dock to.
    virtual QWidget* mainWindow() = 0;
    // The radio link (the Configurator's VexaInterface).
    virtual VexaInterface& link() = 0;
    virtual ProgramSwitches switches() const = 0;

    // Pane 0 of the status bar; showIdleStatus shows the idle message "Ready".
    virtual void setStatusText(const std::wstring& text) = 0;
    virtual void showIdleStatus() = 0;

    // The main frame's busy state (wait cursor, frame disabled) between a request and its notice.
    virtual void beginWait() = 0;
    virtual void endWait() = 0;

    // The device list's modified flag: the lower pane holds edits not yet saved, so the list asks
    // before the selection moves.
    virtual void setModified(bool modified) = 0;

    virtual boost::signals2::connection connectSelectionChanged(const std::function<SelectionSlot>& slot) = 0;
    virtual boost::signals2::connection connectUpdateAllViews(const std::function<UpdateAllViewsSlot>& slot) = 0;

    // Snap docking: the tool window docks to and travels with the main window until removed.
    virtual void addSnapper(QWidget* window) = 0;
    virtual void removeSnapper(QWidget* window) = 0;

    // Modal dialogs. A view runs its own modal dialogs through runModal, so that the host knows one
    // is open. A question a radio-link notice raises goes through showNotice: it is shown at once,
    // or, while a modal dialog is open, once that has closed, so that notices never stack dialogs
    // on top of an open one. The defaults (for hosts that track nothing) run everything at once.
    virtual int runModal(const std::function<int()>& dialog) { return dialog(); }
    virtual void showNotice(std::function<void()> show) { show(); }
    virtual bool modalDialogOpen() const { return false; }

    // The main window is closing: the views open no new windows, so that the program can end.
    virtual bool closing() const { return false; }
};
