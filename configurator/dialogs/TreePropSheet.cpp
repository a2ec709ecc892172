/*
 * Implements a property sheet whose pages sit either under a tree at the left or behind a tab bar,
 * above a frame that can draw the page's caption. build runs once from DoModal. It creates the
 * frame, the tree or tabs and the three buttons, lays them out around the largest page, and shows
 * the first page. Pages are created only when SetActivePage first shows them, and the shown page's
 * OnKillActive can veto a switch. Tree items carry page indexes in kPageRole, and the _selecting
 * flag stops selection changes made by code from re-entering onTreeSelection.
 */
#include "configurator/dialogs/TreePropSheet.h"

#include "configurator/dialogs/KeyPreview.h"
#include "foundation/system/FormatString.h"
#include "platform/qt/UserInteraction.h"

#include <QKeyEvent>
#include <QLinearGradient>
#include <QPainter>
#include <QPushButton>
#include <QTabBar>
#include <QTreeWidget>

#include <algorithm>
#include <functional>

namespace TreePropSheet {
namespace {

using namespace ormid::platform::qt;

// Margins and buttons of the sheet, in dialog units.
constexpr int kMargin = 7;
constexpr int kButtonWidth = 50;
constexpr int kButtonHeight = 14;
constexpr int kButtonGap = 4;
// The icon's distance from the caption's left edge, in pixels.
constexpr int kIconInset = 3;

// Tree items store a page index under this role, or -1 for a path element that has no page of its
// own.
const int kPageRole = Qt::UserRole;

// Mixes each channel with share as a's weight: share 0.45 with red channels 1.0 and 0.0 gives
// 0.45. The result is opaque whatever the inputs' alpha.
QColor blend(const QColor& a, const QColor& b, double share)
{
    return QColor::fromRgbF(static_cast<float>(a.redF() * share + b.redF() * (1 - share)),
                            static_cast<float>(a.greenF() * share + b.greenF() * (1 - share)),
                            static_cast<float>(a.blueF() * share + b.blueF() * (1 - share)));
}

// Every item fillTree creates has this role set, either to a page index or to -1.
int pageOf(const QTreeWidgetItem& item) { return item.data(0, kPageRole).toInt(); }

// The height of one tab of a tab control in the sheet's font.
int tabItemHeight(const QFont& font)
{
    // A throwaway tab bar is measured so the frame's caption strip matches a tab's height in the
    // same font.
    QTabBar bar;
    bar.setFont(font);
    bar.addTab(QStringLiteral("Tab"));
    return bar.sizeHint().height();
}

} // namespace

// Escapes are tested before the separator so that "\::" is never taken as a split. The caption
// A\::B::C\\D splits into "A::B" and "C\D". A backslash followed by anything else is kept as it
// is, and a trailing "::" yields a trailing empty element.
std::vector<std::wstring> splitPagePath(std::wstring_view caption)
{
    // Starts with one empty element, so path.back() is always valid and an empty caption still
    // gives one element.
    std::vector<std::wstring> path(1);
    for (std::size_t i = 0; i < caption.size();) {
        const std::wstring_view rest = caption.substr(i);
        if (rest.starts_with(L"\\\\")) {
            path.back() += L'\\';
            i += 2;
        } else if (rest.starts_with(L"\\::")) {
            path.back() += L"::";
            i += 3;
        } else if (rest.starts_with(L"::")) {
            path.emplace_back();
            i += 2;
        } else {
            path.back() += rest.front();
            ++i;
        }
    }
    return path;
}

// ---- CPropertyPage ----

CPropertyPage::CPropertyPage(const DialogTemplate& page) : _template(page)
{
    // The template's font is set first, so the page's dialog units and pageSize match its
    // controls.
    setFont(dialogFont(_template));
    hide();
}

CPropertyPage::~CPropertyPage() = default;

QSize CPropertyPage::pageSize() const { return dialogSizeInPixels(_template); }

// Controls must exist before OnInitDialog, whose default reading exchange fills them; _created
// makes repeated calls from SetActivePage harmless.
void CPropertyPage::create()
{
    if (_created)
        return;
    _created = true;
    buildControls(*this, _template);
    OnInitDialog();
}

QWidget* CPropertyPage::control(int id) const { return findControl(*this, id); }

bool CPropertyPage::UpdateData(bool saveAndValidate)
{
    // DoDataExchange is passed as a callback, so a subclass's override does the actual exchange.
    return updateData(*this, saveAndValidate ? DataExchange::Direction::Save : DataExchange::Direction::Load,
                      [this](DataExchange& dx) { DoDataExchange(dx); });
}

void CPropertyPage::SetModified(bool modified)
{
    // Emitting only when the mark flips keeps the sheet's updateApply from running on every edit.
    if (_modified == modified)
        return;
    _modified = modified;
    emit modifiedChanged(modified);
}

bool CPropertyPage::OnInitDialog() { return UpdateData(false); }

bool CPropertyPage::OnKillActive() { return UpdateData(true); }

// Only created pages are applied by the sheet, so this default runs just for pages that were
// shown.
bool CPropertyPage::OnApply()
{
    SetModified(false);
    return true;
}

// ---- CPropPageFrame ----

void CPropPageFrame::ShowCaption(bool show)
{
    _showCaption = show;
    // Each setter ends with changed(), which the default frame turns into a repaint.
    changed();
}

void CPropPageFrame::SetCaptionHeight(int height)
{
    _captionHeight = height;
    changed();
}

void CPropPageFrame::SetCaption(const std::wstring& text, const QIcon& icon)
{
    _caption = text;
    _icon = icon;
    changed();
}

void CPropPageFrame::SetMsgText(const std::wstring& text)
{
    _message = text;
    changed();
}

// The caption strip is cut off the top only while shown: a 200-pixel-high frame with a 20-pixel
// caption gives a page area starting at y 20.
QRect CPropPageFrame::pageArea() const
{
    QRect area = clientRect();
    if (_showCaption)
        area.setTop(area.top() + _captionHeight);
    return area;
}

CPropPageFrameDefault::CPropPageFrameDefault(QWidget* parent) : QWidget(parent)
{
    setWindowTitle(QStringLiteral("Page Frame"));
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Window);
}

