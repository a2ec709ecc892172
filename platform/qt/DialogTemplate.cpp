/*
 * Turns a dialog table into Qt child widgets of a form. buildControls sets the form's font from
 * dialogFont, converts every dialog-unit position to pixels through DialogUnits, and has
 * makeControl pick a widget per control class and style. Custom classes come from a mutex-guarded
 * registry filled by registerControlClass. Each widget is tagged with its id as both a dynamic
 * property and its object name; findControl uses the name and controlId uses the property.
 */
#include "platform/qt/DialogTemplate.h"

#include "platform/qt/Controls.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QFrame>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QSlider>
#include <QTabWidget>
#include <QTreeWidget>

#include <map>
#include <mutex>

namespace ormid::platform::qt {
namespace {

// Dynamic property holding a control's numeric id; the object name holds the same id in decimal,
// for lookup.
const char* const kIdProperty = "controlId";

struct Factories {
    std::mutex lock;
    std::map<std::wstring, ControlFactory> byName;
};

// A function-local static is built on first use, and C++ makes that start thread-safe, so
// registration may happen before or during any build.
Factories& factories()
{
    static Factories instance;
    return instance;
}

// The shell dialog faces name the desktop's default face, whatever it is called here.
bool isShellFace(const std::wstring& face)
{
    // An empty face counts as a shell face too, so a template without a face gets the desktop's
    // general font.
    return face.empty() || face == L"MS Shell Dlg" || face == L"MS Shell Dlg 2";
}

std::unique_ptr<QWidget> makeStatic(const ControlTemplate& control)
{
    // An etched line ignores the text and every other static style.
    if (hasStyle(control.style, ControlStyle::EtchedLine)) {
        auto line = std::make_unique<QFrame>();
        line->setFrameShape(QFrame::HLine);
        line->setFrameShadow(QFrame::Sunken);
        return line;
    }
    auto label = std::make_unique<QLabel>(QString::fromStdWString(control.text));
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    Qt::Alignment horizontal = Qt::AlignLeft;
    if (hasStyle(control.style, ControlStyle::AlignCenter))
        horizontal = Qt::AlignHCenter;
    else if (hasStyle(control.style, ControlStyle::AlignRight))
        horizontal = Qt::AlignRight;
    label->setAlignment(horizontal | Qt::AlignTop);
    if (hasStyle(control.style, ControlStyle::Border))
        label->setFrameShape(QFrame::Box);
    // Checked after Border, so Sunken replaces the box frame when both are set.
    if (hasStyle(control.style, ControlStyle::Sunken)) {
        label->setFrameShape(QFrame::StyledPanel);
        label->setFrameShadow(QFrame::Sunken);
    }
    return label;
}

std::unique_ptr<QWidget> makeButton(const ControlTemplate& control)
{
    const QString text = QString::fromStdWString(control.text);
    // The kind styles are checked in this order, so CheckBox wins over RadioButton, and
    // RadioButton over GroupBox.
    if (hasStyle(control.style, ControlStyle::CheckBox))
        return std::make_unique<QCheckBox>(text);
    if (hasStyle(control.style, ControlStyle::RadioButton)) {
        auto radio = std::make_unique<QRadioButton>(text);
        // Exclusive within its group only (buildControls puts it into one).
        radio->setAutoExclusive(false);
        return radio;
    }
    if (hasStyle(control.style, ControlStyle::GroupBox))
        return std::make_unique<QGroupBox>(text);
    auto button = std::make_unique<QPushButton>(text);
    // Turning auto-default off on every push button keeps Enter on the one marked DefaultButton
    // rather than on whichever button has focus.
    button->setAutoDefault(false);
    button->setDefault(hasStyle(control.style, ControlStyle::DefaultButton));
    return button;
}

std::unique_ptr<QWidget> makeEdit(const ControlTemplate& control)
{
    const QString text = QString::fromStdWString(control.text);
    const bool readOnly = hasStyle(control.style, ControlStyle::ReadOnly);
    if (hasStyle(control.style, ControlStyle::Multiline)) {
        auto edit = std::make_unique<QPlainTextEdit>(text);
        edit->setReadOnly(readOnly);
        // Without VScroll the bar never shows, even when the text overflows; with HScroll lines
        // stop wrapping.
        edit->setVerticalScrollBarPolicy(hasStyle(control.style, ControlStyle::VScroll) ? Qt::ScrollBarAlwaysOn
                                                                                        : Qt::ScrollBarAlwaysOff);
        edit->setLineWrapMode(hasStyle(control.style, ControlStyle::HScroll) ? QPlainTextEdit::NoWrap
                                                                             : QPlainTextEdit::WidgetWidth);
        return edit;
    }
    auto edit = std::make_unique<QLineEdit>(text);
    edit->setReadOnly(readOnly);
    if (hasStyle(control.style, ControlStyle::Password))
        edit->setEchoMode(QLineEdit::Password);
    if (hasStyle(control.style, ControlStyle::Number))
        edit->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), edit.get()));
    return edit;
}

