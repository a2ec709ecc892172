#pragma once

// A dialog as the program's frame window. TDialogFrameWnd<T> (T a QDialog class) gives a modeless
// dialog built from a dialog table the duties of a frame: a menu bar above its client area, control
// bars in it (TDialogControlBar<T>: the toolbar, id 0xE800; TDialogStatusBar<T>: the status bar,
// id 0xE801), menu prompts in the status bar, tooltips from the command strings, the popup-enabling
// rule, accelerators, idle updates of menu items, toolbar buttons, status-bar panes and dialog
// controls through the frame's command route, and toolbar and status-bar toggles that resize the
// dialog and move its children. TDialogApp<T> lets the main window translate its accelerators.
//
// UI thread only.
//
//     class ConfiguratorDlg : public TDialogFrameWnd<QDialog> { ... };
//     auto* dialog = new ConfiguratorDlg(...);
//     dialog->Create(mainDialogTemplate(), nullptr, 100);   // runs OnInitDialog
//
// Idle updates run when the program is idle after something happened that may change them (input
// in the window, a timer tick, a notification, a command): requestIdle() marks that, onIdle() runs
// the updates when marked, kickIdle() always.

#include "vexa/controls/IdleTarget.h"
#include "vexa/frame/StatusBarCtrl.h"
#include "vexa/logic/FrameRules.h"

#include "foundation/system/SystemHelpers.h"
#include "platform/qt/CommandRouter.h"
#include "platform/qt/CommandScope.h"
#include "platform/qt/Controls.h"
#include "platform/qt/DialogTemplate.h"
#include "platform/qt/ResourceImages.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QToolBar>
#include <QVBoxLayout>

#include <functional>
#include <optional>
#include <utility>
#include <vector>

namespace kem::windows::ui {

// A frame whose accelerators, prompts and idle updates others may drive.
class IDialogFrameWnd {
public:
    virtual ~IDialogFrameWnd() = default;
    // Translates a key of the frame's accelerator table into its command; true when it was one.
    // The code (the kind of message loop) is not looked at.
    virtual bool ProcessMessageFilter(int code, const QKeyEvent& key) = 0;
    // Shows the prompt of a command string in the status bar (its text before the first newline;
    // id 0 changes nothing there) and records it as the last prompt; the previous last prompt.
    virtual int setMessageString(int id) = 0;
    // Runs the idle updates when something asked for them; true when more idle time is wanted.
    virtual bool onIdle(long count) = 0;
    // Asks for the idle updates at the next idle time.
    virtual void requestIdle() = 0;
};

// A control bar of the frame: updates its items through the frame's command route while visible.
class DialogControlBar {
public:
    virtual ~DialogControlBar() = default;
    virtual void OnUpdateCmdUI(ormid::platform::qt::CommandRouter& router, bool disableIfNoHandler) = 0;
};

// Applies an update rule's decisions to a control.
inline void applyCommandUi(QWidget& control, const ormid::platform::qt::CommandUi& ui)
{
    if (ui.enabled())
        control.setEnabled(*ui.enabled());
    if (ui.checked())
        ormid::platform::qt::setCheckState(control, *ui.checked());
    if (ui.text())
        ormid::platform::qt::setWindowText(control, *ui.text());
}

template <class T>
class TDialogControlBar : public T, public DialogControlBar {
public:
    using T::T;

    void OnUpdateCmdUI(ormid::platform::qt::CommandRouter& router, bool disableIfNoHandler) override
    {
        if (!this->isVisible() || !this->parentWidget())
            return;
        updateItems(router, disableIfNoHandler);
    }

protected:
    // Toolbars: every button's command.
    virtual void updateItems(ormid::platform::qt::CommandRouter& router, bool disableIfNoHandler)
    {
        if constexpr (requires(T & bar) { bar.buttonCount(); }) {
            for (int i = 0; i < this->buttonCount(); ++i) {
                const int id = this->commandAt(i);
                QAction* action = id != 0 ? this->buttonAction(id) : nullptr;
                if (!action)
                    continue;
                ormid::platform::qt::CommandUi ui(id);
                router.update(ui, disableIfNoHandler);
                if (ui.enabled())
                    action->setEnabled(*ui.enabled());
                if (ui.checked()) {
                    action->setCheckable(true);
                    action->setChecked(*ui.checked() != 0);
                }
            }
        }
    }
};

// The status bar: its panes other than the prompt take their texts from the update rules.
template <class T>
class TDialogStatusBar : public TDialogControlBar<T> {
public:
    using TDialogControlBar<T>::TDialogControlBar;

