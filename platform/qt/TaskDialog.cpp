/*
 * Builds a task dialog as a Qt dialog from a TaskDialogRequest. From the top it holds a panel in
 * the base colour with the icon, main instruction, content, command links or radio buttons and
 * collapsible details; then a row with the details expander and the push buttons; then an optional
 * footer. Every button, whether the request's own or a common one, ends the dialog through choose
 * with its id, and Escape or the close box ends it through reject as IDCANCEL. taskResult reports
 * the chosen id together with the checked radio button.
 */
#include "platform/qt/TaskDialog.h"

#include "platform/qt/ResourceImages.h"
#include "platform/qt/WindowPlacement.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCommandLinkButton>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QVBoxLayout>

namespace ormid::platform::qt {
namespace {

// flag is the bit tested in request.commonButtons, id is the result the button gives, and text is
// its label, where & marks the mnemonic.
struct CommonButton {
    unsigned flag;
    int id;
    const char* text;
};

// In the order the dialog shows them.
constexpr CommonButton kCommonButtons[] = {
    {TaskOk, IDOK, "OK"},           {TaskYes, IDYES, "&Yes"},         {TaskNo, IDNO, "&No"},
    {TaskRetry, IDRETRY, "&Retry"}, {TaskCancel, IDCANCEL, "Cancel"}, {TaskClose, IDCLOSE, "&Close"},
};

// TaskIcon::None gives a null icon, and callers then add no icon label. A style without a shield
// icon shows the warning icon instead.
QIcon standardIcon(TaskIcon icon)
{
    QStyle* style = QApplication::style();
    switch (icon) {
    case TaskIcon::Error: return style->standardIcon(QStyle::SP_MessageBoxCritical);
    case TaskIcon::Warning: return style->standardIcon(QStyle::SP_MessageBoxWarning);
    case TaskIcon::Information: return style->standardIcon(QStyle::SP_MessageBoxInformation);
    case TaskIcon::Shield: {
        const QIcon shield = style->standardIcon(QStyle::SP_VistaShield);
        return shield.isNull() ? style->standardIcon(QStyle::SP_MessageBoxWarning) : shield;
    }
    case TaskIcon::None: break;
    }
    return {};
}

// The label is four pixels wider than the pixmap and centres it, so a 32-pixel icon sits in a
// 36-pixel column. Top alignment keeps the icon beside the first line when the text wraps.
QLabel* iconLabel(const QIcon& icon, int size)
{
    auto* label = new QLabel;
    label->setPixmap(icon.pixmap(size, size));
    label->setAlignment(Qt::AlignTop | Qt::AlignHCenter);
    label->setFixedWidth(size + 4);
    return label;
}

// "Title\nNote": the title and the note of a command link.
std::pair<QString, QString> splitCommandLink(const std::wstring& text)
{
    // Splits at the first newline only: "Save\nKeeps it\nnow" gives the title "Save" and the note
    // "Keeps it\nnow". Text with no newline gives an empty note.
    const QString all = QString::fromStdWString(text);
    const qsizetype newline = all.indexOf(QLatin1Char('\n'));
    if (newline < 0)
        return {all, {}};
    return {all.left(newline), all.mid(newline + 1)};
}

} // namespace

// Without an owner the active window becomes the parent, which may still be null.
TaskDialog::TaskDialog(QWidget* owner, const TaskDialogRequest& request)
    : QDialog(owner ? owner : QApplication::activeWindow()), _request(request)
{
    setWindowTitle(QString::fromStdWString(request.title.empty() ? applicationTitle() : request.title));
    setObjectName(QStringLiteral("taskDialog"));
    setSizeGripEnabled(false);

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);

