/*
 * Turns a label into a clickable link whose colour, underline and font follow its hover and
 * visited state. prepare() must run once the label's text and font are final, because it captures
 * both fonts and the target from them. Hover events and setColours, setVisited and setUnderline
 * all go through applyFontAndColour. A left click released inside the link calls followLink, which
 * opens the target through the user-interaction service and, on failure, beeps and shows the text
 * errorText finds for the shell's code.
 */
#include "controls/CHyperLink.h"

#include "controls/ControlReplacement.h"
#include "foundation/system/FormatString.h"
#include "platform/qt/UserInteraction.h"

#include <QEnterEvent>
#include <QMouseEvent>

namespace platform = ormid::platform;

namespace {

struct ErrorEntry {
    int code;
    const wchar_t* text;
};

// Looked up linearly by errorText; a code missing here gets the generic "Unknown Error" text
// instead.
constexpr ErrorEntry kErrorTexts[] = {
    {platform::qt::ShellOutOfResources, L"The operating system is out\nof memory or resources."},
    {platform::qt::ShellFileNotFound, L"The specified file was not found."},
    {platform::qt::ShellPathNotFound, L"The specified path was not found."},
    {platform::qt::ShellAccessDenied, L"The operating system denied\naccess to the specified file."},
    {platform::qt::ShellOutOfMemory, L"There was not enough memory to complete the operation."},
    {platform::qt::ShellBadFormat, L"The .EXE file is invalid\n(non-Win32 .EXE or error in .EXE image)."},
    {platform::qt::ShellSharingViolation, L"A sharing violation occurred. "},
    {platform::qt::ShellIncompleteAssociation, L"The filename association is\nincomplete or invalid."},
    {platform::qt::ShellDdeTimeout, L"The DDE transaction could not\nbe completed because the request timed out."},
    {platform::qt::ShellDdeFailed, L"The DDE transaction failed."},
    {platform::qt::ShellDdeBusy,
     L"The DDE transaction could not\nbe completed because other DDE transactions\nwere being processed."},
    {platform::qt::ShellNoAssociation, L"There is no application associated\nwith the given filename extension."},
    {platform::qt::ShellDllNotFound, L"The specified dynamic-link library was not found."},
};

} // namespace

CHyperLink::CHyperLink(QWidget* parent) : QLabel(parent) {}

CHyperLink::CHyperLink(const QString& text, const std::wstring& target, QWidget* parent)
    : QLabel(text, parent), _url(target)
{
    prepare();
}

CHyperLink* CHyperLink::replace(QLabel* label, const std::wstring& target)
{
    if (!label)
        return nullptr;
    // The private constructor skips prepare(), so the text and font copied over by replaceLabel
    // are in place before prepare() reads them.
    auto* link = new CHyperLink(label->parentWidget());
    link->_url = target;
    replaceLabel(label, link);
    link->prepare();
    return link;
}

void CHyperLink::prepare()
{
    // An empty target takes the text, and an empty text shows the target, so a link never ends up
    // with both empty unless both start empty.
    if (_url.empty())
        _url = text().toStdWString();
    else if (text().isEmpty())
        QLabel::setText(QString::fromStdWString(_url));
    setTextFormat(Qt::PlainText);
    // Both fonts are taken from the font set now, so a later setFont on the label is not picked up
    // by the hover switching.
    _normalFont = font();
    _underlinedFont = _normalFont;
    _underlinedFont.setUnderline(true);
    // Until this is set, applyFontAndColour changes only the colour, because the two fonts have
    // not been captured yet.
    _prepared = true;
    applyFontAndColour();
    if (_adjustToFit)
        fitToText();
    setCursor(Qt::PointingHandCursor);
    setToolTip(QString::fromStdWString(_url));
}

void CHyperLink::setURL(const std::wstring& url)
{
    _url = url;
    setToolTip(QString::fromStdWString(_url));
}

void CHyperLink::setColours(const QColor& link, const QColor& visited, const QColor& hover)
{
    _linkColour = link;
    _visitedColour = visited;
    _hoverColour = hover;
    applyFontAndColour();
}

QColor CHyperLink::currentColour() const
{
    if (_over)
        return _hoverColour;
    return _visited ? _visitedColour : _linkColour;
}

void CHyperLink::setVisited(bool visited)
{
    _visited = visited;
    applyFontAndColour();
}

void CHyperLink::setUnderline(int mode)
{
    _underline = mode;
    applyFontAndColour();
}

void CHyperLink::setAdjustToFit(bool adjust)
{
    _adjustToFit = adjust;
    if (_adjustToFit && _prepared)
        fitToText();
}

void CHyperLink::applyFontAndColour()
{
    // UnderlineHover (-1) underlines only while the pointer is over the link; UnderlineNever (0)
    // never does.
    const bool underlined = _underline == UnderlineAlways || (_underline == UnderlineHover && _over);
    if (_prepared)
        QLabel::setFont(underlined ? _underlinedFont : _normalFont);
    QPalette colours = palette();
    colours.setColor(QPalette::WindowText, currentColour());
    setPalette(colours);
    update();
}

void CHyperLink::fitToText()
{
    // Measures with the plain font, so hovering changes neither the text size nor the geometry.
    // With the old geometry at left 10 and width 100 and a text 40 wide, centred alignment moves
    // the left edge to 10 + (100 − 40) / 2 = 40, right alignment keeps the right edge, and
    // otherwise the left edge stays.
    const QFontMetrics metrics(_normalFont);
    const QSize textSize(metrics.horizontalAdvance(text()), metrics.height());
    const QRect old = geometry();
    QRect fitted(old.topLeft(), textSize);
    if (alignment() & Qt::AlignHCenter)
        fitted.moveLeft(old.left() + (old.width() - textSize.width()) / 2);
    else if (alignment() & Qt::AlignRight)
        fitted.moveRight(old.right());
    setGeometry(fitted);
}

bool CHyperLink::followLink()
{
    using namespace platform::qt;
    const ShellOpenResult result = userInteraction().openDocument(_url);
    // Only a successful open marks the link visited; a failure leaves the colour as it was.
    if (result.opened()) {
        setVisited(true);
        return true;
    }
    userInteraction().beep(BeepKind::Warning);
    MessageBoxRequest box;
    box.text = L"Unable to open hyperlink:\n\n" + errorText(result.code);
    box.icon = MessageIcon::Warning;
    userInteraction().messageBox(window(), box);
    return false;
}

std::wstring CHyperLink::errorText(int code)
{
    for (const ErrorEntry& entry : kErrorTexts)
        if (entry.code == code)
            return entry.text;
    // Codes not in the table are shown by number.
    return kem::windows::system::formatString(L"Unknown Error (%d) occurred.", code);
}

void CHyperLink::enterEvent(QEnterEvent* event)
{
    QLabel::enterEvent(event);
    // Repaints only when the hover state actually changes.
    if (!_over) {
        _over = true;
        applyFontAndColour();
    }
}

void CHyperLink::leaveEvent(QEvent* event)
{
    QLabel::leaveEvent(event);
    if (_over) {
        _over = false;
        applyFontAndColour();
    }
}

void CHyperLink::mouseReleaseEvent(QMouseEvent* event)
{
    QLabel::mouseReleaseEvent(event);
    // A press that is dragged off the link and released outside its rectangle does not open it.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        (void)followLink(); // a link that does not open says so itself (the shell's answer is shown)
}
