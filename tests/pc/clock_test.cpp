// The BIOS tick count and the CMOS clock on the manual clock and on a test's clock source.
#include "platform/pc/clock.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>

#include "platform/pc/bios_data.h"
#include "platform/pc/input_pump.h"
#include "platform/pc/machine.h"
#include "platform/pc/memory.h"
#include "stepping_clock.h"
#include "support/test_machine.h"

namespace {

using ClockTest = test::MachineTest;

constexpr int64_t Second = 1'000'000'000;

uint32_t TickCount() { return pc::MemL(pc::bios::Segment, pc::bios::TimerTicks); }

uint8_t Cmos(uint8_t index) {
    pc::PortOut(0x70, index);
    return pc::PortIn(0x71);
}

struct TickCase {
    pc::ClockTime time;
    uint32_t ticks;
};

class TickTest : public ClockTest, public ::testing::WithParamInterface<TickCase> {};

TEST_P(TickTest, TicksAreSecondsSinceMidnightTimesThePitRate) {
    EXPECT_EQ(pc::TicksAtTime(GetParam().time), GetParam().ticks);
    pc::UseManualClock(test::TestDate, GetParam().time);
    EXPECT_EQ(TickCount(), GetParam().ticks);
}

INSTANTIATE_TEST_SUITE_P(Times, TickTest,
                         ::testing::Values(TickCase{{0, 0, 0, 0}, 0},
                                           TickCase{{0, 0, 0, 54'925'401}, 0},    // just before the first tick
                                           TickCase{{0, 0, 0, 54'925'402}, 1},
                                           TickCase{{12, 0, 0, 0}, 786'521},
                                           TickCase{{12, 0, 1, 0}, 786'539},
                                           TickCase{{23, 45, 59, 0}, 1'557'730},
                                           TickCase{{23, 59, 59, 0}, 1'573'024},
                                           // the count never reaches 1800h:00B0h = 1 573 040
                                           TickCase{{23, 59, 59, 999'999'999}, 1'573'039}));

TEST_F(ClockTest, TheCountFollowsTheClockAndRestartsAtMidnight) {
    pc::UseManualClock({2026, 3, 14}, {23, 59, 59, 0});
    EXPECT_EQ(TickCount(), 1'573'024u);
    EXPECT_EQ(pc::MemB(pc::bios::Segment, pc::bios::MidnightFlag), 0);
    pc::AdvanceManualClock(2 * Second);
    EXPECT_EQ(TickCount(), 18u);  // 00:00:01
    EXPECT_EQ(pc::MemB(pc::bios::Segment, pc::bios::MidnightFlag), 1);
    EXPECT_EQ(Cmos(0x07), 0x15);
    EXPECT_EQ(Cmos(0x06), 1);  // Sunday
    pc::SetMemB(pc::bios::Segment, pc::bios::MidnightFlag, 0);  // a program takes note of it
    pc::AdvanceManualClock(Second);
    EXPECT_EQ(pc::MemB(pc::bios::Segment, pc::bios::MidnightFlag), 0);
}

TEST_F(ClockTest, EveryByteAndWidthOfTheCountSeesTheCurrentTime) {
    pc::UseManualClock(test::TestDate, {12, 0, 0, 0});  // 786 521 = 000C:0059h
    EXPECT_EQ(pc::MemW(pc::bios::Segment, pc::bios::TimerTicks), 0x0059);
    EXPECT_EQ(pc::MemB(pc::bios::Segment, pc::bios::TimerTicks + 2), 0x0C);
    pc::AdvanceManualClock(Second);  // 786 539 = 000C:006Bh
    EXPECT_EQ(pc::MemB(pc::bios::Segment, pc::bios::TimerTicks), 0x6B);
    uint32_t viaSelector = 0;
    pc::DosMemGet(pc::bios::Linear(pc::bios::TimerTicks), &viaSelector, 4);
    EXPECT_EQ(viaSelector, 786'539u);
}

TEST_F(ClockTest, AReadStepEndsALoopWaitingForTheNextTick) {
    pc::UseManualClock(test::TestDate, {0, 0, 0, 0});  // tick 0 begins
    pc::SetManualClockReadStep(10'000'000);            // 10 ms a read
    const uint8_t start = pc::MemB(pc::bios::Segment, pc::bios::TimerTicks);  // at 10 ms
    int reads = 0;
    while (pc::MemB(pc::bios::Segment, pc::bios::TimerTicks) == start) ASSERT_LT(++reads, 100);
    EXPECT_EQ(reads, 4);  // 20 to 50 ms still in tick 0; the read at 60 ms sees tick 1
    EXPECT_EQ(pc::CurrentTickCount(), 1u);
}

TEST_F(ClockTest, TheManualClockCrossesMonthAndYearEnds) {
    pc::UseManualClock({2025, 12, 31}, {23, 59, 59, 0});
    pc::AdvanceManualClock(Second);
    EXPECT_EQ(pc::CurrentDateTime().date.year, 2026);
    EXPECT_EQ(Cmos(0x09), 0x26);
    EXPECT_EQ(Cmos(0x08), 0x01);
    EXPECT_EQ(Cmos(0x07), 0x01);
    pc::UseManualClock({2024, 2, 28}, {12, 0, 0, 0});
    pc::AdvanceManualClock(86'400 * Second);
    EXPECT_EQ(pc::CurrentDateTime().date.day, 29);  // a leap year
    pc::AdvanceManualClock(-2 * 86'400 * Second);
    EXPECT_EQ(pc::CurrentDateTime().date.day, 27);
}

TEST_F(ClockTest, CmosRegistersGiveTheDateAndTimeInBcd) {
    pc::UseManualClock({2026, 3, 14}, {23, 45, 59, 0});
    const std::vector<std::pair<uint8_t, uint8_t>> registers = {
        {0x00, 0x59}, {0x02, 0x45}, {0x04, 0x23}, {0x06, 0x07},  // Saturday
        {0x07, 0x14}, {0x08, 0x03}, {0x09, 0x26}, {0x32, 0x20}, {0x0B, 0x02}};
    for (const auto& [index, value] : registers) EXPECT_EQ(Cmos(index), value) << int(index);
    EXPECT_EQ(Cmos(0x80 | 0x07), 0x14);  // bit 7 of the index masks NMI and is no part of it
}

// Status A bit 7 from 244 us before each change of the seconds until the change; the rate bits stay.
TEST_F(ClockTest, UpdateInProgressRisesJustBeforeTheSecondsChange) {
    const std::vector<std::pair<int64_t, uint8_t>> cases = {
        {0, 0x26}, {500'000'000, 0x26}, {999'755'999, 0x26}, {999'756'000, 0xA6}, {999'999'999, 0xA6}};
    for (const auto& [nanosecond, statusA] : cases) {
        pc::UseManualClock(test::TestDate, {12, 0, 7, nanosecond});
        EXPECT_EQ(Cmos(0x0A), statusA) << nanosecond;
        EXPECT_EQ(Cmos(0x00), 0x07) << "the seconds before the update";
    }
}

// The wait programs use before reading the time: for the bit to rise, then to fall. It ends at the
// start of the next second, which the seconds register then shows.
TEST_F(ClockTest, TheClassicWaitForTheUpdateEndsAtTheNextSecond) {
    constexpr int64_t Step = 5'000, Start = 12 * 3600 * Second + 300'000'000;
    test::SteppingClock::Install(Start, Step);
    constexpr int64_t Limit = 2 * Second / Step;
    while (!(Cmos(0x0A) & 0x80) && test::SteppingClock::reads < Limit) {}
    const int64_t rose = test::SteppingClock::now - Step;
    while ((Cmos(0x0A) & 0x80) && test::SteppingClock::reads < Limit) {}
    const int64_t fell = test::SteppingClock::now - Step;
    ASSERT_LT(test::SteppingClock::reads, Limit) << "the wait did not end within two seconds";
    EXPECT_EQ(fell - Start, 700'000'000);
    EXPECT_NEAR(double(fell - rose), 244'000.0, double(Step));
    EXPECT_EQ(Cmos(0x00), 0x01);
}

pc::LocalDateTime FixedClock() { return {{1999, 12, 31}, {8, 30, 15, 0}}; }

TEST_F(ClockTest, AClockSourceDrivesTheCountAndTheCmosUntilPutBack) {
    pc::SetHostClock(FixedClock);
    EXPECT_FALSE(pc::ManualClockInUse());
    EXPECT_EQ(Cmos(0x09), 0x99);
    EXPECT_EQ(Cmos(0x32), 0x19);
    EXPECT_EQ(TickCount(), pc::TicksAtTime({8, 30, 15, 0}));

    pc::SetHostClock(nullptr);  // the host's local time
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    const int year = local.tm_year % 100;
    EXPECT_EQ(Cmos(0x09), uint8_t((year / 10) << 4 | year % 10));
    EXPECT_LT(TickCount(), pc::TicksPerDay);
}

// The host's local time in a zone with summer time, from UTC instants a test sets: the tick count and
// the midnight flag as a program reads them while the clock passes a change of the UTC offset and
// midnight, each read in a second just read once before (the conversion kept) and then the next.
class HostZoneTest : public ClockTest {
protected:
    void SetUp() override {
        ClockTest::SetUp();
        const char* zone = std::getenv("TZ");
        hadZone_ = zone != nullptr;
        if (hadZone_) savedZone_ = zone;
        setenv("TZ", "CET-1CEST,M3.5.0,M10.5.0/3", 1);  // central Europe: +1, +2 in summer
        tzset();
        pc::SetHostClock(ZoneClock);
    }
    void TearDown() override {
        if (hadZone_)
            setenv("TZ", savedZone_.c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
        ClockTest::TearDown();
    }

    static pc::LocalDateTime ZoneClock() { return pc::HostLocalTimeAt(utcNow); }
    static int64_t Utc(int year, int month, int day, int hour, int minute, int second, int64_t nanosecond) {
        std::tm utc{};
        utc.tm_year = year - 1900;
        utc.tm_mon = month - 1;
        utc.tm_mday = day;
        utc.tm_hour = hour;
        utc.tm_min = minute;
        utc.tm_sec = second;
        return int64_t(timegm(&utc)) * Second + nanosecond;
    }

    static inline int64_t utcNow = 0;

private:
    bool hadZone_ = false;
    std::string savedZone_;
};

struct ZoneRead {
    int64_t utc;
    pc::CalendarDate date;
    pc::ClockTime local;
    uint8_t midnightFlag;
};

void ExpectReads(const std::vector<ZoneRead>& reads, int64_t& utcNow) {
    for (const ZoneRead& read : reads) {
        utcNow = read.utc;
        const pc::LocalDateTime local = pc::HostLocalTimeAt(read.utc);
        EXPECT_EQ(local.date.day, read.date.day) << read.utc;
        EXPECT_EQ(local.time.hour * 3600 + local.time.minute * 60 + local.time.second,
                  read.local.hour * 3600 + read.local.minute * 60 + read.local.second) << read.utc;
        EXPECT_EQ(local.time.nanosecond, read.local.nanosecond) << read.utc;
        EXPECT_EQ(TickCount(), pc::TicksAtTime(read.local)) << read.utc;
        EXPECT_EQ(pc::MemB(pc::bios::Segment, pc::bios::MidnightFlag), read.midnightFlag) << read.utc;
    }
}

TEST_F(HostZoneTest, TheTicksFollowTheOffsetTheSecondItChanges) {
    utcNow = Utc(2026, 3, 29, 0, 0, 0, 0);
    pc::ResetClock();
    ExpectReads({// spring: 01:00 UTC, 02:00 local becomes 03:00
                 {Utc(2026, 3, 29, 0, 59, 59, 100'000'000), {2026, 3, 29}, {1, 59, 59, 100'000'000}, 0},
                 {Utc(2026, 3, 29, 0, 59, 59, 999'999'999), {2026, 3, 29}, {1, 59, 59, 999'999'999}, 0},
                 {Utc(2026, 3, 29, 1, 0, 0, 0), {2026, 3, 29}, {3, 0, 0, 0}, 0},
                 {Utc(2026, 3, 29, 1, 0, 0, 500'000'000), {2026, 3, 29}, {3, 0, 0, 500'000'000}, 0},
                 {Utc(2026, 3, 29, 1, 0, 1, 250'000'000), {2026, 3, 29}, {3, 0, 1, 250'000'000}, 0},
                 // autumn: 01:00 UTC, 03:00 local becomes 02:00 again
                 {Utc(2026, 10, 25, 0, 59, 59, 900'000'000), {2026, 10, 25}, {2, 59, 59, 900'000'000}, 1},
                 {Utc(2026, 10, 25, 1, 0, 0, 0), {2026, 10, 25}, {2, 0, 0, 0}, 1}},
                utcNow);
}

TEST_F(HostZoneTest, TheDayChangesAtLocalMidnight) {
    utcNow = Utc(2026, 3, 14, 22, 59, 59, 0);
    pc::ResetClock();
    ExpectReads({{Utc(2026, 3, 14, 22, 59, 59, 950'000'000), {2026, 3, 14}, {23, 59, 59, 950'000'000}, 0},
                 {Utc(2026, 3, 14, 23, 0, 0, 0), {2026, 3, 15}, {0, 0, 0, 0}, 1},
                 // in summer time midnight is at 22:00 UTC
                 {Utc(2026, 7, 1, 21, 59, 59, 999'999'999), {2026, 7, 1}, {23, 59, 59, 999'999'999}, 1},
                 {Utc(2026, 7, 1, 22, 0, 0, 1), {2026, 7, 2}, {0, 0, 0, 1}, 1}},
                utcNow);
    // an instant before 1970 lies in the second below it
    const pc::LocalDateTime before = pc::HostLocalTimeAt(-1);
    EXPECT_EQ(before.date.year, 1970);
    EXPECT_EQ(before.time.hour * 3600 + before.time.minute * 60 + before.time.second, 3599);
    EXPECT_EQ(before.time.nanosecond, 999'999'999);
}

TEST_F(ClockTest, Interrupt1AhReadsTheCountAndClearsTheMidnightFlag) {
    pc::UseManualClock({2026, 3, 14}, {23, 59, 59, 0});
    pc::AdvanceManualClock(2 * Second);
    const pc::Registers first = Call(0x1A, 0x0000);
    EXPECT_EQ(first.cx, 0);
    EXPECT_EQ(first.dx, 18);
    EXPECT_EQ(first.al, 1);
    EXPECT_EQ(Call(0x1A, 0x0000).al, 0);
    const pc::Registers date = Call(0x1A, 0x0400);
    EXPECT_EQ(date.cx, 0x2026);
    EXPECT_EQ(date.dx, 0x0315);
}

int pumpCalls = 0;
void PumpThatReadsTheClock() {
    ++pumpCalls;
    TickCount();  // must not call the pump again
}

TEST_F(ClockTest, ClockReadsLetTheFrontEndsInputInWithoutReentering) {
    pumpCalls = 0;
    pc::SetInputPump(PumpThatReadsTheClock);
    TickCount();
    Cmos(0x00);
    pc::MemB(pc::bios::Segment, 0x6A);  // beside the count: no clock read
    EXPECT_EQ(pumpCalls, 2);
}

TEST_F(ClockTest, DayOfWeekCountsFromSunday) {
    EXPECT_EQ(pc::DayOfWeek({2026, 3, 15}), 1);
    EXPECT_EQ(pc::DayOfWeek({2000, 1, 1}), 7);
    EXPECT_EQ(pc::DayOfWeek({1970, 1, 1}), 5);
}

}  // namespace
