// The mouse driver through int 33h, fed by the front end's motion and button functions.
#include "platform/pc/mouse_driver.h"

#include <gtest/gtest.h>

#include "platform/pc/input_pump.h"
#include "platform/pc/video_bios.h"
#include "support/test_machine.h"

namespace {

// Fixture for int 33h. Tests feed motion and buttons in through the front end's functions, then
// look at the result through the driver's calls, or through MouseState where the calls do not show
// it.
class MouseDriverTest : public test::MachineTest {
protected:
    pc::Registers Mouse(uint16_t function, uint16_t bx = 0, uint16_t cx = 0, uint16_t dx = 0) {
        pc::Registers regs;
        regs.bx = bx;
        regs.cx = cx;
        regs.dx = dx;
        return Call(0x33, function, regs);
    }

    // Sets VESA mode 101h, 640 x 480, and resets the driver in it.
    void EnterVga640x480() {
        pc::Registers regs;
        regs.bx = 0x101;
        ASSERT_EQ(Call(0x10, 0x4F02, regs).ax, 0x004F);
        // The driver takes its ranges from the current mode when it is reset, so the reset has to
        // follow the mode change. These assertions leave just the helper; the test itself would go
        // on.
        ASSERT_EQ(Mouse(0x0000).ax, 0xFFFF);
    }