void CPropPageFrameDefault::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // The caption is painted only while shown and given a height; its gradient runs left to right
    // from a highlight-tinted colour to the background.
    if (_showCaption && _captionHeight > 0) {
        const QRect caption(0, 0, width(), _captionHeight);
        const QColor background = palette().color(QPalette::Window);
        const QColor inactiveCaption =
            blend(palette().color(QPalette::Inactive, QPalette::Highlight), background, 0.45);
        QLinearGradient gradient(caption.topLeft(), caption.topRight());
        gradient.setColorAt(0, inactiveCaption);
        gradient.setColorAt(1, background);
        painter.fillRect(caption, gradient);
        QRect text = caption.adjusted(kIconInset, 0, -kIconInset, 0);
        if (!_icon.isNull()) {
            // The icon is at most 16 pixels square and centred vertically: in a 22-pixel caption
            // it starts at y (22-16)/2 = 3.
            const int side = std::min(16, caption.height());
            const QRect icon(kIconInset, (caption.height() - side) / 2, side, side);
            _icon.paint(&painter, icon);
            text.setLeft(icon.right() + 1 + kIconInset);
        }
        QFont bold = font();
        bold.setBold(true);
        painter.setFont(bold);
        painter.setPen(palette().color(QPalette::WindowText));
        const QString elided =
            QFontMetrics(bold).elidedText(QString::fromStdWString(_caption), Qt::ElideRight, text.width());
        painter.drawText(text, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, elided);
    }
    // The message comes from showMessage for a tree item without a page; SetActivePage clears it.
    if (!_message.empty()) {
        painter.setFont(font());
        painter.setPen(palette().color(QPalette::WindowText));
        painter.drawText(pageArea(), Qt::AlignCenter | Qt::TextSingleLine, QString::fromStdWString(_message));
    }
}

