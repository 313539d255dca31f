// Input scripts: the parser's events and its refusals, and a script driving the machine from the pump.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/host/frontend.h"
#include "platform/host/keymap.h"
#include "platform/host/pump.h"
#include "platform/host/script.h"
#include "platform/pc/clock.h"
#include "platform/pc/display_memory.h"
#include "platform/pc/input_pump.h"
#include "platform/pc/keyboard_bios.h"
#include "platform/pc/mouse_driver.h"
#include "support/test_machine.h"
#include "temp_path.h"

namespace {

using host::ScriptCommand;
using host::ScriptEvent;

// Parses a script that should hold exactly one event. The checks are EXPECT because ASSERT cannot
// be used in a function that returns a value; when nothing was parsed, a default event comes back
// so that the caller's comparisons fail instead of reading an empty vector.
ScriptEvent ParseOne(const std::string& line) {
    std::vector<ScriptEvent> events;
    std::string error;
    EXPECT_TRUE(host::ParseScript(line, events, error)) << line << ": " << error;
    EXPECT_EQ(events.size(), 1u) << line;
    return events.empty() ? ScriptEvent{} : events[0];
}

// --- Good lines ----------------------------------------------------------------------------------

struct GoodLine {
    // A line and the event it must give. Apart from the key, every field is compared in every
    // case, so the zeros and empty paths state that a command leaves the fields it does not use at
    // their defaults.
    std::string line;
    ScriptCommand command;
    int key;         // host key, or -1 when the event has none
    int dx, dy;
    uint8_t buttons;
    uint32_t count;
    std::string path;
};

class GoodScriptLines : public ::testing::TestWithParam<GoodLine> {};

TEST_P(GoodScriptLines, ParseIntoTheirEvent) {
    const GoodLine& g = GetParam();
    const ScriptEvent e = ParseOne(g.line);
    EXPECT_EQ(e.command, g.command) << g.line;
    if (g.key >= 0) {
        EXPECT_EQ(e.key, g.key) << g.line;
    }
    EXPECT_EQ(e.dx, g.dx) << g.line;
    EXPECT_EQ(e.dy, g.dy) << g.line;
    EXPECT_EQ(e.buttons, g.buttons) << g.line;
    EXPECT_EQ(e.count, g.count) << g.line;
    EXPECT_EQ(e.path, g.path) << g.line;
    // Lines are numbered from 1, and each case is a script of a single line.
    EXPECT_EQ(e.line, 1);
}

// The cases also fix the grammar's edges: commands, keys, buttons and units in any case, runs of
// blanks and tabs, a leading plus, both ends of the mickey range, and a wait of 0. A # inside a
// word belongs to it, as in a#b.png, while one after a blank starts a comment; a file name keeps
// its inner blanks. The button values are single bits: left 1, right 2, middle 4.
INSTANTIATE_TEST_SUITE_P(
    Lines, GoodScriptLines,
    ::testing::Values(GoodLine{"down LSHIFT", ScriptCommand::KeyDown, 225, 0, 0, 0, 0, ""},
                      GoodLine{"UP lshift", ScriptCommand::KeyUp, 225, 0, 0, 0, 0, ""},
                      GoodLine{"type Enter (keypad)", ScriptCommand::TypeKey, 88, 0, 0, 0, 0, ""},
                      GoodLine{"  type   a   # the letter", ScriptCommand::TypeKey, 4, 0, 0, 0, 0, ""},
                      GoodLine{"type Home (grey)", ScriptCommand::TypeKey, 74, 0, 0, 0, 0, ""},
                      GoodLine{"down esc", ScriptCommand::KeyDown, 41, 0, 0, 0, 0, ""},
                      GoodLine{"repeat a", ScriptCommand::KeyRepeat, 4, 0, 0, 0, 0, ""},
                      GoodLine{"up All", ScriptCommand::AllKeysUp, -1, 0, 0, 0, 0, ""},
                      GoodLine{"move 10 -20", ScriptCommand::Move, -1, 10, -20, 0, 0, ""},
                      GoodLine{"move +5\t7", ScriptCommand::Move, -1, 5, 7, 0, 0, ""},
                      GoodLine{"move -32768 32767", ScriptCommand::Move, -1, -32768, 32767, 0, 0, ""},
                      GoodLine{"press left", ScriptCommand::ButtonDown, -1, 0, 0, 1, 0, ""},
                      GoodLine{"release Right", ScriptCommand::ButtonUp, -1, 0, 0, 2, 0, ""},
                      GoodLine{"press MIDDLE", ScriptCommand::ButtonDown, -1, 0, 0, 4, 0, ""},
                      GoodLine{"wait 18 ticks", ScriptCommand::WaitTicks, -1, 0, 0, 0, 18, ""},
                      GoodLine{"wait 1 tick", ScriptCommand::WaitTicks, -1, 0, 0, 0, 1, ""},
                      GoodLine{"wait 0 frames", ScriptCommand::WaitFrames, -1, 0, 0, 0, 0, ""},
                      GoodLine{"Wait 3 FRAME", ScriptCommand::WaitFrames, -1, 0, 0, 0, 3, ""},
                      GoodLine{"screenshot shots/page one.png", ScriptCommand::Screenshot, -1, 0, 0, 0, 0,
                               "shots/page one.png"},
                      GoodLine{"screenshot a#b.png # comment", ScriptCommand::Screenshot, -1, 0, 0, 0, 0, "a#b.png"}));

TEST(ScriptParser, SkipsBlankLinesAndCommentsAndNumbersTheRest) {
    std::vector<ScriptEvent> events;
    std::string error;
    ASSERT_TRUE(host::ParseScript("# start\n\n   \nwait 2 ticks\r\n  # indented comment\ntype A\n", events, error));
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].line, 4);
    EXPECT_EQ(events[1].line, 6);
    // The vector still holds the two events from before, so this also shows that a successful
    // parse replaces its contents and does not append.
    EXPECT_TRUE(host::ParseScript("", events, error));
    EXPECT_TRUE(events.empty());
}