    // The upper part: icon, main instruction, content, the dialog's own choices, details.
    auto* upper = new QWidget;
    upper->setBackgroundRole(QPalette::Base);
    upper->setAutoFillBackground(true);
    auto* upperRow = new QHBoxLayout(upper);
    upperRow->setContentsMargins(12, 12, 12, 12);
    upperRow->setSpacing(10);
    // A nonzero resource takes the place of mainIcon. If that resource is missing, the icon is
    // null and no icon is shown; mainIcon is not used as a fallback.
    const QIcon mainIcon =
        request.mainIconResource != 0 ? loadIconResource(request.mainIconResource) : standardIcon(request.mainIcon);
    if (!mainIcon.isNull())
        upperRow->addWidget(iconLabel(mainIcon, 32));
    auto* column = new QVBoxLayout;
    column->setSpacing(8);
    upperRow->addLayout(column, 1);

    if (!request.mainInstruction.empty()) {
        QLabel* instruction = textLabel(request.mainInstruction, "mainInstruction");
        QFont font = instruction->font();
        font.setPointSizeF(font.pointSizeF() * 1.3);
        font.setBold(true);
        instruction->setFont(font);
        column->addWidget(instruction);
    }
    if (!request.content.empty())
        column->addWidget(textLabel(request.content, "content"));

    // Collects command links, then the request's push buttons, then the common buttons, in that
    // order. The first of them is the default when none is asked for.
    std::vector<QPushButton*> ownButtons;
    if (request.useCommandLinks) {
        for (const TaskDialogButton& entry : request.buttons) {
            const auto [title, note] = splitCommandLink(entry.text);
            auto* link = new QCommandLinkButton(title, note);
            // The id is stored as the object name, and the default button is later found by
            // reading it back with toInt.
            link->setObjectName(QString::number(entry.id));
            connect(link, &QPushButton::clicked, this, [this, id = entry.id] { choose(id); });
            column->addWidget(link);
            ownButtons.push_back(link);
        }
    }

    if (!request.radioButtons.empty()) {
        _radios = new QButtonGroup(this);
        for (const TaskDialogButton& entry : request.radioButtons) {
            auto* radio = new QRadioButton(QString::fromStdWString(entry.text));
            radio->setObjectName(QString::number(entry.id));
            _radios->addButton(radio, entry.id);
            column->addWidget(radio);
        }
        // A defaultRadioButton that names no radio gives a null button here, so the first radio is
        // checked instead.
        QAbstractButton* selected =
            request.defaultRadioButton != 0 ? _radios->button(request.defaultRadioButton) : nullptr;
        (selected ? selected : _radios->buttons().front())->setChecked(true);
    }

    if (!request.expandedInformation.empty()) {
        _details = textLabel(request.expandedInformation, "expandedInformation");
        column->addWidget(_details);
    }
    column->addStretch(1);
    outer->addWidget(upper, 1);

    // The button row: the details expander on the left, the buttons on the right.
    auto* buttonRow = new QHBoxLayout;
    buttonRow->setContentsMargins(12, 8, 12, 8);
    // The expander exists only when there are details, and setExpanded relies on that pairing.
    if (_details) {
        _expander = new QPushButton;
        _expander->setObjectName(QStringLiteral("expander"));
        _expander->setAutoDefault(false);
        _expander->setFlat(true);
        connect(_expander, &QPushButton::clicked, this, [this] { setExpanded(!_expanded); });
        buttonRow->addWidget(_expander);
    }
    buttonRow->addStretch(1);
    // With command links, the request's buttons are already in the upper column, so only the
    // common buttons go in this row.
    if (!request.useCommandLinks) {
        for (const TaskDialogButton& entry : request.buttons) {
            auto* button = new QPushButton(QString::fromStdWString(entry.text));
            button->setObjectName(QString::number(entry.id));
            connect(button, &QPushButton::clicked, this, [this, id = entry.id] { choose(id); });
            buttonRow->addWidget(button);
            ownButtons.push_back(button);
        }
    }
    // Common buttons appear in the order of kCommonButtons, whatever order the flags were combined
    // in.
    for (const CommonButton& common : kCommonButtons) {
        if (!(request.commonButtons & common.flag))
            continue;
        auto* button = new QPushButton(QString::fromLatin1(common.text));
        button->setObjectName(QString::number(common.id));
        connect(button, &QPushButton::clicked, this, [this, id = common.id] { choose(id); });
        buttonRow->addWidget(button);
        ownButtons.push_back(button);
    }
    outer->addLayout(buttonRow);

