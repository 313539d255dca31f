// The fixture of the framework's tests: a fresh PC (test::MachineTest), a temporary working folder of
// its own (the framework reads and writes "tandrel.ini", "tandrel.log", ... in the current folder, and
// tests run in parallel), the core's settings and globals at their start values, the poll chain at
// DefaultPoll, Graph's exit handler in the chain, and the console captured.
//
// The manual clock moves one BIOS tick on every read of the tick count, so that waits for the next
// tick (the exit procedure's) end.
//
// Calls: the machine fixture, the core, the poll chain, the run-time, Graph, the virtual screen.
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "support/test_machine.h"

namespace test {

// A little more than one BIOS tick (65536 / 1193182 s).
constexpr int64_t OneTickNanoseconds = 54'925'400;

struct ProgramEnd {
    bool ended = false;  // false: the code returned without ending the program
    int exitCode = 0;
    uint32_t errorAddr = 0;
};

class FrameworkTest : public MachineTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // Runs `body`; when it ends the program (Halt, a fatal AddLog, a run-time error), says how.
    static ProgramEnd Run(const std::function<void()>& body);

    // The framework's start-up without the platform's: configuration and core (Graph, virtual screen,
    // information panel, log). `arguments` become ParamStr(1) ...; ParamStr(0) stays the test
    // program's own path, as the run-time reads it.
    static void StartCore(std::vector<const char*> arguments = {});

    // Files of the working folder.
    static std::string ReadFile(const std::string& name);   // "" when missing
    static void WriteFile(const std::string& name, const std::string& bytes);
    static bool FileExists(const std::string& name);
    std::filesystem::path Folder() const { return folder_; }

    // The console's output since the last call (UTF-8).
    static std::string Console();

    // The lines of "tandrel.log" without their time stamps (the first 15 characters).
    static std::vector<std::string> LogMessages();

private:
    std::filesystem::path folder_, previousFolder_;
};

}  // namespace test
