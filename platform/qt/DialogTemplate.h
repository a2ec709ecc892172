#pragma once

// Dialogs and forms described by a table: caption, size and font in dialog units, and each
// control with its id, class, text, position and style. Building a template makes Qt widgets
// placed in pixels: dialog units are converted with the metrics of the template's font (a
// horizontal unit is a quarter of the font's average character width, a vertical unit an eighth
// of its height). Each control keeps its id as its object name, so it is found by id.
//
//     const DialogTemplate kLogFilter{
//         L"IDD_LOG_FILTER_OPTIONS_DIALOG", L"Log Filter Options", {151, 126}, L"MS Shell Dlg", 8,
//         DialogStyle::ModalFrame | DialogStyle::Caption | DialogStyle::SystemMenu,
//         {{-1, ControlClass::Static, L"Log Verbosity:", {7, 7, 68, 8}},
//          {1, ControlClass::Button, L"OK", {94, 105, 50, 14}, ControlStyle::DefaultButton}}};

#include <QFont>
#include <QRect>
#include <QSize>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

class QWidget;

namespace ormid::platform::qt {

// A rectangle or a size in dialog units.
struct DialogUnitRect {
    int x = 0;
    int y = 0;
    int cx = 0;
    int cy = 0;
};

struct DialogUnitSize {
    int cx = 0;
    int cy = 0;
};

enum class ControlClass {
    Static,
    Button,
    Edit,
    ListBox,
    ComboBox,
    Trackbar,
    Progress,
    ListView,
    TreeView,
    Tab,
    // A class of the program's own, made by the factory registered under customClass.
    Custom,
};

// Styles of a control, combined with |. Each applies to the classes named.
enum class ControlStyle : std::uint32_t {
    None = 0,
    Hidden = 1u << 0,
    Disabled = 1u << 1,
    // Starts a group: radio buttons from here to the next control with this style are exclusive.
    Group = 1u << 2,
    Border = 1u << 3,
    VScroll = 1u << 4,
    HScroll = 1u << 5,
    // Static: text alignment (left by default); a notifying static reports clicks.
    AlignCenter = 1u << 6,
    AlignRight = 1u << 7,
    Notify = 1u << 8,
    // Static: an etched horizontal line instead of text; a sunken frame around the text.
    EtchedLine = 1u << 9,
    Sunken = 1u << 10,
    // Button kinds (a push button by default).
    DefaultButton = 1u << 11,
    CheckBox = 1u << 12,
    RadioButton = 1u << 13,
    GroupBox = 1u << 14,
    // Edit.
    Multiline = 1u << 15,
    ReadOnly = 1u << 16,
    Number = 1u << 17,
    Password = 1u << 18,
    // List box and combo box: items kept in text order; a combo box is a drop-down list (no edit)
    // or a drop-down with an edit; owner-drawn items are painted by the program.
    Sort = 1u << 19,
    DropDownList = 1u << 20,
    DropDown = 1u << 21,
    OwnerDraw = 1u << 22,
    // Trackbar: vertical; tick marks at every tick frequency step.
    Vertical = 1u << 23,
    AutoTicks = 1u << 24,
};

enum class DialogStyle : std::uint32_t {
    None = 0,
    ModalFrame = 1u << 0,
    Caption = 1u << 1,
    SystemMenu = 1u << 2,
    // A form inside another window (a view): no frame, no caption.
    Child = 1u << 3,
    MinimizeBox = 1u << 4,
};

template <typename E>
concept StyleFlags = std::is_same_v<E, ControlStyle> || std::is_same_v<E, DialogStyle>;

template <StyleFlags E>
constexpr E operator|(E a, E b)
{
    return static_cast<E>(static_cast<std::uint32_t>(a) | static_cast<std::uint32_t>(b));
}
template <StyleFlags E>
constexpr bool hasStyle(E styles, E style)
{
    return (static_cast<std::uint32_t>(styles) & static_cast<std::uint32_t>(style)) != 0;
}

// The id of controls that are never looked up (labels).
constexpr int kStaticId = -1;

struct ControlTemplate {
    ControlTemplate() = default;
    ControlTemplate(int id, ControlClass controlClass, std::wstring text, DialogUnitRect position,
                    ControlStyle style = ControlStyle::None, std::wstring customClass = {})
        : id(id),
          controlClass(controlClass),
          text(std::move(text)),
          position(position),
          style(style),
          customClass(std::move(customClass))
    {}

    int id = kStaticId;
    ControlClass controlClass = ControlClass::Static;
    std::wstring text;
    DialogUnitRect position;
    ControlStyle style = ControlStyle::None;
    // With ControlClass::Custom: the registered class name.
    std::wstring customClass;
};

struct DialogTemplate {
    // The resource's name or number as the program's table gives it ("IDD_..." or "310").
    std::wstring name;
    std::wstring caption;
    DialogUnitSize size;
    std::wstring fontFace = L"MS Shell Dlg";
    int fontPointSize = 8;
    DialogStyle style = DialogStyle::ModalFrame | DialogStyle::Caption | DialogStyle::SystemMenu;
    std::vector<ControlTemplate> controls;
};

// The template's font. The shell dialog faces stand for the desktop's default sans-serif face.
QFont dialogFont(const DialogTemplate& dialog);

// Dialog-unit conversion with a font's metrics.
class DialogUnits {
public:
    explicit DialogUnits(const QFont& font);
    DialogUnits(int baseX, int baseY) : _baseX(baseX), _baseY(baseY) {}

    int baseX() const { return _baseX; }
    int baseY() const { return _baseY; }
    int toPixelsX(int units) const;
    int toPixelsY(int units) const;
    QRect toPixels(const DialogUnitRect& rect) const;
    QSize toPixels(const DialogUnitSize& size) const;

private:
    int _baseX;
    int _baseY;
};

// The client size of a built template in pixels.
QSize dialogSizeInPixels(const DialogTemplate& dialog);

// Makes a widget of a custom class for a control; the builder places and names it.
using ControlFactory = std::function<std::unique_ptr<QWidget>(const ControlTemplate&)>;
// Registers a custom class by name; false when the name is taken.
[[nodiscard]] bool registerControlClass(const std::wstring& className, ControlFactory factory);

// Creates the template's controls as children of `form`, in table order (which is the tab order),
// sets the form's font and client size. A control of an unregistered custom class becomes a plain
// frame so that the form still opens.
void buildControls(QWidget& form, const DialogTemplate& dialog);

// The control with this id among the descendants of `form`; null when there is none.
QWidget* findControl(const QWidget& form, int id);
// The id a control was built with; kStaticId when it has none.
int controlId(const QWidget& control);
// Gives a widget the id of a control (its object name and id property).
void setControlId(QWidget& control, int id);

} // namespace ormid::platform::qt
