/*
 * Dispatches command ids through an ordered route of targets and keeps menu actions and bound
 * controls in step with the targets' update rules. CommandMap looks up exact-id handlers before
 * inclusive ranges and keeps one update rule per id. The router asks its route anew for each call,
 * runs a command inside a CommandScope, and after any handled command asks for a coalesced update
 * that runs once the event loop next gets to it. Menus are built from templates so that each
 * command item is the router's single shared action for its id, and accelerators reach commands
 * through executeIfEnabled.
 */
#include "platform/qt/CommandRouter.h"

#include "platform/qt/CommandScope.h"
#include "platform/qt/Controls.h"
#include "platform/qt/UiThreadBridge.h"

#include <QAbstractButton>
#include <QAction>
#include <QMenu>
#include <QShortcut>
#include <QTimer>
#include <QWidget>

namespace ormid::platform::qt {
namespace {

// Stored on each action made by action(); an action without it reads as id 0, which is how
// commandId tells other actions apart.
const char* const kCommandProperty = "commandId";

void applyToControl(QWidget& control, const CommandUi& ui)
{
    // Only what the rule set is written; unset parts leave the control as it is.
    if (ui.enabled())
        control.setEnabled(*ui.enabled());
    if (ui.checked())
        setCheckState(control, *ui.checked());
    if (ui.text())
        setWindowText(control, *ui.text());
}

} // namespace

// ---- CommandMap ----

void CommandMap::on(int id, std::function<void()> handler) { _handlers[id] = std::move(handler); }

void CommandMap::onRange(int first, int last, std::function<void(int)> handler)
{
    _ranges.push_back({first, last, std::move(handler)});
}

void CommandMap::onUpdate(int id, std::function<void(CommandUi&)> rule) { _rules[id] = std::move(rule); }

// An exact-id handler wins over any range; ranges are tried in the order added and include both
// ends, so onRange(100, 109, h) runs h(109) for id 109 but nothing for 110.
bool CommandMap::onCommand(int id)
{
    if (const auto it = _handlers.find(id); it != _handlers.end()) {
        it->second();
        return true;
    }
    for (const Range& range : _ranges)
        if (id >= range.first && id <= range.last) {
            range.handler(id);
            return true;
        }
    return false;
}

bool CommandMap::onUpdateCommand(CommandUi& ui)
{
    const auto it = _rules.find(ui.id());
    if (it == _rules.end())
        return false;
    it->second(ui);
    return true;
}

// Follows the same lookup as onCommand, so it is true exactly when onCommand would run something.
bool CommandMap::hasHandler(int id) const
{
    if (_handlers.count(id))
        return true;
    for (const Range& range : _ranges)
        if (id >= range.first && id <= range.last)
            return true;
    return false;
}

// ---- CommandRouter ----

CommandRouter::CommandRouter(QObject* parent) : QObject(parent) {}

CommandRouter::~CommandRouter() = default;

std::vector<CommandTarget*> CommandRouter::route() const
{
    // No route set yields no targets; null entries are dropped so every caller can dereference
    // what it gets.
    std::vector<CommandTarget*> targets = _route ? _route() : std::vector<CommandTarget*>{};
    std::erase(targets, nullptr);
    return targets;
}

bool CommandRouter::execute(int id)
{
    if (!_thread.check("CommandRouter::execute runs on the router's thread"))
        return false;
    // What the command takes out of the windows is freed only after it has returned.
    const CommandScope running;
    for (CommandTarget* target : route())
        if (target->onCommand(id)) {
            // A command usually changes what the rules answer.
            requestUpdate();
            return true;
        }
    return false;
}

bool CommandRouter::executeIfEnabled(int id)
{
    if (!_thread.check("CommandRouter::executeIfEnabled runs on the router's thread"))
        return false;
    CommandUi ui(id);
    // With disableIfNoHandler true, update leaves enabled set whenever it passes its thread check:
    // by the rule, or else by whether some target handles the id.
    update(ui);
    if (ui.enabled() && !*ui.enabled())
        return false;
    return execute(id);
}

void CommandRouter::update(CommandUi& ui, bool disableIfNoHandler) const
{
    if (!_thread.check("CommandRouter::update runs on the router's thread"))
        return;
    updateAlong(route(), ui, disableIfNoHandler);
}

void CommandRouter::updateAlong(const std::vector<CommandTarget*>& targets, CommandUi& ui, bool disableIfNoHandler)
{
    bool ruled = false;
    // Only the first target with a rule applies it; rules of later targets are not consulted.
    for (CommandTarget* target : targets)
        if (target->onUpdateCommand(ui)) {
            ruled = true;
            break;
        }
    // A rule that says nothing of enabling leaves the decision to the handlers, as no rule does.
    if (!disableIfNoHandler || (ruled && ui.enabled()))
        return;
    bool handled = false;
    for (CommandTarget* target : targets)
        handled = handled || target->hasHandler(ui.id());
    // Example: a rule that only sets a check mark, with no target handling the id, leaves the
    // command checked and disabled.
    ui.enable(handled);
}

QAction* CommandRouter::action(int id)
{
    if (const auto it = _actions.find(id); it != _actions.end())
        return it->second;
    // Parented to the router, so it lives as long as the router and is shared by every menu and
    // toolbar using this id.
    auto* made = new QAction(this);
    made->setProperty(kCommandProperty, id);
    // A command without a handler does nothing; the action stays.
    connect(made, &QAction::triggered, this, [this, id] { (void)execute(id); });
    _actions.emplace(id, made);
    return made;
}

// A missing property converts to 0, so any action not made by action() reports 0.
int CommandRouter::commandId(const QAction* action) { return action ? action->property(kCommandProperty).toInt() : 0; }

void CommandRouter::apply(QAction* action) { apply(route(), commandId(action), *action); }

void CommandRouter::apply(const std::vector<CommandTarget*>& targets, int id, QAction& action)
{
    CommandUi ui(id);
    updateAlong(targets, ui, true);
    if (ui.enabled())
        action.setEnabled(*ui.enabled());
    if (ui.checked()) {
        // Set only when a rule decided a check; any nonzero state, including 2, shows as checked.
        action.setCheckable(true);
        action.setChecked(*ui.checked() != 0);
    }
    if (ui.text())
        action.setText(QString::fromStdWString(*ui.text()));
}

void CommandRouter::watchMenu(QMenu* menu)
{
    connect(menu, &QMenu::aboutToShow, this, [this, menu = QPointer<QMenu>(menu)] {
        if (!menu)
            return;
        for (QAction* item : menu->actions())
            if (commandId(item) != 0)
                apply(item);
    });
}

void CommandRouter::bindControl(int id, QWidget* control) { _controls.emplace_back(id, control); }

void CommandRouter::updateCommands()
{
    if (!_thread.check("CommandRouter::updateCommands runs on the router's thread")) {
        handOver([this] { updateCommands(); });
        return;
    }
    // Cleared first so that an update already queued by requestUpdate finds nothing left to do and
    // skips its pass.
    _updateRequested = false;
    // The route is asked once for the whole pass: the rules cannot change it while they run.
    const std::vector<CommandTarget*> targets = route();
    for (const auto& [id, action] : _actions)
        apply(targets, id, *action);
    // Controls destroyed since binding are null QPointers and are dropped before being
    // dereferenced.
    std::erase_if(_controls, [](const auto& entry) { return entry.second.isNull(); });
    for (const auto& [id, control] : _controls) {
        CommandUi ui(id);
        // With false, a control without a rule keeps its enabled state instead of following the
        // handlers.
        updateAlong(targets, ui, false);
        applyToControl(*control, ui);
    }
}

void CommandRouter::requestUpdate()
{
    if (!_thread.check("CommandRouter::requestUpdate runs on the router's thread")) {
        handOver([this] { requestUpdate(); });
        return;
    }
    // Example: three requests before the event loop turns queue one zero-delay timer and give one
    // pass.
    if (_updateRequested)
        return;
    _updateRequested = true;
    // The router is the timer's context, so the call is dropped if the router is gone first.
    QTimer::singleShot(0, this, [this] {
        if (_updateRequested)
            updateCommands();
    });
}

void CommandRouter::handOver(std::function<void()> call)
{
    // Runs on the router's thread once its event loop comes to it; dropped with the router.
    _handOver.post(std::move(call));
}

void CommandRouter::followNotifications(UiThreadBridge& bridge)
{
    connect(&bridge, &UiThreadBridge::dispatched, this, &CommandRouter::requestUpdate);
}

void CommandRouter::startUpdateTimer(std::chrono::milliseconds interval)
{
    // The timer is made once; later calls restart it with the new interval.
    if (!_timer) {
        _timer = new QTimer(this);
        connect(_timer, &QTimer::timeout, this, &CommandRouter::updateCommands);
    }
    _timer->start(interval);
}

// ---- menus ----

namespace {

QAction* makeItem(const MenuItem& item, QWidget& owner, CommandRouter& router)
{
    if (item.isSeparator()) {
        auto* separator = new QAction(&owner);
        separator->setSeparator(true);
        return separator;
    }
    // Any non-separator item with id 0 becomes a popup, even with no items, so a text-only item
    // with id 0 becomes an empty sub-menu.
    if (!item.popup.empty() || item.id == 0) {
        auto* popup = new QMenu(QString::fromStdWString(item.text), &owner);
        buildMenu(*popup, item.popup, router);
        router.watchMenu(popup);
        return popup->menuAction();
    }
    QAction* command = router.action(item.id);
    // The text goes on the shared action, so it also changes wherever else that command's action
    // is shown.
    command->setText(QString::fromStdWString(item.text));
    return command;
}

} // namespace

void buildMenu(QWidget& menu, const MenuTemplate& items, CommandRouter& router)
{
    for (const MenuItem& item : items)
        menu.addAction(makeItem(item, menu, router));
}

QMenu* insertPopup(QWidget& menu, int position, std::wstring_view text, const MenuTemplate& items,
                   CommandRouter& router)
{
    QAction* popup = makeItem(MenuItem{0, std::wstring(text), items}, menu, router);
    const QList<QAction*> actions = menu.actions();
    // A null before appends, so a position of -1 or one past the end puts the popup last.
    QAction* before = position >= 0 && position < actions.size() ? actions[position] : nullptr;
    menu.insertAction(before, popup);
    return popup->menu();
}

bool removeMenuItem(QWidget& menu, int position)
{
    const QList<QAction*> actions = menu.actions();
    if (position < 0 || position >= actions.size())
        return false;
    QAction* item = actions[position];
    menu.removeAction(item);
    // The item may be the very one whose choice runs the command under way (the popup's own click
    // is still being handled below it): it goes once no command runs. A command's action is the
    // router's and stays.
    if (QMenu* popup = item->menu()) {
        popup->hide();
        disposeLater(popup);
    } else if (item->parent() == &menu) {
        disposeLater(item);
    }
    return true;
}

bool deleteMenuCommand(QWidget& menu, int id)
{
    bool removed = false;
    // Iterates a copy of the action list taken before the loop, so removing items does not disturb
    // it.
    for (QAction* item : menu.actions()) {
        if (QMenu* popup = item->menu())
            removed = deleteMenuCommand(*popup, id) || removed;
        else if (CommandRouter::commandId(item) == id) {
            menu.removeAction(item);
            removed = true;
        }
    }
    return removed;
}

int menuItemCount(const QWidget& menu) { return static_cast<int>(menu.actions().size()); }

std::wstring menuItemText(const QWidget& menu, int position)
{
    const QList<QAction*> actions = menu.actions();
    // Out-of-range positions and separators both give an empty string, so an empty result does not
    // tell them apart.
    if (position < 0 || position >= actions.size() || actions[position]->isSeparator())
        return {};
    return actions[position]->text().toStdWString();
}

QMenu* menuPopup(const QWidget& menu, int position)
{
    const QList<QAction*> actions = menu.actions();
    if (position < 0 || position >= actions.size())
        return nullptr;
    return actions[position]->menu();
}

// ---- accelerators ----

void installAccelerators(QWidget& window, const std::vector<Accelerator>& accelerators, CommandRouter& router)
{
    for (const Accelerator& accelerator : accelerators) {
        // Parented to the window, so the shortcut goes with it; WindowShortcut makes it fire only
        // while the window holding it is the active one.
        auto* shortcut = new QShortcut(QKeySequence(QString::fromStdWString(accelerator.keys)), &window);
        shortcut->setContext(Qt::WindowShortcut);
        // The router is the connection's context, so a key pressed after the router is destroyed
        // calls nothing.
        QObject::connect(shortcut, &QShortcut::activated, &router, [&router, id = accelerator.command] {
            (void)router.executeIfEnabled(id);
        }); // a disabled key does nothing
    }
}

} // namespace ormid::platform::qt