    // Creates the bar with its id in the parent; false only when the bar cannot be made.
    [[nodiscard]] bool Create(QWidget* parent, int id) { return CreateEx(parent, id); }
    [[nodiscard]] bool CreateEx(QWidget* parent, int id)
    {
        if (!parent)
            return false;
        this->setParent(parent);
        ormid::platform::qt::setControlId(*this, id);
        return true;
    }

protected:
    void updateItems(ormid::platform::qt::CommandRouter& router, bool) override
    {
        for (int i = 0; i < this->paneCount(); ++i) {
            const int id = this->paneId(i);
            if (id == 0)
                continue;
            ormid::platform::qt::CommandUi ui(id);
            router.update(ui, false);
            if (ui.text())
                this->setPaneText(i, QString::fromStdWString(*ui.text()));
            if (ui.enabled() && this->pane(i))
                this->pane(i)->setEnabled(*ui.enabled());
        }
    }
};

template <class T = QDialog>
class TDialogFrameWnd : public T, public IDialogFrameWnd {
public:
    TDialogFrameWnd() : T(nullptr)
    {
        _router.setRoute([this] { return commandRoute(); });
    }

    ~TDialogFrameWnd() override
    {
        if (qApp)
            qApp->removeEventFilter(this);
    }

    // Builds the modeless dialog from its table with its icon, then initialises it (OnInitDialog).
    [[nodiscard]] bool Create(const ormid::platform::qt::DialogTemplate& dialog, QWidget* parent,
                              const ormid::platform::qt::ResourceName& icon)
    {
        _modeless = true;
        _icon = ormid::platform::qt::loadIconResource(icon);
        if (parent)
            this->setParent(parent, this->windowFlags());
        this->setWindowTitle(QString::fromStdWString(dialog.caption));
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
        layout->setSizeConstraint(QLayout::SetFixedSize);
        _menuBar = new QMenuBar(this);
        layout->setMenuBar(_menuBar);
        _client = new QWidget(this);
        ormid::platform::qt::buildControls(*_client, dialog);
        _client->setFixedSize(_client->size());
        layout->addWidget(_client);
        qApp->installEventFilter(this);
        OnInitDialog();
        return true;
    }

    bool isModeless() const { return _modeless; }
    QWidget& client() const { return *_client; }
    QMenuBar* menuBar() const { return _menuBar; }
    ormid::platform::qt::CommandRouter& router() { return _router; }
    const QIcon& frameIcon() const { return _icon; }
    QRect initialClientRect() const { return _clientRect; }
    QRect initialWindowRect() const { return _windowRect; }
    int trackingId() const { return _trackingId; }
    int lastMessageId() const { return _lastMessageId; }

    // A control of the client area by id; null when there is none.
    QWidget* control(int id) const { return ormid::platform::qt::findControl(*_client, id); }
    QWidget* toolBar() const { return control(ormid::vexa::frame::kToolBarId); }
    QWidget* statusBar() const { return control(ormid::vexa::frame::kStatusBarId); }

    // The commands of the frame: tried after the targets placed before it.
    ormid::platform::qt::CommandMap& commands() { return _commands; }
    // A dialog control refreshed by the update rule of its id at every idle update.
    void bindUpdate(int id, QWidget* control) { _updated.emplace_back(id, control); }

    // The accelerator table: keys in Qt's portable text form with their commands.
    void setAccelerators(std::vector<ormid::platform::qt::Accelerator> table) { _accelerators = std::move(table); }
    bool hasAccelerators() const { return !_accelerators.empty(); }

    bool ProcessMessageFilter(int, const QKeyEvent& key) override
    {
        const QKeySequence pressed(key.keyCombination());
        for (const ormid::platform::qt::Accelerator& accelerator : _accelerators)
            if (QKeySequence(QString::fromStdWString(accelerator.keys)) == pressed) {
                (void)_router.executeIfEnabled(accelerator.command); // a disabled key does nothing
                return true;
            }
        return false;
    }

