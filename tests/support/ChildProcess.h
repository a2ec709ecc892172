#pragma once

// A program of the build run as a child process with an environment of the test's own: its
// standard output and error go to one file, it can be sent signals, and its end is awaited with
// the suites' generous bound.

#include "support/TestSupport.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <spawn.h>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace ormid::testing {

// The whole contents of a file; empty when it cannot be read.
inline std::string fileText(const std::filesystem::path& path)
{
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

class ChildProcess {
public:
    // The process's environment with these changes: a value sets a variable, nothing unsets it.
    using Environment = std::map<std::string, std::optional<std::string>>;

    ChildProcess(const std::string& program, const std::vector<std::string>& arguments, const Environment& changes,
                 std::filesystem::path output)
        : _output(std::move(output))
    {
        std::vector<std::string> words{program};
        words.insert(words.end(), arguments.begin(), arguments.end());
        std::vector<char*> argv;
        for (std::string& word : words)
            argv.push_back(word.data());
        argv.push_back(nullptr);

        std::map<std::string, std::string> variables;
        for (char** entry = environ; *entry; ++entry) {
            const std::string text = *entry;
            const std::size_t equals = text.find('=');
            if (equals != std::string::npos)
                variables[text.substr(0, equals)] = text.substr(equals + 1);
        }
        for (const auto& [name, value] : changes) {
            if (value)
                variables[name] = *value;
            else
                variables.erase(name);
        }
        std::vector<std::string> entries;
        for (const auto& [name, value] : variables)
            entries.push_back(name + "=" + value);
        std::vector<char*> envp;
        for (std::string& entry : entries)
            envp.push_back(entry.data());
        envp.push_back(nullptr);

        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        const std::string outputPath = _output.string();
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, outputPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                         0600);
        posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
        if (posix_spawn(&_pid, program.c_str(), &actions, nullptr, argv.data(), envp.data()) != 0)
            _pid = -1;
        posix_spawn_file_actions_destroy(&actions);
    }
    ~ChildProcess()
    {
        if (_pid > 0 && !_status) {
            ::kill(_pid, SIGKILL);
            int status = 0;
            while (::waitpid(_pid, &status, 0) < 0 && errno == EINTR) {}
        }
    }
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    bool started() const { return _pid > 0; }
    void signal(int number) const
    {
        if (_pid > 0)
            ::kill(_pid, number);
    }

    // True once the process has ended; false while it runs past the bound.
    bool awaitEnd()
    {
        return eventually([this] {
            if (_status)
                return true;
            int status = 0;
            if (::waitpid(_pid, &status, WNOHANG) == _pid)
                _status = status;
            return _status.has_value();
        });
    }
    // The exit code of a process that exited; -1 when it did not (a signal ended it).
    int exitCode() const { return _status && WIFEXITED(*_status) ? WEXITSTATUS(*_status) : -1; }
    // The signal that ended it; 0 when it exited.
    int endingSignal() const { return _status && WIFSIGNALED(*_status) ? WTERMSIG(*_status) : 0; }

    // What it wrote to its standard output and error.
    std::string output() const { return fileText(_output); }

private:
    std::filesystem::path _output;
    pid_t _pid = -1;
    std::optional<int> _status;
};

// The log file a program opens in the folder (the first ".log" there), once it is there.
inline std::optional<std::filesystem::path> awaitLogFile(const std::filesystem::path& folder)
{
    std::optional<std::filesystem::path> found;
    (void)eventually([&] {
        for (const auto& entry : std::filesystem::directory_iterator(folder))
            if (entry.path().extension() == ".log")
                found = entry.path();
        return found.has_value();
    }); // found tells
    return found;
}

// Signals a program once its log file is in `logFolder` (it opens it after it catches the signals)
// and expects it to end by itself with status 0, its log closed by its last line.
inline void expectEndOnSignal(ChildProcess& program, int signal, const std::filesystem::path& logFolder)
{
    ASSERT_TRUE(program.started());
    const std::optional<std::filesystem::path> log = awaitLogFile(logFolder);
    ASSERT_TRUE(log) << program.output();
    program.signal(signal);
    ASSERT_TRUE(program.awaitEnd()) << "the program did not end";
    EXPECT_EQ(program.endingSignal(), 0) << "ended by the signal itself";
    EXPECT_EQ(program.exitCode(), 0) << program.output();
    EXPECT_NE(fileText(*log).rfind("Log file closed"), std::string::npos) << "the log has no closing line";
}

// Runs a program of the build with these display settings in its environment and expects it to end
// by itself with status 1 after writing exactly `line`.
inline void expectEndWithDisplayLine(const std::string& program, const ChildProcess::Environment& display,
                                     const std::string& line)
{
    TemporaryFolder folder;
    ChildProcess run(program, {}, display, folder.path() / "output.txt");
    ASSERT_TRUE(run.started());
    ASSERT_TRUE(run.awaitEnd());
    EXPECT_EQ(run.endingSignal(), 0) << "aborted";
    EXPECT_EQ(run.exitCode(), 1);
    EXPECT_EQ(run.output(), line + "\n");
}

// The same without any display (none named, no window system chosen).
inline void expectEndWithoutDisplay(const std::string& program, const std::string& line)
{
    expectEndWithDisplayLine(
        program, {{"QT_QPA_PLATFORM", std::nullopt}, {"DISPLAY", std::nullopt}, {"WAYLAND_DISPLAY", std::nullopt}},
        line);
}

} // namespace ormid::testing
