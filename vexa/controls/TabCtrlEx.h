#pragma once

// The main dialog's tab control: owner-drawn tabs that can be disabled, each showing a page window
// (a child of the control) while it is selected. A disabled tab is drawn greyed and can never stay
// selected: choosing it selects the previous tab again. Idle kicks go on to the selected page.
//
// The tabs' images are PNG resources drawn 16 by 16, each the image drawn for the control's screen
// (foundation/ui/ScreenImages.h) and loaded again when the control comes to be drawn at another
// device pixel ratio.
//
// UI thread only.

#include "vexa/controls/IdleTarget.h"

#include "foundation/ui/PixelRatioWatcher.h"

#include <QColor>
#include <QImage>
#include <QPointer>
#include <QWidget>

#include <vector>

class QTabBar;

namespace ormid::vexa {

class TabCtrlEx : public QWidget, public IdleTarget {
public:
    // Where pages sit: this far from the left and the top; they end 2 pixels before the right and
    // the bottom edge.
    static constexpr int kPageLeft = 4;
    static constexpr int kPageTop = 28;
    static constexpr int kPageMargin = 2;

    explicit TabCtrlEx(QWidget* parent = nullptr);

    // The side of a tab's image.
    static constexpr int kImageSide = 16;

    // The tabs' images, by index: PNG resources by id.
    void setImageList(std::vector<int> pngIds);
    // A tab image as drawn for the control's screen; null for an index without one.
    QImage image(int index) const;

    // Adds an enabled tab at the end showing `page` (which becomes a child of the control and is
    // placed in its client area); only tab 0's page starts shown. False when the page is null.
    [[nodiscard]] bool addPage(QWidget* page, const QString& text, int image);
    // Disables a tab. A selected tab hands the selection to the next enabled tab after it (for tab 0)
    // or the nearest enabled one before it; when there is none the selection stays.
    void disableTab(int index);
    bool isTabEnabled(int index) const;
    // The index of the first tab called "Mervale"; -1 when there is none.
    int findMervaleTab() const;
    // Shows (the page's controls written, the page shown and focused, the tab selected) or hides
    // (the page's controls read, the page hidden) the page of a tab.
    void selectTab(int index, bool show);

    int count() const;
    int currentIndex() const;
    QWidget* page(int index) const;
    QString tabText(int index) const;
    QRect tabRect(int index) const;
    QTabBar* tabBar() const;

    void kickIdle(long count) override;

    // The colours of the tab texts and of the tabs, read from the palette.
    QColor enabledTextColour() const { return _enabledText; }
    QColor selectedTextColour() const { return _selectedText; }
    QColor disabledTextColour() const { return _disabledText; }
    QColor backgroundColour() const { return _background; }
    // The colour a tab's text is drawn in.
    QColor textColour(int index) const;

    // A tab title fitted into a width: cut with an ellipsis at its end when longer.
    static QString fittedText(const QString& text, const QFont& font, int width);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    class Bar;

    void readColours();
    void onCurrentChanged(int index);
    void placePage(QWidget* page) const;
    void loadImages();
    void followPixelRatio(qreal ratio);

    Bar* _bar;
    std::vector<QPointer<QWidget>> _pages; // the parameter of each tab
    std::vector<bool> _enabled;
    std::vector<int> _imageIds;
    std::vector<QImage> _images; // for the ratio below
    qreal _imagesRatio = 1.0;
    int _previous = -1;
    bool _reverting = false;
    QColor _enabledText;
    QColor _selectedText;
    QColor _disabledText;
    QColor _background;
    kem::windows::ui::PixelRatioWatcher _ratioWatcher{this, [this](qreal ratio) { followPixelRatio(ratio); }};
};

} // namespace ormid::vexa
