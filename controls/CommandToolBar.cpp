/*
 * Keeps a list of buttons, each with a command id, an action, whether the toolbar owns that
 * action, an image index and a hidden flag, and mirrors the shown ones onto the QToolBar's
 * actions. setButtons builds the list, placeButtons syncs the bar's actions to it, and applyImages
 * rebuilds every button's icon from the three image lists. The pixel-ratio watcher calls
 * followPixelRatio, which reloads the lists that have loaders and reapplies the icons. Removing
 * actions is deferred while a command runs, and owned actions are disposed of later, so a clicked
 * button outlives its own click.
 */
#include "controls/CommandToolBar.h"

#include "foundation/ui/DpiScaling.h"
#include "platform/qt/CommandScope.h"

#include <QAction>
#include <QIcon>
#include <QPointer>
#include <QToolButton>

#include <algorithm>

namespace {

std::size_t listIndex(ToolbarImageList kind) { return static_cast<std::size_t>(kind); }

const QPixmap* imageAt(const std::vector<QPixmap>& list, int index)
{
    // Lists shorter than the button count just give no image for that state, and the icon is left
    // without it.
    if (index < 0 || index >= static_cast<int>(list.size()))
        return nullptr;
    return &list[static_cast<std::size_t>(index)];
}

} // namespace

CommandToolBar::CommandToolBar(QWidget* parent) : QToolBar(parent)
{
    setMovable(false);
    setFloatable(false);
    setToolButtonStyle(Qt::ToolButtonIconOnly);
}

void CommandToolBar::setButtons(std::span<const int> commandIds)
{
    // Old owned actions are disposed of before the list is rebuilt; provided actions stay with
    // their provider.
    for (const Button& button : _buttons)
        releaseButton(button);
    _buttons.clear();
    // Only command buttons take image indices: ids {5, 0, 7} give images 0 and 1, and the
    // separator has none.
    int image = 0;
    for (const int id : commandIds) {
        Button button;
        button.command = id;
        if (id == 0) {
            button.action = new QAction(this);
            button.action->setSeparator(true);
            button.owned = true;
        } else {
            button.action = _provider ? _provider(id) : nullptr;
            if (!button.action) {
                button.action = new QAction(this);
                // The command id is stored as the action's data so that whoever handles the action
                // can tell the command.
                button.action->setData(id);
                button.owned = true;
            }
            button.image = image++;
        }
        _buttons.push_back(button);
    }
    placeButtons();
    applyImages();
}

void CommandToolBar::releaseButton(const Button& button)
{
    if (button.owned)
        ormid::platform::qt::disposeLater(button.action);
}

void CommandToolBar::placeButtons()
{
    // Taking a button out frees its widget. The command under way may have been started by that
    // very button, so while one runs the bar follows its buttons only once it has returned.
    if (ormid::platform::qt::commandRunning()) {
        // The flag keeps just one deferred placement queued however often this is called; the
        // QPointer lets that callback do nothing if the toolbar has been deleted by then.
        if (!_placingLater) {
            _placingLater = true;
            ormid::platform::qt::afterCommands([bar = QPointer<CommandToolBar>(this)] {
                if (!bar)
                    return;
                bar->_placingLater = false;
                bar->placeButtons();
            });
        }
        return;
    }
    std::vector<QAction*> shown;
    for (const Button& button : _buttons)
        if (!button.hidden)
            shown.push_back(button.action);
    // First drops every action no longer shown, then walks the shown list, inserting each action
    // that is not already at its position in front of whatever is there now. For example, bar [A,
    // C] and shown [A, B, C] insert B before C.
    for (QAction* present : actions())
        if (std::find(shown.begin(), shown.end(), present) == shown.end())
            removeAction(present);
    for (std::size_t i = 0; i < shown.size(); ++i) {
        const QList<QAction*> present = actions();
        const auto at = static_cast<qsizetype>(i);
        if (at < present.size() && present[at] == shown[i])
            continue;
        insertAction(at < present.size() ? present[at] : nullptr, shown[i]);
    }
}

