#pragma once

// A property sheet whose pages are listed in a tree at its left instead of on tabs, with a page
// frame that shows the selected page's caption above the page.
//
//     auto* sheet = new TreePropSheet::CTreePropSheet(L"Preferences", owner);
//     sheet->SetTreeViewMode(true, true, true);
//     sheet->AddPage(new OptGeneralDlg(...));       // the sheet owns its pages
//     sheet->SetActivePage(0);
//     sheet->DoModal();
//
// A page's caption is its path in the tree: "Logging::Files" is the item "Files" under "Logging";
// "\::" is a literal "::" and "\\" a backslash. A page builds its controls and reads its values
// when it is first shown; a page never shown is never applied. Apply (and OK) applies every page
// shown so far; Cancel applies nothing. Ctrl+Tab and Ctrl+Shift+Tab step through the pages in tree
// order, wrapping at the ends.
//
// UI thread only. Results of DoModal: IDOK or IDCANCEL.

#include "platform/qt/DataExchange.h"
#include "platform/qt/DialogTemplate.h"

#include <QDialog>
#include <QIcon>
#include <QWidget>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

class QPushButton;
class QTabBar;
class QTreeWidget;
class QTreeWidgetItem;

namespace ormid::configurator_dialogs {
class KeyPreview;
}

namespace TreePropSheet {

// The path elements of a page caption, split at every "::" that is not escaped.
std::vector<std::wstring> splitPagePath(std::wstring_view caption);

// A page of a sheet, built from a child dialog table whose caption is the page's caption.
class CPropertyPage : public QWidget {
    Q_OBJECT
public:
    explicit CPropertyPage(const ormid::platform::qt::DialogTemplate& page);
    ~CPropertyPage() override;

    const std::wstring& caption() const { return _template.caption; }
    const ormid::platform::qt::DialogTemplate& pageTemplate() const { return _template; }
    QSize pageSize() const;

    // Builds the controls and runs OnInitDialog, the first time only.
    void create();
    bool isCreated() const { return _created; }

    QWidget* control(int id) const;
    template <typename T>
    T* controlAs(int id) const
    {
        return qobject_cast<T*>(control(id));
    }
    // Runs DoDataExchange in the direction asked; false when the exchange failed.
    [[nodiscard]] bool UpdateData(bool saveAndValidate = true);

    // Marks the page as holding changes not applied (Apply is enabled while a page is).
    void SetModified(bool modified = true);
    bool isModified() const { return _modified; }

    // The reading exchange by default.
    virtual bool OnInitDialog();
    // Before another page is shown or the sheet's OK: false keeps the page (the saving exchange
    // failed, by default).
    [[nodiscard]] virtual bool OnKillActive();
    // Apply and OK: stores the page's values; false stops the apply. By default clears the
    // modified mark.
    [[nodiscard]] virtual bool OnApply();
    // Cancel.
    virtual void OnCancel() {}

signals:
    void modifiedChanged(bool modified);

protected:
    virtual void DoDataExchange(ormid::platform::qt::DataExchange& dx) {}

private:
    ormid::platform::qt::DialogTemplate _template;
    bool _created = false;
    bool _modified = false;
};

// The frame around the pages: a caption (the selected item's text and icon) above the page area,
// or a message in place of a page for a tree item without one.
class CPropPageFrame {
public:
    virtual ~CPropPageFrame() = default;

    virtual QWidget* window() = 0;
    void ShowCaption(bool show);
    bool GetShowCaption() const { return _showCaption; }
    void SetCaptionHeight(int height);
    int GetCaptionHeight() const { return _captionHeight; }
    void SetCaption(const std::wstring& text, const QIcon& icon = {});
    const std::wstring& GetCaption() const { return _caption; }
    // The text shown where no page is (empty: none).
    void SetMsgText(const std::wstring& text);
    const std::wstring& GetMsgText() const { return _message; }
    // Where the pages go, in the frame's coordinates.
    QRect pageArea() const;

protected:
    // The frame's own area, in its coordinates.
    virtual QRect clientRect() const = 0;
    virtual void changed() = 0;

    bool _showCaption = false;
    int _captionHeight = 0;
    std::wstring _caption;
    QIcon _icon;
    std::wstring _message;
};

// The frame drawn as the sheet draws it: the caption on a gradient from the inactive-caption colour
// to the background, the icon 3 pixels in, the text on one line with an ellipsis when too long.
class CPropPageFrameDefault : public QWidget, public CPropPageFrame {
    Q_OBJECT
public:
    explicit CPropPageFrameDefault(QWidget* parent = nullptr);
    QWidget* window() override { return this; }

protected:
    QRect clientRect() const override { return rect(); }
    void changed() override { update(); }
    void paintEvent(QPaintEvent* event) override;
};

class CTreePropSheet : public QDialog {
    Q_OBJECT
public:
    static constexpr int kPageTreeId = 32494;
    static constexpr int kPageFrameId = 0xFFFF;
    static constexpr int kApplyId = 12321;
    static constexpr int kDefaultTreeWidth = 150;

    explicit CTreePropSheet(const std::wstring& caption, QWidget* parent = nullptr);
    ~CTreePropSheet() override;

    // Set before the sheet opens.
    void SetTreeViewMode(bool treeView = true, bool pageCaption = false, bool treeImages = false);
    void SetTreeWidth(int width) { _treeWidth = width; }
    // The format of the message shown for a tree item without a page (one %s: the item's text).
    void SetEmptyPageText(const std::wstring& format) { _emptyPageText = format; }

    // The sheet owns the page from here on.
    void AddPage(CPropertyPage* page);
    void RemovePage(int index);
    int GetPageCount() const { return static_cast<int>(_pages.size()); }
    CPropertyPage* GetPage(int index) const;
    int GetActiveIndex() const { return _active; }
    CPropertyPage* GetActivePage() const { return GetPage(_active); }
    // Shows the page (created first when needed); false when the shown page refuses to go.
    [[nodiscard]] bool SetActivePage(int index);

    // Runs the sheet modally through the user-interaction service.
    int DoModal();

    QTreeWidget* pageTree() const { return _tree; }
    CPropPageFrame* pageFrame() const { return _frame; }
    QPushButton* applyButton() const { return _apply; }

    // Ctrl+Tab (forward) and Ctrl+Shift+Tab: the next or previous page in tree order, wrapping.
    void stepPage(bool forward);

    void accept() override;
    void reject() override;

private:
    void build();
    void layoutSheet();
    void fillTree();
    QTreeWidgetItem* itemOfPage(int index) const;
    void selectItemOfPage(int index);
    void onTreeSelection(QTreeWidgetItem* current, QTreeWidgetItem* previous);
    void showMessage(const QTreeWidgetItem& item);
    void updateCaption();
    void updateApply();
    [[nodiscard]] bool applyPages();
    std::vector<int> pagesInTreeOrder() const;

    std::vector<CPropertyPage*> _pages;
    int _active = -1;
    bool _built = false;
    bool _treeView = false;
    bool _pageCaption = false;
    bool _treeImages = false;
    int _treeWidth = kDefaultTreeWidth;
    std::wstring _emptyPageText;
    bool _selecting = false;

    QTreeWidget* _tree = nullptr;
    QTabBar* _tabs = nullptr;
    CPropPageFrameDefault* _frame = nullptr;
    QPushButton* _ok = nullptr;
    QPushButton* _cancel = nullptr;
    QPushButton* _apply = nullptr;
    std::unique_ptr<ormid::configurator_dialogs::KeyPreview> _keys;
};

} // namespace TreePropSheet
