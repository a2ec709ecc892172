#pragma once

// A toolbar of command buttons: each button stands for a command id (0 makes a separator) and
// shows the image of its index among the buttons, from up to three image lists (normal, hot and
// disabled). The buttons use the program's actions for their commands when a provider gives them
// (so a menu item and its button share one action); otherwise the toolbar makes an action per
// button whose data is the command id.
//
// An image list given with a loader is loaded again whenever the toolbar comes to be drawn at
// another device pixel ratio (shown on, or moved to, a screen of its own), so its images stay
// those of the screen. The icon size is the first normal image's device-independent size.
//
// Buttons deleted or hidden while a command runs (platform/qt/CommandScope.h) leave the bar once
// the command has returned: the command may have been started by one of them, whose widget must
// outlive its own click. UI thread only.

#include "foundation/ui/PixelRatioWatcher.h"

#include <QPixmap>
#include <QToolBar>

#include <functional>
#include <span>
#include <vector>

class QToolButton;

enum class ToolbarImageList { Normal, Hot, Disabled };

class CommandToolBar : public QToolBar {
public:
    explicit CommandToolBar(QWidget* parent = nullptr);

    // The action of a command; null lets the toolbar make its own.
    void setActionProvider(std::function<QAction*(int commandId)> provider) { _provider = std::move(provider); }

    // Replaces the buttons: one per id in order, 0 for a separator.
    void setButtons(std::span<const int> commandIds);

    int buttonCount() const { return static_cast<int>(_buttons.size()); }
    // The command of the button at an index; 0 for a separator or an index out of range.
    int commandAt(int index) const;
    // The index of the first button of the command; -1 when there is none.
    int commandToIndex(int commandId) const;
    // Removes the button at an index; false when there is none.
    [[nodiscard]] bool deleteButton(int index);
    // Hides or shows the button of a command (a hidden button keeps its index); false when there is
    // none.
    [[nodiscard]] bool hideButton(int commandId, bool hide);
    QAction* buttonAction(int commandId) const;
    // The button's widget; null while it is hidden.
    QToolButton* buttonWidget(int commandId) const;

    // Makes an image list for the screen of the widget; empty when it cannot.
    using ImageListLoader = std::function<std::vector<QPixmap>(const QWidget* widget)>;

    // Sets an image list as it is (never loaded again).
    void setImageList(ToolbarImageList kind, std::vector<QPixmap> images);
    // Sets an image list made for the toolbar's screen now, and the loader that makes it again for
    // another device pixel ratio (a failed reload keeps the list).
    void setImageList(ToolbarImageList kind, std::vector<QPixmap> images, ImageListLoader loader);
    const std::vector<QPixmap>& imageList(ToolbarImageList kind) const;

private:
    struct Button {
        int command = 0;
        QAction* action = nullptr;
        bool owned = false;
        int image = -1; // -1 for a separator
        bool hidden = false;
    };

    struct ImageList {
        std::vector<QPixmap> images;
        ImageListLoader loader; // empty for a list set as it is
        qreal ratio = 1.0;      // the device pixel ratio the list was made for
    };

    void applyImages();
    // Frees the button's own action (a separator, or one made for want of a provider) once no
    // command runs; a provided action is its provider's.
    void releaseButton(const Button& button);
    // Makes the bar's actions those of the shown buttons, in order; while a command runs, once it
    // has returned.
    void placeButtons();
    // Loads the lists again that were made for another ratio.
    void followPixelRatio(qreal ratio);

    std::function<QAction*(int)> _provider;
    std::vector<Button> _buttons;
    bool _placingLater = false;
    ImageList _lists[3];
    kem::windows::ui::PixelRatioWatcher _ratioWatcher{this, [this](qreal ratio) { followPixelRatio(ratio); }};
};