    int setMessageString(int id) override
    {
        auto* bar = dynamic_cast<ormid::vexa::StatusBarCtrl*>(statusBar());
        if (!bar)
            return 0;
        if (id != 0) {
            const std::wstring text = kem::windows::system::loadResourceString(static_cast<std::uint32_t>(id));
            if (!text.empty())
                bar->setPaneText(0, QString::fromStdWString(ormid::vexa::frame::promptText(text)));
        }
        const int previous = std::exchange(_lastMessageId, id);
        _trackingId = id;
        return previous;
    }

    // A menu item selected (or the menu closed): the prompt it tracks.
    void menuSelect(int itemId, unsigned flags)
    {
        _trackingId = ormid::vexa::frame::trackingIdForMenuSelect(itemId, flags);
        if (flags == ormid::vexa::frame::kMenuClosed)
            setMessageString(_trackingId);
    }
    // The menu waits for the user: shows the tracked prompt when it is not shown yet.
    void enterMenuIdle()
    {
        if (_trackingId != _lastMessageId)
            setMessageString(_trackingId);
    }

    // The popup-enabling rule, as a menu opens: each item is updated through the route; an item
    // that opens a sub-menu is updated under the id of the sub-menu's first item and never disabled
    // for want of a handler; any other item is disabled without a handler unless it is a system
    // command.
    void initMenuPopup(QMenu& popup)
    {
        for (QAction* item : popup.actions()) {
            if (item->isSeparator())
                continue;
            if (QMenu* sub = item->menu()) {
                const QList<QAction*> subItems = sub->actions();
                const int first =
                    subItems.isEmpty() ? 0 : ormid::platform::qt::CommandRouter::commandId(subItems.first());
                if (first == 0 || first == -1)
                    continue;
                ormid::platform::qt::CommandUi ui(first);
                _router.update(ui, false);
                item->setEnabled(ui.enabled().value_or(true));
                continue;
            }
            const int id = ormid::platform::qt::CommandRouter::commandId(item);
            if (id == 0)
                continue;
            ormid::platform::qt::CommandUi ui(id);
            _router.update(ui, ormid::vexa::frame::disablesWithoutHandler(id));
            // An item the rule leaves alone is not disabled for want of a handler.
            item->setEnabled(ui.enabled().value_or(true));
            if (ui.checked()) {
                item->setCheckable(true);
                item->setChecked(*ui.checked() != 0);
            }
            if (ui.text())
                item->setText(QString::fromStdWString(*ui.text()));
        }
    }

    // Follows a menu of the menu bar: its opening (the popup rule), its items' prompts and its
    // closing (the idle prompt).
    void watchMenu(QMenu& menu, bool topLevel)
    {
        QObject::connect(&menu, &QMenu::aboutToShow, this, [this, popup = QPointer<QMenu>(&menu)] {
            if (popup)
                initMenuPopup(*popup);
        });
        QObject::connect(&menu, &QMenu::hovered, this, [this](QAction* item) {
            unsigned flags = 0;
            if (item->isSeparator())
                flags |= ormid::vexa::frame::kMenuSeparator;
            if (item->menu())
                flags |= ormid::vexa::frame::kMenuPopup;
            menuSelect(ormid::platform::qt::CommandRouter::commandId(item), flags);
            enterMenuIdle();
        });
        if (topLevel)
            QObject::connect(&menu, &QMenu::aboutToHide, this,
                             [this] { menuSelect(0, ormid::vexa::frame::kMenuClosed); });
        for (QAction* item : menu.actions())
            if (QMenu* sub = item->menu())
                watchMenu(*sub, false);
    }

    // The idle kick: every immediate child that refreshes itself, the visible control bars, then the
    // dialog controls bound to update rules.
    virtual void kickIdle(long count)
    {
        for (QObject* child : _client->children()) {
            if (auto* target = dynamic_cast<ormid::vexa::IdleTarget*>(child))
                target->kickIdle(count);
            if (auto* bar = dynamic_cast<DialogControlBar*>(child))
                bar->OnUpdateCmdUI(_router, false);
        }
        updateDialogControls();
    }

    bool onIdle(long count) override
    {
        if (count != 0 || !_idleWanted)
            return false;
        _idleWanted = false;
        kickIdle(count);
        return false;
    }

    void requestIdle() override { _idleWanted = true; }
    bool idleRequested() const { return _idleWanted; }

