/*
 * Implements a tab control made of a nested QTabBar and page widgets placed below it. The style
 * draws each tab's shape, and the bar draws each tab's image and text in the control's own
 * colours. Pages and enabled flags sit in vectors indexed like the tabs, and _previous holds the
 * last enabled tab so that selecting a disabled one can be undone. Pages that are platform dialogs
 * exchange their data when selectTab or disableTab shows or hides them. Idle kicks reach only the
 * current page, and images are loaded again when the pixel ratio changes.
 */
#include "vexa/controls/TabCtrlEx.h"

#include "foundation/ui/DpiScaling.h"
#include "foundation/ui/ScreenImages.h"
#include "platform/qt/Dialog.h"

#include <QApplication>
#include <QEvent>
#include <QPainter>
#include <QStyleOptionTab>
#include <QStyleOptionTabWidgetFrame>
#include <QStylePainter>
#include <QTabBar>

namespace ormid::vexa {

namespace {

constexpr int kBarHeight = 26;
constexpr int kEdge = 2; // the width of a 3D edge
constexpr const char* kMervale = "Mervale";

platform::qt::Dialog* asDialog(QWidget* page) { return dynamic_cast<platform::qt::Dialog*>(page); }

} // namespace

// The tabs themselves: the style draws each tab's shape, the control's colours its image and text.
class TabCtrlEx::Bar : public QTabBar {
public:
    explicit Bar(TabCtrlEx& owner) : QTabBar(&owner), _owner(owner)
    {
        setDrawBase(false);
        setExpanding(false);
        setElideMode(Qt::ElideRight);
        setUsesScrollButtons(false);
    }

protected:
    // Room for the image, the edges and the selected tab's wider inset beside the text.
    QSize tabSizeHint(int index) const override
    {
        QSize hint = QTabBar::tabSizeHint(index);
        // The width is text advance + kImageSide + 6·kEdge + 12, so 50 pixels of text gives 50 +
        // kImageSide + 24.
        hint.setWidth(QFontMetrics(font()).horizontalAdvance(tabText(index)) + kImageSide + 6 * kEdge + 12);
        return hint;
    }

    void paintEvent(QPaintEvent*) override
    {
        QStylePainter painter(this);
        for (int i = 0; i < count(); ++i) {
            QStyleOptionTab option;
            initStyleOption(&option, i);
            // With text and icon cleared, the style draws only the tab's shape; paintContents
            // draws the rest.
            option.text.clear();
            option.icon = QIcon();
            painter.drawControl(QStyle::CE_TabBarTabShape, option);
            paintContents(painter, i, option.rect);
        }
    }

private:
    void paintContents(QPainter& painter, int index, QRect rect)
    {
        const bool selected = index == currentIndex();
        // The selected tab's text keeps off its outer edge; the others sit one pixel lower.
        rect = selected ? rect.adjusted(kEdge, 5, -kEdge, 0) : rect.translated(0, 1);
        int left = rect.left() + kEdge;
        // The tab data holds the image index given to addPage; an index outside the list, such as
        // -1, draws no image and the text starts at the left.
        const int image = tabData(index).toInt();
        if (image >= 0 && image < static_cast<int>(_owner._images.size())) {
            painter.drawImage(QRect(left, rect.top() + (rect.height() - kImageSide) / 2, kImageSide, kImageSide),
                              _owner._images[static_cast<std::size_t>(image)]);
            left += kImageSide + kEdge;
        }
        const QRect textRect(left, rect.top(), rect.right() - left, rect.height());
        painter.setPen(_owner.textColour(index));
        painter.drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                         fittedText(tabText(index), font(), textRect.width()));
    }

    TabCtrlEx& _owner;
};

TabCtrlEx::TabCtrlEx(QWidget* parent) : QWidget(parent), _bar(new Bar(*this))
{
    _bar->setFixedHeight(kBarHeight);
    // The bar sits at the top-left corner, and paintEvent draws the page frame below it.
    _bar->move(0, 0);
    readColours();
    connect(_bar, &QTabBar::currentChanged, this, [this](int index) { onCurrentChanged(index); });
}

void TabCtrlEx::setImageList(std::vector<int> pngIds)
{
    _imageIds = std::move(pngIds);
    loadImages();
}