// ---- CTreePropSheet ----

CTreePropSheet::CTreePropSheet(const std::wstring& caption, QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QString::fromStdWString(caption));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
}

CTreePropSheet::~CTreePropSheet() = default;

// Read only by build, so calls after the sheet is built change nothing.
void CTreePropSheet::SetTreeViewMode(bool treeView, bool pageCaption, bool treeImages)
{
    _treeView = treeView;
    _pageCaption = pageCaption;
    _treeImages = treeImages;
}

void CTreePropSheet::AddPage(CPropertyPage* page)
{
    _pages.push_back(page);
    // Wired for every page, so the Apply button follows any page's modified mark.
    connect(page, &CPropertyPage::modifiedChanged, this, [this] { updateApply(); });
    // Once built, a new page goes into the frame hidden, and the tree is rebuilt. clear() dropped
    // the current item, so the active page's item is selected again.
    if (_built) {
        page->setParent(_frame);
        page->hide();
        fillTree();
        selectItemOfPage(_active);
    }
}

// Deletes the page and shifts _active to keep pointing at the same page: with page 3 active,
// removing page 1 makes it 2. Removing the active page leaves none active, and page 0 is then
// shown if any remain.
void CTreePropSheet::RemovePage(int index)
{
    if (index < 0 || index >= GetPageCount())
        return;
    CPropertyPage* page = _pages[static_cast<std::size_t>(index)];
    _pages.erase(_pages.begin() + index);
    delete page;
    if (_active == index)
        _active = -1;
    else if (_active > index)
        --_active;
    if (!_built)
        return;
    fillTree();
    if (_active < 0 && !_pages.empty())
        static_cast<void>(SetActivePage(0)); // no page is shown that could refuse
    else
        selectItemOfPage(_active);
    updateApply();
}

CPropertyPage* CTreePropSheet::GetPage(int index) const
{
    return index >= 0 && index < GetPageCount() ? _pages[static_cast<std::size_t>(index)] : nullptr;
}

// Before build this only records the index for build to show. Afterwards, a switch first asks the
// current page, if created, to let go. A refusal changes nothing and returns false. Asking for the
// active index only re-syncs the selection and caption.
bool CTreePropSheet::SetActivePage(int index)
{
    CPropertyPage* page = GetPage(index);
    if (!page)
        return false;
    if (!_built) {
        _active = index;
        return true;
    }
    if (index != _active) {
        if (CPropertyPage* current = GetActivePage()) {
            if (current->isCreated() && !current->OnKillActive())
                return false;
            current->hide();
        }
        // Clears any message left by showMessage for a page-less tree item.
        _frame->SetMsgText({});
        page->setGeometry(_frame->pageArea());
        page->create();
        page->show();
        _active = index;
    }
    selectItemOfPage(index);
    updateCaption();
    return true;
}

// The result is whatever accept or reject passed to done, IDOK or IDCANCEL.
int CTreePropSheet::DoModal()
{
    build();
    return userInteraction().execDialog(*this);
}

