#pragma once

// The default USB backend built from an emulated-hardware description that cannot be used (a file
// that is not well formed), installed for the life of a scope: the bus is empty and says why.

#include "platform/usbxpress/Backend.h"
#include "platform/usbxpress/EmulatedHardware.h"
#include "support/TestSupport.h"

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

namespace ormid::testing {

class BrokenEmulatedHardware {
public:
    BrokenEmulatedHardware()
    {
        std::ofstream(file()) << "<EmulatedHardware><Dongle></EmulatedHardware>";
        _environment.set(platform::usbxpress::kEmulatedHardwareVariable, file().string());
        _backend.emplace(platform::usbxpress::makeDefaultBackend());
    }

    std::filesystem::path file() const { return _folder.path() / "broken.xml"; }
    // What a message that reports the empty bus starts its reason with.
    std::wstring reasonStart() const
    {
        const std::string path = file().string();
        return L"Emulated USB hardware: " + std::wstring(path.begin(), path.end()) + L": Line 1, column ";
    }

private:
    TemporaryFolder _folder;
    ScopedEnvironment _environment;
    std::optional<platform::usbxpress::ScopedBackend> _backend;
};

} // namespace ormid::testing