    void updateDialogControls()
    {
        std::erase_if(_updated, [](const auto& entry) { return entry.second.isNull(); });
        for (const auto& [id, control] : _updated) {
            ormid::platform::qt::CommandUi ui(id);
            _router.update(ui, false);
            applyCommandUi(*control, ui);
        }
    }

    // Shows a hidden toolbar (or hides a shown one), moves every child of the dialog by its height
    // and resizes the dialog by it.
    void toggleToolBar()
    {
        QWidget* bar = toolBar();
        if (!bar)
            return;
        bar->setVisible(bar->isHidden());
        const ormid::vexa::frame::Rect client = clientRect();
        const ormid::vexa::frame::FrameShift shift =
            ormid::vexa::frame::toolBarToggle(!bar->isHidden(), bar->height(), client, remainingRect());
        for (QObject* child : _client->children())
            if (auto* widget = qobject_cast<QWidget*>(child); widget && widget != bar && !isControlBar(widget))
                widget->move(widget->pos() + QPoint(shift.dx, shift.dy));
        resizeClient(shift);
        repositionBars();
    }

    // Shows a hidden status bar (or hides a shown one) and resizes the dialog by its height.
    void toggleStatusBar()
    {
        QWidget* bar = statusBar();
        if (!bar)
            return;
        bar->setVisible(bar->isHidden());
        const ormid::vexa::frame::FrameShift shift =
            ormid::vexa::frame::statusBarToggle(!bar->isHidden(), bar->height(), clientRect(), remainingRect());
        resizeClient(shift);
        repositionBars();
    }

    // Makes room for the control bars: the children move by the bars' offset, the dialog grows by
    // what they take, and the bars are laid out.
    void layoutControlBars()
    {
        const ormid::vexa::frame::FrameShift shift = ormid::vexa::frame::controlBarRoom(clientRect(), remainingRect());
        for (QObject* child : _client->children())
            if (auto* widget = qobject_cast<QWidget*>(child); widget && !isControlBar(widget))
                widget->move(widget->pos() + QPoint(shift.dx, shift.dy));
        resizeClient(shift);
        repositionBars();
    }

    // Lays the visible bars out along the client's top and bottom.
    void repositionBars()
    {
        const ormid::vexa::frame::BarLayout layout = barLayout();
        if (layout.toolBar)
            toolBar()->setGeometry(toQRect(*layout.toolBar));
        if (layout.statusBar)
            statusBar()->setGeometry(toQRect(*layout.statusBar));
    }

    // Asks to quit the program with an exit code once its event loop runs; tests may replace it.
    void setQuitHandler(std::function<void(int)> handler) { _quit = std::move(handler); }
    void postQuitMessage(int exitCode)
    {
        if (_quit) {
            _quit(exitCode);
            return;
        }
        QMetaObject::invokeMethod(
            qApp, [exitCode] { QCoreApplication::exit(exitCode); }, Qt::QueuedConnection);
    }

    // The tooltip of a control: the tip part of the string of its id.
    static QString controlTip(int id)
    {
        if (id <= 0)
            return {};
        return QString::fromStdWString(
            ormid::vexa::frame::tipText(kem::windows::system::loadResourceString(static_cast<std::uint32_t>(id))));
    }

protected:
    virtual bool OnInitDialog()
    {
        _clientRect = _client->rect();
        _windowRect = this->frameGeometry();
        if (!_icon.isNull())
            this->setWindowIcon(_icon);
        return true;
    }

    // Keys seen before the window's controls handle them; true swallows the key.
    virtual bool PreTranslateMessage(QKeyEvent&) { return false; }

    // The window goes: the derived dialog lets go of what it holds.
    virtual void DestroyWindow() {}

    virtual void OnOK()
    {
        if (_modeless)
            destroyWindow();
        else
            T::accept();
    }
    virtual void OnCancel()
    {
        if (_modeless)
            destroyWindow();
        else
            T::reject();
    }

    void accept() override { OnOK(); }
    void reject() override { OnCancel(); }

    // The targets a command is offered to; the frame's own commands by default.
    virtual std::vector<ormid::platform::qt::CommandTarget*> commandRoute() { return {&_commands}; }