    // The button asked for, else the first, is the default.
    QPushButton* defaultButton = ownButtons.empty() ? nullptr : ownButtons.front();
    for (QPushButton* button : ownButtons) {
        // With auto-default off, moving the focus between buttons does not change which one Enter
        // presses.
        button->setAutoDefault(false);
        // If several buttons carry the requested id, the last one wins; if none does, the first
        // button stays the default.
        if (request.defaultButton != 0 && button->objectName().toInt() == request.defaultButton)
            defaultButton = button;
    }
    if (defaultButton) {
        defaultButton->setDefault(true);
        defaultButton->setFocus();
    }

    if (!request.footer.empty()) {
        auto* line = new QFrame;
        line->setFrameShape(QFrame::HLine);
        line->setFrameShadow(QFrame::Sunken);
        outer->addWidget(line);
        auto* footerRow = new QHBoxLayout;
        footerRow->setContentsMargins(12, 8, 12, 8);
        const QIcon footerIcon = standardIcon(request.footerIcon);
        if (!footerIcon.isNull())
            footerRow->addWidget(iconLabel(footerIcon, 16));
        footerRow->addWidget(textLabel(request.footer, "footer"), 1);
        outer->addLayout(footerRow);
    }

    // Runs only after the expander and details exist, and sets the expander's text and whether the
    // details show. Without details it does nothing.
    setExpanded(request.expandedByDefault);
    setMinimumWidth(440);
}

QLabel* TaskDialog::textLabel(const std::wstring& text, const char* name)
{
    auto* label = new QLabel;
    label->setObjectName(QString::fromLatin1(name));
    label->setWordWrap(true);
    QString shown = QString::fromStdWString(text);
    // Rich text would drop plain newlines, so they are turned into <br>. A clicked link is passed
    // to the service's openDocument.
    if (_request.enableHyperlinks) {
        // Links in the text open through the service; line breaks stay line breaks.
        shown.replace(QLatin1Char('\n'), QStringLiteral("<br>"));
        label->setTextFormat(Qt::RichText);
        label->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
        connect(label, &QLabel::linkActivated, this,
                [](const QString& link) { userInteraction().openDocument(link.toStdWString()); });
    } else {
        label->setTextFormat(Qt::PlainText);
    }
    label->setText(shown);
    return label;
}

void TaskDialog::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Over the owner when asked; otherwise in the middle of the screen, frame included.
    if (!_request.positionRelativeToWindow || !parentWidget())
        centerOnScreen(*this, screen());
}

void TaskDialog::choose(int id)
{
    // The id is stored before done closes the dialog, because taskResult reads _chosen rather than
    // the dialog's result code.
    _chosen = id;
    done(id);
}

void TaskDialog::reject()
{
    // Escape and the close box: Cancel.
    _chosen = IDCANCEL;
    done(IDCANCEL);
}

// The call returns at once without details, so it is safe even when no expander was created.
void TaskDialog::setExpanded(bool expanded)
{
    if (!_details)
        return;
    _expanded = expanded;
    _details->setVisible(expanded);
    _expander->setText(
        QString::fromStdWString(expanded ? _request.expandedControlText : _request.collapsedControlText));
    _expander->setIcon(style()->standardIcon(expanded ? QStyle::SP_ArrowUp : QStyle::SP_ArrowDown));
    // Resizes the dialog to fit, so it grows when the details show and shrinks when they are
    // hidden.
    adjustSize();
}

TaskDialogResult TaskDialog::taskResult() const
{
    TaskDialogResult result;
    result.button = _chosen;
    // Gives 0 when the dialog has no radio buttons or none of them is checked.
    result.radioButton = _radios && _radios->checkedButton() ? _radios->checkedId() : 0;
    return result;
}

} // namespace ormid::platform::qt