void CTreePropSheet::build()
{
    // Order matters here. The font is taken from the first page before the caption height and
    // dialog units are measured. The frame exists before layoutSheet reads its caption settings.
    // Pages are reparented before layout.
    if (_built)
        return;
    _built = true;
    if (!_pages.empty())
        setFont(_pages.front()->font());
    _frame = new CPropPageFrameDefault(this);
    setControlId(*_frame, kPageFrameId);
    _frame->ShowCaption(_treeView && _pageCaption);
    _frame->SetCaptionHeight(tabItemHeight(font()));
    if (_treeView) {
        _tree = new QTreeWidget(this);
        setControlId(*_tree, kPageTreeId);
        _tree->setHeaderHidden(true);
        _tree->setRootIsDecorated(true);
        _tree->setFrameShadow(QFrame::Sunken);
        if (_treeImages)
            _tree->setIconSize(QSize(16, 16));
        connect(_tree, &QTreeWidget::currentItemChanged, this, &CTreePropSheet::onTreeSelection);
    } else {
        _tabs = new QTabBar(this);
        _tabs->setDrawBase(false);
        for (const CPropertyPage* page : _pages)
            _tabs->addTab(QString::fromStdWString(page->caption()));
        // A refused switch puts the tab back; the currentChanged that causes carries _active,
        // which the index test ignores.
        connect(_tabs, &QTabBar::currentChanged, this, [this](int index) {
            if (index != _active && !SetActivePage(index))
                _tabs->setCurrentIndex(_active);
        });
    }
    _ok = new QPushButton(QStringLiteral("OK"), this);
    _cancel = new QPushButton(QStringLiteral("Cancel"), this);
    _apply = new QPushButton(QStringLiteral("&Apply"), this);
    setControlId(*_ok, IDOK);
    setControlId(*_cancel, IDCANCEL);
    setControlId(*_apply, kApplyId);
    _ok->setDefault(true);
    _apply->setEnabled(false);
    connect(_ok, &QPushButton::clicked, this, &CTreePropSheet::accept);
    connect(_cancel, &QPushButton::clicked, this, &CTreePropSheet::reject);
    // A page that refuses the apply is shown by applyPages itself.
    connect(_apply, &QPushButton::clicked, this, [this] { static_cast<void>(applyPages()); });
    // Pages become children of the frame, so their geometry from pageArea is in the frame's
    // coordinates.
    for (CPropertyPage* page : _pages)
        page->setParent(_frame);
    layoutSheet();
    fillTree();
    // Ctrl+Tab steps forward, and Ctrl+Shift+Tab or a backtab steps back. Returning true consumes
    // the key, and false lets it through.
    _keys = std::make_unique<ormid::configurator_dialogs::KeyPreview>(*this, [this](const QKeyEvent& key) {
        const bool control = key.modifiers().testFlag(Qt::ControlModifier);
        if (!control || (key.key() != Qt::Key_Tab && key.key() != Qt::Key_Backtab))
            return false;
        stepPage(key.key() == Qt::Key_Tab && !key.modifiers().testFlag(Qt::ShiftModifier));
        return true;
    });
    const int first = _active >= 0 ? _active : 0;
    // Reset so SetActivePage treats the first page as a switch and creates and shows it, rather
    // than taking the same-index path.
    _active = -1;
    static_cast<void>(SetActivePage(first)); // no page is shown yet that could refuse
}

void CTreePropSheet::layoutSheet()
{
    const DialogUnits units(font());
    QSize page(0, 0);
    // The page area is the largest width and height over all pages, so any page fits without
    // resizing the sheet.
    for (const CPropertyPage* page_ : _pages)
        page = page.expandedTo(page_->pageSize());
    const int margin = units.toPixelsX(kMargin);
    const int top = units.toPixelsY(kMargin);
    int left = margin;
    int frameTop = top;
    if (_tree) {
        // The tree keeps 5 pixels of its width as a gap before the frame. Its height includes the
        // caption strip, so its bottom lines up with the frame's.
        _tree->setGeometry(margin, top, _treeWidth - 5,
                           page.height() + (_frame->GetShowCaption() ? _frame->GetCaptionHeight() : 0));
        left += _treeWidth;
    } else {
        const int tabHeight = _tabs->sizeHint().height();
        _tabs->setGeometry(margin, top, page.width(), tabHeight);
        frameTop += tabHeight;
    }
    const int captionHeight = _frame->GetShowCaption() ? _frame->GetCaptionHeight() : 0;
    _frame->setGeometry(left, frameTop, page.width(), page.height() + captionHeight);

    const int buttonWidth = units.toPixelsX(kButtonWidth);
    const int buttonHeight = units.toPixelsY(kButtonHeight);
    const int gap = units.toPixelsX(kButtonGap);
    const int buttonTop = _frame->geometry().bottom() + 1 + units.toPixelsY(kMargin);
    int x = _frame->geometry().right() + 1;
    // Buttons are placed right to left from the frame's right edge. If that edge is x 399 and
    // buttons are 50 wide with a 4-pixel gap, Apply is at 350, Cancel at 296 and OK at 242.
    for (QPushButton* button : {_apply, _cancel, _ok}) {
        x -= buttonWidth;
        button->setGeometry(x, buttonTop, buttonWidth, buttonHeight);
        x -= gap;
    }
    // The sheet's fixed size is the frame's right edge plus one margin, and the button row's
    // bottom plus one margin.
    setFixedSize(_frame->geometry().right() + 1 + margin, buttonTop + buttonHeight + units.toPixelsY(kMargin));
}

