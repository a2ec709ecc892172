#pragma once

// A static text that opens a web address (its target) when clicked, through the user-interaction
// service. It shows the link colour, the visited colour once opened, and the hover colour while
// the pointer is over it; it is underlined while hovered, always or never; the pointer is a hand
// and a tooltip shows the target. When the address cannot be opened the user hears a warning beep
// and is told why in an error box.

#include <QColor>
#include <QFont>
#include <QLabel>

#include <string>

class CHyperLink : public QLabel {
public:
    // Underline modes.
    enum Underline { UnderlineHover = -1, UnderlineNever = 0, UnderlineAlways = 1 };

    // A link showing the text, with the target (the text when the target is empty).
    CHyperLink(const QString& text, const std::wstring& target, QWidget* parent = nullptr);

    // Puts a link in the place of a dialog's static (its text becomes the target unless one is
    // given; an empty text shows the target). Null when the label is null.
    static CHyperLink* replace(QLabel* label, const std::wstring& target = {});

    const std::wstring& url() const { return _url; }
    void setURL(const std::wstring& url);

    void setColours(const QColor& link, const QColor& visited, const QColor& hover);
    QColor linkColour() const { return _linkColour; }
    QColor visitedColour() const { return _visitedColour; }
    QColor hoverColour() const { return _hoverColour; }
    // The colour the text is drawn in now.
    QColor currentColour() const;

    bool isVisited() const { return _visited; }
    void setVisited(bool visited);
    bool isOverControl() const { return _over; }

    int underline() const { return _underline; }
    void setUnderline(int mode);

    bool adjustToFit() const { return _adjustToFit; }
    void setAdjustToFit(bool adjust);

    // Opens the target; true when it was opened (it is then drawn as visited). On failure the user
    // is warned and told the reason.
    [[nodiscard]] bool followLink();

    // The reason shown for a failed open, after "Unable to open hyperlink:\n\n".
    static std::wstring errorText(int code);

protected:
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    explicit CHyperLink(QWidget* parent);

    // Makes the static a link: target and text, fonts, size, cursor and tooltip.
    void prepare();
    void applyFontAndColour();
    void fitToText();

    QColor _linkColour{0, 0, 238};
    QColor _visitedColour{85, 26, 139};
    QColor _hoverColour{255, 0, 0};
    bool _over = false;
    bool _visited = false;
    int _underline = UnderlineHover;
    bool _adjustToFit = true;
    bool _prepared = false;
    std::wstring _url;
    QFont _normalFont;
    QFont _underlinedFont;
};
