// The DPMI host and selector access: mapping the linear frame buffer, descriptors, limits that fault,
// injected failures, and the transfer buffer moves.
#include "platform/pc/dpmi.h"

#include <gtest/gtest.h>

#include <functional>

#include "platform/pc/memory.h"
#include "platform/pc/video_bios.h"
#include "platform/rtl/exit.h"
#include "support/test_machine.h"

namespace {

// Fixture for int 31h. Dpmi packs the registers for one host call, MapLinearFrameBuffer chains the
// calls that make a usable selector, and ExitCodeOf turns a fault into a number that a test can
// compare.
class DpmiTest : public test::MachineTest {
protected:
    // The registers a function does not use go in as 0, so a test names just the ones that matter;
    // the function number travels in AX.
    pc::Registers Dpmi(uint16_t function, uint16_t bx = 0, uint16_t cx = 0, uint16_t dx = 0, uint16_t si = 0,
                       uint16_t di = 0) {
        pc::Registers regs;
        regs.bx = bx;
        regs.cx = cx;
        regs.dx = dx;
        regs.si = si;
        regs.di = di;
        return Call(0x31, function, regs);
    }

    // What the virtual screen does for a linear presentation: map, allocate, set base and limit.
    uint16_t MapLinearFrameBuffer(uint32_t size) {
        // Address and size go in as word pairs, BX:CX and SI:DI, high word first. 640 x 480 is
        // 307200 = 0x4B000, so SI = 0x0004 and DI = 0xB000.
        const pc::Registers map = Dpmi(0x0800, uint16_t(pc::LfbPhysicalBase >> 16), uint16_t(pc::LfbPhysicalBase),
                                       0, uint16_t(size >> 16), uint16_t(size));
        EXPECT_FALSE(map.carry);
        // The linear address comes back in BX:CX. BX is widened before the shift, as a 16-bit
        // value would be promoted to signed int and overflow from 0x8000 up.
        const uint32_t linear = uint32_t(map.bx) << 16 | map.cx;
        // Function 0000h takes the number of descriptors in CX and returns the first selector in
        // AX.
        const pc::Registers allocate = Dpmi(0x0000, 0, 1);
        EXPECT_FALSE(allocate.carry);
        const uint16_t selector = allocate.ax;
        EXPECT_FALSE(Dpmi(0x0007, selector, uint16_t(linear >> 16), uint16_t(linear)).carry);
        // The limit is the last reachable offset, not the size: 0x4B000 bytes give 0x4AFFF, CX =
        // 0x0004 and DX = 0xAFFF. A size of 0 would wrap to a 4 GB limit, so callers pass at least
        // 1.
        EXPECT_FALSE(Dpmi(0x0008, selector, uint16_t((size - 1) >> 16), uint16_t(size - 1)).carry);
        return selector;
    }

