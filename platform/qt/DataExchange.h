#pragma once

// Data exchange between a form's controls and variables. A form runs its exchange routines with
// one context, which says the direction (loading: variables to controls; saving: controls to
// variables) and finds the controls by id. A routine that cannot read its control fails the
// exchange: DataExchange::fail puts the focus on that control and throws DataExchangeFailure,
// which aborts the rest of the exchange and shows nothing. The routines below tell the user what
// was wrong before they fail, through the user-interaction service, unless the context is quiet.
//
//     void DoDataExchange(DataExchange& dx) {
//         DDX_Text(dx, 1501, _serialNumber);
//         DDX_Check(dx, 1505, _korrin);
//     }

#include <exception>
#include <functional>
#include <string>
#include <string_view>

class QWidget;

namespace ormid::platform::qt {

// The failure of an exchange: thrown by DataExchange::fail, caught by whoever ran the exchange.
class DataExchangeFailure : public std::exception {
public:
    const char* what() const noexcept override { return "data exchange failed"; }
};

class DataExchange {
public:
    enum class Direction { Load, Save };

    // A quiet context shows no message of the routines (for reading controls to compare them).
    DataExchange(QWidget& form, Direction direction, bool quiet = false);

    bool saving() const { return _direction == Direction::Save; }
    bool quiet() const { return _quiet; }
    QWidget& form() const { return _form; }

    // The control with this id; a missing control is a fault of the form (std::invalid_argument).
    QWidget& prepareControl(int id);
    // The same for an edit control, whose text is selected when the exchange fails on it.
    QWidget& prepareEditControl(int id);

    // Tells the user why the value cannot be taken (a message box with the warning icon), unless
    // quiet.
    void report(std::wstring_view message) const;
    // Aborts the exchange: the focus goes to the last prepared control; throws DataExchangeFailure.
    [[noreturn]] void fail();

private:
    QWidget& _form;
    Direction _direction;
    bool _quiet;
    QWidget* _last = nullptr;
    bool _lastIsEdit = false;
};

// Runs a form's exchange in the direction asked; false when a routine failed it.
[[nodiscard]] bool updateData(QWidget& form, DataExchange::Direction direction,
                              const std::function<void(DataExchange&)>& exchange);

// ---- routines ----
// Texts: an int as "%d" (saving accepts blanks around an optional sign and decimal digits, within
// the int's range), a float or a double with six or fifteen significant digits (saving accepts
// any decimal or exponent form with blanks around it), a text as it is.
void DDX_Text(DataExchange& dx, int id, int& value);
void DDX_Text(DataExchange& dx, int id, unsigned& value);
void DDX_Text(DataExchange& dx, int id, float& value);
void DDX_Text(DataExchange& dx, int id, double& value);
void DDX_Text(DataExchange& dx, int id, std::wstring& value);
// A check box: 0 unchecked, 1 checked, 2 indeterminate.
void DDX_Check(DataExchange& dx, int id, int& value);
// A group of radio buttons starting at `firstId`: the index of the checked one, -1 when none is.
void DDX_Radio(DataExchange& dx, int firstId, int& value);
// A combo box's or list box's selected index, -1 when none is.
void DDX_CBIndex(DataExchange& dx, int id, int& value);
// A trackbar's position.
void DDX_Slider(DataExchange& dx, int id, int& value);

// ---- validation ----
// While saving, a value outside minimum..maximum tells the user "Enter an integer between %d and
// %d." and fails the exchange; loading checks nothing.
void DDV_MinMaxInt(DataExchange& dx, int value, int minimum, int maximum);

// ---- parsing shared by the routines ----
// The int of a text (blanks allowed around it); nothing when it is not one or out of range.
[[nodiscard]] bool parseInt(std::wstring_view text, int& value);
[[nodiscard]] bool parseUnsigned(std::wstring_view text, unsigned& value);
[[nodiscard]] bool parseDouble(std::wstring_view text, double& value);

} // namespace ormid::platform::qt