    // The registers are unsigned but a range may go below 0, so both are read as signed: 0xFFEC is
    // -20.
    std::pair<int16_t, int16_t> Position() {
        const pc::Registers regs = Mouse(0x0003);
        return {int16_t(regs.cx), int16_t(regs.dx)};
    }
};

TEST_F(MouseDriverTest, ResetReportsTheDriverAndCentresInTheModesRanges) {
    EnterVga640x480();
    const pc::Registers reset = Mouse(0x0000);
    EXPECT_EQ(reset.ax, 0xFFFF);
    EXPECT_EQ(reset.bx, 3);
    // The middle of 0 to 639 and 0 to 479, rounded up.
    EXPECT_EQ(Position(), std::make_pair(int16_t(320), int16_t(240)));
    const pc::MouseDriverState& state = pc::MouseState();
    EXPECT_EQ(state.maxX, 639);
    EXPECT_EQ(state.maxY, 479);
    // 1 means hidden: a single show call brings the cursor up.
    EXPECT_EQ(state.hideCounter, 1);
    EXPECT_EQ(state.ratioX, 8);
    EXPECT_EQ(state.ratioY, 16);
}

struct RangeCase {
    uint16_t width, height;  // 0 x 0: the text mode; 320 x 200: BIOS mode 13h
    int16_t maxX, maxY;
    int16_t edgeX, edgeY;  // the position read at the range's far corner
};

// The DOS drivers' ranges after a reset: the 320-pixel modes span 640 units across.
class MouseRangeTest : public MouseDriverTest, public ::testing::WithParamInterface<RangeCase> {};

TEST_P(MouseRangeTest, ResetTakesTheModesRange) {
    const RangeCase& c = GetParam();
    // Mode 13h is set through the plain BIOS call, other sizes through VESA, and a width of 0
    // leaves the starting text mode alone.
    if (c.width == 320 && c.height == 200) {
        Call(0x10, 0x0013);
    } else if (c.width != 0) {
        pc::Registers regs;
        regs.bx = pc::FindVesaMode(c.width, c.height, 8);
        ASSERT_EQ(Call(0x10, 0x4F02, regs).ax, 0x004F);
    }
    ASSERT_EQ(Mouse(0x0000).ax, 0xFFFF);
    EXPECT_EQ(pc::MouseState().maxX, c.maxX);
    EXPECT_EQ(pc::MouseState().maxY, c.maxY);
    // At the default ratios this is 20000 units across and 10000 down, past the far corner in all
    // cases, so the position must stop at the limits.
    pc::AddMouseMotion(20000, 20000);
    EXPECT_EQ(Position(), std::make_pair(c.edgeX, c.edgeY));
}

// In text mode the limits 639 and 199 read as 632 and 192, the start of the last 8 x 8 cell. The
// graphics modes read the limits themselves.
INSTANTIATE_TEST_SUITE_P(Modes, MouseRangeTest,
                         ::testing::Values(RangeCase{0, 0, 639, 199, 632, 192}, RangeCase{320, 200, 639, 199, 639, 199},
                                           RangeCase{320, 400, 639, 399, 639, 399},
                                           RangeCase{640, 480, 639, 479, 639, 479},
                                           RangeCase{800, 600, 799, 599, 799, 599}));

// In text mode the position moves by units as anywhere else but reads as whole character cells,
// for the position, the one set, and where the buttons went down and up.
TEST_F(MouseDriverTest, TextModeReportsWholeCharacterCells) {
    ASSERT_EQ(Mouse(0x0000).ax, 0xFFFF);  // the machine starts in text mode
    Mouse(0x000F, 0, 8, 8);               // one unit per mickey
    // 13 and 21 round down to multiples of 8, which gives 8 and 16.
    Mouse(0x0004, 0, 13, 21);
    EXPECT_EQ(Position(), std::make_pair(int16_t(8), int16_t(16)));
    // The state keeps the exact unit. If the rounded 8 were stored instead, small motions would be
    // lost.
    EXPECT_EQ(pc::MouseState().x, 13);
    pc::AddMouseMotion(2, 2);  // 15, 23: still the same cell
    EXPECT_EQ(Position(), std::make_pair(int16_t(8), int16_t(16)));
    pc::AddMouseMotion(1, 1);  // 16, 24: the next one
    EXPECT_EQ(Position(), std::make_pair(int16_t(16), int16_t(24)));
    // Goes on to 19, 29, still in the cell at 16, 24, where the button is pressed.
    pc::AddMouseMotion(3, 5);
    pc::SetMouseButtons(1);
    // 19 - 12 = 7, so the release lies in column 0 while the row stays at 24.
    pc::AddMouseMotion(-12, 0);
    pc::SetMouseButtons(0);
    const pc::Registers press = Mouse(0x0005, 0);
    EXPECT_EQ(press.cx, 16);
    EXPECT_EQ(press.dx, 24);
    const pc::Registers release = Mouse(0x0006, 0);
    EXPECT_EQ(release.cx, 0);
    EXPECT_EQ(release.dx, 24);
}

TEST_F(MouseDriverTest, ResetClearsCountersRatioAndRangesButKeepsHeldButtons) {
    EnterVga640x480();
    // From here to the reset every value it should clear is moved off its default.
    Mouse(0x0007, 0, 100, 200);
    Mouse(0x000F, 0, 1, 1);
    pc::SetMouseButtons(1);
    pc::AddMouseMotion(3, 4);
    Mouse(0x0001);
    // The area is set after the show call, as showing the cursor clears it.
    Mouse(0x0010, 0, 1, 2);
    Mouse(0x0000);
    const pc::MouseDriverState& state = pc::MouseState();
    EXPECT_EQ(state.minX, 0);
    EXPECT_EQ(state.maxX, 639);
    EXPECT_EQ(state.ratioX, 8);
    EXPECT_EQ(state.hideCounter, 1);
    EXPECT_FALSE(state.exclusionSet);
    EXPECT_EQ(Mouse(0x000B).cx, 0);
    EXPECT_EQ(Mouse(0x0005, 0).bx, 0);
    // The button is physically still down, so the reset drops its press count but not its state.
    EXPECT_EQ(Mouse(0x0003).bx, 1);
}

TEST_F(MouseDriverTest, AbsentDriverLeavesEveryRegisterUnchanged) {
    platform::Settings().mousePresent = 0;
    ResetMachine();
    EXPECT_FALSE(pc::MousePresent());
    EXPECT_EQ(Mouse(0x0000).ax, 0);
    // Three different values, so a register that the driver overwrote or swapped would show.
    const pc::Registers state = Mouse(0x0003, 0x1111, 0x2222, 0x3333);
    EXPECT_EQ(state.ax, 0x0003);
    EXPECT_EQ(state.bx, 0x1111);
    EXPECT_EQ(state.cx, 0x2222);
    EXPECT_EQ(state.dx, 0x3333);
}

TEST_F(MouseDriverTest, PresenceFollowsTheSettingAndTheFrontEnd) {
    platform::Settings().mousePresent = -1;  // the front end decides: present until it says otherwise
    ResetMachine();
    EXPECT_EQ(Mouse(0x0000).ax, 0xFFFF);
    // The front end's word counts at once, with no machine reset in between.
    pc::SetMousePresent(false);
    EXPECT_EQ(Mouse(0x0000).ax, 0);
    pc::SetMousePresent(true);
    EXPECT_EQ(Mouse(0x0000).ax, 0xFFFF);
}

TEST_F(MouseDriverTest, ShowAndHideKeepACounterThatStopsAtZero) {
    EnterVga640x480();
    Mouse(0x0002);
    EXPECT_EQ(pc::MouseState().hideCounter, 2);
    // From 2, three shows reach 0 and not -1. Otherwise the hide below would give 0 and leave the
    // cursor visible.
    for (int i = 0; i < 3; ++i) Mouse(0x0001);
    EXPECT_EQ(pc::MouseState().hideCounter, 0);
    Mouse(0x0002);
    EXPECT_EQ(pc::MouseState().hideCounter, 1);
}

TEST_F(MouseDriverTest, ShowClearsTheExclusionArea) {
    EnterVga640x480();
    Mouse(0x0010, 0, 10, 20);
    EXPECT_TRUE(pc::MouseState().exclusionSet);
    // The top edge comes from DX; CX holds the left one.
    EXPECT_EQ(pc::MouseState().exclusionTop, 20);
    Mouse(0x0001);
    EXPECT_FALSE(pc::MouseState().exclusionSet);
}

TEST_F(MouseDriverTest, SetPositionIsClampedIntoTheRanges) {
    EnterVga640x480();
    // -5 travels as 0xFFFB. Taken as unsigned it would clamp to 479 and not to 0.
    Mouse(0x0004, 0, 700, uint16_t(-5));
    EXPECT_EQ(Position(), std::make_pair(int16_t(639), int16_t(0)));
    Mouse(0x0002);  // works while hidden
    Mouse(0x0004, 0, 17, 33);
    EXPECT_EQ(Position(), std::make_pair(int16_t(17), int16_t(33)));
}

TEST_F(MouseDriverTest, RangesAreSwappedWhenReversedAndClampThePositionAtOnce) {
    EnterVga640x480();
    Mouse(0x0004, 0, 500, 400);
    // The larger value comes first, so the driver has to exchange the two to get 100 to 300.
    Mouse(0x0007, 0, 300, 100);
    // A minimum below 0 is accepted and the position can go there.
    Mouse(0x0008, 0, uint16_t(-20), 50);
    const pc::MouseDriverState& state = pc::MouseState();
    EXPECT_EQ(state.minX, 100);
    EXPECT_EQ(state.maxX, 300);
    EXPECT_EQ(state.minY, -20);
    EXPECT_EQ(state.maxY, 50);
    // 500, 400 was moved to the new limits by the range calls alone, without any motion.
    EXPECT_EQ(Position(), std::make_pair(int16_t(300), int16_t(50)));
    pc::AddMouseMotion(-10000, -10000);
    EXPECT_EQ(Position(), std::make_pair(int16_t(100), int16_t(-20)));
}

// The expected movement is in units from the centre at 320, 240, where the reset leaves the
// position.
struct RatioCase {
    int16_t ratioX, ratioY;
    std::vector<std::pair<int, int>> motions;  // mickeys
    int16_t movedX, movedY;                    // units, from the centre
};

class MouseRatioTest : public MouseDriverTest, public ::testing::WithParamInterface<RatioCase> {};

TEST_P(MouseRatioTest, PositionMovesByMickeysTimesEightOverRatioKeepingTheFraction) {
    EnterVga640x480();
    const RatioCase& c = GetParam();
    // CX and DX hold the mickeys that make 8 units across and down.
    Mouse(0x000F, 0, uint16_t(c.ratioX), uint16_t(c.ratioY));
    // The motions go in one at a time, so fractions have to be carried from one to the next; a
    // single sum would hide lost ones.
    for (const auto& [dx, dy] : c.motions) pc::AddMouseMotion(dx, dy);
    EXPECT_EQ(Position(), std::make_pair(int16_t(320 + c.movedX), int16_t(240 + c.movedY)));
}

// For the ratios 3 and 5, three mickeys make 24/3 = 8 and 24/5 = 4.8, which reads as 4; rounding
// each step down would give 6 and 3. Ignored ratios leave the 8 and 16 of the reset in force,
// hence 2 and 1.
INSTANTIATE_TEST_SUITE_P(
    Ratios, MouseRatioTest,
    ::testing::Values(
        RatioCase{8, 16, {{1, 1}}, 1, 0},                     // the defaults: 1 and 1/2 unit per mickey
        RatioCase{8, 16, {{1, 1}, {1, 1}}, 2, 1},             // two halves make a unit
        RatioCase{1, 1, {{1, -1}}, 8, -8},                    // the framework's ratio: 8 units a mickey
        RatioCase{3, 5, {{1, 1}, {1, 1}, {1, 1}}, 8, 4},      // 8/3 and 8/5 a mickey, fractions summed
        RatioCase{16, 16, {{1, 0}, {-1, 0}, {1, 0}}, 0, 0},   // back and forth never drifts
        RatioCase{0, -4, {{1, 1}, {1, 1}}, 2, 1}));           // ratios of 0 or less are ignored

TEST_F(MouseDriverTest, MotionCountersAreSignedAndClearedOnRead) {
    EnterVga640x480();
    pc::AddMouseMotion(-5, 7);
    pc::AddMouseMotion(-1, 1);
    // The two motions are summed: -5 - 1 = -6 and 7 + 1 = 8. The read itself sets the counters
    // back to 0.
    const pc::Registers motion = Mouse(0x000B);
    EXPECT_EQ(int16_t(motion.cx), -6);
    EXPECT_EQ(int16_t(motion.dx), 8);
    const pc::Registers again = Mouse(0x000B);
    EXPECT_EQ(again.cx, 0);
    EXPECT_EQ(again.dx, 0);
}

// The counters record how far the mouse moved, not the cursor, so a program reading mickeys still
// gets motion at the edge of the screen.
TEST_F(MouseDriverTest, MotionCountersCountEvenAtTheRangeLimit) {
    EnterVga640x480();
    Mouse(0x0004, 0, 639, 0);
    pc::AddMouseMotion(40, -3);
    EXPECT_EQ(Position(), std::make_pair(int16_t(639), int16_t(0)));
    const pc::Registers motion = Mouse(0x000B);
    EXPECT_EQ(int16_t(motion.cx), 40);
    EXPECT_EQ(int16_t(motion.dx), -3);
}

TEST_F(MouseDriverTest, MotionCountersSaturateInsteadOfWrapping) {
    EnterVga640x480();
    // Twice 30000 does not fit in 16 bits; wrapped, the sum would read as -5536 and reverse the
    // direction.
    pc::AddMouseMotion(30000, -30000);
    pc::AddMouseMotion(30000, -30000);
    const pc::Registers motion = Mouse(0x000B);
    EXPECT_EQ(int16_t(motion.cx), 32767);
    EXPECT_EQ(int16_t(motion.dx), -32768);
}

TEST_F(MouseDriverTest, PressAndReleaseDataPerButtonClearedOnRead) {
    EnterVga640x480();
    Mouse(0x0004, 0, 10, 20);
    // The argument is the whole button state, one bit for each button, and the driver finds
    // presses and releases by comparing it with the previous state.
    pc::SetMouseButtons(0b001);  // left pressed at (10, 20)
    Mouse(0x0004, 0, 30, 40);
    pc::SetMouseButtons(0b011);  // right pressed at (30, 40)
    pc::SetMouseButtons(0b010);  // left released at (30, 40)
    pc::SetMouseButtons(0b011);  // left pressed again at (30, 40)

    const pc::Registers leftPresses = Mouse(0x0005, 0);
    EXPECT_EQ(leftPresses.ax, 0b011);
    EXPECT_EQ(leftPresses.bx, 2);
    // The position belongs to the last press; the first one at 10, 20 remains only in the count.
    EXPECT_EQ(leftPresses.cx, 30);
    EXPECT_EQ(leftPresses.dx, 40);
    // Reading clears the count of that button and kind alone: the left releases and right presses
    // below are still there.
    EXPECT_EQ(Mouse(0x0005, 0).bx, 0);

    const pc::Registers leftReleases = Mouse(0x0006, 0);
    EXPECT_EQ(leftReleases.bx, 1);
    EXPECT_EQ(leftReleases.cx, 30);
    EXPECT_EQ(Mouse(0x0006, 0).bx, 0);

    const pc::Registers rightPresses = Mouse(0x0005, 1);
    EXPECT_EQ(rightPresses.bx, 1);
    EXPECT_EQ(rightPresses.cx, 30);
    EXPECT_EQ(Mouse(0x0006, 1).bx, 0);
    // The third button was not touched, so its count is 0.
    EXPECT_EQ(Mouse(0x0005, 2).bx, 0);
}

TEST_F(MouseDriverTest, ButtonDataForAnUnknownButtonCountsNothing) {
    EnterVga640x480();
    pc::SetMouseButtons(0b111);
    // Button 7 does not exist. AX still reports the buttons held, and the count must be 0 and not
    // come from beyond the stored data.
    const pc::Registers regs = Mouse(0x0005, 7);
    EXPECT_EQ(regs.ax, 0b111);
    EXPECT_EQ(regs.bx, 0);
}

TEST_F(MouseDriverTest, StateReportsButtonsAndTextCursorIsKept) {
    EnterVga640x480();
    pc::SetMouseButtons(0b101);
    EXPECT_EQ(Mouse(0x0003).bx, 0b101);
    // CX is the screen mask and DX the cursor mask; the driver stores them even in a graphics
    // mode.
    Mouse(0x000A, 0, 0x77FF, 0x7700);
    EXPECT_EQ(pc::MouseState().textScreenMask, 0x77FF);
    EXPECT_EQ(pc::MouseState().textCursorMask, 0x7700);
}

int pumpCalls = 0;
void CountingPump() { ++pumpCalls; }

TEST_F(MouseDriverTest, EveryCallLetsTheFrontEndsInputIn) {
    // The counter is shared with the pump function and cleared before the pump is set, so the
    // result does not depend on earlier tests.
    pumpCalls = 0;
    pc::SetInputPump(CountingPump);
    Mouse(0x0003);
    Mouse(0x000B);
    // One pump call for each int 33h call, which lets a program that just polls the mouse see new
    // input.
    EXPECT_EQ(pumpCalls, 2);
}

}  // namespace
