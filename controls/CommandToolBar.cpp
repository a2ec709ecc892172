#include "controls/CommandToolBar.h"

#include "foundation/ui/DpiScaling.h"

#include <QAction>
#include <QIcon>
#include <QToolButton>

namespace {

std::size_t listIndex(ToolbarImageList kind) { return static_cast<std::size_t>(kind); }

const QPixmap* imageAt(const std::vector<QPixmap>& list, int index)
{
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

void CommandToolBar::removeButton(const Button& button)
{
    if (!button.hidden)
        removeAction(button.action);
    if (button.owned)
        delete button.action;
}

void CommandToolBar::setButtons(std::span<const int> commandIds)
{
    for (const Button& button : _buttons)
        removeButton(button);
    _buttons.clear();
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
                button.action->setData(id);
                button.owned = true;
            }
            button.image = image++;
        }
        addAction(button.action);
        _buttons.push_back(button);
    }
    applyImages();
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
    removeButton(_buttons[static_cast<std::size_t>(index)]);
    _buttons.erase(_buttons.begin() + index);
    return true;
}

bool CommandToolBar::hideButton(int commandId, bool hide)
{
    const int index = commandToIndex(commandId);
    if (index < 0)
        return false;
    Button& button = _buttons[static_cast<std::size_t>(index)];
    if (button.hidden == hide)
        return true;
    button.hidden = hide;
    // Only the button goes: an action shared with a menu keeps its menu item.
    if (hide) {
        removeAction(button.action);
        return true;
    }
    QAction* before = nullptr;
    for (std::size_t i = static_cast<std::size_t>(index) + 1; i < _buttons.size() && !before; ++i)
        if (!_buttons[i].hidden)
            before = _buttons[i].action;
    insertAction(before, button.action);
    return true;
}

QAction* CommandToolBar::buttonAction(int commandId) const
{
    const int index = commandToIndex(commandId);
    return index < 0 ? nullptr : _buttons[static_cast<std::size_t>(index)].action;
}

QToolButton* CommandToolBar::buttonWidget(int commandId) const
{
    return qobject_cast<QToolButton*>(widgetForAction(buttonAction(commandId)));
}

void CommandToolBar::setImageList(ToolbarImageList kind, std::vector<QPixmap> images)
{
    setImageList(kind, std::move(images), {});
}

void CommandToolBar::setImageList(ToolbarImageList kind, std::vector<QPixmap> images, ImageListLoader loader)
{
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
    if (!normal.empty())
        setIconSize(normal.front().deviceIndependentSize().toSize());
    for (const Button& button : _buttons) {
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