// --- Bad lines -----------------------------------------------------------------------------------

struct BadLine {
    // A script and the complete message its first bad line must give.
    std::string script;
    std::string message;
};

class BadScriptLines : public ::testing::TestWithParam<BadLine> {};

TEST_P(BadScriptLines, AreRefusedWithTheirLineNumberAndNothingIsKept) {
    const BadLine& b = GetParam();
    // One default event stands for what the caller had; a refused script must neither clear it nor
    // add to it.
    std::vector<ScriptEvent> events{ScriptEvent{}};
    std::string error;
    EXPECT_FALSE(host::ParseScript(b.script, events, error));
    EXPECT_EQ(error, b.message);
    EXPECT_EQ(events.size(), 1u);  // the caller's events are left as they were
}

INSTANTIATE_TEST_SUITE_P(
    Lines, BadScriptLines,
    ::testing::Values(
        BadLine{"jump 3", "line 1: unknown command 'jump' (down, up, type, repeat, move, press, release, wait, screenshot)"},
        BadLine{"type A\n\ndown", "line 3: 'down' needs a key name"},
        BadLine{"type LeftWindows", "line 1: unknown key 'LeftWindows'"},
        BadLine{"# ok\nmove 1", "line 2: 'move' needs two whole numbers of mickeys, -32768 to 32767: move DX DY"},
        BadLine{"move 1 2 3", "line 1: 'move' needs two whole numbers of mickeys, -32768 to 32767: move DX DY"},
        BadLine{"move 1.5 2", "line 1: 'move' needs two whole numbers of mickeys, -32768 to 32767: move DX DY"},
        BadLine{"move 40000 0", "line 1: 'move' needs two whole numbers of mickeys, -32768 to 32767: move DX DY"},
        BadLine{"press", "line 1: 'press' needs a button: left, right or middle"},
        BadLine{"release top", "line 1: 'release' needs a button: left, right or middle"},
        BadLine{"wait 5", "line 1: 'wait' needs a whole number and a unit: wait N ticks, or wait N frames"},
        BadLine{"wait -1 ticks", "line 1: 'wait' needs a whole number and a unit: wait N ticks, or wait N frames"},
        BadLine{"wait 2 seconds", "line 1: 'wait' needs a whole number and a unit: wait N ticks, or wait N frames"},
        BadLine{"screenshot   # no name", "line 1: 'screenshot' needs a file name"},
        BadLine{"move +-5 3", "line 1: 'move' needs two whole numbers of mickeys, -32768 to 32767: move DX DY"},
        BadLine{"\xEF\xBB\xBFtype A\njump", "line 2: unknown command 'jump' (down, up, type, repeat, move, press, release, wait, screenshot)"},
        BadLine{"type ABCDEFGHIJKLMNOPQRSTUVWXYZABCDEFGHIJKLMNOPQRSTUVWXYZ",
                "line 1: unknown key 'ABCDEFGHIJKLMNOPQRSTUVWXYZABCDEFGHIJKLMN...'"}));