QImage TabCtrlEx::image(int index) const
{
    if (index < 0 || index >= static_cast<int>(_images.size()))
        return {};
    return _images[static_cast<std::size_t>(index)];
}

void TabCtrlEx::loadImages()
{
    // Every image is loaded again for the current screen, and the ratio is recorded so
    // followPixelRatio can skip a reload at the same ratio.
    _images.clear();
    for (const int id : _imageIds)
        _images.push_back(kem::windows::ui::loadScreenImage(id, this).image);
    _imagesRatio = kem::windows::ui::devicePixelRatioOf(this);
    _bar->update();
}

void TabCtrlEx::followPixelRatio(qreal ratio)
{
    // Moving from a ratio-1.0 screen to a ratio-2.0 screen reloads the images; a move at the same
    // ratio keeps them.
    if (!_imageIds.empty() && !qFuzzyCompare(_imagesRatio, ratio))
        loadImages();
}

void TabCtrlEx::placePage(QWidget* page) const
{
    // Clearing the page's own size limits stops setGeometry from clamping the page to them.
    page->setMinimumSize(0, 0);
    page->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    // The page fills the control below the bar, starting at kPageLeft and kPageTop and stopping
    // kPageMargin short of the right and bottom.
    page->setGeometry(kPageLeft, kPageTop, width() - kPageLeft - kPageMargin, height() - kPageTop - kPageMargin);
}

bool TabCtrlEx::addPage(QWidget* page, const QString& text, int image)
{
    if (!page)
        return false;
    page->setParent(this);
    // Resetting the flags embeds a page made as a window as a plain child.
    page->setWindowFlags(Qt::Widget);
    placePage(page);
    const bool first = _bar->count() == 0;
    // Blocking the bar's signals keeps addTab's change of current tab from reaching
    // onCurrentChanged before _pages holds the new page.
    const QSignalBlocker quiet(_bar);
    const int index = _bar->addTab(text);
    _bar->setTabData(index, image);
    _bar->setTabToolTip(index, QString());
    _enabled.push_back(true);
    _pages.push_back(page);
    // Only the first page starts visible; pages added later stay hidden until they are selected.
    page->setVisible(index == 0);
    if (first) {
        _bar->setCurrentIndex(0);
        _previous = 0;
    }
    // adjustSize can change the height, so the fixed height is set again.
    _bar->adjustSize();
    _bar->setFixedHeight(kBarHeight);
    return true;
}

void TabCtrlEx::disableTab(int index)
{
    if (!isTabEnabled(index))
        return;
    _enabled[static_cast<std::size_t>(index)] = false;
    if (index == currentIndex()) {
        int found = -1;
        // The first tab searches forward for an enabled tab and any other searches back towards 0.
        // Disabling tab 2 while tab 1 is disabled selects tab 0. If none is found, the disabled
        // tab stays current.
        if (index == 0) {
            for (int i = index + 1; i < count() && found < 0; ++i)
                found = isTabEnabled(i) ? i : -1;
        } else {
            for (int i = index - 1; i >= 0 && found < 0; --i)
                found = isTabEnabled(i) ? i : -1;
        }
        if (found >= 0) {
            QWidget* current = page(index);
            if (platform::qt::Dialog* dialog = asDialog(current))
                (void)dialog->UpdateData(true); // the page's valid edits are kept; the tab changes anyway
            if (current)
                current->hide();
            selectTab(found, true);
        }
    }
    // Repainting the tab shows its disabled text colour.
    _bar->update(_bar->tabRect(index));
}

bool TabCtrlEx::isTabEnabled(int index) const
{
    return index >= 0 && index < static_cast<int>(_enabled.size()) && _enabled[static_cast<std::size_t>(index)];
}

int TabCtrlEx::findMervaleTab() const
{
    // Only the first 199 characters are compared with the name, so in practice a tab matches only
    // when its text is exactly the name.
    for (int i = 0; i < count(); ++i)
        if (tabText(i).left(199) == QLatin1String(kMervale))
            return i;
    return -1;
}

