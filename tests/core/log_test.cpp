// The log line, the kinds of message and the clock parts.
#include <gtest/gtest.h>

#include <filesystem>

#include "core/log.h"
#include "platform/graph/graph.h"
#include "platform/pc/clock.h"
#include "platform/rtl/exit.h"
#include "support/framework_test.h"

namespace {

// These tests pin down what AddLog does with a message by its first character: a colon logs and
// returns, a full stop logs a report and ends the program, and anything else is fatal. Run catches
// the ending, so exit code, console and log file can be checked afterwards. The time stamp tests
// stop the manual clock at a chosen moment, because hours, minutes and seconds are derived from
// the BIOS tick count while day and month come from the CMOS clock.
class Log : public test::FrameworkTest {
protected:
    // The manual clock at the tick count `ticks` after midnight of the test date, standing still.
    static void ClockAtTick(uint32_t ticks) {
        // A tick lasts 65536 / 1193182 s, about 54.9 ms. Late in the day the product reaches about
        // 10^20, past the range of 64 bits, hence the 128-bit type.
        const __int128 exact = static_cast<__int128>(ticks) * 65536 * 1'000'000'000 / 1193182;
        // The division rounds down, which can land just before the tick begins; one microsecond
        // more moves past that edge and is far too short to reach the next tick.
        const int64_t nanoseconds = static_cast<int64_t>(exact) + 1000;
        pc::ClockTime time;
        time.hour = static_cast<int>(nanoseconds / 3'600'000'000'000);
        time.minute = static_cast<int>(nanoseconds / 60'000'000'000 % 60);
        time.second = static_cast<int>(nanoseconds / 1'000'000'000 % 60);
        time.nanosecond = nanoseconds % 1'000'000'000;
        pc::UseManualClock(test::TestDate, time);  // no read step: the clock stands
        ASSERT_EQ(pc::CurrentTickCount(), ticks);
    }
};

TEST_F(Log, AnInformationalMessageIsOneLineAndReturns) {
    const test::ProgramEnd end = Run([] { AddLog(": Test: hello"); });
    EXPECT_FALSE(end.ended);
    EXPECT_EQ(LogMessages(), (std::vector<std::string>{": Test: hello"}));
    EXPECT_EQ(Console(), "");
}

TEST_F(Log, LinesAreAppendedWithCrLfAndNeverTruncated) {
    WriteFile("tandrel.log", "earlier run\r\n");
    AddLog(": one");
    AddLog(": two");
    const std::string log = ReadFile("tandrel.log");
    EXPECT_EQ(log.substr(0, 13), "earlier run\r\n");
    // Each line starts with a 15-character time stamp, so the text of the first new line begins at
    // 13 + 15 = 28.
    EXPECT_EQ(log.substr(13 + 15, 7), ": one\r\n");
    EXPECT_EQ(log.size(), 13u + 2 * (15 + 7));
}

TEST_F(Log, TheTimeStampIsRightAlignedWithBlanks) {
    pc::UseManualClock({2026, 3, 5}, {9, 7, 2, 0});
    EXPECT_EQ(LogTimeStamp(), " 5. 3  9: 7: 2 ");
    // This is tick 1571917, about 23:58:58 in real time. The stamp still reads 23:59: 0, because
    // it divides ticks by whole-number factors.
    ClockAtTick(23 * 65543 + 59 * 1092 + 0 * 18);
    EXPECT_EQ(LogTimeStamp(), "14. 3 23:59: 0 ");
}

TEST_F(Log, TheClockPartsUseTheFrameworksOwnTicksPerHourMinuteAndSecond) {
    struct Case {
        uint32_t ticks;
        uint8_t hours, minutes, seconds;
    };
    const Case cases[] = {
        {0, 0, 0, 0},
        {17, 0, 0, 0},
        {18, 0, 0, 1},
        {1079, 0, 0, 59},
        {1080, 0, 0, 60},       // 60 x 18 = 1080 < 1092: the last ticks of a minute read 60
        {1091, 0, 0, 60},
        {1092, 0, 1, 0},
        {65519, 0, 59, 60},
        {65520, 0, 60, 0},      // 60 x 1092 = 65520 < 65543
        {65543, 1, 0, 0},
        {1573031, 23, 60, 1},
        {1573032, 24, 0, 0},    // the last 8 ticks of the day
        {1573039, 24, 0, 0},
    };
    // Hours are ticks div 65543, minutes the remainder div 1092, seconds what is then left div 18.
    // Tick 1573031 leaves 65542 after 23 hours, 22 after 60 minutes, and so 1 second.
    for (const Case& c : cases) {
        ClockAtTick(c.ticks);
        EXPECT_EQ(ClockPart(4), c.hours) << c.ticks;
        EXPECT_EQ(ClockPart(2), c.minutes) << c.ticks;
        EXPECT_EQ(ClockPart(0), c.seconds) << c.ticks;
    }
}

TEST_F(Log, DayAndMonthComeFromTheCmosClockInBcd) {
    pc::UseManualClock({2026, 11, 29}, {10, 0, 0, 0});
    // The clock holds 29 as the byte 29h; taken without decoding it would read 41.
    EXPECT_EQ(ClockPart(7), 29);
    EXPECT_EQ(ClockPart(8), 11);
}

TEST_F(Log, AReportLeavesAnEmptyLineAndEndsTheProgramWithCodeZero) {
    const test::ProgramEnd end = Run([] { AddLog(". Test: the end."); });
    EXPECT_TRUE(end.ended);
    EXPECT_EQ(end.exitCode, 0);
    EXPECT_EQ(LogMessages(), (std::vector<std::string>{". Test: the end.", ""}));
    EXPECT_EQ(Console(), "\n\nAddLog: . Test: the end.\n");
}

TEST_F(Log, AFatalMessageClosesGraphicsAndEndsTheProgram) {
    // Graphics are opened first so that their closing can be seen.
    int16_t driver = graph::D8bit, mode = graph::m640x480;
    graph::InitGraph(driver, mode, "");
    const test::ProgramEnd end = Run([] { AddLog("Test: it broke."); });
    EXPECT_TRUE(end.ended);
    EXPECT_EQ(end.exitCode, 0);
    EXPECT_FALSE(graph::GraphIsOpen());
    EXPECT_EQ(LogMessages(), (std::vector<std::string>{"Test: it broke."}));
    EXPECT_EQ(Console(), "\n\nAddLog: Test: it broke.\n");
}

TEST_F(Log, AFatalMessageReturnsWhileTheProgramIsEndingWithAnError) {
    // A nonzero ExitCode marks a program already ending: the message still reaches the console,
    // but AddLog returns instead of ending it again.
    rtl::ExitCode = 201;
    const test::ProgramEnd end = Run([] { AddLog(". Test: report of an error."); });
    EXPECT_FALSE(end.ended);
    EXPECT_EQ(Console(), "\n\nAddLog: . Test: report of an error.\n");
}

TEST_F(Log, ALogThatCannotBeOpenedEndsTheProgramWithCode255AndNoEntry) {
    std::filesystem::create_directory("tandrel.log");  // refused like a read-only file, even for root
    const test::ProgramEnd end = Run([] { AddLog(": Test: lost"); });
    EXPECT_TRUE(end.ended);
    EXPECT_EQ(end.exitCode, 255);
    EXPECT_EQ(Console(), "\n\nError # 5 at time open log file...\n");
}

}  // namespace