// Gives each test a machine and an empty folder of its own. The script and the pump belong to the
// process, not to the fixture, so they have to be taken away after every test.
class ScriptFileTest : public test::MachineTest {
protected:
    void SetUp() override {
        MachineTest::SetUp();
        folder_ = hosttest::TestTempPath();
        std::filesystem::remove_all(folder_);
        std::filesystem::create_directories(folder_);
    }
    void TearDown() override {
        // Both calls are made whether or not the test loaded a script or installed a pump. They
        // come before the base class takes down the machine that scripts and pump act on.
        host::ClearScript();
        host::RemovePump();
        std::filesystem::remove_all(folder_);
        MachineTest::TearDown();
    }
    // Writes the script under one fixed name, replacing an earlier one, and returns its path. The
    // file is closed before the return, so it can be loaded at once.
    std::string WriteScript(const std::string& text) {
        const std::string path = (folder_ / "input.txt").string();
        std::ofstream(path) << text;
        return path;
    }
    std::filesystem::path folder_;
};

TEST_F(ScriptFileTest, AMalformedFileIsRefusedWithItsNameAndLine) {
    // A script is already loaded when the bad ones are tried; without it the checks of
    // ScriptLoaded below could not tell a kept script from none.
    host::RunScript({ScriptEvent{}});
    const std::string path = WriteScript("type A\nwait 3 ticks\nclick left\n");
    std::string error;
    EXPECT_FALSE(host::LoadScript(path, error));
    EXPECT_EQ(error, "input script " + path + ", line 3: unknown command 'click' (down, up, type, repeat, move, "
                     "press, release, wait, screenshot)");
    EXPECT_TRUE(host::ScriptLoaded());  // the script that was running is kept

    // A file that cannot be read is refused with the system's reason and no line number, and it
    // too leaves the loaded script alone.
    EXPECT_FALSE(host::LoadScript((folder_ / "missing.txt").string(), error));
    EXPECT_EQ(error, "input script " + (folder_ / "missing.txt").string() + ": No such file or directory");
    EXPECT_FALSE(host::LoadScript(folder_.string(), error));
    EXPECT_EQ(error, "input script " + folder_.string() + ": is a folder, not a file");
    EXPECT_TRUE(host::ScriptLoaded());
}

// --- Running a script ----------------------------------------------------------------------------

