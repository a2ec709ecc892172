#pragma once

// Test helpers shared by every suite: environment variables set for one test and restored after it, a
// temporary folder removed after it, and a wait for what another thread does.

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

namespace ormid::testing {

// How many times longer than usual the suites wait for what they await: ORMID_TEST_WAIT_SCALE, a
// whole number from 1 (the default) to 100. A run under a memory checker, which slows every program
// many times over, sets it so that a bound meant as "never" stays so there.
inline int waitScale()
{
    static const int scale = [] {
        const char* value = std::getenv("ORMID_TEST_WAIT_SCALE");
        const int asked = value ? std::atoi(value) : 1;
        return asked < 1 ? 1 : asked > 100 ? 100 : asked;
    }();
    return scale;
}

// True once `condition` holds; false when it does not within a generous bound (ten seconds of real
// time, times waitScale()). `step` runs between checks. The wait polls in short real steps only until
// the awaited state is there; it never measures time.
inline bool eventually(const std::function<bool()>& condition, const std::function<void()>& step = {})
{
    const int steps = 20000 * waitScale();
    for (int i = 0; i < steps; ++i) {
        if (step)
            step();
        if (condition())
            return true;
        std::this_thread::sleep_for(std::chrono::microseconds(500));
    }
    return false;
}

// Sets or unsets variables; the destructor restores every one as it was, in reverse order.
class ScopedEnvironment {
public:
    ScopedEnvironment() = default;
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

    ~ScopedEnvironment()
    {
        for (auto it = _saved.rbegin(); it != _saved.rend(); ++it) {
            if (it->second)
                ::setenv(it->first.c_str(), it->second->c_str(), 1);
            else
                ::unsetenv(it->first.c_str());
        }
    }

    void set(const std::string& name, const std::string& value)
    {
        save(name);
        ::setenv(name.c_str(), value.c_str(), 1);
    }

    void unset(const std::string& name)
    {
        save(name);
        ::unsetenv(name.c_str());
    }

private:
    void save(const std::string& name)
    {
        const char* value = std::getenv(name.c_str());
        _saved.emplace_back(name, value ? std::optional<std::string>(value) : std::nullopt);
    }

    std::vector<std::pair<std::string, std::optional<std::string>>> _saved;
};

// A new empty folder under the system's temporary folder, removed with its contents at the end.
class TemporaryFolder {
public:
    TemporaryFolder()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "ormid-system-XXXXXX").string();
        if (::mkdtemp(pattern.data()))
            _path = pattern;
        EXPECT_FALSE(_path.empty()) << "cannot create a temporary folder";
    }
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;

    ~TemporaryFolder()
    {
        std::error_code error;
        std::filesystem::permissions(_path, std::filesystem::perms::owner_all, std::filesystem::perm_options::add,
                                     error);
        std::filesystem::remove_all(_path, error);
    }

    const std::filesystem::path& path() const { return _path; }

private:
    std::filesystem::path _path;
};

} // namespace ormid::testing
