// The Vexa program as a process: it ends through its exit when a signal asks it to (the log
// closed, status 0), and without a display, or with one that does not answer, it says so in one line
// and ends with status 1.

#include "platform/qt/Display.h"
#include "support/ChildProcess.h"
#include "support/TestSupport.h"
#include "support/X11Displays.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>

namespace {

namespace fs = std::filesystem;
using ormid::testing::ChildProcess;

TEST(VexaProgramEnd, EndSignalsCloseTheLog)
{
    for (const int signal : {SIGTERM, SIGINT, SIGHUP}) {
        SCOPED_TRACE(signal);
        ormid::testing::TemporaryFolder folder;
        const fs::path temp = folder.path() / "temp";
        fs::create_directories(temp);
        ChildProcess program(
            ORMID_VEXA_PROGRAM, {},
            {{"QT_QPA_PLATFORM", "offscreen"},
             {"ORMID_EMULATED_HARDWARE", (fs::path(ORMID_SOURCE_DIR) / "data" / "emulated-hardware.xml").string()},
             {"TEMP", temp.string()},
             {"TMPDIR", temp.string()}},
            folder.path() / "output.txt");
        // The log is opened in the temporary folder.
        ormid::testing::expectEndOnSignal(program, signal, temp);
    }
}

TEST(VexaProgramEnd, WithoutADisplayItSaysSoInOneLineAndEndsWithOne)
{
    ormid::testing::expectEndWithoutDisplay(ORMID_VEXA_PROGRAM,
                                            ormid::platform::qt::noDisplayLine("Vexa", "scripts/run-vexa.sh"));
}

TEST(VexaProgramEnd, ADisplayThatDoesNotAnswerIsNamedInOneLineAndEndsWithOne)
{
    ormid::testing::expectEndWithSilentDisplay(ORMID_VEXA_PROGRAM, [](const std::string& display) {
        return ormid::platform::qt::silentDisplayLine("Vexa", "scripts/run-vexa.sh", {display});
    });
}

} // namespace