std::unique_ptr<QWidget> makeListBox(const ControlTemplate& control)
{
    auto list = std::make_unique<QListWidget>();
    list->setVerticalScrollBarPolicy(hasStyle(control.style, ControlStyle::VScroll) ? Qt::ScrollBarAsNeeded
                                                                                    : Qt::ScrollBarAlwaysOff);
    list->setHorizontalScrollBarPolicy(hasStyle(control.style, ControlStyle::HScroll) ? Qt::ScrollBarAsNeeded
                                                                                      : Qt::ScrollBarAlwaysOff);
    setSortedList(*list, hasStyle(control.style, ControlStyle::Sort));
    return list;
}

std::unique_ptr<QWidget> makeComboBox(const ControlTemplate& control)
{
    auto combo = std::make_unique<QComboBox>();
    // Any combo box not marked DropDownList is editable; NoInsert stops Enter from adding the
    // typed text as a new item.
    combo->setEditable(!hasStyle(control.style, ControlStyle::DropDownList));
    combo->setInsertPolicy(QComboBox::NoInsert);
    setSortedList(*combo, hasStyle(control.style, ControlStyle::Sort));
    return combo;
}

std::unique_ptr<QWidget> makeTrackbar(const ControlTemplate& control)
{
    const bool vertical = hasStyle(control.style, ControlStyle::Vertical);
    auto slider = std::make_unique<QSlider>(vertical ? Qt::Vertical : Qt::Horizontal);
    // The fixed range of 0..100 also applies to progress bars below.
    slider->setRange(0, 100);
    slider->setTickPosition(hasStyle(control.style, ControlStyle::AutoTicks)
                                ? (vertical ? QSlider::TicksRight : QSlider::TicksBelow)
                                : QSlider::NoTicks);
    return slider;
}

std::unique_ptr<QWidget> makeControl(const ControlTemplate& control)
{
    switch (control.controlClass) {
    case ControlClass::Static: return makeStatic(control);
    case ControlClass::Button: return makeButton(control);
    case ControlClass::Edit: return makeEdit(control);
    case ControlClass::ListBox: return makeListBox(control);
    case ControlClass::ComboBox: return makeComboBox(control);
    case ControlClass::Trackbar: return makeTrackbar(control);
    case ControlClass::Progress: {
        auto progress = std::make_unique<QProgressBar>();
        progress->setRange(0, 100);
        progress->setTextVisible(false);
        return progress;
    }
    case ControlClass::ListView: {
        // A list view is a flat tree widget: no root decoration, so rows show no expand
        // indicators.
        auto view = std::make_unique<QTreeWidget>();
        view->setRootIsDecorated(false);
        return view;
    }
    case ControlClass::TreeView: {
        auto view = std::make_unique<QTreeWidget>();
        view->header()->hide();
        return view;
    }
    case ControlClass::Tab: return std::make_unique<QTabWidget>();
    case ControlClass::Custom: {
        // The factory is copied under the lock and called after releasing it. A factory that
        // registers a class or builds nested controls therefore does not deadlock on the
        // non-recursive mutex.
        ControlFactory factory;
        {
            Factories& all = factories();
            std::lock_guard guard(all.lock);
            const auto it = all.byName.find(control.customClass);
            if (it != all.byName.end())
                factory = it->second;
        }
        // An unregistered name, an empty factory, or a factory returning null all fall back to an
        // empty frame, so the form still builds.
        if (factory)
            if (std::unique_ptr<QWidget> widget = factory(control))
                return widget;
        return std::make_unique<QFrame>();
    }
    }
    // Reached only for a ControlClass value outside the enumerators.
    return std::make_unique<QFrame>();
}

} // namespace

QFont dialogFont(const DialogTemplate& dialog)
{
    QFont font = isShellFace(dialog.fontFace) ? QFontDatabase::systemFont(QFontDatabase::GeneralFont)
                                              : QFont(QString::fromStdWString(dialog.fontFace));
    // A point size of zero or below falls back to 8.
    font.setPointSize(dialog.fontPointSize > 0 ? dialog.fontPointSize : 8);
    return font;
}

