// fpsbench end to end, in-process: the pages it draws, browsing with the mouse, the measurement and
// its result line.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <regex>
#include <vector>

#include "platform/graph/graph.h"
#include "platform/pc/clock.h"
#include "platform/pc/display_memory.h"
#include "platform/pc/input_pump.h"
#include "platform/pc/mouse_driver.h"
#include "platform/rtl/args.h"
#include "platform/rtl/console.h"
#include "platform/rtl/random.h"
#include "programs/fpsbench/fpsbench.h"
#include "support/test_machine.h"
#include "vscreen/driver.h"

namespace {

constexpr int64_t OneTickNanoseconds = 54'925'400;  // a little more than 65536 / 1193182 s

// What the test does at each call of the mouse driver, in order; empty: nothing more.
std::vector<std::function<void()>> mouseSteps;
size_t nextStep = 0;

void RunMouseSteps() {
    if (nextStep < mouseSteps.size()) mouseSteps[nextStep++]();
}

class FpsBench : public test::MachineTest {
protected:
    void SetUp() override {
        test::MachineTest::SetUp();
        graph::StartGraphUnit();
        rtl::RandSeed = 0;
        rtl::CaptureConsole(true);
        rtl::CapturedConsole();
        pc::SetManualClockReadStep(OneTickNanoseconds);
        mouseSteps.clear();
        nextStep = 0;
    }
    void TearDown() override {
        pc::SetInputPump(nullptr);
        rtl::CaptureConsole(false);
        RemoveVirtualScreen();
        test::MachineTest::TearDown();
    }

    static void Run(std::vector<const char*> arguments) {
        arguments.insert(arguments.begin(), "fpsbench");
        rtl::SetArguments(static_cast<int>(arguments.size()), arguments.data());
        FpsBenchProgram();
    }