TEST_F(ScriptFileTest, RunsFromThePumpStoppingAtEachWait) {
    const std::string shot = (folder_ / "shot.png").string();
    std::string error;
    // The two waits cut the script into three parts: the shifted key; the movement and the press;
    // the release and the picture. Each part must run in one go, and none before its wait is over.
    ASSERT_TRUE(host::LoadScript(WriteScript("down LSHIFT\ntype A\nup LSHIFT\nwait 2 ticks\nmove 5 -3\n"
                                             "press right\nwait 1 frames\nrelease right\nscreenshot " + shot + "\n"),
                                 error)) << error;
    host::InstallPump(host::HeadlessFrontEnd());
    Call(0x33, 0x000B);  // clear the motion counters; this first access also runs the events due now
    // One key, not three: pressing and releasing Shift changes the flags but puts nothing into the
    // BIOS queue.
    EXPECT_EQ(pc::QueuedKeyCount(), 1);
    // Scan code 1Eh in the high byte and the character 41h, 'A', in the low one; without Shift it
    // would be 61h, 'a'.
    EXPECT_EQ(Call(0x16, 0x1000).ax, 0x1E41);  // Shift was down while A was typed
    // The release of Shift stands before the first wait, so it has run as well.
    EXPECT_EQ(pc::KeyboardFlags(), 0);

    host::PumpWork();
    EXPECT_EQ(pc::MouseState().mickeysX, 0);  // still waiting for the ticks
    // A BIOS tick is about 55 ms, so 200 ms hold at least three tick boundaries wherever the wait
    // began.
    pc::AdvanceManualClock(200'000'000);  // more than 2 ticks, whatever the phase
    host::PumpWork();
    // The move and the press run together in this one call, and the script stops again at the
    // frame wait.
    EXPECT_EQ(pc::MouseState().mickeysX, 5);
    EXPECT_EQ(pc::MouseState().mickeysY, -3);
    // 2 is the bit of the right button.
    EXPECT_EQ(pc::MouseState().buttons, 2);
    host::PumpWork();
    EXPECT_EQ(pc::MouseState().buttons, 2);  // waiting for a pass of the main loop
    const std::vector<uint8_t> line(640, 7);
    pc::WriteDisplayMemory(0, line.data(), uint32_t(line.size()));  // display memory written: no pass
    host::PumpWork();
    EXPECT_EQ(pc::MouseState().buttons, 2);

    pc::PassPoint();  // the pass ends: the events due run there and then, without the pump
    EXPECT_EQ(pc::MouseState().buttons, 0);
    EXPECT_TRUE(std::filesystem::exists(shot));
    // The release, the picture and the end of the script all came within that single pass point.
    EXPECT_TRUE(host::ScriptFinished());
}

// A frame is a pass of the main loop; while the program passes, events wait for a pass point, so
// right Shift held for "wait 3 frames" is seen by exactly three passes however often the pump runs.
TEST_F(ScriptFileTest, FramesArePassesAndEventsLandAtPassPoints) {
    std::string error;
    ASSERT_TRUE(host::LoadScript(WriteScript("down RSHIFT\nwait 3 frames\nup RSHIFT\nwait 1 ticks\ntype A\n"), error));
    host::InstallPump(host::HeadlessFrontEnd());
    host::PumpWork();  // no pass yet: the pump runs the events
    int passesSeeingShift = 0;
    // The pump call before the loop pressed Shift and began the wait. Passes 0, 1 and 2 see it
    // down, and the third PassPoint releases it, so passes 3 to 5 do not. The flags are read
    // before PassPoint, as a program reads them during its pass; the extra PumpWork in each round
    // must not shorten the wait.
    for (int pass = 0; pass < 6; ++pass) {
        // Bit 0 of the BIOS keyboard flags is right Shift.
        if (pc::KeyboardFlags() & 1) ++passesSeeingShift;
        host::PumpWork();
        pc::PassPoint();
    }
    EXPECT_EQ(passesSeeingShift, 3);

    pc::AdvanceManualClock(200'000'000);  // the tick wait has passed, but the program passes: the pump waits
    host::PumpWork();
    EXPECT_EQ(pc::QueuedKeyCount(), 0);
    // A real sleep, unlike the manual clock's step above. The 50 ms on top of the gap put the last
    // pass clearly out of its reach.
    std::this_thread::sleep_for(std::chrono::nanoseconds(host::PassGapNanoseconds + 50'000'000));
    host::PumpWork();  // no pass for a while: the program waits elsewhere and the pump runs the events
    EXPECT_EQ(pc::QueuedKeyCount(), 1);
}