    void closeEvent(QCloseEvent* event) override
    {
        if (!_modeless) {
            T::closeEvent(event);
            return;
        }
        event->ignore();
        destroyWindow();
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto* widget = qobject_cast<QWidget*>(watched);
        if (!widget || widget->window() != this)
            return T::eventFilter(watched, event);
        switch (event->type()) {
        case QEvent::KeyPress:
            if (PreTranslateMessage(static_cast<QKeyEvent&>(*event)))
                return true;
            break;
        case QEvent::Leave:
            // Leaving the toolbar takes its button's prompt away.
            if (widget == toolBar())
                setMessageString(ormid::vexa::frame::kIdlePrompt);
            break;
        case QEvent::MouseButtonRelease:
        case QEvent::KeyRelease:
        case QEvent::Wheel:
        case QEvent::FocusIn:
        case QEvent::WindowActivate:
        case QEvent::Show: requestIdle(); break;
        default: break;
        }
        return T::eventFilter(watched, event);
    }

private:
    static QRect toQRect(const ormid::vexa::frame::Rect& r) { return QRect(r.left, r.top, r.width(), r.height()); }

    static bool isControlBar(const QWidget* widget) { return dynamic_cast<const DialogControlBar*>(widget) != nullptr; }

    ormid::vexa::frame::Rect clientRect() const { return {0, 0, _client->width(), _client->height()}; }

    ormid::vexa::frame::BarLayout barLayout() const
    {
        const QWidget* tool = toolBar();
        const QWidget* status = statusBar();
        const auto height = [](const QWidget* bar) -> std::optional<int> {
            if (!bar || bar->isHidden())
                return std::nullopt;
            return bar->height() > 0 ? bar->height() : bar->sizeHint().height();
        };
        return ormid::vexa::frame::layoutBars(clientRect(), height(tool), height(status));
    }

    ormid::vexa::frame::Rect remainingRect() const { return barLayout().remaining; }

    void resizeClient(const ormid::vexa::frame::FrameShift& shift)
    {
        _client->setFixedSize(_client->width() + shift.grow, _client->height() + shift.growY);
        this->layout()->activate();
        this->adjustSize();
    }

    void destroyWindow()
    {
        if (_destroyed)
            return;
        _destroyed = true;
        DestroyWindow();
        this->hide();
        // Without a parent the dialog is the program's main window: closing it ends the program.
        if (!this->parentWidget())
            postQuitMessage(0);
        // Freed through the event loop, and only once the command that closed it (File > Exit) has
        // returned: its menu is the window's own.
        if (_modeless)
            ormid::platform::qt::disposeLater(this);
    }

    QRect _clientRect;
    QRect _windowRect;
    bool _modeless = false;
    bool _destroyed = false;
    bool _idleWanted = false;
    QIcon _icon;
    std::vector<ormid::platform::qt::Accelerator> _accelerators;
    int _trackingId = 0;
    int _lastMessageId = 0;
    QMenuBar* _menuBar = nullptr;
    QWidget* _client = nullptr;
    ormid::platform::qt::CommandRouter _router;
    ormid::platform::qt::CommandMap _commands;
    std::vector<std::pair<int, QPointer<QWidget>>> _updated;
    std::function<void(int)> _quit;
};

// The application whose main window is a dialog frame: a key the main window's accelerator table
// knows runs its command before any control sees it.
template <class T>
class TDialogApp : public T {
public:
    using T::T;

    [[nodiscard]] bool InitInstance() override
    {
        if (!T::InitInstance())
            return false;
        _filter.app = this;
        qApp->installEventFilter(&_filter);
        return true;
    }

    bool ProcessMessageFilter(int code, const QKeyEvent& key)
    {
        auto* frame = dynamic_cast<IDialogFrameWnd*>(this->mainWindow());
        return frame && frame->ProcessMessageFilter(code, key);
    }

private:
    struct Filter : QObject {
        TDialogApp* app = nullptr;
        bool eventFilter(QObject* watched, QEvent* event) override
        {
            auto* widget = qobject_cast<QWidget*>(watched);
            if (event->type() != QEvent::KeyPress || !widget || !app->mainWindow() ||
                widget->window() != app->mainWindow())
                return false;
            return app->ProcessMessageFilter(0, static_cast<const QKeyEvent&>(*event));
        }
    };

    Filter _filter;
};

} // namespace kem::windows::ui
