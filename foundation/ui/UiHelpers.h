#pragma once

// Data-exchange routines for values the platform's routines do not cover, and a menu lookup by
// item text.

#include "platform/qt/DataExchange.h"

#include <string>
#include <string_view>

class QWidget;

namespace kem::windows::ui {

using ormid::platform::qt::DataExchange;

// The prompt id of the unsigned-short form (accepted and not used, like every prompt id).
constexpr unsigned kPromptUnsignedShort = 61719;

// An edit control's text to or from a number through a format with one conversion, as scanf and
// printf read it ("%hu", "%d", "%x", "%.2f", with literal text around it). Saving reads at most 63
// characters and needs exactly one converted field ("12abc" with "%hu" gives 12); a number that
// the value's type cannot hold (a negative or one above 65535 for an unsigned short) fails the
// exchange instead of wrapping round. Nothing is shown to the user on a failure. Loading writes
// at most 63 characters. A format whose conversion does not suit the value's type is a fault of the
// caller (std::invalid_argument).
void DDX_TextFormat(DataExchange& dx, int id, unsigned promptId, const wchar_t* format, unsigned short& value);
void DDX_TextFormat(DataExchange& dx, int id, unsigned promptId, const wchar_t* format, short& value);
void DDX_TextFormat(DataExchange& dx, int id, unsigned promptId, const wchar_t* format, int& value);
void DDX_TextFormat(DataExchange& dx, int id, unsigned promptId, const wchar_t* format, unsigned& value);
void DDX_TextFormat(DataExchange& dx, int id, unsigned promptId, const wchar_t* format, float& value);
void DDX_TextFormat(DataExchange& dx, int id, unsigned promptId, const wchar_t* format, double& value);
// The unsigned-short form: "%hu" with the prompt id 61719.
void DDX_TextFormat(DataExchange& dx, int id, unsigned short& value);

// An edit control's whole text to or from a string.
void DDX_TextWString(DataExchange& dx, int id, std::wstring& value);
// A check box: saving gives true only for a checked box (not for an indeterminate one).
void DDX_CheckBox(DataExchange& dx, int id, bool& value);
// A trackbar's position.
void DDX_TrackbarPos(DataExchange& dx, int id, unsigned short& value);

// The position of the first item of a menu or menu bar whose text equals `text` exactly, "&"
// marks and case included; -1 when there is none.
int findMenuItem(const QWidget* menu, std::wstring_view text);

} // namespace kem::windows::ui