    // Whether the display shows the display-sized window at (x, y) of `page`.
    static bool DisplayShows(int x, int y, int page) {
        const uint8_t* shown = pc::DisplayMemoryView();
        for (int row = 0; row < 480; ++row) {
            const uint8_t* source = VirtualBuffer() + (page * 1024 + y + row) * 1024 + x;
            if (std::memcmp(shown + row * 640, source, 640) != 0) return false;
        }
        return true;
    }
};

TEST(RateLine, IsTheFrameCountOverTenRightAlignedWithTwoDecimals) {
    EXPECT_EQ(RateLine(563), "     56.30 frames per second");
    EXPECT_EQ(RateLine(0), "      0.00 frames per second");
    EXPECT_EQ(RateLine(7), "      0.70 frames per second");
    EXPECT_EQ(RateLine(123456789), "12345678.90 frames per second");  // wider than 10: not cut
}

TEST(TicksSince, CountsTheTicksThatReallyPassedAcrossMidnight) {
    EXPECT_EQ(TicksSince(100, 283), 183u);
    EXPECT_EQ(TicksSince(0x1800B0 - 10, 5), 15u);  // the count restarted at midnight
    EXPECT_EQ(TicksSince(7, 7), 0u);
}

TEST_F(FpsBench, BrowsesWithTheMouseThenMeasuresAndPrintsTheRate) {
    mouseSteps = {
        [] {},  // the mouse wrapper's start-up resets the driver
        [] {
            pc::AddMouseMotion(-10000, -10000);  // from the centre, where reset put it, to the corner
            pc::SetMouseButtons(3);              // both buttons: page 0, and the loop goes on
        },
        [] {
            EXPECT_TRUE(DisplayShows(0, 0, 0));
            pc::SetMouseButtons(1);
        },
        [] {
            EXPECT_TRUE(DisplayShows(0, 0, 1)) << "the left button alone shows page 1";
            pc::SetMouseButtons(0);
            pc::AddMouseMotion(10, 40);  // 10 right, 20 down (ratio 8 horizontal, 16 vertical)
        },
        [] {
            EXPECT_TRUE(DisplayShows(10, 60, 0)) << "x is the view's column, 3 * y its line";
            pc::AddMouseMotion(10000, 0);  // the view would leave the virtual screen: nothing shown
        },
        [] {
            EXPECT_TRUE(DisplayShows(10, 60, 0));
            pc::SetMouseButtons(2);  // the right button alone ends the browsing
        },
    };
    pc::SetInputPump(RunMouseSteps);
    Run({});

    EXPECT_EQ(nextStep, mouseSteps.size());
    EXPECT_TRUE(PresentScreen == PresentBanked) << "no arguments force the banked presentation";
    EXPECT_FALSE(graph::GraphIsOpen());
    const std::string console = rtl::CapturedConsole();
    EXPECT_TRUE(std::regex_match(console, std::regex(" *[0-9]+\\.[0-9]{2} frames per second\r?\n")))
        << console;
    // One tick passes per read of the count: 183 presentations until more than 182 have passed.
    EXPECT_NEAR(Frames, 183, 1);
    EXPECT_EQ(console.substr(0, 28), RateLine(Frames));
}

TEST_F(FpsBench, AMeasurementAcrossMidnightEndsAfterTheSameTicks) {
    pc::SetMousePresent(false);
    pc::UseManualClock(test::TestDate, {23, 59, 55, 0});  // 91 ticks before midnight
    pc::SetManualClockReadStep(OneTickNanoseconds);
    Run({});
    // Neither at once (the count went back to 0) nor never: after 183 ticks, and a few reads more
    // while the count stands at its last value of the day.
    EXPECT_GE(Frames, 183);
    EXPECT_LE(Frames, 190);
}

TEST_F(FpsBench, AnyArgumentAllowsTheLinearFrameBuffer) {
    pc::SetMousePresent(false);
    Run({"x"});
    EXPECT_TRUE(PresentScreen == PresentLinear);
    EXPECT_NE(LinearSelector(), 0);
}

TEST_F(FpsBench, WithoutAMouseSkipsTheBrowsingAndSaysSo) {
    pc::SetMousePresent(false);
    Run({});
    const std::string console = rtl::CapturedConsole();
    EXPECT_NE(console.find("no mouse"), std::string::npos) << console;
    EXPECT_NE(console.find(" frames per second"), std::string::npos);
}

TEST_F(FpsBench, RandomBarsTakeTheirColourFromTheGeneratorBeforeTheirPattern) {
    int16_t driver = graph::D8bit, mode = graph::m640x480;
    graph::InitGraph(driver, mode, "");
    ASSERT_TRUE(InstallVirtualScreen(1024, 1024, 2, true));
    // The generator's draws for the figures, in order: colour, corner, size, kind, then a bar's colour
    // and pattern. The last bar leaves its fill settings behind.
    rtl::RandSeed = 0;
    graph::FillSettingsType expected{};
    for (int i = 0; i <= 100; ++i) {
        rtl::Random(255);
        rtl::Random(1023), rtl::Random(1023), rtl::Random(300), rtl::Random(300);
        if (rtl::Random(3) == 1) {
            expected.color = static_cast<uint16_t>(rtl::Random(255));
            expected.pattern = static_cast<uint16_t>(rtl::Random(11));
        }
    }
    rtl::RandSeed = 0;
    DrawRandomFigures();
    graph::FillSettingsType drawn{};
    graph::GetFillSettings(drawn);
    EXPECT_EQ(drawn.color, expected.color);
    EXPECT_EQ(drawn.pattern, expected.pattern);
}

TEST_F(FpsBench, DrawsItsMarksLabelsAndFiguresOnTheTwoPages) {
    pc::SetMousePresent(false);
    Run({});
    EXPECT_EQ(VirtualWidth(), 1024);  // the virtual screen stays installed
    const uint8_t* page1 = VirtualBuffer() + 1024 * 1024;
    for (int i = 0; i < 16; ++i) EXPECT_EQ(page1[2 * 1024 + i], i) << "the marks' row of colours";
    // Page 1: the ruler's 16 ticks, in colours 0 to 15, and the black bar.
    for (int i = 2; i < 16; ++i) EXPECT_EQ(page1[10 * 1024 + i * 20], i);
    EXPECT_EQ(page1[300 * 1024 + 300], 0);
}

}  // namespace
