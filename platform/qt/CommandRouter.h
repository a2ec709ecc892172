#pragma once

// Commands by id. Menu items, toolbar buttons and accelerators stand for command ids; choosing one
// routes the command along an ordered list of command targets, and the first target with a
// handler for the id runs it. Each target may also have an update rule per id, which decides
// whether the command is enabled, checked, or what its text is:
//
//     CommandMap frame;
//     frame.on(32774, [&] { disconnect(); });
//     frame.onUpdate(32774, [&](CommandUi& ui) { ui.enable(link.isConnected()); });
//     router.setRoute([&] { return std::vector<CommandTarget*>{&activeView, &frame, &app}; });
//
// The update runs through the same route: the first target with a rule for the id applies it. A
// menu or toolbar command whose rule does not decide its enabling (or that has no rule) is enabled
// exactly when some target on the route has a handler for it. The router
// updates its actions when a menu opens, after every batch of notifications the UI thread
// dispatches (followNotifications), on a short timer, and whenever asked.
//
// A router, its actions and its bound controls belong to the thread that made it (the UI thread).
// A call of execute, executeIfEnabled, update, updateCommands or requestUpdate from another thread
// is reported as a failed soft check (platform/kernel/SoftCheck.h) and then falls back: execute and
// executeIfEnabled run nothing and return false, update leaves `ui` as it is, and updateCommands
// and requestUpdate are handed over to the router's thread.

#include "platform/kernel/ThreadChecker.h"
#include "platform/qt/HandOverQueue.h"

#include <QObject>
#include <QPointer>

#include <chrono>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class QAction;
class QMenu;
class QTimer;
class QWidget;

namespace ormid::platform::qt {

class UiThreadBridge;

// What an update rule decides for one command. Unset parts keep their current state.
class CommandUi {
public:
    explicit CommandUi(int id) : _id(id) {}

    int id() const { return _id; }
    void enable(bool on = true) { _enabled = on; }
    // 0 unchecked, 1 checked, 2 indeterminate.
    void setCheck(int state = 1) { _checked = state; }
    void setRadio(bool on = true) { _checked = on ? 1 : 0; }
    void setText(std::wstring_view text) { _text = std::wstring(text); }

    const std::optional<bool>& enabled() const { return _enabled; }
    const std::optional<int>& checked() const { return _checked; }
    const std::optional<std::wstring>& text() const { return _text; }

private:
    int _id;
    std::optional<bool> _enabled;
    std::optional<int> _checked;
    std::optional<std::wstring> _text;
};

class CommandTarget {
public:
    virtual ~CommandTarget() = default;
    // Runs the command; false when this target has no handler for it.
    virtual bool onCommand(int id) = 0;
    // Applies the update rule; false when this target has none for the id.
    virtual bool onUpdateCommand(CommandUi& ui) = 0;
    virtual bool hasHandler(int id) const = 0;
};

// A target built from tables of handlers and update rules.
class CommandMap : public CommandTarget {
public:
    void on(int id, std::function<void()> handler);
    // One handler for the ids first..last, given the id.
    void onRange(int first, int last, std::function<void(int)> handler);
    void onUpdate(int id, std::function<void(CommandUi&)> rule);

    bool onCommand(int id) override;
    bool onUpdateCommand(CommandUi& ui) override;
    bool hasHandler(int id) const override;

private:
    struct Range {
        int first;
        int last;
        std::function<void(int)> handler;
    };
    std::map<int, std::function<void()>> _handlers;
    std::vector<Range> _ranges;
    std::map<int, std::function<void(CommandUi&)>> _rules;
};

class CommandRouter : public QObject {
    Q_OBJECT
public:
    using Route = std::function<std::vector<CommandTarget*>()>;

    explicit CommandRouter(QObject* parent = nullptr);
    ~CommandRouter() override;

    // The targets a command is offered to, in order; asked anew for every command and update.
    void setRoute(Route route) { _route = std::move(route); }
    std::vector<CommandTarget*> route() const;

