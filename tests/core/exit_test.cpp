// Every way a framework program ends, with its report, and the exit codes in words.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "core/exit.h"
#include "core/ini.h"
#include "core/keyboard.h"
#include "core/log.h"
#include "core/startup.h"
#include "platform/graph/graph.h"
#include "platform/pc/bios_data.h"
#include "platform/pc/display_memory.h"
#include "platform/pc/input_pump.h"
#include "platform/pc/keyboard_bios.h"
#include "platform/rtl/args.h"
#include "platform/rtl/exit.h"
#include "support/framework_test.h"

namespace {

TEST(ErrorText, GivesEachCodeItsGroupAndText) {
    struct Case {
        uint8_t code;
        const char* text;
    };
    const Case cases[] = {
        {0, "Your program correct halted"},
        {2, "DOS error: File not found"},
        {7, "DOS error: unknown #   7"},
        {18, "DOS error: No more files"},
        {79, "DOS error: unknown #  79"},
        {80, "Unknow #  80"},
        {85, "Unknow #  85"},
        {100, "I/O error: Disk read error"},
        {101, "I/O error: Disk write error. Maybe, no free space"},
        {106, "I/O error: Invalid numeric format"},
        {107, "I/O error: unknown # 107"},
        {140, "Unknow # 140"},
        {150, "Crytical system error: Disk is write protected"},
        {162, "Crytical system error: Hardware failure"},
        {199, "Crytical system error: unknown # 199"},
        {200, "Fatal program error: Divizion by zero"},
        {201, "Fatal program error: Range check"},
        {206, "Fatal program error: Floatiog point underflow"},
        {210, "Fatal program error: Objects error"},
        {214, "Fatal program error: Objects error"},
        {216, "Fatal program error: General protection fault"},
        {217, "Fatal program error: unknown # 217"},
        {240, "Unknow # 240"},
        {255, "Unknow # 255"},
    };
    for (const Case& c : cases) EXPECT_EQ(ErrorText(c.code), c.text) << int{c.code};
}

TEST(HexStr8, IsEightUpperCaseDigitsWithLeadingZeros) {
    EXPECT_EQ(HexStr8(0), "00000000");
    EXPECT_EQ(HexStr8(0xABC), "00000ABC");
    EXPECT_EQ(HexStr8(0xDEADBEEF), "DEADBEEF");
    EXPECT_EQ(HexDigit(9), '9');
    EXPECT_EQ(HexDigit(15), 'F');
}

// The user at the error screen: what the keyboard flags show on each of the program's reads of them.
struct FlagsScript {
    std::vector<uint16_t> states;  // one state per pump call; after the last, the flags are left alone
    size_t next = 0;
    size_t pumps = 0;
};
FlagsScript flagsScript;

void PlayFlags() {
    ++flagsScript.pumps;
    if (flagsScript.next < flagsScript.states.size()) pc::SetKeyboardFlags(flagsScript.states[flagsScript.next++]);
}

class Ending : public test::FrameworkTest {
protected:
    void SetUp() override {
        FrameworkTest::SetUp();
        flagsScript = {};
        pc::SetInputPump(PlayFlags);
        StartCore();
        Console();
    }

