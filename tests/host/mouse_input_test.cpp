// The host pointer as the mouse driver sees it: mickeys from host pixels at the window's scale, motion
// pushing against the display's edges, buttons, and letting the pointer go.
#include <gtest/gtest.h>

#include <vector>

#include "platform/host/mouse_input.h"
#include "platform/pc/mouse_driver.h"
#include "support/test_machine.h"

namespace {

struct CarryCase {
    int scale;
    std::vector<int> hostPixels;
    std::vector<int> mickeys;
};

class MickeyCarry : public ::testing::TestWithParam<CarryCase> {};

TEST_P(MickeyCarry, KeepsTheRemainderBelowOneMickey) {
    const CarryCase& c = GetParam();
    int carry = 0;
    std::vector<int> mickeys;
    for (int pixels : c.hostPixels) mickeys.push_back(host::MickeysFromHostPixels(pixels, c.scale, carry));
    EXPECT_EQ(mickeys, c.mickeys);
}

INSTANTIATE_TEST_SUITE_P(Scales, MickeyCarry,
                         ::testing::Values(CarryCase{1, {5, -3, 0}, {5, -3, 0}},
                                           CarryCase{2, {1, 1, 1, 1, 5}, {0, 1, 0, 1, 2}},
                                           CarryCase{3, {-1, -1, -1, 2, 2}, {0, 0, -1, 0, 1}},
                                           CarryCase{3, {7, -7}, {2, -2}},
                                           CarryCase{0, {4}, {4}}));  // a scale below 1 counts as 1

class PointerTest : public test::MachineTest {
protected:
    pc::Registers State() { return Call(0x33, 0x0003); }
    pc::Registers Motion() { return Call(0x33, 0x000B); }
};

TEST_F(PointerTest, MotionAgainstTheDisplayEdgesStillCountsMickeys) {
    Call(0x10, 0x0013);  // a graphics mode: in text mode the driver reports whole character cells
    Call(0x33, 0x0000);
    pc::Registers range;
    range.cx = 0;
    range.dx = 623;
    Call(0x33, 0x0007, range);
    Call(0x33, 0x000F, [] { pc::Registers r; r.cx = 8; r.dx = 8; return r; }());  // one unit per mickey
    Motion();  // clear the counters

    host::MoveHostPointer(2000, -2000, 2);  // far past the right and top edges at 2x
    EXPECT_EQ(State().cx, 623);
    EXPECT_EQ(State().dx, 0);
    pc::Registers motion = Motion();
    EXPECT_EQ(int16_t(motion.cx), 1000);
    EXPECT_EQ(int16_t(motion.dx), -1000);

    host::MoveHostPointer(10, -6, 2);  // pushing on against the edges: the position stays, mickeys come
    EXPECT_EQ(State().cx, 623);
    EXPECT_EQ(State().dx, 0);
    motion = Motion();
    EXPECT_EQ(int16_t(motion.cx), 5);
    EXPECT_EQ(int16_t(motion.dx), -3);

    host::MoveHostPointer(-7, 0, 2);  // back from the edge: -3 mickeys now, the half carried
    EXPECT_EQ(State().cx, 620);
    host::MoveHostPointer(-1, 0, 2);
    EXPECT_EQ(State().cx, 619);
}

TEST_F(PointerTest, ButtonsAreBitsAndReleasingThePointerLetsThemGo) {
    host::PressMouseButtons(host::LeftButton);
    host::PressMouseButtons(host::MiddleButton);
    EXPECT_EQ(State().bx, 5);
    host::ReleaseMouseButtons(host::LeftButton);
    host::PressMouseButtons(host::RightButton);
    EXPECT_EQ(State().bx, 6);
    host::MoveHostPointer(1, 1, 2);  // half a mickey carried ...
    host::ReleasePointer();
    EXPECT_EQ(State().bx, 0);
    pc::Registers press;
    press.bx = 1;  // the right button: pressed once, released once by the let-go
    EXPECT_EQ(Call(0x33, 0x0006, press).bx, 1);
    Motion();
    host::MoveHostPointer(1, 1, 2);  // ... and dropped: this half alone is no mickey
    EXPECT_EQ(Motion().cx, 0);
}

}  // namespace