DialogUnits::DialogUnits(const QFont& font)
{
    // The average width of the Latin letters, rounded, and the font's height.
    const QFontMetrics metrics(font);
    const int letters =
        metrics.horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
    _baseX = (letters / 26 + 1) / 2;
    _baseY = metrics.height();
}

// Rounded to the nearest pixel, halves away from zero.
int DialogUnits::toPixelsX(int units) const
{
    // Computed in long long so large unit counts cannot overflow before the division. Example: 10
    // units with baseX 7 give 70, and (70 + 2) / 4 = 18; -10 units give -18.
    const long long scaled = static_cast<long long>(units) * _baseX;
    return static_cast<int>(scaled >= 0 ? (scaled + 2) / 4 : -((-scaled + 2) / 4));
}

int DialogUnits::toPixelsY(int units) const
{
    const long long scaled = static_cast<long long>(units) * _baseY;
    // Same rounding in eighths. Example: 8 units with baseY 15 give 120, and (120 + 4) / 8 = 15.
    return static_cast<int>(scaled >= 0 ? (scaled + 4) / 8 : -((-scaled + 4) / 8));
}

QRect DialogUnits::toPixels(const DialogUnitRect& rect) const
{
    return QRect(toPixelsX(rect.x), toPixelsY(rect.y), toPixelsX(rect.cx), toPixelsY(rect.cy));
}

QSize DialogUnits::toPixels(const DialogUnitSize& size) const { return QSize(toPixelsX(size.cx), toPixelsY(size.cy)); }

// Uses the same font and conversion as buildControls, so it matches the size the form is resized
// to.
QSize dialogSizeInPixels(const DialogTemplate& dialog) { return DialogUnits(dialogFont(dialog)).toPixels(dialog.size); }

bool registerControlClass(const std::wstring& className, ControlFactory factory)
{
    Factories& all = factories();
    std::lock_guard guard(all.lock);
    // emplace never replaces an existing entry, so the first registration of a name stays.
    return all.byName.emplace(className, std::move(factory)).second;
}

void buildControls(QWidget& form, const DialogTemplate& dialog)
{
    const QFont font = dialogFont(dialog);
    // The font is set on the form before the children are created, so they inherit it, and the
    // metrics below match what they draw with.
    form.setFont(font);
    const DialogUnits units(font);
    form.resize(units.toPixels(dialog.size));

    // Current radio group, created lazily at the first radio after a Group style. Radios before
    // any Group style share the first group made.
    QButtonGroup* radios = nullptr;
    for (const ControlTemplate& control : dialog.controls) {
        if (hasStyle(control.style, ControlStyle::Group))
            radios = nullptr;
        std::unique_ptr<QWidget> made = makeControl(control);
        // Ownership passes to the form through setParent. Children are created in table order,
        // which gives the tab order.
        QWidget* widget = made.release();
        widget->setParent(&form);
        setControlId(*widget, control.id);
        QRect geometry = units.toPixels(control.position);
        // A combo box's height in the table includes its drop-down list (custom ones' too).
        if (control.controlClass == ControlClass::ComboBox || qobject_cast<QComboBox*>(widget))
            geometry.setHeight(widget->sizeHint().height());
        widget->setGeometry(geometry);
        // Visibility is set after setParent, which leaves a reparented widget hidden; non-hidden
        // controls show when the form does.
        widget->setHidden(hasStyle(control.style, ControlStyle::Hidden));
        widget->setEnabled(!hasStyle(control.style, ControlStyle::Disabled));
        if (auto* radio = qobject_cast<QRadioButton*>(widget)) {
            // The QButtonGroup is exclusive by default and owned by the form; this is what gives
            // radios their exclusivity, since each radio has auto-exclusive turned off.
            if (!radios)
                radios = new QButtonGroup(&form);
            radios->addButton(radio);
        }
    }
}

QWidget* findControl(const QWidget& form, int id)
{
    // Statics get an empty object name from setControlId, so no name lookup is tried for them.
    if (id == kStaticId)
        return nullptr;
    // findChild searches all descendants; if several share an id, only one is returned.
    return form.findChild<QWidget*>(QString::number(id));
}

int controlId(const QWidget& control)
{
    const QVariant id = control.property(kIdProperty);
    // A widget never given an id property reads as kStaticId.
    return id.isValid() ? id.toInt() : kStaticId;
}

void setControlId(QWidget& control, int id)
{
    control.setProperty(kIdProperty, id);
    // Only non-static controls get a name, so findControl cannot match labels.
    control.setObjectName(id == kStaticId ? QString() : QString::number(id));
}

} // namespace ormid::platform::qt