    // Returns the exit code carried by ProgramEnded, or -1 when the action finishes normally, so a
    // missing fault cannot pass for an expected 216. Exceptions of other types go through to the
    // test.
    static int ExitCodeOf(const std::function<void()>& action) {
        try {
            action();
        } catch (const rtl::ProgramEnded& ended) {
            return ended.exitCode;
        }
        return -1;
    }
};

constexpr uint32_t Vga640x480 = 640 * 480;

TEST_F(DpmiTest, SegWriteThroughTheMappedLinearFrameBufferLandsInDisplayMemory) {
    const uint16_t selector = MapLinearFrameBuffer(Vga640x480);
    const uint8_t row[4] = {9, 8, 7, 6};
    // Offset 6405 is row 10, column 5, with 640 bytes to a row.
    pc::SegWrite(selector, 640 * 10 + 5, row, sizeof row);
    EXPECT_EQ(DisplayBytes(640 * 10 + 5, 4), (std::vector<uint8_t>{9, 8, 7, 6}));
    uint8_t back[4] = {};
    pc::SegRead(selector, 640 * 10 + 5, back, sizeof back);
    EXPECT_EQ(std::vector<uint8_t>(back, back + 4), (std::vector<uint8_t>{9, 8, 7, 6}));
    pc::SegWrite(selector, Vga640x480 - 1, row, 1);  // the last byte is inside the limit
    EXPECT_EQ(DisplayByte(Vga640x480 - 1), 9);
    // The mapping call takes no descriptor; the one counted here is the helper's allocation.
    EXPECT_EQ(pc::AllocatedDescriptorCount(), 1);
}

TEST_F(DpmiTest, MappedAddressIsNotThePhysicalOne) {
    // Asks for 0x40000 bytes, 256 KB, at 0xE0000000.
    const pc::Registers map = Dpmi(0x0800, 0xE000, 0x0000, 0, 0x0004, 0x0000);
    ASSERT_FALSE(map.carry);
    const uint32_t linear = uint32_t(map.bx) << 16 | map.cx;
    EXPECT_NE(linear, pc::LfbPhysicalBase);
    // A descriptor based on the physical address reaches nothing.
    const uint16_t selector = Dpmi(0x0000, 0, 1).ax;
    Dpmi(0x0007, selector, 0xE000, 0x0000);
    // The limit 0x3FFFF covers the whole 256 KB, so the fault at offset 0 below must come from the
    // base.
    Dpmi(0x0008, selector, 0x0003, 0xFFFF);
    const uint8_t byte = 1;
    EXPECT_EQ(ExitCodeOf([&] { pc::SegWrite(selector, 0, &byte, 1); }), rtl::error::GeneralProtectionFault);
}

TEST_F(DpmiTest, SegWritePastTheLimitRaisesRunTimeError216) {
    const uint16_t selector = MapLinearFrameBuffer(Vga640x480);
    const uint8_t two[2] = {1, 2};
    // The first of the two bytes would still fit at offset 307199 and the second would not. The
    // range has to be checked as a whole before a byte is copied.
    EXPECT_EQ(ExitCodeOf([&] { pc::SegWrite(selector, Vga640x480 - 1, two, 2); }), 216);
    EXPECT_EQ(DisplayByte(Vga640x480 - 1), 0);  // nothing of the faulting write landed
    // Offset 307200 is the first one outside. The null destination also requires the limit check
    // to come before the buffer is touched.
    EXPECT_EQ(ExitCodeOf([&] { pc::SegRead(selector, Vga640x480, nullptr, 1); }), 216);
    // 0xFFFFFFFF + 2 wraps to 1 in 32 bits, so a check that simply compares the end of the block
    // with the limit would let this through.
    EXPECT_EQ(ExitCodeOf([&] { pc::SegWrite(selector, 0xFFFFFFFF, two, 2); }), 216);
}

TEST_F(DpmiTest, AccessThroughAFreedOrUnknownSelectorFaults) {
    const uint16_t selector = MapLinearFrameBuffer(Vga640x480);
    EXPECT_FALSE(Dpmi(0x0001, selector).carry);
    EXPECT_EQ(pc::AllocatedDescriptorCount(), 0);
    const uint8_t byte = 1;
    EXPECT_EQ(ExitCodeOf([&] { pc::SegWrite(selector, 0, &byte, 1); }), 216);
    // Selector 0 was not handed out by an allocation, and using it must fault just like the freed
    // one.
    EXPECT_EQ(ExitCodeOf([&] { pc::SegWrite(0, 0, &byte, 1); }), 216);
}

TEST_F(DpmiTest, ANewDescriptorHasBaseAndLimitZero) {
    const uint16_t selector = Dpmi(0x0000, 0, 1).ax;
    const pc::Registers base = Dpmi(0x0006, selector);
    EXPECT_FALSE(base.carry);
    EXPECT_EQ(base.cx, 0);
    EXPECT_EQ(base.dx, 0);
    const uint8_t two[2] = {1, 2};
    pc::SegWrite(selector, 0, two, 1);  // limit 0: one byte
    // With base 0, offset 0 of the selector is linear address 0, which PeekB reads directly.
    EXPECT_EQ(pc::PeekB(0), 1);
    EXPECT_EQ(ExitCodeOf([&] { pc::SegWrite(selector, 0, two, 2); }), 216);
}

TEST_F(DpmiTest, AllocationGivesConsecutiveSelectorsAndFreesThemOneByOne) {
    const pc::Registers allocate = Dpmi(0x0000, 0, 3);
    ASSERT_FALSE(allocate.carry);
    EXPECT_EQ(pc::AllocatedDescriptorCount(), 3);
    // Function 0003h returns the step from one selector of a block to the next, which the loop
    // below relies on.
    EXPECT_EQ(Dpmi(0x0003).ax, 8);
    // The call returned the first selector alone; the others follow at +8 and +16, and each must
    // be freed by its own call.
    for (uint16_t i = 0; i < 3; ++i) EXPECT_FALSE(Dpmi(0x0001, uint16_t(allocate.ax + 8 * i)).carry);
    EXPECT_EQ(pc::AllocatedDescriptorCount(), 0);
    EXPECT_TRUE(Dpmi(0x0001, allocate.ax).carry);  // already free
}

TEST_F(DpmiTest, BaseAndLimitRoundTrip) {
    const uint16_t selector = Dpmi(0x0000, 0, 1).ax;
    // CX:DX holds the base, high word first, so this sets 0x12345678 and 0006h must return the
    // same halves.
    EXPECT_FALSE(Dpmi(0x0007, selector, 0x1234, 0x5678).carry);
    const pc::Registers base = Dpmi(0x0006, selector);
    EXPECT_EQ(base.cx, 0x1234);
    EXPECT_EQ(base.dx, 0x5678);
}

TEST_F(DpmiTest, FailuresSetTheCarry) {
    // This selector belongs to the host, so a program may neither free it nor move its base.
    const uint16_t host = pc::DosMemSelector();
    EXPECT_TRUE(Dpmi(0x0001, 0x1234).carry);          // unknown selector
    EXPECT_TRUE(Dpmi(0x0001, host).carry);            // the host's own
    EXPECT_TRUE(Dpmi(0x0007, host, 0, 0x1000).carry);
    EXPECT_TRUE(Dpmi(0x0008, 0x00FF, 0, 0x1000).carry);
    EXPECT_TRUE(Dpmi(0x0006, 0x00FF).carry);
    EXPECT_TRUE(Dpmi(0x0000, 0, 0).carry);            // no descriptors asked for
    const pc::Registers tooMany = Dpmi(0x0000, 0, pc::DescriptorSlots);
    EXPECT_TRUE(tooMany.carry);
    // On failure AX carries the error code in place of a selector.
    EXPECT_EQ(tooMany.ax, pc::dpmi_error::DescriptorUnavailable);
    // A refused request leaves nothing behind: no part of the large block stays allocated.
    EXPECT_EQ(pc::AllocatedDescriptorCount(), 0);
    EXPECT_TRUE(Dpmi(0x0505).carry);                  // a function this host lacks
}

TEST_F(DpmiTest, DescriptorsRunOut) {
    // The counter is raised inside the loop's assertion, so a host that went on granting
    // descriptors would fail the test at DescriptorSlots and not loop for ever.
    int allocated = 0;
    while (!Dpmi(0x0000, 0, 1).carry) ASSERT_LT(++allocated, pc::DescriptorSlots);
    // The refused last call is not in either count.
    EXPECT_EQ(pc::AllocatedDescriptorCount(), allocated);
    EXPECT_GT(allocated, 200);
}

struct MappingCase {
    uint32_t physical, size;
};

// Each case is a physical range that function 0800h must refuse with the carry set.
class UnbackedMappingTest : public DpmiTest, public ::testing::WithParamInterface<MappingCase> {};

TEST_P(UnbackedMappingTest, PhysicalRangesOutsideDisplayMemoryAreRefused) {
    const MappingCase& c = GetParam();
    const pc::Registers map = Dpmi(0x0800, uint16_t(c.physical >> 16), uint16_t(c.physical), 0,
                                   uint16_t(c.size >> 16), uint16_t(c.size));
    EXPECT_TRUE(map.carry);
}

// The edges are one byte apart: 4 MB + 1 from the base ends one byte too far, and 0xE03FFFFF is
// the last byte of the 4 MB, so a size of 2 crosses it. The range from 0xDFFFF000 reaches into
// display memory, but a partial overlap is not enough.
INSTANTIATE_TEST_SUITE_P(Ranges, UnbackedMappingTest,
                         ::testing::Values(MappingCase{0x10000000, 0x1000},                  // nothing there
                                           MappingCase{0xDFFFF000, 0x2000},                  // starts below
                                           MappingCase{0xE0000000, (4u << 20) + 1},          // runs past 4 MB
                                           MappingCase{0xE03FFFFF, 2},
                                           MappingCase{0xE0000000, 0},                       // no size
                                           MappingCase{0x000A0000, 0x10000}));               // below 1 MB

TEST_F(DpmiTest, NoMappingWithoutALinearFrameBuffer) {
    platform::Settings().linearFrameBuffer = false;
    ResetMachine();
    // The same request succeeds in MappedAddressIsNotThePhysicalOne, so the setting alone makes it
    // fail.
    EXPECT_TRUE(Dpmi(0x0800, 0xE000, 0, 0, 0x0004, 0).carry);
}

TEST_F(DpmiTest, AnInjectedFailureHitsOnlyTheNextCallOfThatFunction) {
    pc::FailNextDpmiCall(0x0800);
    // A call of another function in between neither fails nor uses up the armed failure.
    EXPECT_FALSE(Dpmi(0x0000, 0, 1).carry);
    const pc::Registers failed = Dpmi(0x0800, 0xE000, 0, 0, 0, 0x1000);
    EXPECT_TRUE(failed.carry);
    EXPECT_EQ(failed.bx, 0xE000);  // no address came back
    // The identical call now succeeds, as the failure was spent on the one before.
    EXPECT_FALSE(Dpmi(0x0800, 0xE000, 0, 0, 0, 0x1000).carry);

    pc::FailNextDpmiCall(0x0000);
    EXPECT_TRUE(Dpmi(0x0000, 0, 1).carry);
    // This one is from the first allocation of the test; the failed allocation added none.
    EXPECT_EQ(pc::AllocatedDescriptorCount(), 1);
}

TEST_F(DpmiTest, SegmentDescriptorsAreSharedAndReachTheRealModeSegment) {
    const pc::Registers first = Dpmi(0x0002, 0xB800);
    ASSERT_FALSE(first.carry);
    // Asking again for the same segment returns the same selector and makes no new descriptor.
    EXPECT_EQ(Dpmi(0x0002, 0xB800).ax, first.ax);
    const uint8_t byte = 0x41;
    pc::SegWrite(first.ax, 0x10, &byte, 1);
    EXPECT_EQ(pc::MemB(0xB800, 0x10), 0x41);
    // Offset 0x10000 is the first one past a 64 KB real mode segment.
    EXPECT_EQ(ExitCodeOf([&] { pc::SegWrite(first.ax, 0x10000, &byte, 1); }), 216);
    // A segment descriptor may be shared by several callers, so the free function refuses it.
    EXPECT_TRUE(Dpmi(0x0001, first.ax).carry);
}

TEST_F(DpmiTest, TransferBufferMovesStayInTheFirstMegabyte) {
    const uint8_t block[3] = {5, 6, 7};
    pc::DosMemPut(pc::TransferBufferLinear + 10, block, 3);
    // The linear address and the segment name the same memory: offset 11 holds the second byte of
    // the block put at 10.
    EXPECT_EQ(pc::MemB(pc::TransferBufferSegment, 11), 6);
    uint8_t back[3] = {};
    pc::DosMemGet(pc::TransferBufferLinear + 10, back, 3);
    EXPECT_EQ(back[2], 7);
    // Three bytes from 2 below the end put the third one at ConventionalMemorySize itself, which
    // is already outside.
    EXPECT_EQ(ExitCodeOf([&] { pc::DosMemPut(pc::ConventionalMemorySize - 2, block, 3); }), 216);
}

// A block from rows: the pieces of the rows one after the other, whether the block lands in the window
// alone or runs from conventional memory into it.
TEST_F(DpmiTest, SegWriteFromRowsWritesTheRowsPiecesWithoutAGap) {
    // VESA function 4F05h puts bank 2 in the window, so window offset 0x100 is display byte 2 *
    // 65536 + 0x100 = 131328.
    pc::Registers bank;
    bank.dx = 2;
    ASSERT_EQ(Call(0x10, 0x4F05, bank).ax, 0x004F);
    uint8_t rows[4 * 10];
    // Row r, column c holds 10r + c + 1. Columns 6 to 9 lie between the rows' pieces, so a 7 to 10
    // in the result would show that the gap was copied.
    for (size_t i = 0; i < sizeof rows; ++i) rows[i] = uint8_t(i + 1);
    // 6 bytes a row, rows 10 apart, from column 4: row 0's last 2, all of row 1, row 2's first 4.
    const std::vector<uint8_t> expected = {5, 6, 11, 12, 13, 14, 15, 16, 21, 22, 23, 24};
    const uint16_t window = pc::DosMemSelector();

    // The arguments after the source are row width 6, row distance 10, start column 4 and byte
    // count 12, and 2 + 6 + 4 makes the 12.
    pc::SegWriteFromRows(window, pc::VgaWindowBase + 0x100, rows, 6, 10, 4, 12);
    EXPECT_EQ(DisplayBytes(2 * 0x10000 + 0x100, 12), expected);
    EXPECT_EQ(DisplayByte(2 * 0x10000 + 0x100 + 12), 0) << "nothing past the block";

    // The split falls inside row 1: its third byte, 13, is the last one below the window, and 14
    // opens the bank. The copy must carry its place in the row across that border.
    pc::SegWriteFromRows(window, pc::VgaWindowBase - 5, rows, 6, 10, 4, 12);  // 5 bytes below the window
    std::vector<uint8_t> below;
    for (uint32_t i = 0; i < 5; ++i) below.push_back(pc::PeekB(pc::VgaWindowBase - 5 + i));
    EXPECT_EQ(below, std::vector<uint8_t>(expected.begin(), expected.begin() + 5));
    EXPECT_EQ(DisplayBytes(2 * 0x10000, 7), std::vector<uint8_t>(expected.begin() + 5, expected.end()));

    // Twelve bytes from 11 below the end reach one byte too far, and the whole block faults.
    EXPECT_EQ(ExitCodeOf([&] { pc::SegWriteFromRows(window, pc::ConventionalMemorySize - 11, rows, 6, 10, 4, 12); }),
              216);
}

TEST_F(DpmiTest, WordsAndDoublesAreLittleEndian) {
    // The bytes at offsets 4 to 7 are 44, 33, 22, 11, so the word at 6 is 0x1122.
    pc::SetMemL(0x2000, 4, 0x11223344);
    EXPECT_EQ(pc::MemB(0x2000, 4), 0x44);
    EXPECT_EQ(pc::MemW(0x2000, 6), 0x1122);
    EXPECT_EQ(pc::MemL(0x2000, 4), 0x11223344u);
}

}  // namespace
