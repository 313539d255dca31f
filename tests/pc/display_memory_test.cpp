// Display memory: the presentation count, the pace's arithmetic, and that without a pace nothing
// sleeps.
#include "platform/pc/display_memory.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "platform/pc/memory.h"
#include "support/test_machine.h"

namespace {

// Checks writes to the emulated display memory and the arithmetic that slows them to a set pace.
// The fixture's tests go through the VESA calls and the 64 KB window at A0000h, or write rows
// straight to display memory, then read back bytes and counters. The PaceScheduleTest cases need
// no machine: they pass the time and the byte count to PaceDelay by hand, and the schedule carries
// the debt from call to call.
class DisplayMemoryTest : public test::MachineTest {
protected:
    // AX = 004Fh is the VESA answer for a supported call that succeeded. A failing ASSERT leaves
    // just this helper, and the test goes on.
    void SetMode(uint16_t vesaMode) {
        pc::Registers regs;
        regs.bx = vesaMode;
        ASSERT_EQ(Call(0x10, 0x4F02, regs).ax, 0x004F);
    }
    void SetBank(uint16_t bank) {
        pc::Registers regs;
        regs.dx = bank;
        ASSERT_EQ(Call(0x10, 0x4F05, regs).ax, 0x004F);
    }
};

constexpr int64_t Millisecond = 1'000'000;

TEST_F(DisplayMemoryTest, AScanLineWrittenFromOffsetZeroStartsAPresentation) {
    SetMode(0x101);
    const std::vector<uint8_t> line(640, 3);
    pc::DosMemPut(0xA0000, line.data(), 639);  // shorter than a scan line
    pc::DosMemPut(0xA0001, line.data(), 640);  // not at the start
    EXPECT_EQ(pc::PresentationsStarted(), 0u);
    pc::DosMemPut(0xA0000, line.data(), 640);
    EXPECT_EQ(pc::PresentationsStarted(), 1u);
    SetBank(1);
    pc::DosMemPut(0xA0000, line.data(), 640);  // offset 0 of the window, but 64 KB into memory
    EXPECT_EQ(pc::PresentationsStarted(), 1u);
    SetBank(0);
    // About 102 scan lines in a single write, yet it counts as one presentation: what counts is a
    // write that begins at offset 0 and covers at least a line.
    const std::vector<uint8_t> bank(0x10000, 4);
    pc::DosMemPut(0xA0000, bank.data(), uint32_t(bank.size()));
    EXPECT_EQ(pc::PresentationsStarted(), 2u);
}

// Rows land at their strides whether the block lies wholly inside or runs past the end, where only
// what falls inside is written (and nothing past it, nor anywhere else).
TEST_F(DisplayMemoryTest, RowsLandAtTheirStridesAndAreCutAtTheEnd) {
    // The values 1 to 30 are all non-zero, so a written byte can be told from cleared memory.
    std::vector<uint8_t> source(3 * 10);
    for (size_t i = 0; i < source.size(); ++i) source[i] = uint8_t(i + 1);
    const struct {
        uint32_t offset;
    } blocks[] = {{1000},                               // inside
                  {pc::DisplayMemorySize - 2 * 16 - 4},  // the last row half outside
                  {pc::DisplayMemorySize - 16 - 4},      // ... and then one wholly outside
                  {pc::DisplayMemorySize - 4}};          // the first row already half outside
    for (const auto& b : blocks) {
        SCOPED_TRACE(b.offset);
        // Clears what the previous block wrote, since the checks below count every non-zero byte.
        pc::ResetDisplayMemory();
        // Three rows of 8 bytes, 10 apart in the source and 16 apart in display memory.
        pc::WriteDisplayMemoryRows(b.offset, source.data(), 8, 3, 10, 16);
        const uint8_t* memory = pc::DisplayMemoryView();
        for (uint32_t row = 0; row < 3; ++row)
            for (uint32_t column = 0; column < 16; ++column) {
                const uint64_t at = uint64_t{b.offset} + row * 16 + column;
                if (at >= pc::DisplayMemorySize) continue;
                // Columns 8 to 15 are the gap between rows and must stay zero.
                ASSERT_EQ(memory[at], column < 8 ? source[row * 10 + column] : 0) << row << "," << column;
            }
        uint64_t inside = 0;
        for (uint32_t row = 0; row < 3; ++row) {
            const uint64_t start = uint64_t{b.offset} + row * 16;
            // The comparison comes first because the unsigned subtraction would wrap for a row
            // starting past the end. For the second block the rows give 8 + 8 + 4 = 20 bytes, for
            // the third 8 + 4 + 0 = 12.
            inside += start < pc::DisplayMemorySize ? std::min<uint64_t>(8, pc::DisplayMemorySize - start) : 0;
        }
        // Counted over the whole memory, so a byte written anywhere else shows up as well.
        EXPECT_EQ(uint64_t(pc::DisplayMemorySize - std::count(memory, memory + pc::DisplayMemorySize, 0)), inside);
    }
}

TEST_F(DisplayMemoryTest, ABlockFromRowsIsCutAtTheEnd) {
    const uint8_t rows[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};  // 3 bytes a row, 5 apart
    // Joined without their gaps the rows read 1, 2, 3, 6, 7, 8. Starting one byte in, the four
    // that still fit are 2, 3, 6, 7.
    pc::WriteDisplayMemoryFromRows(pc::DisplayMemorySize - 4, rows, 3, 5, 1, 6);
    EXPECT_EQ(DisplayBytes(pc::DisplayMemorySize - 4, 4), (std::vector<uint8_t>{2, 3, 6, 7}));
    EXPECT_EQ(std::count(pc::DisplayMemoryView(), pc::DisplayMemoryView() + pc::DisplayMemorySize, 0),
              pc::DisplayMemorySize - 4);
    pc::WriteDisplayMemoryFromRows(pc::DisplayMemorySize, rows, 3, 5, 0, 6);  // wholly past: nothing
    EXPECT_EQ(std::count(pc::DisplayMemoryView(), pc::DisplayMemoryView() + pc::DisplayMemorySize, 0),
              pc::DisplayMemorySize - 4);
}

TEST_F(DisplayMemoryTest, WithoutAPaceNothingSleeps) {
    EXPECT_EQ(pc::DisplayPace(), 0);
    SetMode(0x105);
    const std::vector<uint8_t> screen(1024 * 768, 1);
    // 1024 * 768 bytes are exactly twelve banks of 64 KB.
    for (int bank = 0; bank < 12; ++bank) {
        SetBank(uint16_t(bank));
        pc::DosMemPut(0xA0000, screen.data(), 0x10000);
    }
    EXPECT_EQ(pc::PaceSleptNanoseconds(), 0);
    // A byte in the last bank, which shows that the bank switches took effect and the writes were
    // really made.
    EXPECT_EQ(DisplayByte(11 * 0x10000 + 5), 1);
}

TEST_F(DisplayMemoryTest, ThePaceComesFromTheSettingsAtReset) {
    platform::Settings().paceBytesPerSecond = 5e6;
    // The setting is taken over at reset, so each change here needs a reset before DisplayPace
    // shows it.
    ResetMachine();
    EXPECT_EQ(pc::DisplayPace(), 5e6);
    platform::Settings().paceBytesPerSecond = -1;  // the front end has not decided
    ResetMachine();
    EXPECT_EQ(pc::DisplayPace(), 0);
    pc::SetDisplayPace(-3);
    EXPECT_EQ(pc::DisplayPace(), 0);
}

TEST(PaceScheduleTest, ABurstPassesAtOnceThenWritesWaitForTheirBytes) {
    pc::PaceSchedule pace;
    pace.bytesPerSecond = 1e6;                             // a burst is 20 000 bytes
    EXPECT_EQ(pc::PaceDelay(pace, 0, 20'000), 0);
    // The burst is used up, so 10,000 bytes at a million a second are owed in full: 10 ms.
    EXPECT_EQ(pc::PaceDelay(pace, 0, 10'000), 10 * Millisecond);
    // After sleeping those 10 ms the debt is paid: the next write waits for its own bytes only.
    EXPECT_EQ(pc::PaceDelay(pace, 10 * Millisecond, 5'000), 5 * Millisecond);
}

TEST(PaceScheduleTest, TheDelayOfATinyPaceSaturatesInsteadOfOverflowing) {
    pc::PaceSchedule pace;
    pace.bytesPerSecond = 1e-6;
    pc::PaceDelay(pace, 0, 0);
    // 2^36 bytes at this pace would take about 7e25 ns, far beyond what 64 bits hold.
    const int64_t delay = pc::PaceDelay(pace, 0, uint64_t{4096} * 4096 * 4096);
    EXPECT_GT(delay, 0);
    EXPECT_LE(delay, int64_t{9'000'000'000'000'000'000});
}

TEST(PaceScheduleTest, SmallDebtsAreCarriedUntilTheyAreWorthASleep) {
    pc::PaceSchedule pace;
    pace.bytesPerSecond = 1e6;
    EXPECT_EQ(pc::PaceDelay(pace, 0, 20'000), 0);
    EXPECT_EQ(pc::PaceDelay(pace, 0, 500), 0);             // 0.5 ms: carried
    // The carried 0.5 ms and the new 0.7 ms are slept together, so no debt is lost.
    EXPECT_EQ(pc::PaceDelay(pace, 0, 700), 1'200'000);     // 1.2 ms: slept
}

TEST(PaceScheduleTest, IdleTimeEarnsNoMoreThanOneBurst) {
    pc::PaceSchedule pace;
    pace.bytesPerSecond = 1e6;
    EXPECT_EQ(pc::PaceDelay(pace, 0, 20'000), 0);
    // Ten idle seconds would be worth 10 million bytes, but 20,000 are credited: the other 30,000
    // take 30 ms.
    EXPECT_EQ(pc::PaceDelay(pace, 10'000 * Millisecond, 50'000), 30 * Millisecond);
}

TEST(PaceScheduleTest, TheRunningAverageStaysAtThePace) {
    pc::PaceSchedule pace;
    pace.bytesPerSecond = 2e6;
    int64_t now = 0;
    constexpr uint32_t Write = 4'000;
    constexpr int Writes = 1'000;
    for (int i = 0; i < Writes; ++i) now += pc::PaceDelay(pace, now, Write);  // the writer sleeps as told
    const double seconds = double(now) / 1e9;
    // The burst goes through free of charge: (4,000,000 - 40,000) / 2,000,000 = 1.98 s. The
    // tolerance is one minimum sleep, as a smaller debt may still be carried at the end.
    const double expected = (double(Write) * Writes - 2e6 * pc::PaceBurstSeconds) / 2e6;
    EXPECT_NEAR(seconds, expected, pc::PaceMinimumSleepSeconds);
}

TEST(PaceScheduleTest, AClockThatStandsStillOrGoesBackEarnsNothing) {
    pc::PaceSchedule pace;
    pace.bytesPerSecond = 1e6;
    EXPECT_EQ(pc::PaceDelay(pace, 50 * Millisecond, 20'000), 0);
    // The 10 ms step back is not added to the delay either: 2,000 bytes cost their own 2 ms, not
    // 12.
    EXPECT_EQ(pc::PaceDelay(pace, 40 * Millisecond, 2'000), 2 * Millisecond);
}

TEST(PaceScheduleTest, WithoutARateNoWriteWaits) {
    pc::PaceSchedule pace;
    // A schedule whose rate was never set imposes no pace, however large the write.
    EXPECT_EQ(pc::PaceDelay(pace, 0, 100'000'000), 0);
}

}  // namespace
