/*
 * Holds the process-wide backend behind one mutex: an installed backend wins, and otherwise a
 * default built lazily from the emulated hardware file is used and kept. setBackend replaces the
 * installed one. ScopedBackend swaps one in and restores the previous on destruction, so scopes
 * must end in reverse order of creation.
 */
#include "platform/usbxpress/Backend.h"

#include "platform/text/CodePage.h"
#include "platform/usbxpress/EmulatedBus.h"
#include "platform/usbxpress/EmulatedHardware.h"

#include <iostream>
#include <mutex>

namespace ormid::platform::usbxpress {

namespace {

struct BackendSlot {
    std::mutex lock;
    std::shared_ptr<Backend> installed;
    std::shared_ptr<Backend> fallback; // the default, built once and kept for the whole run
};

BackendSlot& slot()
{
    // Allocated once and never destroyed, so backend() still works while other static objects are
    // torn down at exit.
    static BackendSlot* const instance = new BackendSlot();
    return *instance;
}

} // namespace

std::shared_ptr<Backend> makeDefaultBackend()
{
    const auto file = emulatedHardwareFile();
    std::wstring error;
    auto hardware = readEmulatedHardware(file, error);
    if (hardware)
        return std::make_shared<EmulatedBus>(*hardware);
    const std::wstring problem = L"Emulated USB hardware: " + text::ansiToWide(file.string()) + L": " + error;
    std::cerr << text::wideToAnsi(problem) << std::endl;
    auto empty = std::make_shared<EmulatedBus>();
    empty->setProblem(problem);
    return empty;
}

std::wstring withBackendProblem(std::wstring message)
{
    const std::wstring problem = backend()->problem();
    if (!problem.empty())
        message += L"\n\n" + problem;
    return message;
}

std::shared_ptr<Backend> backend()
{
    auto& s = slot();
    std::lock_guard guard(s.lock);
    if (s.installed)
        return s.installed;
    // The default is built under the lock at most once. It is kept while another backend is
    // installed, so clearing the installed one returns to the same instance.
    if (!s.fallback)
        s.fallback = makeDefaultBackend();
    return s.fallback;
}

void setBackend(std::shared_ptr<Backend> next)
{
    auto& s = slot();
    std::lock_guard guard(s.lock);
    s.installed = std::move(next);
}

ScopedBackend::ScopedBackend(std::shared_ptr<Backend> next)
{
    auto& s = slot();
    std::lock_guard guard(s.lock);
    _previous = std::exchange(s.installed, std::move(next));
}

ScopedBackend::~ScopedBackend()
{
    auto& s = slot();
    std::lock_guard guard(s.lock);
    s.installed = std::move(_previous);
}

} // namespace ormid::platform::usbxpress
