// The exit procedure chain, Halt and run-time errors.
#include <regex>
#include <string>
#include <vector>

#include "platform/rtl/exit.h"
#include "tests/rtl/rtl_test.h"

namespace {

using rtltest::RunTimeTest;

// What the exit procedures of a test saw, in the order they ran.
std::vector<std::string> ran;

// Two exit procedures chained the usual way: each keeps what it found and puts it back.
rtl::ExitProcedure savedByFirst = nullptr;
// Also holds the saved procedure for ReinstallThenHalt and RaiseDiskWriteError, which the tests
// install by hand in place of SecondExit.
rtl::ExitProcedure savedBySecond = nullptr;

void FirstExit() {
    ran.push_back("first " + std::to_string(rtl::ExitCode));
    rtl::ExitProc = savedByFirst;
}

void SecondExit() {
    ran.push_back("second " + std::to_string(rtl::ExitCode));
    rtl::ExitProc = savedBySecond;
}

void InstallFirst() {
    // Saving must come before the assignment, or the procedure would save itself and the older
    // part of the chain would be lost.
    savedByFirst = rtl::ExitProc;
    rtl::ExitProc = FirstExit;
}

void InstallSecond() {
    savedBySecond = rtl::ExitProc;
    rtl::ExitProc = SecondExit;
}

class ExitTest : public RunTimeTest {
protected:
    void SetUp() override {
        RunTimeTest::SetUp();
        // The list lives at namespace scope and would otherwise still hold the entries of the test
        // before.
        ran.clear();
    }
};

TEST_F(ExitTest, HaltRunsTheChainNewestFirstAndEndsWithTheCode) {
    InstallFirst();
    InstallSecond();
    // Halt(3) sets the code and enters SecondExit, which puts FirstExit back. FirstExit then runs,
    // puts back the nullptr it had saved, and with nothing left in the chain the program ends.
    const rtl::ProgramEnded ended = EndOf([] { rtl::Halt(3); });
    EXPECT_EQ(ended.exitCode, 3);
    EXPECT_EQ(ended.errorAddr, 0u);
    EXPECT_EQ(ran, (std::vector<std::string>{"second 3", "first 3"}));
    EXPECT_EQ(rtl::ExitProc, nullptr);
    EXPECT_EQ(rtl::CapturedConsole(), "") << "no run-time error, no line";
}

TEST_F(ExitTest, AProcedureThatDoesNotReinstallEndsTheChain) {
    InstallFirst();
    // This overwrites FirstExit without saving it. The single entry expected below also shows that
    // a procedure is taken out of ExitProc before it is called, since this one leaves ExitProc
    // alone and still runs just once.
    rtl::ExitProc = [] { ran.push_back("selfish"); };
    EndOf([] { rtl::Halt(0); });
    EXPECT_EQ(ran, (std::vector<std::string>{"selfish"}));
}

// The framework's exit procedure re-installs the saved one, then halts again (a failing log): the
// rest of the chain still runs and the halting procedure is not entered a second time.
void ReinstallThenHalt() {
    ran.push_back("halting " + std::to_string(rtl::ExitCode));
    // Must precede Halt, which does not come back here: the rest of the chain is found through
    // ExitProc.
    rtl::ExitProc = savedBySecond;
    rtl::Halt(255);
}

TEST_F(ExitTest, HaltInsideAnExitProcedureContinuesWithTheRestOfTheChain) {
    InstallFirst();
    savedBySecond = rtl::ExitProc;
    rtl::ExitProc = ReinstallThenHalt;
    // The chain starts with code 0, the inner Halt(255) replaces it, and so FirstExit records 255
    // and the program ends with 255.
    const rtl::ProgramEnded ended = EndOf([] { rtl::Halt(0); });
    EXPECT_EQ(ended.exitCode, 255);
    EXPECT_EQ(ran, (std::vector<std::string>{"halting 0", "first 255"}));
}

void RaiseDiskWriteError() {
    ran.push_back("raising");
    // Put back before the error is raised, because RunError does not return and FirstExit would be
    // lost.
    rtl::ExitProc = savedBySecond;
    rtl::RunError(rtl::error::DiskWriteError);
}

TEST_F(ExitTest, ARunTimeErrorInsideTheChainIsReportedOnceAfterTheRest) {
    InstallFirst();
    savedBySecond = rtl::ExitProc;
    rtl::ExitProc = RaiseDiskWriteError;
    const rtl::ProgramEnded ended = EndOf([] { rtl::Halt(0); });
    EXPECT_EQ(ended.exitCode, 101);
    EXPECT_NE(ended.errorAddr, 0u);
    EXPECT_EQ(ran, (std::vector<std::string>{"raising", "first 101"}));
    const std::string console = rtl::CapturedConsole();
    // The address differs from build to build, so only its form is checked. regex_match has to
    // cover the whole text, so a second error line would fail the test.
    EXPECT_TRUE(std::regex_match(console, std::regex("Runtime error 101 at \\$[0-9A-F]{8}\n"))) << console;
}

TEST_F(ExitTest, RunErrorReportsTheCallersAddressAfterTheChain) {
    rtl::ExitProc = [] {
        ran.push_back("chain sees " + std::to_string(rtl::ExitCode) + (rtl::ErrorAddr != 0 ? " at an address" : ""));
        ran.push_back("console so far: '" + rtl::CapturedConsole() + "'");
    };
    const rtl::ProgramEnded ended = EndOf([] { rtl::RunError(rtl::error::RangeCheck); });
    EXPECT_EQ(ended.exitCode, 201);
    EXPECT_EQ(ended.errorAddr, rtl::ErrorAddr);
    EXPECT_EQ(ran, (std::vector<std::string>{"chain sees 201 at an address", "console so far: ''"}));
    char expected[64];
    // The address cannot be known beforehand, so the expected line is built from ErrorAddr, padded
    // to eight digits.
    std::snprintf(expected, sizeof expected, "Runtime error 201 at $%08X\n", rtl::ErrorAddr);
    EXPECT_EQ(rtl::CapturedConsole(), expected);
}

// The address is where the call returns to: two call sites give two addresses.
TEST_F(ExitTest, RunErrorAddressesTellCallSitesApart) {
    const uint32_t first = EndOf([] { rtl::RunError(200); }).errorAddr;
    // Clears the exit code and error address of the first error, so that the second run starts
    // afresh.
    rtl::ResetExit();
    const uint32_t second = EndOf([] { rtl::RunError(200); }).errorAddr;
    EXPECT_NE(first, 0u);
    EXPECT_NE(second, 0u);
    EXPECT_NE(first, second);
}

TEST_F(ExitTest, TheErrorLineHasEightUpperCaseHexDigits) {
    struct Case {
        int code;
        uint32_t address;
        const char* line;
    };
    const Case cases[] = {
        {124, 0x0012ABCD, "Runtime error 124 at $0012ABCD\n"},
        {2, 0xFFFFFFFF, "Runtime error 2 at $FFFFFFFF\n"},
        {216, 0, "Runtime error 216 at $00000001\n"},  // 0 would mean "no error"
    };
    for (const Case& c : cases) {
        // Each row needs its own start, since the row before has left its code and address behind.
        rtl::ResetExit();
        const rtl::ProgramEnded ended = EndOf([&] { rtl::RunErrorAt(c.code, c.address); });
        EXPECT_EQ(ended.exitCode, c.code);
        EXPECT_EQ(rtl::CapturedConsole(), c.line);
    }
}

TEST_F(ExitTest, TheFinalizerRunsOnceAfterTheErrorLine) {
    // The finalizer's lambda captures nothing and so keeps its notes in statics. They are reset by
    // hand because statics outlive one run of the test.
    static std::string consoleAtFinalizer;
    static int finalizerCalls = 0;
    consoleAtFinalizer.clear();
    finalizerCalls = 0;
    rtl::SetFinalizer([] {
        ++finalizerCalls;
        consoleAtFinalizer = rtl::CapturedConsole();
        // An error raised here does not enter the finalizer again, which is why the count stays at
        // 1. It does replace the exit code, 204 becoming 101.
        rtl::RunError(rtl::error::DiskWriteError);  // a failing end-of-program picture
    });
    const rtl::ProgramEnded ended = EndOf([] { rtl::RunErrorAt(204, 0x1234); });
    rtl::SetFinalizer(nullptr);
    EXPECT_EQ(finalizerCalls, 1);
    EXPECT_EQ(consoleAtFinalizer, "Runtime error 204 at $00001234\n");
    EXPECT_EQ(ended.exitCode, 101) << "the finalizer's own error ends the program";
}

TEST_F(ExitTest, ResetExitGivesTheStartOfProgramState) {
    InstallFirst();
    EndOf([] { rtl::RunError(5); });
    // The chain has already run down to nullptr in the call above, so a procedure is set again to
    // give ResetExit something to clear.
    rtl::ExitProc = FirstExit;
    rtl::ResetExit();
    EXPECT_EQ(rtl::ExitProc, nullptr);
    EXPECT_EQ(rtl::ExitCode, 0);
    EXPECT_EQ(rtl::ErrorAddr, 0u);
}

}  // namespace