TEST_F(ScriptFileTest, ATickWaitCountsOnAcrossMidnight) {
    // 100 ms before midnight, where the BIOS tick count starts again from 0. A wait that merely
    // compared the count with a target would go wrong there.
    pc::UseManualClock(test::TestDate, pc::ClockTime{23, 59, 59, 900'000'000});
    // The fields are command, line, key, dx, dy, buttons, count and path: a wait of 10 ticks, then
    // the key B.
    host::RunScript({ScriptEvent{ScriptCommand::WaitTicks, 1, 0, 0, 0, 0, 10, ""},
                     ScriptEvent{ScriptCommand::TypeKey, 2, host::FindKeyByName("B")->hostKey, 0, 0, 0, 0, ""}});
    // Starts the wait, so the ticks are counted from before midnight. Ten of them last about 549
    // ms: the 300 ms of the first step fall short, the 900 ms of both together go beyond.
    host::AdvanceScript();
    pc::AdvanceManualClock(300'000'000);  // past midnight, the count small again: about 4 ticks on
    host::AdvanceScript();
    EXPECT_EQ(pc::QueuedKeyCount(), 0);
    pc::AdvanceManualClock(600'000'000);  // about 15 ticks on
    host::AdvanceScript();
    EXPECT_EQ(pc::QueuedKeyCount(), 1);
}

TEST_F(ScriptFileTest, TheEndIsToldOnceWhenTheProgramRunsOnASecondPastIt) {
    host::RunScript({ScriptEvent{ScriptCommand::TypeKey, 1, host::FindKeyByName("B")->hostKey, 0, 0, 0, 0, ""}});
    ::testing::internal::CaptureStderr();
    // Types the only key, which ends the script; the second until the message is counted from
    // here.
    host::AdvanceScript();
    pc::AdvanceManualClock(900'000'000);  // about 16 ticks: a program ending on the last key is gone by now
    host::AdvanceScript();
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
    ::testing::internal::CaptureStderr();
    // 1.1 s past the end in all, so the next AdvanceScript writes the message. The one after it,
    // two seconds later, must add nothing, which the comparison of the whole text shows.
    pc::AdvanceManualClock(200'000'000);
    host::AdvanceScript();
    pc::AdvanceManualClock(2'000'000'000);
    host::AdvanceScript();
    EXPECT_EQ(::testing::internal::GetCapturedStderr(),
              "tandrel: input script ended; the program goes on without input\n");

    ::testing::internal::CaptureStderr();
    // Clearing also takes away the ended script itself, so even two more seconds bring no message.
    host::ClearScript();  // no script: nothing to tell
    pc::AdvanceManualClock(2'000'000'000);
    host::AdvanceScript();
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
}

TEST_F(ScriptFileTest, AScreenshotThatCannotBeWrittenIsReportedAndTheScriptGoesOn) {
    // The folders in this path do not exist, so the picture cannot be created. The key after it
    // shows that the script was not stopped.
    host::RunScript({ScriptEvent{ScriptCommand::Screenshot, 1, 0, 0, 0, 0, 0, (folder_ / "no/such/dir.png").string()},
                     ScriptEvent{ScriptCommand::TypeKey, 2, host::FindKeyByName("C")->hostKey, 0, 0, 0, 0, ""}});
    ::testing::internal::CaptureStderr();
    host::AdvanceScript();
    const std::string message = ::testing::internal::GetCapturedStderr();
    // Only the start of the message is looked for, as the reason follows it.
    EXPECT_NE(message.find("input script, line 1: screenshot not written:"), std::string::npos) << message;
    EXPECT_EQ(pc::QueuedKeyCount(), 1);
    // The failure is remembered after later events have run, until ClearScript forgets it.
    EXPECT_TRUE(host::ScriptScreenshotFailed());
    host::ClearScript();
    EXPECT_FALSE(host::ScriptScreenshotFailed());
}

}  // namespace