    static std::vector<std::string> StartLines() {
        return {": Tandrel: Program file " + rtl::ParamStr(0), ": Tandrel: Initial in protect mode.",
                ": Tandrel: Compiled by " + CompilerName() + "."};
    }
    static std::vector<std::string> With(std::vector<std::string> lines) {
        std::vector<std::string> all = StartLines();
        all.insert(all.end(), lines.begin(), lines.end());
        return all;
    }
    // The top-left corner of the display: the error screen's arcs and text are there.
    static bool ErrorScreenShown() {
        const uint8_t* shown = pc::DisplayMemoryView();
        int lit = 0;
        for (int y = 0; y < 12; ++y) {
            for (int x = 15; x < 200; ++x) lit += shown[y * 640 + x] != 0;
        }
        return lit > 50;
    }
};

// The user holds Ctrl with the right Shift key after trying the wrong combinations.
void UserAnswersTheErrorScreen() {
    using namespace pc::bios::flags1;
    // Each state for a few reads: the wait reads the flags once per pass.
    for (int state : {0, int{RightShift}, int{Ctrl}, Ctrl | LeftShift, 0}) flagsScript.states.insert(flagsScript.states.end(), 3, static_cast<uint16_t>(state));
    flagsScript.states.push_back(Ctrl | RightShift);
}

TEST_F(Ending, TheMainProgramFinishing) {
    const test::ProgramEnd end = Run([] { rtl::Halt(0); });
    EXPECT_EQ(end.exitCode, 0);
    EXPECT_EQ(LogMessages(), With({". Tandrel: Halt. Zero ExitCode.", ""}));
    EXPECT_EQ(Console(), "\n\nAddLog: . Tandrel: Halt. Zero ExitCode.\n");
    EXPECT_FALSE(ErrorScreenShown());
    EXPECT_FALSE(graph::GraphIsOpen());
}

TEST_F(Ending, AFatalMessage) {
    const test::ProgramEnd end = Run([] { AddLog("Test: cannot go on."); });
    EXPECT_EQ(end.exitCode, 0);
    EXPECT_EQ(LogMessages(), With({"Test: cannot go on.", ". Tandrel: Halt. Zero ExitCode.", ""}));
    EXPECT_EQ(Console(),
              "\n\nAddLog: Test: cannot go on.\n\n\nAddLog: . Tandrel: Halt. Zero ExitCode.\n");
}

TEST_F(Ending, TheUserHaltKeys) {
    flagsScript.states = {pc::bios::flags1::Ctrl | pc::bios::flags1::RightShift};
    const test::ProgramEnd end = Run([] { DefaultPoll(); });
    EXPECT_EQ(end.exitCode, 0);
    EXPECT_EQ(LogMessages(), With({"Tandrel: User-halt signal detected...", ". Tandrel: Halt. Zero ExitCode.", ""}));
}

TEST_F(Ending, AnIniErrorAfterStartUpShowsTheErrorScreenUntilCtrlWithRightShift) {
    UserAnswersTheErrorScreen();
    pc::EnqueueKey(0x1E61);  // typed while the error screen waits: dropped before the report
    pc::EnqueueKey(0x1C0D);
    const test::ProgramEnd end = Run([] { IniError("test"); });
    EXPECT_EQ(end.exitCode, 255);
    EXPECT_TRUE(ErrorScreenShown());
    EXPECT_EQ(flagsScript.next, flagsScript.states.size());  // no combination but the right one ended the wait
    EXPECT_EQ(LogMessages(), With({". Tandrel: Unknow # 255 at $00000000.", ""}));
    EXPECT_EQ(pc::QueuedKeyCount(), 0);
    EXPECT_EQ(pc::KeyboardFlags() & 0xFF, 0);  // flags and lights cleared
    EXPECT_EQ(pc::KeyboardLights(), 0);
}

TEST_F(Ending, ARunTimeErrorIsReportedWithItsTextAndAddress) {
    UserAnswersTheErrorScreen();
    const test::ProgramEnd end = Run([] { rtl::RunErrorAt(201, 0x0040123A); });
    EXPECT_EQ(end.exitCode, 201);
    EXPECT_TRUE(ErrorScreenShown());
    EXPECT_EQ(LogMessages(), With({". Tandrel: Fatal program error: Range check at $0040123A.", ""}));
    EXPECT_EQ(Console(),
              "\n\nAddLog: . Tandrel: Fatal program error: Range check at $0040123A.\n"
              "Runtime error 201 at $0040123A\n");
}

TEST_F(Ending, UnderWindowsTheKeyboardFlagsAreLeftAlone) {
    UnderWindows = true;
    pc::SetKeyboardFlags(pc::bios::flags1::CapsLock);
    Run([] { rtl::Halt(0); });
    EXPECT_EQ(pc::KeyboardFlags() & 0xFF, pc::bios::flags1::CapsLock);
}

TEST_F(Ending, ALogThatCannotBeOpenedEndsWithCode255WithoutAnErrorScreen) {
    std::filesystem::remove("tandrel.log");
    std::filesystem::create_directory("tandrel.log");
    const test::ProgramEnd end = Run([] { AddLog(": Test: lost"); });
    EXPECT_EQ(end.exitCode, 255);
    EXPECT_FALSE(graph::GraphIsOpen());
    // The exit procedure's own report fails the same way; there was no screen to wait at.
    EXPECT_EQ(Console(), "\n\nError # 5 at time open log file...\n\n\nError # 5 at time open log file...\n");
}

TEST_F(Ending, TheExitProcedureRunsOnceAndBeforeGraphsOwn) {
    EXPECT_EQ(rtl::ExitProc, FrameworkExit);
    EXPECT_NE(SavedExitProc, nullptr);  // Graph's exit handler, installed by the platform's start-up
    Run([] { rtl::Halt(0); });
    const std::vector<std::string> messages = LogMessages();
    EXPECT_EQ(std::count(messages.begin(), messages.end(), ". Tandrel: Halt. Zero ExitCode."), 1);
}

}  // namespace
