/*
 * Implements the routines that move values between a form's controls and variables. Each routine
 * gets its control by id from the DataExchange, which records it as the last control touched. On
 * loading, a routine writes the variable into the control through the Controls helpers; on saving,
 * it reads and parses the control's text or state. When a value cannot be taken, the routine
 * reports it and fail throws DataExchangeFailure, which updateData turns into false. Numbers are
 * parsed with from_chars on an ASCII copy of the trimmed text.
 */
#include "platform/qt/DataExchange.h"

#include "platform/qt/Controls.h"
#include "platform/qt/DialogTemplate.h"
#include "platform/qt/UserInteraction.h"
#include "platform/text/Format.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QLineEdit>
#include <QSlider>
#include <QWidget>

#include <charconv>
#include <limits>
#include <stdexcept>

namespace ormid::platform::qt {
namespace {

std::wstring_view trimBlanks(std::wstring_view text)
{
    // Only spaces and tabs count as blanks; any other whitespace around the text makes the number
    // invalid.
    const auto blank = [](wchar_t c) { return c == L' ' || c == L'\t'; };
    while (!text.empty() && blank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && blank(text.back()))
        text.remove_suffix(1);
    return text;
}

// The text as ASCII for the number parsers; false when it holds anything else.
[[nodiscard]] bool toAscii(std::wstring_view text, std::string& ascii)
{
    ascii.clear();
    for (wchar_t c : text) {
        // from_chars reads char, so a null or any non-ASCII character rejects the whole text
        // instead of being narrowed.
        if (c <= 0 || c > 0x7F)
            return false;
        ascii.push_back(static_cast<char>(c));
    }
    return true;
}

// Parses the whole text, blanks around it and a leading "+" allowed, with from_chars.
template <typename T>
[[nodiscard]] bool parseNumber(std::wstring_view text, T& value)
{
    std::string ascii;
    if (!toAscii(trimBlanks(text), ascii) || ascii.empty())
        return false;
    const char* begin = ascii.data();
    const char* end = begin + ascii.size();
    // from_chars takes a leading '-' for signed types but never '+', so a single plus is skipped
    // here. For unsigned, "-5" still fails inside from_chars.
    if (*begin == '+') {
        ++begin;
        // One sign only: "+-1" is not a number.
        if (begin == end || *begin == '-' || *begin == '+')
            return false;
    }
    T parsed{};
    const auto [stop, error] = std::from_chars(begin, end, parsed);
    // stop != end rejects trailing text: "12abc" parses 12 but fails here. A value outside T's
    // range fails through the error code.
    if (error != std::errc() || stop != end)
        return false;
    // The value is written only on success, so a failed parse leaves the variable as it was.
    value = parsed;
    return true;
}

bool parseValue(std::wstring_view text, int& value) { return parseInt(text, value); }
bool parseValue(std::wstring_view text, unsigned& value) { return parseUnsigned(text, value); }
bool parseValue(std::wstring_view text, double& value) { return parseDouble(text, value); }
[[nodiscard]] bool parseValue(std::wstring_view text, float& value)
{
    double parsed = 0;
    if (!parseDouble(text, parsed))
        return false;
    // The float is parsed as a double and then narrowed.
    value = static_cast<float>(parsed);
    return true;
}

// Loading writes the value with the format; saving reads it back, or tells the user and fails.
template <typename T>
void exchangeNumber(DataExchange& dx, int id, T& value, const wchar_t* format, const wchar_t* message)
{
    QWidget& control = dx.prepareEditControl(id);
    if (!dx.saving()) {
        // If formatting fails, the control gets an empty text and the load goes on.
        setWindowText(control, text::format(std::wstring_view(format), value).value_or(std::wstring()));
        return;
    }
    // report comes before fail because fail throws; the variable keeps its old value.
    if (!parseValue(windowText(control), value)) {
        dx.report(message);
        dx.fail();
    }
}

} // namespace

DataExchange::DataExchange(QWidget& form, Direction direction, bool quiet)
    : _form(form), _direction(direction), _quiet(quiet)
{}

QWidget& DataExchange::prepareControl(int id)
{
    QWidget* control = findControl(_form, id);
    // A missing id throws invalid_argument, which updateData lets through, unlike
    // DataExchangeFailure.
    if (!control)
        throw std::invalid_argument("no data exchange control with id " + std::to_string(id));
    _last = control;
    // This is reset on every prepare, so only a control prepared through prepareEditControl has
    // its text selected on failure.
    _lastIsEdit = false;
    return *control;
}

QWidget& DataExchange::prepareEditControl(int id)
{
    QWidget& control = prepareControl(id);
    _lastIsEdit = true;
    return control;
}

void DataExchange::report(std::wstring_view message) const
{
    if (_quiet)
        return;
    userInteraction().messageBox(&_form, {std::wstring(message), {}, MessageIcon::Warning, MessageButtons::Ok});
}

void DataExchange::fail()
{
    // Only a saving exchange moves the focus; loading has nothing for the user to correct.
    if (saving() && !_quiet && _last) {
        _last->setFocus(Qt::OtherFocusReason);
        if (_lastIsEdit)
            if (auto* edit = qobject_cast<QLineEdit*>(_last))
                edit->selectAll();
    }
    // Thrown in either direction, quiet or not, so the caller always sees the exchange stop here.
    throw DataExchangeFailure();
}

bool updateData(QWidget& form, DataExchange::Direction direction, const std::function<void(DataExchange&)>& exchange)
{
    DataExchange dx(form, direction);
    // Only DataExchangeFailure becomes false; any other exception leaves this function.
    try {
        exchange(dx);
        return true;
    } catch (const DataExchangeFailure&) {
        return false;
    }
}

bool parseInt(std::wstring_view text, int& value) { return parseNumber(text, value); }

bool parseUnsigned(std::wstring_view text, unsigned& value) { return parseNumber(text, value); }

bool parseDouble(std::wstring_view text, double& value) { return parseNumber(text, value); }

void DDX_Text(DataExchange& dx, int id, int& value)
{
    exchangeNumber(dx, id, value, L"%d", L"Please enter an integer.");
}

void DDX_Text(DataExchange& dx, int id, unsigned& value)
{
    exchangeNumber(dx, id, value, L"%u", L"Please enter a positive integer.");
}

void DDX_Text(DataExchange& dx, int id, double& value)
{
    exchangeNumber(dx, id, value, L"%.15g", L"Please enter a number.");
}

void DDX_Text(DataExchange& dx, int id, float& value)
{
    exchangeNumber(dx, id, value, L"%.6g", L"Please enter a number.");
}

void DDX_Text(DataExchange& dx, int id, std::wstring& value)
{
    QWidget& control = dx.prepareEditControl(id);
    if (dx.saving())
        value = windowText(control);
    else
        setWindowText(control, value);
}

void DDX_Check(DataExchange& dx, int id, int& value)
{
    QWidget& control = dx.prepareControl(id);
    if (dx.saving())
        value = checkState(control);
    else
        setCheckState(control, value);
}

void DDX_Radio(DataExchange& dx, int firstId, int& value)
{
    auto* first = qobject_cast<QAbstractButton*>(&dx.prepareControl(firstId));
    if (!first)
        throw std::invalid_argument("control " + std::to_string(firstId) + " is not a radio button");
    // A button without a group forms a group of one. The index counts positions in
    // QButtonGroup::buttons(), not control ids.
    const QList<QAbstractButton*> group = first->group() ? first->group()->buttons() : QList<QAbstractButton*>{first};
    if (dx.saving()) {
        value = -1;
        // When several buttons are checked, the last one wins; when none is, the value stays -1.
        for (qsizetype i = 0; i < group.size(); ++i)
            if (group[i]->isChecked())
                value = static_cast<int>(i);
        return;
    }
    // Every button is set, so a value that matches no index unchecks them all, through
    // setCheckState's handling of exclusive groups.
    for (qsizetype i = 0; i < group.size(); ++i)
        setCheckState(*group[i], i == value ? 1 : 0);
}

void DDX_CBIndex(DataExchange& dx, int id, int& value)
{
    QWidget& control = dx.prepareControl(id);
    if (dx.saving())
        value = currentSelection(control);
    else
        setCurrentSelection(control, value);
}

void DDV_MinMaxInt(DataExchange& dx, int value, int minimum, int maximum)
{
    // Loading never validates; saving fails only outside the inclusive range.
    if (!dx.saving() || (value >= minimum && value <= maximum))
        return;
    dx.report(L"Enter an integer between " + std::to_wstring(minimum) + L" and " + std::to_wstring(maximum) + L".");
    dx.fail();
}

void DDX_Slider(DataExchange& dx, int id, int& value)
{
    // QAbstractSlider covers QSlider, QScrollBar and QDial alike.
    auto* slider = qobject_cast<QAbstractSlider*>(&dx.prepareControl(id));
    if (!slider)
        throw std::invalid_argument("control " + std::to_string(id) + " is not a trackbar");
    if (dx.saving())
        value = slider->value();
    else
        slider->setValue(value);
}

} // namespace ormid::platform::qt
