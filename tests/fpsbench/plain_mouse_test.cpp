// The plain mouse wrapper: the registers of every call, and an absent driver.
#include <gtest/gtest.h>

#include "platform/pc/mouse_driver.h"
#include "programs/fpsbench/plain_mouse.h"
#include "support/test_machine.h"

namespace {

// Runs the mouse wrapper against the test machine's mouse driver and checks the int 33h calls that
// the machine records. Set-up starts the wrapper, insists that a mouse was found and then empties
// the record, so a test sees only the calls of its own operations. A table compares the registers
// of single-call operations, and the remaining tests cover the two-call pointer window, the
// queries that return driver state, and the wrapper started without a driver.
class PlainMouse : public test::MachineTest {
protected:
    void SetUp() override {
        test::MachineTest::SetUp();
        StartPlainMouse();
        ASSERT_TRUE(MousePresent);
        pc::ClearRecordedInterruptCalls();
    }

    // The one int 33h call the operation made.
    pc::InterruptCall OnlyCall() {
        const auto calls = CallsOf(0x33);
        // EXPECT rather than ASSERT, because ASSERT cannot be used in a function that returns a
        // value. With no call recorded the function goes on and returns a blank one instead of
        // indexing an empty list.
        EXPECT_EQ(calls.size(), 1u);
        pc::ClearRecordedInterruptCalls();
        return calls.empty() ? pc::InterruptCall{} : calls[0];
    }
};

struct RegisterCase {
    const char* name;
    void (*operation)();
    // The registers on entry to the interrupt; those an operation has no argument for are expected
    // to be 0.
    uint16_t ax, bx, cx, dx, si, di;
};

class PlainMouseRegisters : public PlainMouse, public testing::WithParamInterface<RegisterCase> {};

TEST_P(PlainMouseRegisters, PassesArgumentsCutToTheRegisters) {
    const RegisterCase c = GetParam();
    c.operation();
    const pc::Registers in = OnlyCall().in;
    EXPECT_EQ(in.ax, c.ax);
    EXPECT_EQ(in.bx, c.bx);
    EXPECT_EQ(in.cx, c.cx);
    EXPECT_EQ(in.dx, c.dx);
    EXPECT_EQ(in.si, c.si);
    EXPECT_EQ(in.di, c.di);
}

// At namespace scope because the table's lambdas must convert to plain function pointers and so
// cannot capture; PressInfo and ReleaseInfo need variables to write to.
int32_t x = 0, y = 0;

// Arguments keep their low 16 bits: 0x12345 becomes 0x2345 and -2 becomes 0xFFFE. Buttons are
// given as masks but passed as numbers, so 4 goes in as 2 and 2 as 1. For the text pointer 15, 1
// and 219 pack into 0x1FDB: 1 in the top four bits, 15 in the next four, 219 in the low byte.
INSTANTIATE_TEST_SUITE_P(
    Operations, PlainMouseRegisters,
    testing::Values(RegisterCase{"Show", [] { ShowPointer(); }, 0x0001, 0, 0, 0, 0, 0},
                    RegisterCase{"Hide", [] { HidePointer(); }, 0x0002, 0, 0, 0, 0, 0},
                    RegisterCase{"SetPos", [] { SetPointerPos(0x12345, -2); }, 0x0004, 0, 0x2345, 0xFFFE, 0, 0},
                    RegisterCase{"PressMiddle", [] { PressInfo(4, x, y); }, 0x0005, 2, 0, 0, 0, 0},
                    RegisterCase{"ReleaseRight", [] { ReleaseInfo(2, x, y); }, 0x0006, 1, 0, 0, 0, 0},
                    RegisterCase{"XRange", [] { SetXRange(10, 300); }, 0x0007, 0, 10, 300, 0, 0},
                    RegisterCase{"YRange", [] { SetYRange(20, 200); }, 0x0008, 0, 20, 200, 0, 0},
                    RegisterCase{"TextPointer", [] { SetTextPointer(15, 1, 219); }, 0x000A, 0, 0xFFFF, 0x1FDB, 0, 0},
                    RegisterCase{"TextPointerChar", [] { SetTextPointerChar(65); }, 0x000A, 0, 0xFF00, 0x0041, 0, 0},
                    RegisterCase{"Ratio", [] { SetMickeyRatio(16, 32); }, 0x000F, 0, 16, 32, 0, 0},
                    RegisterCase{"Exclusion", [] { SetExclusionArea(1, 2, 3, 4); }, 0x0010, 0, 1, 2, 3, 4}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PlainMouse, PointerWindowSetsBothRangesInOrder) {
    SetPointerWindow(10, 20, 300, 200);
    const auto calls = CallsOf(0x33);
    // ASSERT, since the lines below index both calls.
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].in.ax, 0x0007);
    EXPECT_EQ(calls[0].in.cx, 10);
    EXPECT_EQ(calls[0].in.dx, 300);
    EXPECT_EQ(calls[1].in.ax, 0x0008);
    EXPECT_EQ(calls[1].in.cx, 20);
    EXPECT_EQ(calls[1].in.dx, 200);
    // One limit from each range shows that the driver took them over.
    EXPECT_EQ(pc::MouseState().minY, 20);
    EXPECT_EQ(pc::MouseState().maxX, 300);
}

TEST_F(PlainMouse, StateAndButtonQueriesReadTheDriver) {
    Call(0x10, 0x0013);  // a graphics mode: in text mode the driver reports whole character cells
    pc::SetMouseButtons(2);  // the right button alone
    int32_t px = -1, py = -1;
    uint16_t buttons = 0;
    GetMouseState(px, py, buttons);
    EXPECT_EQ(buttons, 2);
    EXPECT_EQ(px, pc::MouseState().x);
    EXPECT_EQ(py, pc::MouseState().y);
    EXPECT_FALSE(LeftPressed());
    EXPECT_TRUE(RightPressed());
    EXPECT_FALSE(MiddlePressed());

    int32_t at_x = 0, at_y = 0;
    // Setting the button above counted as the press, and the pointer has not moved since, so the
    // press position equals px. Reading the count resets it, hence the 0 from the second call.
    EXPECT_EQ(PressInfo(2, at_x, at_y), 1);  // one press of the right button since reset
    EXPECT_EQ(at_x, px);
    EXPECT_EQ(PressInfo(2, at_x, at_y), 0);  // cleared on read
}

TEST_F(PlainMouse, WithoutADriverEveryOperationIsInert) {
    pc::SetMousePresent(false);
    // Started again because set-up already started the wrapper with a mouse there; this start
    // finds none and clears MousePresent.
    StartPlainMouse();
    EXPECT_FALSE(MousePresent);
    pc::ClearRecordedInterruptCalls();

    // Distinct values that the queries must leave as they are.
    int32_t px = 11, py = 22;
    uint16_t buttons = 33;
    GetMouseState(px, py, buttons);
    EXPECT_EQ(px, 11);
    EXPECT_EQ(py, 22);
    EXPECT_EQ(buttons, 33);
    EXPECT_EQ(PressInfo(1, px, py), 0);
    EXPECT_EQ(ReleaseInfo(1, px, py), 0);
    EXPECT_EQ(px, 11);
    EXPECT_FALSE(LeftPressed() || RightPressed() || MiddlePressed());
    ShowPointer();
    SetPointerWindow(0, 0, 10, 10);
    SetExclusionArea(0, 0, 1, 1);
    // Covers every operation since the record was emptied, the queries included.
    EXPECT_TRUE(CallsOf(0x33).empty());
}

}  // namespace
