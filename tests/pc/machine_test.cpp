// The machine's dispatch, reset and call record, and the input pump's guard.
#include "platform/pc/machine.h"

#include <gtest/gtest.h>

#include "platform/pc/display_memory.h"
#include "platform/pc/dpmi.h"
#include "platform/pc/input_pump.h"
#include "platform/pc/keyboard_bios.h"
#include "platform/pc/memory.h"
#include "platform/pc/video_bios.h"
#include "support/test_machine.h"

namespace {

using MachineDispatchTest = test::MachineTest;

TEST_F(MachineDispatchTest, AnInterruptWithoutAHandlerReturnsTheRegistersAsGiven) {
    pc::Registers regs;
    regs.bx = 0x1234;
    regs.si = 0x5678;
    // An unhandled interrupt must not look like a failure either, hence the carry check below.
    const pc::Registers out = Call(0x60, 0xABCD, regs);
    EXPECT_EQ(out.ax, 0xABCD);
    EXPECT_EQ(out.bx, 0x1234);
    EXPECT_EQ(out.si, 0x5678);
    EXPECT_FALSE(out.carry);
}

TEST_F(MachineDispatchTest, AnUndecodedPortReadsAsAFloatingBus) {
    EXPECT_EQ(pc::PortIn(0x2F8), 0xFF);
    pc::PortOut(0x2F8, 1);  // ignored
}

TEST_F(MachineDispatchTest, TheRecordKeepsEachCallsRegistersInAndOut) {
    pc::EnqueueKey(0x1E61);
    // The check comes first in the record and the read second; the key was queued directly,
    // without an interrupt.
    Call(0x16, 0x1100);
    Call(0x16, 0x1000);
    const std::vector<pc::InterruptCall> calls = CallsOf(0x16);
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].in.ax, 0x1100);
    EXPECT_FALSE(calls[0].out.zero);
    EXPECT_EQ(calls[1].out.ax, 0x1E61);
    pc::ClearRecordedInterruptCalls();
    EXPECT_TRUE(Calls().empty());
}

TEST_F(MachineDispatchTest, ResetPutsEveryDeviceBack) {
    // Everything up to the reset disturbs one device after another: video mode, key buffer,
    // memory, descriptors and display memory.
    pc::Registers regs;
    regs.bx = 0x101;
    Call(0x10, 0x4F02, regs);
    pc::EnqueueKey(0x1E61);
    pc::SetMemB(0x1000, 0, 0x55);
    // The lambda is called on the spot to build registers with CX = 1, one descriptor.
    Call(0x31, 0x0000, [] {
        pc::Registers r;
        r.cx = 1;
        return r;
    }());
    pc::FillDisplayMemory(0, 16, 9);

    pc::Reset();
    EXPECT_TRUE(pc::CurrentVideoMode().text);
    EXPECT_EQ(pc::QueuedKeyCount(), 0);
    EXPECT_EQ(pc::MemB(0x1000, 0), 0);
    EXPECT_EQ(pc::AllocatedDescriptorCount(), 0);
    EXPECT_EQ(DisplayByte(0), 0);
    EXPECT_TRUE(Calls().empty());
    // The empty record above shows that it was cleared; a fresh call is needed to show that it no
    // longer grows.
    Call(0x16, 0x1100);
    EXPECT_TRUE(Calls().empty());  // recording is off after a reset
}

int pumpCalls = 0;
// Int 16h calls the pump, so without the guard this would recurse until the stack ran out.
void PumpThatUsesTheKeyboard() {
    ++pumpCalls;
    pc::Registers regs;
    regs.ax = 0x1100;
    pc::Intr(0x16, regs);  // an access of the pump's own: no second call
}

TEST_F(MachineDispatchTest, ThePumpIsNeverEnteredFromItselfAndSurvivesReset) {
    pumpCalls = 0;
    pc::SetInputPump(PumpThatUsesTheKeyboard);
    pc::Reset();
    // Reset leaves the pump in place, as it belongs to the front end and not to the machine's
    // state.
    EXPECT_EQ(pc::CurrentInputPump(), PumpThatUsesTheKeyboard);
    Call(0x16, 0x1100);
    Call(0x33, 0x0003);
    // One for each of the two calls; the nested int 16h adds none.
    EXPECT_EQ(pumpCalls, 2);
}

// A type of its own, so the test cannot be satisfied by some other exception.
struct ProgramEndFromPump {};
void PumpThatEndsTheProgram() { throw ProgramEndFromPump{}; }
void CountingPump() { ++pumpCalls; }

// The exception leaves the pump halfway. If the guard stayed set, the machine would take the pump
// as still running, and CountingPump would get no call.
TEST_F(MachineDispatchTest, APumpThatEndsTheProgramLeavesTheGuardOpen) {
    pc::SetInputPump(PumpThatEndsTheProgram);
    EXPECT_THROW(Call(0x16, 0x1100), ProgramEndFromPump);
    pumpCalls = 0;
    pc::SetInputPump(CountingPump);
    Call(0x16, 0x1100);
    EXPECT_EQ(pumpCalls, 1);
}

}  // namespace