    // Runs the command on the first target that handles it; false when none does. The command runs
    // inside a CommandScope: menus, buttons and windows taken out meanwhile are freed after it.
    [[nodiscard]] bool execute(int id);
    // Runs the command only when its update leaves it enabled (as an accelerator does).
    [[nodiscard]] bool executeIfEnabled(int id);
    // Applies the update rule along the route. When no rule decides the enabling, a command is
    // enabled exactly when some target handles it, if disableIfNoHandler; otherwise it is left as
    // it is.
    void update(CommandUi& ui, bool disableIfNoHandler = true) const;

    // The action of a command id, made on first use and owned by the router; triggering it
    // executes the command. Menus and toolbars share it.
    QAction* action(int id);
    // The command id of an action made by action(); 0 for any other.
    static int commandId(const QAction* action);
    // Updates the menu's command actions whenever it is about to open.
    void watchMenu(QMenu* menu);
    // A control updated with the commands (its enabled state, check and text); controls without a
    // rule are left alone.
    void bindControl(int id, QWidget* control);

    // Applies every update rule to the actions and bound controls now, asking the route once.
    void updateCommands();
    // Asks for updateCommands once the event loop is next idle (repeated asks run it once).
    void requestUpdate();
    // Updates after every batch of messages the UI thread dispatches.
    void followNotifications(UiThreadBridge& bridge);
    // Updates on a timer while the program runs.
    void startUpdateTimer(std::chrono::milliseconds interval = std::chrono::milliseconds(250));

private:
    void apply(QAction* action);
    void apply(const std::vector<CommandTarget*>& targets, int id, QAction& action);
    // update() along targets already asked of the route.
    static void updateAlong(const std::vector<CommandTarget*>& targets, CommandUi& ui, bool disableIfNoHandler);
    // Queues `call` to the router's thread.
    void handOver(std::function<void()> call);

    Route _route;
    std::map<int, QAction*> _actions;
    std::vector<std::pair<int, QPointer<QWidget>>> _controls;
    QTimer* _timer = nullptr;
    bool _updateRequested = false;
    platform::kernel::ThreadChecker _thread; // the thread the router belongs to
    HandOverQueue _handOver{this};           // calls from other threads, run on the router's
};

// ---- menus built from tables ----

// One item of a menu: a command (id and text), a popup (text and items) or a separator (all empty).
struct MenuItem {
    MenuItem() = default;
    MenuItem(int id, std::wstring text, std::vector<MenuItem> popup = {})
        : id(id), text(std::move(text)), popup(std::move(popup))
    {}

    int id = 0;
    std::wstring text;
    std::vector<MenuItem> popup;

    bool isSeparator() const { return id == 0 && text.empty() && popup.empty(); }
};
using MenuTemplate = std::vector<MenuItem>;
inline MenuItem menuSeparator() { return {}; }

// Appends the template's items to a menu or a menu bar (any widget holding actions): commands
// use the router's actions, popups become watched sub-menus.
void buildMenu(QWidget& menu, const MenuTemplate& items, CommandRouter& router);
// Inserts a popup built from the template at the position (the end when out of range).
QMenu* insertPopup(QWidget& menu, int position, std::wstring_view text, const MenuTemplate& items,
                   CommandRouter& router);
// Removes the item at the position (a popup goes with its menu, freed once no command runs:
// CommandScope.h); false when there is none.
[[nodiscard]] bool removeMenuItem(QWidget& menu, int position);
// Removes every item of this command, in the menu and its popups (the command's action is the
// router's and stays); false when there was none.
[[nodiscard]] bool deleteMenuCommand(QWidget& menu, int id);
int menuItemCount(const QWidget& menu);
// The text of the item at the position, "&" marks included; empty for a separator.
std::wstring menuItemText(const QWidget& menu, int position);
// The popup at the position; null when the item is not a popup.
QMenu* menuPopup(const QWidget& menu, int position);

// ---- accelerators ----

struct Accelerator {
    // A key sequence in Qt's portable text form, for example "F1" or "Ctrl+R".
    std::wstring keys;
    int command;
};

// Keys of the window that execute their command while it is enabled.
void installAccelerators(QWidget& window, const std::vector<Accelerator>& accelerators, CommandRouter& router);

} // namespace ormid::platform::qt
