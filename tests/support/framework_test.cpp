// The framework tests' fixture (see framework_test.h).
#include "support/framework_test.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "core/ini.h"
#include "core/startup.h"
#include "core/keyboard.h"
#include "platform/graph/graph.h"
#include "platform/pc/clock.h"
#include "platform/rtl/args.h"
#include "platform/rtl/console.h"
#include "platform/rtl/files.h"
#include "platform/rtl/exit.h"
#include "platform/rtl/heap.h"
#include "platform/rtl/random.h"
#include "services/poll.h"
#include "vscreen/driver.h"

namespace test {

// The base comes first because it resets the exit state and sets the manual clock; Graph's exit
// handler and the clock's read step build on these.
void FrameworkTest::SetUp() {
    MachineTest::SetUp();
    previousFolder_ = std::filesystem::current_path();
    std::string pattern = (std::filesystem::temp_directory_path() / "tandrel-test-XXXXXX").string();
    // mkdtemp replaces the six X's in the buffer itself, so the pattern must be a writable string.
    // The unique name keeps parallel tests apart.
    folder_ = mkdtemp(pattern.data());
    std::filesystem::current_path(folder_);
    rtl::ResetFileState();
    rtl::ResetHeap(64u << 20);
    rtl::RandSeed = 0;
    graph::StartGraphUnit();
    ResetCoreState();
    ResetIni();
    PollHook = DefaultPoll;
    rtl::CaptureConsole(true);
    pc::SetManualClockReadStep(OneTickNanoseconds);
}

// The virtual screen goes before Graph closes, and the old folder becomes current before the
// temporary one is deleted. The base comes last, since it resets the machine used by the steps
// above.
void FrameworkTest::TearDown() {
    RemoveVirtualScreen();
    if (graph::GraphIsOpen()) graph::CloseGraph();
    rtl::CaptureConsole(false);
    rtl::ResetFileState();
    std::filesystem::current_path(previousFolder_);
    std::error_code ignored;
    // With an error code the call does not throw, so a file that cannot be deleted does not fail
    // the test.
    std::filesystem::remove_all(folder_, ignored);
    MachineTest::TearDown();
}

// Relies on the process end set by MachineTest::SetUp, which throws ProgramEnded instead of
// leaving the process. Other exceptions pass through to the test.
ProgramEnd FrameworkTest::Run(const std::function<void()>& body) {
    try {
        body();
    } catch (const rtl::ProgramEnded& end) {
        return {true, end.exitCode, end.errorAddr};
    }
    return {};
}

void FrameworkTest::StartCore(std::vector<const char*> arguments) {
    arguments.insert(arguments.begin(), "test");  // the run-time takes its own path for ParamStr(0)
    rtl::SetArguments(static_cast<int>(arguments.size()), arguments.data());
    ReadConfiguration();
    CoreStartup();
}

std::string FrameworkTest::ReadFile(const std::string& name) {
    // Binary mode keeps carriage returns as written, which is why LogMessages strips them itself.
    std::ifstream in(name, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

void FrameworkTest::WriteFile(const std::string& name, const std::string& bytes) {
    std::ofstream(name, std::ios::binary) << bytes;
}

bool FrameworkTest::FileExists(const std::string& name) { return std::filesystem::exists(name); }

std::string FrameworkTest::Console() { return rtl::CapturedConsole(); }

std::vector<std::string> FrameworkTest::LogMessages() {
    std::vector<std::string> messages;
    std::istringstream log(ReadFile("tandrel.log"));
    std::string line;
    while (std::getline(log, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        // A line of 15 characters or fewer becomes an empty entry instead of making substr throw,
        // so entries still match the log's lines by index.
        messages.push_back(line.size() > 15 ? line.substr(15) : "");
    }
    return messages;
}

}  // namespace test
