// The VGA DAC and attribute controller through their ports, and the colour the display shows.
#include "platform/pc/vga.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "platform/pc/machine.h"
#include "platform/pc/video_bios.h"
#include "stepping_clock.h"
#include "support/test_machine.h"

namespace {

class VgaTest : public test::MachineTest {
protected:
    void SetMode(uint16_t vesaMode) {
        pc::Registers regs;
        regs.bx = vesaMode;
        ASSERT_EQ(Call(0x10, 0x4F02, regs).ax, 0x004F);
    }

    // The attribute-register sequence programs use: reset the flip-flop, index, value, palette on.
    void WriteAttribute(uint8_t index, uint8_t value) {
        pc::PortIn(0x3DA);
        pc::PortOut(0x3C0, index);
        pc::PortOut(0x3C0, value);
        pc::PortOut(0x3C0, 0x20);
    }
};

TEST_F(VgaTest, PowerOnDacIsTheStandard256ColourPalette) {
    const std::vector<std::pair<int, pc::Rgb>> expected = {
        {0, {0, 0, 0}},          {1, {0, 0, 0x2A}},       {6, {0x2A, 0x15, 0}},   {7, {0x2A, 0x2A, 0x2A}},
        {8, {0x15, 0x15, 0x15}}, {14, {0x3F, 0x3F, 0x15}}, {15, {0x3F, 0x3F, 0x3F}}, {16, {0, 0, 0}},
        {24, {0x1C, 0x1C, 0x1C}}, {31, {0x3F, 0x3F, 0x3F}}, {32, {0, 0, 0x3F}},     {36, {0x3F, 0, 0x3F}},
        {40, {0x3F, 0, 0}},      {44, {0x3F, 0x3F, 0}},   {48, {0, 0x3F, 0}},     {55, {0, 0x10, 0x3F}},
        {56, {0x1F, 0x1F, 0x3F}}, {80, {0x2D, 0x2D, 0x3F}}, {104, {0, 0, 0x1C}},   {128, {0x0E, 0x0E, 0x1C}},
        {152, {0x14, 0x14, 0x1C}}, {176, {0, 0, 0x10}},    {200, {0x08, 0x08, 0x10}}, {224, {0x0B, 0x0B, 0x10}},
        {247, {0x0B, 0x0C, 0x10}}, {248, {0, 0, 0}},       {255, {0, 0, 0}}};
    for (const auto& [index, colour] : expected) {
        EXPECT_EQ(pc::DacEntry(uint8_t(index)), colour) << "entry " << index;
    }
}

TEST_F(VgaTest, DacWriteCycleAdvancesAfterEveryThirdComponent) {
    pc::PortOut(0x3C8, 10);
    for (uint8_t value : {1, 2, 3, 4, 5, 0xFF}) pc::PortOut(0x3C9, value);
    EXPECT_EQ(pc::DacEntry(10), (pc::Rgb{1, 2, 3}));
    EXPECT_EQ(pc::DacEntry(11), (pc::Rgb{4, 5, 0x3F}));  // components keep 6 bits
    EXPECT_EQ(pc::PortIn(0x3C8), 12);
}

TEST_F(VgaTest, DacEntryChangesOnlyWithItsThirdComponent) {
    const pc::Rgb before = pc::DacEntry(20);
    pc::PortOut(0x3C8, 20);
    pc::PortOut(0x3C9, 9);
    pc::PortOut(0x3C9, 9);
    EXPECT_EQ(pc::DacEntry(20), before);
    pc::PortOut(0x3C8, 21);  // a new index starts a new cycle
    pc::PortOut(0x3C9, 7);
    pc::PortOut(0x3C9, 8);
    pc::PortOut(0x3C9, 9);
    EXPECT_EQ(pc::DacEntry(20), before);
    EXPECT_EQ(pc::DacEntry(21), (pc::Rgb{7, 8, 9}));
}

TEST_F(VgaTest, DacReadCycleReadsBackAndWrapsAfterTheLastEntry) {
    pc::SetDacEntry(255, {10, 20, 30});
    pc::SetDacEntry(0, {40, 50, 60});
    pc::PortOut(0x3C7, 255);
    EXPECT_EQ(pc::PortIn(0x3C7), 3);  // read mode
    uint8_t read[6];
    for (uint8_t& component : read) component = pc::PortIn(0x3C9);
    EXPECT_EQ(std::vector<uint8_t>(read, read + 6), (std::vector<uint8_t>{10, 20, 30, 40, 50, 60}));
    pc::PortOut(0x3C8, 0);
    EXPECT_EQ(pc::PortIn(0x3C7), 0);  // write mode
}

TEST_F(VgaTest, PowerOnAttributeRegisters) {
    const uint8_t expected[16] = {0, 1, 2, 3, 4, 5, 0x14, 7, 0x38, 0x39, 0x3A, 0x3B, 0x3C, 0x3D, 0x3E, 0x3F};
    for (uint8_t i = 0; i < 16; ++i) EXPECT_EQ(pc::AttributeRegister(i), expected[i]) << int(i);
    EXPECT_TRUE(pc::PaletteEnabled());
}

TEST_F(VgaTest, AttributeWriteSequenceSetsTheRegisterAndEnablesThePalette) {
    WriteAttribute(3, 0x3B);
    EXPECT_EQ(pc::AttributeRegister(3), 0x3B);
    EXPECT_TRUE(pc::PaletteEnabled());
}

TEST_F(VgaTest, ReadingInputStatusResetsTheFlipFlopMidSequence) {
    pc::PortOut(0x3C0, 2);  // an index, the value never follows
    pc::PortIn(0x3DA);
    pc::PortOut(0x3C0, 5);
    pc::PortOut(0x3C0, 0x11);
    EXPECT_EQ(pc::AttributeRegister(5), 0x11);
    EXPECT_EQ(pc::AttributeRegister(2), 2);
}

TEST_F(VgaTest, WithoutTheFlipFlopResetWritesAlternate) {
    pc::PortIn(0x3DA);
    pc::PortOut(0x3C0, 4);
    pc::PortOut(0x3C0, 0x2C);
    pc::PortOut(0x3C0, 0x20);  // index again: palette on
    pc::PortOut(0x3C0, 6);     // a value for register 0 (index 20h names register 0)
    EXPECT_EQ(pc::AttributeRegister(4), 0x2C);
    EXPECT_EQ(pc::AttributeRegister(0), 6);
    EXPECT_EQ(pc::PortIn(0x3C0), 0x20);
}

TEST_F(VgaTest, AnIndexWithoutBit5GivesTheDisplayTheOverscanColour) {
    SetMode(0x101);
    pc::PortIn(0x3DA);
    pc::PortOut(0x3C0, 0x11);  // overscan, palette off
    pc::PortOut(0x3C0, 4);
    EXPECT_FALSE(pc::PaletteEnabled());
    EXPECT_EQ(pc::DisplayColour(15), (pc::Rgb{170, 0, 0}));  // DAC 4, red
    pc::PortOut(0x3C0, 0x20);
    EXPECT_EQ(pc::DisplayColour(15), (pc::Rgb{255, 255, 255}));
}

TEST_F(VgaTest, WideningIsExact) {
    const std::vector<std::pair<int, int>> cases = {{0, 0}, {1, 4}, {21, 85}, {32, 130}, {42, 170}, {62, 251}, {63, 255}};
    for (const auto& [six, eight] : cases) EXPECT_EQ(pc::WidenDacComponent(uint8_t(six)), eight) << six;
}

TEST_F(VgaTest, DisplayColourIn256ColourModesIsTheDacEntry) {
    SetMode(0x101);
    pc::SetDacEntry(200, {63, 32, 1});
    pc::SetAttributeRegister(200 & 15, 0);  // the attribute registers play no part
    EXPECT_EQ(pc::DisplayColour(200), (pc::Rgb{255, 130, 4}));
    EXPECT_EQ(pc::DisplayColour(1), (pc::Rgb{0, 0, 170}));
}

TEST_F(VgaTest, DisplayColourIn16ColourModesGoesThroughTheAttributeRegisters) {
    SetMode(0x102);  // 800 x 600, 16 colours
    // The 16 standard colours through the power-on attribute registers and the EGA colours.
    EXPECT_EQ(pc::DisplayColour(6), (pc::Rgb{170, 85, 0}));       // attribute 14h: brown
    EXPECT_EQ(pc::DisplayColour(9), (pc::Rgb{85, 85, 255}));      // attribute 39h: light blue
    EXPECT_EQ(pc::DisplayColour(15), (pc::Rgb{255, 255, 255}));   // attribute 3Fh: white
    WriteAttribute(3, 0x3F);
    EXPECT_EQ(pc::DisplayColour(3), (pc::Rgb{255, 255, 255}));
    EXPECT_EQ(pc::DisplayColour(0x13), (pc::Rgb{255, 255, 255}));  // masked to the mode's 16 colours
    const std::array<pc::Rgb, 256> all = pc::DisplayColours();
    for (int pixel = 0; pixel < 256; ++pixel) EXPECT_EQ(all[pixel], pc::DisplayColour(uint8_t(pixel))) << pixel;
}

TEST_F(VgaTest, DisplayColourInTwoAndFourColourModesMasksThePixel) {
    const uint16_t twoColours = pc::FindVesaMode(640, 480, 1);
    const uint16_t fourColours = pc::FindVesaMode(640, 480, 2);
    ASSERT_NE(twoColours, 0);
    ASSERT_NE(fourColours, 0);
    SetMode(twoColours);
    WriteAttribute(1, 0x3F);
    EXPECT_EQ(pc::DisplayColour(3), (pc::Rgb{255, 255, 255}));  // 3 & 1 = 1
    EXPECT_EQ(pc::DisplayColour(2), (pc::Rgb{0, 0, 0}));
    SetMode(fourColours);
    WriteAttribute(3, 0x3F);
    EXPECT_EQ(pc::DisplayColour(7), (pc::Rgb{255, 255, 255}));  // 7 & 3 = 3
}

// --- Input status 1 over time ---

constexpr int64_t Microsecond = 1'000, Second = 1'000'000'000;
constexpr int64_t Noon = 12 * 3600 * Second;

struct TimingCase {
    const char* name;
    uint16_t width, height;  // 0 x 0: the text mode
    int refreshHz;
    int visibleLines;
    int64_t verticalBlankMicroseconds;  // rounded down
};

class RetraceTest : public VgaTest, public ::testing::WithParamInterface<TimingCase> {
protected:
    void EnterCaseMode() {
        const TimingCase& c = GetParam();
        if (c.width == 0) return;  // the machine starts in text mode
        if (c.width == 320 && c.height == 200) {
            Call(0x10, 0x0013);
        } else {
            SetMode(pc::FindVesaMode(c.width, c.height, 8));
        }
        ASSERT_EQ(pc::CurrentVideoMode().height, c.height);
    }
    static uint8_t StatusAt(int64_t nanosecondOfDay) {
        return pc::InputStatusAt(pc::CurrentVideoMode(), nanosecondOfDay);
    }
};

// Over one second in 10 us steps the retrace begins once a frame; within one frame in 1 us steps the
// display is blanked once a line, the retrace lasts two lines and the vertical blank covers it.
TEST_P(RetraceTest, RetraceAndBlankingFollowTheModesRefreshRate) {
    const TimingCase& c = GetParam();
    EnterCaseMode();
    int retraces = 0;
    bool wasRetrace = StatusAt(Noon - 10 * Microsecond) & pc::VerticalRetraceBit;
    for (int64_t t = Noon; t < Noon + Second; t += 10 * Microsecond) {
        const bool retrace = StatusAt(t) & pc::VerticalRetraceBit;
        if (retrace && !wasRetrace) ++retraces;
        wasRetrace = retrace;
    }
    EXPECT_EQ(retraces, c.refreshHz);

    int blanks = 0;
    int64_t retraceMicroseconds = 0, longestBlank = 0, blank = 0;
    bool wasBlank = false;
    for (int64_t t = Noon; t < Noon + Second / c.refreshHz; t += Microsecond) {
        const uint8_t status = StatusAt(t);
        const bool blanked = status & pc::DisplayBlankedBit;
        if (status & pc::VerticalRetraceBit) {
            ++retraceMicroseconds;
            EXPECT_TRUE(blanked) << "retrace outside the blank at " << t - Noon;
        }
        if (blanked && !wasBlank) ++blanks;
        blank = blanked ? blank + 1 : 0;
        longestBlank = std::max(longestBlank, blank);
        wasBlank = blanked;
    }
    EXPECT_EQ(blanks, c.visibleLines);  // the last line's horizontal blank runs into the vertical one
    EXPECT_NEAR(double(retraceMicroseconds), 63.5, 1.5);
    EXPECT_NEAR(double(longestBlank), double(c.verticalBlankMicroseconds), 10.0);  // plus one line's blank at most
}

INSTANTIATE_TEST_SUITE_P(
    Modes, RetraceTest,
    ::testing::Values(TimingCase{"Text", 0, 0, 70, 400, 1559}, TimingCase{"Mode13h", 320, 200, 70, 400, 1559},
                      TimingCase{"Lines350", 640, 350, 70, 350, 3149}, TimingCase{"Lines400", 640, 400, 70, 400, 1559},
                      TimingCase{"Lines480", 640, 480, 60, 480, 1428}, TimingCase{"Lines600", 800, 600, 60, 480, 1428}),
    [](const auto& info) { return std::string(info.param.name); });

// The loop programs use to wait for the start of a retrace ends there, within a frame, when it reads
// 3DAh straight from the clock.
TEST_F(VgaTest, TheClassicWaitForRetraceEndsAtTheRetracesStart) {
    SetMode(0x101);
    const int64_t start = Noon + Second / 60 * 935 / 1000;  // inside the retrace: the first loop must wait it out
    ASSERT_TRUE(pc::InputStatusAt(pc::CurrentVideoMode(), start) & pc::VerticalRetraceBit);
    test::SteppingClock::Install(start, Microsecond);
    constexpr int64_t Limit = 2 * Second / 60 / Microsecond;
    while ((pc::PortIn(0x3DA) & 8) && test::SteppingClock::reads < Limit) {}
    while (!(pc::PortIn(0x3DA) & 8) && test::SteppingClock::reads < Limit) {}
    ASSERT_LT(test::SteppingClock::reads, Limit) << "the wait did not end within two frames";
    const int64_t lastRead = test::SteppingClock::now - Microsecond;
    EXPECT_GT(lastRead - start, Second / 60 * 9 / 10);  // the next frame's retrace, not the one it began in
    EXPECT_FALSE(pc::InputStatusAt(pc::CurrentVideoMode(), lastRead - Microsecond) & pc::VerticalRetraceBit);
}

}  // namespace