// Rebuilds the whole tree from the captions. Each path element reuses a sibling with the same text
// or adds one marked -1, and the last element receives the page index. So A::B and A::C share one
// A item, and a page captioned A turns that item into its own. _selecting keeps signals raised by
// clear() and by new items from switching pages.
void CTreePropSheet::fillTree()
{
    if (!_tree)
        return;
    _selecting = true;
    _tree->clear();
    for (int index = 0; index < GetPageCount(); ++index) {
        QTreeWidgetItem* parent = nullptr;
        QTreeWidgetItem* item = nullptr;
        for (const std::wstring& element : splitPagePath(_pages[static_cast<std::size_t>(index)]->caption())) {
            const QString text = QString::fromStdWString(element);
            item = nullptr;
            const int siblings = parent ? parent->childCount() : _tree->topLevelItemCount();
            for (int i = 0; i < siblings && !item; ++i) {
                QTreeWidgetItem* sibling = parent ? parent->child(i) : _tree->topLevelItem(i);
                if (sibling->text(0) == text)
                    item = sibling;
            }
            if (!item) {
                item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(_tree);
                item->setText(0, text);
                item->setData(0, kPageRole, -1);
            }
            parent = item;
        }
        item->setData(0, kPageRole, index);
    }
    _tree->expandAll();
    _selecting = false;
}

QTreeWidgetItem* CTreePropSheet::itemOfPage(int index) const
{
    if (!_tree)
        return nullptr;
    // Pre-order walk; the first item holding the index wins.
    for (QTreeWidgetItemIterator it(_tree); *it; ++it)
        if (pageOf(**it) == index)
            return *it;
    return nullptr;
}

void CTreePropSheet::selectItemOfPage(int index)
{
    // In tab mode the tab bar's signals are blocked, so setting the index cannot re-enter
    // SetActivePage.
    if (_tabs) {
        const QSignalBlocker block(_tabs);
        _tabs->setCurrentIndex(index);
        return;
    }
    QTreeWidgetItem* item = itemOfPage(index);
    if (!item || _tree->currentItem() == item)
        return;
    // _selecting makes onTreeSelection ignore this change, which SetActivePage itself requested.
    _selecting = true;
    _tree->setCurrentItem(item);
    _selecting = false;
}

void CTreePropSheet::onTreeSelection(QTreeWidgetItem* current, QTreeWidgetItem* previous)
{
    if (_selecting || !current)
        return;
    // Items marked -1 fall outside the page range and get the message instead of a page.
    const int index = pageOf(*current);
    if (index < 0 || index >= GetPageCount()) {
        showMessage(*current);
    } else if (!SetActivePage(index)) {
        // The shown page keeps the selection.
        _selecting = true;
        _tree->setCurrentItem(previous);
        _selecting = false;
    }
    _tree->setFocus(Qt::OtherFocusReason);
}

