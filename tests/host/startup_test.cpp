// The platform's start-up: its decisions (front end, mouse, pace), the window's placement of the
// display, the refusals of bad settings and scripts, and the end-of-program picture.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "platform/host/frontend.h"
#include "platform/host/scaling.h"
#include "platform/pc/display_memory.h"
#include "platform/pc/input_pump.h"
#include "platform/pc/mouse_driver.h"
#include "platform/platform.h"
#include "platform/rtl/exit.h"
#include "support/test_machine.h"
#include "temp_path.h"

namespace {

using platform::DisplayChoice;
using platform::FrontEndKind;

// --- Decisions -----------------------------------------------------------------------------------

TEST(StartupDecisions, TheFrontEndFollowsTheSettingThenTheHost) {
    // The setting, whether a window front end is built in, whether the host has a display, and the
    // front end that must be chosen.
    struct Case {
        DisplayChoice choice;
        bool windowBuiltIn, hostDisplay;
        FrontEndKind expected;
    };
    // Automatic takes the window only when it is built in and the host has a display; either one
    // missing gives headless. An explicit choice is returned as it is, whatever the other two say.
    for (const Case& c : {Case{DisplayChoice::Automatic, true, true, FrontEndKind::Window},
                          Case{DisplayChoice::Automatic, true, false, FrontEndKind::Headless},
                          Case{DisplayChoice::Automatic, false, true, FrontEndKind::Headless},
                          Case{DisplayChoice::Window, false, false, FrontEndKind::Window},  // falls back later
                          Case{DisplayChoice::Headless, true, true, FrontEndKind::Headless}})
        EXPECT_EQ(platform::ChooseFrontEnd(c.choice, c.windowBuiltIn, c.hostDisplay), c.expected)
            << int(c.choice) << c.windowBuiltIn << c.hostDisplay;
}

TEST(StartupDecisions, AMouseComesWithTheHostsPointerOrAScript) {
    // The arguments are the setting, the host's pointer and whether there is a script. -1 leaves
    // the decision to the other two, either of which is enough; 0 and 1 are final, even against
    // both.
    EXPECT_EQ(platform::ResolveMousePresent(-1, true, false), 1);
    EXPECT_EQ(platform::ResolveMousePresent(-1, false, true), 1);
    EXPECT_EQ(platform::ResolveMousePresent(-1, false, false), 0);
    EXPECT_EQ(platform::ResolveMousePresent(0, true, true), 0);
    EXPECT_EQ(platform::ResolveMousePresent(1, false, false), 1);
}

TEST(StartupDecisions, ThePaceIsTheSettingOrTheFrontEndsDefault) {
    // -1 asks for the front end's default. 0 is a setting of its own, no pace, and must not be
    // taken for a missing one: it wins over the window's default.
    EXPECT_EQ(platform::ResolvePace(-1, host::WindowPaceBytesPerSecond), host::WindowPaceBytesPerSecond);
    EXPECT_EQ(platform::ResolvePace(-1, host::HeadlessFrontEnd().defaultPaceBytesPerSecond), 0);
    EXPECT_EQ(platform::ResolvePace(0, host::WindowPaceBytesPerSecond), 0);
    EXPECT_EQ(platform::ResolvePace(5e6, 0), 5e6);
    // Null when no window front end is built in; then there is nothing to compare.
    if (const host::FrontEnd* window = host::WindowFrontEnd()) {
        EXPECT_EQ(window->defaultPaceBytesPerSecond, host::WindowPaceBytesPerSecond);
    }
}

// fpsbench's presentation at 640 x 480 through the pace's schedule: 307 200 bytes a frame in the
// 8-byte moves of its banked copy, each move taking 2 ns, the writer sleeping what the pace asks.
double PacedPresentationsPerSecond(double bytesPerSecond, int frames) {
    // Time is only computed here: now is a count of nanoseconds to which each delay and each
    // move's own 2 ns are added, so the result does not depend on the speed of the host.
    pc::PaceSchedule schedule;
    schedule.bytesPerSecond = bytesPerSecond;
    int64_t now = 0;
    constexpr uint32_t Move = 8, FrameBytes = 640 * 480;
    // A frame is 307 200 / 8 = 38 400 moves, whose own time comes to 76.8 microseconds. What a
    // frame takes beyond that is the delay the schedule asked for.
    for (int f = 0; f < frames; ++f)
        for (uint32_t done = 0; done < FrameBytes; done += Move) now += pc::PaceDelay(schedule, now, Move) + 2;
    return frames / (double(now) * 1e-9);
}

TEST(DisplayPace, TheWindowsDefaultGivesFpsbenchSixtyToOneHundredTwentyFrames) {
    // Bytes per second over bytes per frame. The tolerance of a tenth leaves room for the
    // schedule's rounding and for what it lets through before it first waits.
    const double expected = host::WindowPaceBytesPerSecond / (640.0 * 480.0);
    const double measured = PacedPresentationsPerSecond(host::WindowPaceBytesPerSecond, 300);
    EXPECT_NEAR(measured, expected, expected * 0.10);
    EXPECT_GE(measured, 60.0);
    EXPECT_LE(measured, 120.0);
    // 3 072 000 / 307 200 = 10 frames a second, so the 30 frames stand for about three seconds.
    const double slow = PacedPresentationsPerSecond(3'072'000, 30);  // a setting of 10 frames a second
    EXPECT_NEAR(slow, 10.0, 1.0);
}

TEST(DisplayPace, UnpacedWritesNeverWait) {
    pc::PaceSchedule schedule;
    // The schedule keeps its default rate, and the time stays at 0 while 64 KB are written again
    // and again; any pace at all would ask for a wait here.
    for (int i = 0; i < 100000; ++i) ASSERT_EQ(pc::PaceDelay(schedule, 0, 65536), 0);
}

// --- Placing the display in the window ----------------------------------------------------------

// The window with its frame (here 4 px borders, a 24 px title bar) inside the work area, centred: the
// largest whole scale that fits, else scaled down with the aspect kept.
TEST(WindowScaling, TheDefaultWindowFitsTheWorkAreaWithItsFrame) {
    // The display's size, the work area, and the place of the window's inside without its frame.
    struct Case {
        int width, height;
        host::DesktopRect area, place;
    };
    // In all 8 px more in width and 28 px more in height than the display itself.
    const host::WindowFrame frame{4, 4, 24, 4};
    // First case: at 2x the framed window is 1288 x 988, so x = (1920 - 1288) / 2 + 4 = 320 and y
    // = (1080 - 988) / 2 + 24 = 70; 3x would be 1928 wide. Scaled down, 1600 x 1200 gets the
    // height 1200 - 28 = 1172 and the width 1172 * 4 / 3, cut to 1562. With the panel, the area's
    // own corner is added: x = 100 + 266 + 4 = 370.
    for (const Case& c : {
             Case{640, 480, {0, 0, 1920, 1080}, {320, 70, 1280, 960}},
             Case{640, 480, {0, 0, 1366, 768}, {363, 154, 640, 480}},       // 2x (960 + 28) does not fit 768
             Case{640, 480, {0, 0, 800, 600}, {80, 70, 640, 480}},
             Case{640, 480, {0, 0, 3840, 2160}, {640, 130, 2560, 1920}},
             Case{320, 200, {0, 0, 1920, 1080}, {160, 50, 1600, 1000}},
             Case{1600, 1200, {0, 0, 1920, 1200}, {179, 24, 1562, 1172}},    // larger: scaled down, 4:3 kept
             Case{2048, 1536, {0, 0, 1920, 1200}, {179, 24, 1562, 1172}},
             Case{640, 480, {100, 30, 1820, 1050}, {370, 85, 1280, 960}},    // a panel on top and at the left
         }) {
        const host::DesktopRect p = host::DefaultWindowPlace(c.width, c.height, c.area, frame);
        EXPECT_EQ((std::vector<int>{p.x, p.y, p.width, p.height}),
                  (std::vector<int>{c.place.x, c.place.y, c.place.width, c.place.height}))
            << c.width << "x" << c.height << " in " << c.area.width << "x" << c.area.height;
        // These four hold for any correct place, whatever the table says: the frame's outer edges
        // stay inside the work area.
        EXPECT_GE(p.x - frame.left, c.area.x);
        EXPECT_GE(p.y - frame.top, c.area.y);
        EXPECT_LE(p.x + p.width + frame.right, c.area.x + c.area.width);
        EXPECT_LE(p.y + p.height + frame.bottom, c.area.y + c.area.height);
    }
}

TEST(WindowScaling, TheDisplayKeepsItsAspectWithBlackBars) {
    struct Case {
        int outputWidth, outputHeight;
        host::DisplayRect rect;
    };
    // The scale is the largest whole one that fits, and the rest is split evenly: 1920 x 1080
    // takes 2x, leaving 640 / 2 = 320 at each side and 120 / 2 = 60 above and below. An output
    // smaller than the display shrinks it with the aspect kept, and the scale is then given as 1:
    // 320 x 480 shows 320 x 240 with bars of 120.
    for (const Case& c : {Case{1280, 960, {0, 0, 1280, 960, 2}}, Case{1920, 1080, {320, 60, 1280, 960, 2}},
                          Case{1000, 1000, {180, 260, 640, 480, 1}}, Case{2000, 1000, {360, 20, 1280, 960, 2}},
                          Case{320, 480, {0, 120, 320, 240, 1}}, Case{640, 240, {160, 0, 320, 240, 1}}}) {
        const host::DisplayRect r = host::FitDisplay(c.outputWidth, c.outputHeight, 640, 480);
        EXPECT_EQ((std::vector<int>{r.x, r.y, r.width, r.height, r.scale}),
                  (std::vector<int>{c.rect.x, c.rect.y, c.rect.width, c.rect.height, c.rect.scale}))
            << c.outputWidth << "x" << c.outputHeight;
    }
}

TEST(WindowScaling, ModesOfNonSquarePixelsAreShownAtFourByThree) {
    struct Case {
        // shown is the height with the aspect correction on, squareShown the one with it off,
        // which is always the mode's own height.
        int width, height, shown, squareShown;
    };
    // Corrected heights are three quarters of the width: 320 x 200 becomes 240 high, and 320 x 400
    // is pressed down to 240. The modes of 320 x 256 and 1280 x 1024 keep their own heights
    // although 4:3 would give 240 and 960.
    for (const Case& c : {Case{320, 200, 240, 200}, Case{640, 200, 480, 200}, Case{640, 350, 480, 350},
                          Case{640, 400, 480, 400}, Case{320, 400, 240, 400}, Case{640, 480, 480, 480},
                          Case{320, 256, 256, 256}, Case{800, 600, 600, 600}, Case{1280, 1024, 1024, 1024}}) {
        EXPECT_EQ(host::ShownHeight(c.width, c.height, true), c.shown) << c.width << "x" << c.height;
        EXPECT_EQ(host::ShownHeight(c.width, c.height, false), c.squareShown) << c.width << "x" << c.height;
    }
    // 320 x 200 on a 1920 x 1080 desktop: scale 4 across (1280), the stretch down to 960.
    const int shown = host::ShownHeight(320, 200, true);
    // An empty frame, so only the display counts: 4 x 240 = 960 fits into 1080, 5 x 240 = 1200
    // does not.
    EXPECT_EQ(host::DefaultWindowPlace(320, shown, {0, 0, 1920, 1080}, {}).width, 1280);
    // The output is 40 px higher than the picture, which gives bars of 20 above and below.
    const host::DisplayRect r = host::FitDisplay(1280, 1000, 320, shown);
    EXPECT_EQ((std::vector<int>{r.x, r.y, r.width, r.height, r.scale}), (std::vector<int>{0, 20, 1280, 960, 4}));
}

// --- Start ---------------------------------------------------------------------------------------

class StartTest : public test::MachineTest {
protected:
    void SetUp() override {
        MachineTest::SetUp();
        // The settings come from the environment, so whatever the person running the tests has set
        // is put aside first. nullopt marks a variable that was not set, which is not the same as
        // one set to an empty text.
        for (const char* name : Variables) {
            const char* value = std::getenv(name);
            saved_.push_back(value ? std::optional<std::string>(value) : std::nullopt);
            unsetenv(name);
        }
        // After the clearing, so that it stays: no test here opens a window, even on a host with a
        // display.
        setenv("TANDREL_DISPLAY", "headless", 1);
        folder_ = hosttest::TestTempPath();
        std::filesystem::remove_all(folder_);
        std::filesystem::create_directories(folder_);
    }
    void TearDown() override {
        for (size_t i = 0; i < std::size(Variables); ++i) {
            if (saved_[i]) setenv(Variables[i], saved_[i]->c_str(), 1);
            else unsetenv(Variables[i]);
        }
        // Removed before the base class takes the machine down, so that no finalizer outlives the
        // test it was set in.
        rtl::SetFinalizer(nullptr);
        std::filesystem::remove_all(folder_);
        MachineTest::TearDown();
    }
    // Starts the platform as a program would; the exit code when it refused to start, else -1.
    int StartProgram() {
        // An array and not a literal, since argv holds pointers to writable characters; the null
        // ends the list as in a real main.
        char name[] = "testprogram";
        char* argv[] = {name, nullptr};
        // A refusal to start arrives here as the exception ProgramEnded, so the test process lives
        // on and can look at the exit code.
        try {
            platform::Start(1, argv);
        } catch (const rtl::ProgramEnded& ended) {
            return ended.exitCode;
        }
        return -1;
    }
    std::string File(const std::string& name, const std::string& text) {
        const std::string path = (folder_ / name).string();
        std::ofstream(path) << text;
        return path;
    }
    // Every variable a test sets must be listed here, because only these are cleared before a test
    // and restored after it.
    static constexpr const char* Variables[] = {"TANDREL_DISPLAY", "TANDREL_MOUSE",      "TANDREL_PACE",
                                                "TANDREL_SCRIPT",  "TANDREL_SCREENSHOT", "TANDREL_HEAP_MB"};
    // Entry i belongs to Variables[i]; TearDown relies on both having the same order and length.
    std::vector<std::optional<std::string>> saved_;
    std::filesystem::path folder_;
};

TEST_F(StartTest, HeadlessHasNoMouseAndNoPaceUnlessTheSettingsAsk) {
    platform::Settings().mousePresent = 1;  // what the fixture left: the start-up reads its own
    ASSERT_EQ(StartProgram(), -1);
    EXPECT_FALSE(pc::MousePresent());
    EXPECT_EQ(pc::DisplayPace(), 0);
    // An installed input pump is the sign used in these tests that the platform has started.
    EXPECT_NE(pc::CurrentInputPump(), nullptr);

    setenv("TANDREL_MOUSE", "1", 1);
    setenv("TANDREL_PACE", "1000000", 1);
    // A second start in the same process must read the environment again and not keep the first
    // one's decisions.
    ASSERT_EQ(StartProgram(), -1);
    EXPECT_TRUE(pc::MousePresent());
    EXPECT_EQ(pc::DisplayPace(), 1e6);
}

TEST_F(StartTest, AScriptGivesAMouse) {
    // With the mouse setting cleared and the headless front end, the script is the only reason for
    // a mouse.
    setenv("TANDREL_SCRIPT", File("input.txt", "wait 1 ticks\npress right\n").c_str(), 1);
    ASSERT_EQ(StartProgram(), -1);
    EXPECT_TRUE(pc::MousePresent());
}

TEST_F(StartTest, AMalformedSettingEndsTheProgramWith255) {
    setenv("TANDREL_HEAP_MB", "lots", 1);
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(StartProgram(), 255);
    const std::string message = ::testing::internal::GetCapturedStderr();
    // rfind from position 0 finds the text only at the very start, so the message must open with
    // the name of the setting.
    EXPECT_EQ(message.rfind("tandrel: TANDREL_HEAP_MB", 0), 0u) << message;
    EXPECT_EQ(pc::CurrentInputPump(), nullptr);  // nothing was started
}

TEST_F(StartTest, AMalformedScriptIsRefusedWithItsLineAndNothingRuns) {
    // The first line is good: the script has to be refused as a whole, before its wait is even
    // begun.
    const std::string path = File("input.txt", "wait 1 ticks\npress top\n");
    setenv("TANDREL_SCRIPT", path.c_str(), 1);
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(StartProgram(), 255);
    const std::string message = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(message, "tandrel: input script " + path + ", line 2: 'press' needs a button: left, right or middle\n");
    EXPECT_EQ(pc::CurrentInputPump(), nullptr);
}

TEST_F(StartTest, TheEndOfProgramPictureIsWrittenAfterTheExitChain) {
    const std::string picture = (folder_ / "end.png").string();
    setenv("TANDREL_SCREENSHOT", picture.c_str(), 1);
    ASSERT_EQ(StartProgram(), -1);
    // The start alone must not write the picture; it shows the display as the program leaves it.
    EXPECT_FALSE(std::filesystem::exists(picture));
    // Halt ends in an exception under test, and by the time it arrives the picture is written.
    EXPECT_THROW(rtl::Halt(0), rtl::ProgramEnded);
    EXPECT_TRUE(std::filesystem::exists(picture));
    // More than an empty or barely begun file.
    EXPECT_GT(std::filesystem::file_size(picture), 100u);
    EXPECT_EQ(pc::CurrentInputPump(), nullptr);  // the front end is gone
}

TEST_F(StartTest, AnEndOfProgramPictureThatCannotBeWrittenIsReported) {
    // The folder "missing" is never created, so the start succeeds and only the writing at the end
    // fails.
    setenv("TANDREL_SCREENSHOT", (folder_ / "missing" / "end.png").string().c_str(), 1);
    ASSERT_EQ(StartProgram(), -1);
    ::testing::internal::CaptureStderr();
    EXPECT_THROW(rtl::Halt(0), rtl::ProgramEnded);
    const std::string message = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(message.find("end-of-program picture not written"), std::string::npos) << message;
}

// A program that ended well, but without the picture it was asked for, fails; one that failed keeps
// its own code.
TEST_F(StartTest, AFailedRequestedPictureMakesAGoodEndFail) {
    // Held in a variable of the test because the cases keep only its c_str() pointer.
    const std::string unwritable = (folder_ / "missing" / "end.png").string();
    // Both kinds of requested picture are tried, the one at the end and one in a script. A failure
    // turns the code 0 into 1 but leaves 3 and 2 as they are; the last case shows that a script
    // without a picture changes nothing.
    struct Case {
        const char* script;  // "" for none
        const char* picture;
        int programCode, expected;
    } cases[] = {
        {"", unwritable.c_str(), 0, 1},
        {"", unwritable.c_str(), 3, 3},
        {"screenshot /nonexistent-folder/shot.png\n", "", 0, 1},
        {"screenshot /nonexistent-folder/shot.png\n", "", 2, 2},
        {"wait 1 ticks\n", "", 0, 0},
    };
    for (const Case& c : cases) {
        if (*c.script) setenv("TANDREL_SCRIPT", File("input.txt", c.script).c_str(), 1);
        else unsetenv("TANDREL_SCRIPT");
        // Set in every round, so an empty text here means that no picture is asked for.
        setenv("TANDREL_SCREENSHOT", c.picture, 1);
        // The round before ended in Halt; its exit state has to go before the program can start
        // and end afresh.
        rtl::ResetExit();
        ASSERT_EQ(StartProgram(), -1);
        ::testing::internal::CaptureStderr();
        pc::PumpInput();  // the script's events run
        // Stays -1 if Halt should return without throwing, which matches no expected code.
        int code = -1;
        try {
            rtl::Halt(c.programCode);
        } catch (const rtl::ProgramEnded& ended) {
            code = ended.exitCode;
        }
        ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(code, c.expected) << c.script << c.picture << " " << c.programCode;
    }
}

TEST_F(StartTest, AScriptThatCannotBeReadEndsTheProgramWith255) {
    // A folder can be named but not read as a script. The message is the one LoadScript gives,
    // behind the program's name.
    setenv("TANDREL_SCRIPT", folder_.string().c_str(), 1);
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(StartProgram(), 255);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(),
              "tandrel: input script " + folder_.string() + ": is a folder, not a file\n");
    EXPECT_EQ(pc::CurrentInputPump(), nullptr);
}

}  // namespace
