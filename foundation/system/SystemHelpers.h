#pragma once

// The program's string resources and the system's texts for Windows error numbers.
//
// A program declares its strings as static entries, each registering itself in the string table
// at static initialisation:
//
//     static const kem::windows::system::StringResource kReady{57345, L"Ready"};
//
// The first entry of an id is kept; entries must live for the whole run.

#include "foundation/system/ConstantTable.h"

#include <cstdint>
#include <string>

namespace kem::windows::system {

// One string of the program's string table.
struct StringResource : kem::RegisteredConstant<StringResource> {
    std::uint32_t id;
    std::wstring text;

    StringResource(std::uint32_t id, std::wstring text) : id(id), text(std::move(text)) { registerConstant(); }
    StringResource(const StringResource&) = delete;
    StringResource& operator=(const StringResource&) = delete;
};

// The program's string of that id; empty when it has none.
std::wstring loadResourceString(std::uint32_t id);

// The system's English text for a Windows error number, with its trailing carriage return and line
// feed; inserts such as "%1" are kept. Empty when the number has no text.
std::wstring systemErrorText(std::uint32_t error);

} // namespace kem::windows::system