void TabCtrlEx::selectTab(int index, bool show)
{
    QWidget* shown = page(index);
    if (!shown)
        return;
    platform::qt::Dialog* dialog = asDialog(shown);
    if (show) {
        if (dialog)
            (void)dialog->UpdateData(false); // loading the controls cannot fail
        shown->show();
        shown->setFocus();
        // Blocking signals here avoids a second hide and show in onCurrentChanged; _previous is
        // updated directly instead.
        const QSignalBlocker quiet(_bar);
        _bar->setCurrentIndex(index);
        _previous = index;
        _bar->update();
    } else {
        // Hiding a page leaves the bar's current tab as it is.
        if (dialog)
            (void)dialog->UpdateData(true); // the page's valid edits are kept; the tab changes anyway
        shown->hide();
    }
}

void TabCtrlEx::onCurrentChanged(int index)
{
    // The revert below sets the current tab again, and this flag keeps that call from being
    // handled a second time.
    if (_reverting)
        return;
    if (isTabEnabled(index)) {
        // The previous page is hidden only when it differs from the new one, so reselecting a tab
        // does not hide its own page.
        if (QWidget* previous = page(_previous); previous && _previous != index)
            previous->hide();
        if (QWidget* next = page(index))
            next->show();
        _previous = index;
        return;
    }
    // A disabled tab gives the selection back at once.
    _reverting = true;
    // The bar goes back to the last enabled tab, whose page was never hidden.
    _bar->setCurrentIndex(_previous);
    _reverting = false;
}

int TabCtrlEx::count() const { return _bar->count(); }

int TabCtrlEx::currentIndex() const { return _bar->currentIndex(); }

QWidget* TabCtrlEx::page(int index) const
{
    return index >= 0 && index < static_cast<int>(_pages.size()) ? _pages[static_cast<std::size_t>(index)] : nullptr;
}

QString TabCtrlEx::tabText(int index) const { return _bar->tabText(index); }

QTabBar* TabCtrlEx::tabBar() const { return _bar; }

QRect TabCtrlEx::tabRect(int index) const { return _bar->tabRect(index); }

void TabCtrlEx::kickIdle(long count)
{
    // Only the current page is kicked, and only if it is an IdleTarget.
    if (auto* target = dynamic_cast<IdleTarget*>(page(currentIndex())))
        target->kickIdle(count);
}

QColor TabCtrlEx::textColour(int index) const
{
    // The current tab gets the selected colour even when it is disabled.
    if (index == currentIndex())
        return _selectedText;
    return isTabEnabled(index) ? _enabledText : _disabledText;
}

QString TabCtrlEx::fittedText(const QString& text, const QFont& font, int width)
{
    // A negative width is treated as zero.
    return QFontMetrics(font).elidedText(text, Qt::ElideRight, std::max(width, 0));
}

void TabCtrlEx::readColours()
{
    const QPalette& colours = palette();
    _enabledText = colours.color(QPalette::Active, QPalette::ButtonText);
    // Selected tab text uses the palette's link colour.
    _selectedText = colours.color(QPalette::Active, QPalette::Link);
    _disabledText = colours.color(QPalette::Disabled, QPalette::WindowText);
    _background = colours.color(QPalette::Active, QPalette::Button);
}

void TabCtrlEx::paintEvent(QPaintEvent*)
{
    QStylePainter painter(this);
    QStyleOptionTabWidgetFrame frame;
    frame.initFrom(this);
    // The frame starts one pixel above the bar's bottom, so its top line meets the tabs.
    frame.rect = rect().adjusted(0, kBarHeight - 1, 0, 0);
    frame.shape = QTabBar::RoundedNorth;
    frame.tabBarSize = _bar->size();
    painter.drawPrimitive(QStyle::PE_FrameTabWidget, frame);
}

void TabCtrlEx::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The bar is stretched to the control's full width on every resize.
    _bar->setFixedWidth(width());
    for (const QPointer<QWidget>& each : _pages)
        if (each)
            placePage(each);
}

void TabCtrlEx::changeEvent(QEvent* event)
{
    // The colours are read again whenever the palette changes, so the tabs follow system colour
    // changes.
    if (event->type() == QEvent::PaletteChange)
        readColours();
    QWidget::changeEvent(event);
}

} // namespace ormid::vexa