int CommandToolBar::commandAt(int index) const
{
    if (index < 0 || index >= buttonCount())
        return 0;
    return _buttons[static_cast<std::size_t>(index)].command;
}

int CommandToolBar::commandToIndex(int commandId) const
{
    if (commandId == 0)
        return -1;
    for (int i = 0; i < buttonCount(); ++i)
        if (_buttons[static_cast<std::size_t>(i)].command == commandId)
            return i;
    return -1;
}

bool CommandToolBar::deleteButton(int index)
{
    if (index < 0 || index >= buttonCount())
        return false;
    // Copied before erasing, since the erase invalidates the element; the action is released only
    // after placeButtons has taken it off the bar, or has queued that for later.
    const Button button = _buttons[static_cast<std::size_t>(index)];
    _buttons.erase(_buttons.begin() + index);
    placeButtons();
    releaseButton(button);
    return true;
}

bool CommandToolBar::hideButton(int commandId, bool hide)
{
    const int index = commandToIndex(commandId);
    if (index < 0)
        return false;
    Button& button = _buttons[static_cast<std::size_t>(index)];
    // Asking for the state the button already has counts as success and does no placement.
    if (button.hidden == hide)
        return true;
    // Only the button goes: an action shared with a menu keeps its menu item.
    button.hidden = hide;
    placeButtons();
    return true;
}

QAction* CommandToolBar::buttonAction(int commandId) const
{
    const int index = commandToIndex(commandId);
    return index < 0 ? nullptr : _buttons[static_cast<std::size_t>(index)].action;
}

QToolButton* CommandToolBar::buttonWidget(int commandId) const
{
    // widgetForAction gives null for an action that is not on the bar, which is why a hidden
    // button has no widget.
    return qobject_cast<QToolButton*>(widgetForAction(buttonAction(commandId)));
}

void CommandToolBar::setImageList(ToolbarImageList kind, std::vector<QPixmap> images)
{
    setImageList(kind, std::move(images), {});
}

void CommandToolBar::setImageList(ToolbarImageList kind, std::vector<QPixmap> images, ImageListLoader loader)
{
    // Records the ratio the list was made for, so followPixelRatio reloads it only when the ratio
    // actually differs.
    _lists[listIndex(kind)] =
        ImageList{std::move(images), std::move(loader), kem::windows::ui::devicePixelRatioOf(this)};
    applyImages();
}

const std::vector<QPixmap>& CommandToolBar::imageList(ToolbarImageList kind) const
{
    return _lists[listIndex(kind)].images;
}

void CommandToolBar::followPixelRatio(qreal ratio)
{
    bool changed = false;
    for (ImageList& list : _lists) {
        if (!list.loader || qFuzzyCompare(list.ratio, ratio))
            continue;
        std::vector<QPixmap> images = list.loader(this);
        // A failed reload keeps the old images and the old ratio, so the next ratio change tries
        // again.
        if (images.empty())
            continue;
        list.images = std::move(images);
        list.ratio = ratio;
        changed = true;
    }
    if (changed)
        applyImages();
}

void CommandToolBar::applyImages()
{
    const std::vector<QPixmap>& normal = imageList(ToolbarImageList::Normal);
    // With no normal images the icon size is left as it was.
    if (!normal.empty())
        setIconSize(normal.front().deviceIndependentSize().toSize());
    for (const Button& button : _buttons) {
        // Separators (image −1) get no icon.
        if (button.image < 0)
            continue;
        QIcon icon;
        if (const QPixmap* pixmap = imageAt(normal, button.image))
            icon.addPixmap(*pixmap, QIcon::Normal);
        if (const QPixmap* pixmap = imageAt(imageList(ToolbarImageList::Hot), button.image))
            icon.addPixmap(*pixmap, QIcon::Active);
        if (const QPixmap* pixmap = imageAt(imageList(ToolbarImageList::Disabled), button.image))
            icon.addPixmap(*pixmap, QIcon::Disabled);
        button.action->setIcon(icon);
    }
}
