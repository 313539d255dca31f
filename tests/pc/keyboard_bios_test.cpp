// The keyboard BIOS: the 15-key buffer, the plain and extended reads, the flags and the lights.
#include "platform/pc/keyboard_bios.h"

#include <gtest/gtest.h>

#include "platform/pc/bios_data.h"
#include "platform/pc/input_pump.h"
#include "platform/pc/machine.h"
#include "platform/pc/memory.h"
#include "support/test_machine.h"

namespace {

using KeyboardBiosTest = test::MachineTest;

TEST_F(KeyboardBiosTest, BufferHoldsFifteenKeysInOrderAndDropsTheSixteenth) {
    // A key word has the scan code in the high byte and the character in the low one. Adding i
    // makes the fifteen words differ, so the reads below can prove the order.
    for (uint16_t i = 0; i < pc::KeyboardBufferCapacity; ++i) EXPECT_TRUE(pc::EnqueueKey(0x1E61 + i));
    EXPECT_FALSE(pc::EnqueueKey(0x3062));
    // The refused key must not overwrite one that is already waiting.
    EXPECT_EQ(pc::QueuedKeyCount(), 15);
    for (uint16_t i = 0; i < pc::KeyboardBufferCapacity; ++i) EXPECT_EQ(Call(0x16, 0x1000).ax, 0x1E61 + i);
    EXPECT_EQ(pc::QueuedKeyCount(), 0);
    // Function 11h reports an empty buffer through the zero flag.
    EXPECT_TRUE(Call(0x16, 0x1100).zero);
}

TEST_F(KeyboardBiosTest, TheRingWrapsRoundTheBiosBuffer) {
    // Three rounds put 30 keys through a buffer of 15, so head and tail have to wrap. The step of
    // 16 keeps the rounds apart: 0x0200, 0x0210 and 0x0220 onwards.
    for (int round = 0; round < 3; ++round) {
        for (uint16_t i = 0; i < 10; ++i) ASSERT_TRUE(pc::EnqueueKey(uint16_t(0x0200 + round * 16 + i)));
        for (uint16_t i = 0; i < 10; ++i) ASSERT_EQ(Call(0x16, 0x1000).ax, 0x0200 + round * 16 + i);
    }
    // The ring lives where DOS programs look for it.
    EXPECT_EQ(pc::MemW(0x40, pc::bios::KeyboardBufferHead), pc::MemW(0x40, pc::bios::KeyboardBufferTail));
    // The end is exclusive: a pointer that reaches it must already have gone back to the start.
    EXPECT_GE(pc::MemW(0x40, pc::bios::KeyboardBufferHead), pc::bios::KeyboardBufferStart);
    EXPECT_LT(pc::MemW(0x40, pc::bios::KeyboardBufferHead), pc::bios::KeyboardBufferEnd);
}

TEST_F(KeyboardBiosTest, AProgramEmptiesTheBufferBySettingHeadToTail) {
    pc::EnqueueKey(0x1E61);
    pc::EnqueueKey(0x1E61);
    // Equal pointers mean an empty ring. As programs write them directly in segment 40h, the BIOS
    // has to take its state from that memory and cannot keep a key count of its own.
    pc::SetMemW(0x40, pc::bios::KeyboardBufferHead, pc::MemW(0x40, pc::bios::KeyboardBufferTail));
    EXPECT_EQ(pc::QueuedKeyCount(), 0);
    EXPECT_TRUE(Call(0x16, 0x0100).zero);
}

struct KeyConversion {
    uint16_t stored;
    uint16_t extended;  // what 10h returns
    uint16_t plain;     // what 00h returns; 0 when 00h drops the key
};

// Both reads run over the same table: the extended one must give the second column, the plain one
// the third.
class KeyConversionTest : public KeyboardBiosTest, public ::testing::WithParamInterface<KeyConversion> {};

TEST_P(KeyConversionTest, ExtendedReadGivesTheStoredWord) {
    pc::EnqueueKey(GetParam().stored);
    EXPECT_EQ(Call(0x16, 0x1000).ax, GetParam().extended);
}

// The key after the one under test shows whether the plain read dropped it.
TEST_P(KeyConversionTest, PlainReadConvertsOrDrops) {
    // An ordinary letter key, which the plain read passes on unchanged.
    constexpr uint16_t Marker = 0x1F73;
    pc::EnqueueKey(GetParam().stored);
    pc::EnqueueKey(Marker);
    // For a dropped key there is no read here, so the single read below must skip it and return
    // the marker. With 0x8500 queued first, that read gives 0x1F73.
    if (GetParam().plain != 0) {
        EXPECT_EQ(Call(0x16, 0x0000).ax, GetParam().plain);
    }
    EXPECT_EQ(Call(0x16, 0x0000).ax, Marker);
}

// Three rules show here. A low byte of E0 becomes 0 in the plain read; a high byte of E0 becomes
// the main key's scan code, 1C for Enter or 35 for slash; and keys above 0x84 are dropped, with
// 0x8400 the last one kept. A low byte of F0 reads as 0 through 10h and is dropped by 00h.
INSTANTIATE_TEST_SUITE_P(Keys, KeyConversionTest,
                         ::testing::Values(KeyConversion{0x1E61, 0x1E61, 0x1E61},   // a
                                           KeyConversion{0x011B, 0x011B, 0x011B},   // Escape
                                           KeyConversion{0x4B00, 0x4B00, 0x4B00},   // keypad Left
                                           KeyConversion{0x4BE0, 0x4BE0, 0x4B00},   // grey Left
                                           KeyConversion{0x53E0, 0x53E0, 0x5300},   // grey Delete
                                           KeyConversion{0xE00D, 0xE00D, 0x1C0D},   // keypad Enter
                                           KeyConversion{0xE00A, 0xE00A, 0x1C0A},   // Ctrl+keypad Enter
                                           KeyConversion{0xE02F, 0xE02F, 0x352F},   // keypad slash
                                           KeyConversion{0x8500, 0x8500, 0},        // F11
                                           KeyConversion{0x8C00, 0x8C00, 0},        // Alt+F12
                                           KeyConversion{0x01F0, 0x0100, 0},        // Alt+Escape
                                           KeyConversion{0x8400, 0x8400, 0x8400})); // Ctrl+PgUp

TEST_F(KeyboardBiosTest, ExtendedCheckPeeksWithoutTaking) {
    pc::EnqueueKey(0x4BE0);
    const pc::Registers check = Call(0x16, 0x1100);
    EXPECT_FALSE(check.zero);
    EXPECT_EQ(check.ax, 0x4BE0);
    // The check leaves the key in place, so the read after it gets the same word.
    EXPECT_EQ(pc::QueuedKeyCount(), 1);
    EXPECT_EQ(Call(0x16, 0x1000).ax, 0x4BE0);
}

TEST_F(KeyboardBiosTest, EmptyCheckSetsZeroAndLeavesAx) {
    const pc::Registers check = Call(0x16, 0x1100);
    EXPECT_TRUE(check.zero);
    // With no key to show, AX still holds the function number it went in with.
    EXPECT_EQ(check.ax, 0x1100);
}

TEST_F(KeyboardBiosTest, PlainCheckDiscardsExtendedOnlyKeysAndShowsTheNextConverted) {
    pc::EnqueueKey(0x8500);
    pc::EnqueueKey(0x01F0);
    pc::EnqueueKey(0x4BE0);
    const pc::Registers check = Call(0x16, 0x0100);
    EXPECT_FALSE(check.zero);
    EXPECT_EQ(check.ax, 0x4B00);
    // The two extended-only keys are gone for good, while the grey Left was shown converted but
    // stays queued.
    EXPECT_EQ(pc::QueuedKeyCount(), 1);
}

TEST_F(KeyboardBiosTest, PlainCheckOfOnlyExtendedKeysFindsNone) {
    pc::EnqueueKey(0x8500);
    EXPECT_TRUE(Call(0x16, 0x0100).zero);
    // The key is removed even though the caller was told there is none.
    EXPECT_EQ(pc::QueuedKeyCount(), 0);
}

TEST_F(KeyboardBiosTest, ReadWithoutAnyInputSourceGivesUpWithZero) {
    // No key is queued and this test sets no pump, so none can arrive; the read has to return 0,
    // as waiting would hang the program.
    EXPECT_EQ(Call(0x16, 0x1000).ax, 0);
    EXPECT_EQ(Call(0x16, 0x0000).ax, 0);
}

int pumpCalls = 0;
// Delivers Enter on the third call, so a read that looks just once or twice comes back without it.
void TypeAfterThreeLooks() {
    if (++pumpCalls == 3) pc::EnqueueKey(0x1C0D);
}

TEST_F(KeyboardBiosTest, ReadWaitsForTheFrontEndToDeliverAKey) {
    // The counter outlives a test, so it is cleared before the pump is set.
    pumpCalls = 0;
    pc::SetInputPump(TypeAfterThreeLooks);
    EXPECT_EQ(Call(0x16, 0x1000).ax, 0x1C0D);
    // The read calls the pump while it waits and stops at the key, with no further call.
    EXPECT_EQ(pumpCalls, 3);
}

TEST_F(KeyboardBiosTest, StoreKeyFunctionReportsAFullBuffer) {
    pc::Registers regs;
    // Function 05h takes the word to store in CX.
    regs.cx = 0x3920;
    EXPECT_EQ(Call(0x16, 0x0500, regs).al, 0);
    // Starts at 1 because the call above stored the first key; 14 more make the buffer full.
    for (int i = 1; i < pc::KeyboardBufferCapacity; ++i) pc::EnqueueKey(0x3920);
    EXPECT_EQ(Call(0x16, 0x0500, regs).al, 1);
}

TEST_F(KeyboardBiosTest, FlagsLiveInTheBiosDataArea) {
    pc::SetMemB(0x40, 0x17, pc::bios::flags1::RightShift | pc::bios::flags1::Ctrl);
    pc::SetMemB(0x40, 0x18, pc::bios::flags2::LeftAlt);
    // Byte 17h is the low half and 18h the high half: right Shift 01 and Ctrl 04 give 05, left Alt
    // gives 02.
    EXPECT_EQ(pc::KeyboardFlags(), 0x0205);
    EXPECT_EQ(Call(0x16, 0x0200).al, 0x05);
    pc::SetKeyboardFlags(0x0160);
    EXPECT_EQ(pc::MemW(0x40, 0x17), 0x0160);
    // The test has not written this bit, so the machine itself must report a 101-key keyboard.
    EXPECT_EQ(pc::MemB(0x40, 0x96) & pc::bios::flags3::Keyboard101, pc::bios::flags3::Keyboard101);
}

TEST_F(KeyboardBiosTest, ExtendedShiftFlagsGatherTheHeldKeys) {
    // The second flags byte goes into the high half of the word, the first into the low half.
    pc::SetKeyboardFlags(uint16_t((pc::bios::flags2::LeftCtrl | pc::bios::flags2::CapsLockHeld |
                                   pc::bios::flags2::SysReq) << 8 | pc::bios::flags1::Alt));
    pc::SetKeyboardFlags3(pc::bios::flags3::RightAlt | pc::bios::flags3::Keyboard101);
    const pc::Registers regs = Call(0x16, 0x1200);
    EXPECT_EQ(regs.al, pc::bios::flags1::Alt);
    // AH is gathered from two places: right Alt comes from the third flags byte, the other three
    // from the second.
    EXPECT_EQ(regs.ah, 0x01 | 0x08 | 0x40 | 0x80);  // left Ctrl, right Alt, Caps Lock held, SysReq
}

TEST_F(KeyboardBiosTest, LightsCommandStoresTheLightsByte) {
    // The upper four bits are not lights and have to survive the update.
    pc::SetMemB(0x40, pc::bios::KeyboardLights, 0xF0);
    // The command takes two writes: EDh is acknowledged with FAh, and the next byte to the port is
    // then the lights.
    pc::PortOut(0x60, 0xED);
    EXPECT_EQ(pc::PortIn(0x60), 0xFA);
    pc::PortOut(0x60, 0x0D);  // Num and Caps, and a bit that is no light
    // 0x0D is 1101b; the three light bits leave 101b = 5, and together with the kept F0 that makes
    // the F5 below.
    EXPECT_EQ(pc::KeyboardLights(), 0x05);
    EXPECT_EQ(pc::MemB(0x40, pc::bios::KeyboardLights), 0xF5);
    EXPECT_EQ(pc::KeyboardLightsUpdates(), 1u);
    pc::PortOut(0x60, 0x02);  // a data byte without the command is no lights byte
    EXPECT_EQ(pc::KeyboardLights(), 0x05);
}

int flagPumpCalls = 0;
void CountFlagReads() { ++flagPumpCalls; }

TEST_F(KeyboardBiosTest, ProgramReadsOfTheFlagsLetTheFrontEndsInputIn) {
    flagPumpCalls = 0;
    pc::SetInputPump(CountFlagReads);
    // Four accesses count: byte 17h, the word at 17h, which counts once although it spans two
    // flags bytes, byte 96h, and the int 16h call. A program polling the flags in a loop would
    // otherwise not see a key change.
    pc::MemB(0x40, 0x17);
    pc::MemW(0x40, 0x17);
    pc::MemB(0x40, 0x96);
    pc::MemB(0x40, 0x19);  // not a flags byte
    Call(0x16, 0x1100);
    EXPECT_EQ(flagPumpCalls, 4);
}

}  // namespace