// Hides the page but leaves _active unchanged. The frame then shows _emptyPageText with the item's
// text as its %s, and that text as the caption.
void CTreePropSheet::showMessage(const QTreeWidgetItem& item)
{
    if (CPropertyPage* page = GetActivePage())
        page->hide();
    const std::wstring text = item.text(0).toStdWString();
    _frame->SetMsgText(kem::windows::system::formatString(_emptyPageText.c_str(), text));
    _frame->SetCaption(text);
}

void CTreePropSheet::updateCaption()
{
    if (!_frame)
        return;
    // In tree mode the caption is the current item's text, which is only the last path element;
    // otherwise it is the page's whole caption.
    if (const QTreeWidgetItem* item = _tree ? _tree->currentItem() : nullptr)
        _frame->SetCaption(item->text(0).toStdWString());
    else if (const CPropertyPage* page = GetActivePage())
        _frame->SetCaption(page->caption());
}

void CTreePropSheet::updateApply()
{
    // Null before build, when AddPage's connection can already fire.
    if (!_apply)
        return;
    _apply->setEnabled(
        std::any_of(_pages.begin(), _pages.end(), [](const CPropertyPage* page) { return page->isModified(); }));
}

// Applies created pages in index order and stops at the first refusal, leaving later pages
// unapplied. That page is shown, unless the current page refuses to go.
bool CTreePropSheet::applyPages()
{
    for (int index = 0; index < GetPageCount(); ++index) {
        CPropertyPage* page = _pages[static_cast<std::size_t>(index)];
        if (page->isCreated() && !page->OnApply()) {
            // Shown unless the current page refuses to go.
            static_cast<void>(SetActivePage(index));
            updateApply();
            return false;
        }
    }
    updateApply();
    return true;
}

std::vector<int> CTreePropSheet::pagesInTreeOrder() const
{
    std::vector<int> order;
    // Without a tree the order is simply the page indexes.
    if (!_tree) {
        for (int index = 0; index < GetPageCount(); ++index)
            order.push_back(index);
        return order;
    }
    // Pre-order matches the tree as displayed, because fillTree expands every item; page-less
    // items are skipped.
    for (QTreeWidgetItemIterator it(_tree); *it; ++it)
        if (const int index = pageOf(**it); index >= 0 && index < GetPageCount())
            order.push_back(index);
    return order;
}

void CTreePropSheet::stepPage(bool forward)
{
    const std::vector<int> order = pagesInTreeOrder();
    if (order.empty())
        return;
    const auto at = std::find(order.begin(), order.end(), _active);
    const int count = static_cast<int>(order.size());
    // With no active page in the order, forward starts before the first entry and backward at the
    // first, so they land on the first and last pages.
    const int position = at == order.end() ? (forward ? -1 : 0) : static_cast<int>(at - order.begin());
    // The double modulo wraps negative values, since % keeps the dividend's sign. With three
    // pages, backward from position 0 gives ((-1 % 3) + 3) % 3 = 2. With order {2,0,1} and page 1
    // active, forward gives (3 % 3 + 3) % 3 = 0, which is page 2.
    const int next = ((position + (forward ? 1 : -1)) % count + count) % count;
    // A page that refuses to go stays.
    static_cast<void>(SetActivePage(order[static_cast<std::size_t>(next)]));
}

void CTreePropSheet::accept()
{
    // The active page's saving exchange must succeed before anything is applied; either failure
    // keeps the sheet open.
    if (CPropertyPage* page = GetActivePage(); page && page->isCreated() && !page->OnKillActive())
        return;
    if (!applyPages())
        return;
    done(IDOK);
}

void CTreePropSheet::reject()
{
    // Pages never shown have no controls or values, so they get no OnCancel.
    for (CPropertyPage* page : _pages)
        if (page->isCreated())
            page->OnCancel();
    done(IDCANCEL);
}

} // namespace TreePropSheet
