// The video BIOS: VESA information blocks, mode setting with and without the linear frame buffer,
// the window's banks, the BIOS modes and the palette functions.
#include "platform/pc/video_bios.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>

#include "platform/pc/display_memory.h"
#include "platform/pc/memory.h"
#include "platform/pc/vga.h"
#include "support/test_machine.h"

namespace {

// Calls the video BIOS through interrupt 10h with registers filled in as a program would, then
// checks the outcome from the machine's side: the registers that come back, the blocks left in the
// transfer buffer, and the mode, bank, display start, DAC entries and display bytes. VESA calls go
// through Vesa, which reports success as AX 004Fh and refusal as 014Fh. Tests that need a graphics
// mode set it first, because a mode set also resets the bank, the display start and the palette.
class VideoBiosTest : public test::MachineTest {
protected:
    // ES:DI is pointed at the start of the transfer buffer on every call, so a function that fills
    // a block leaves it where TransferBuffer reads. The whole register set is returned because
    // some functions answer in BX, CX or DX as well as AX.
    pc::Registers Vesa(uint8_t function, uint16_t bx = 0, uint16_t cx = 0, uint16_t dx = 0) {
        pc::Registers regs;
        regs.bx = bx;
        regs.cx = cx;
        regs.dx = dx;
        regs.es = pc::TransferBufferSegment;
        regs.di = 0;
        return Call(0x10, uint16_t(0x4F00 | function), regs);
    }

    // Copies the buffer as it stands now, so it has to be called before another call writes a new
    // block over the old one.
    std::vector<uint8_t> TransferBuffer(uint32_t count) {
        std::vector<uint8_t> bytes(count);
        pc::DosMemGet(pc::TransferBufferLinear, bytes.data(), count);
        return bytes;
    }

    // Fields are little-endian: the bytes 00 02 give 0200h. The caller keeps at + 1 inside the
    // vector.
    static uint16_t Word(const std::vector<uint8_t>& b, size_t at) { return uint16_t(b[at] | b[at + 1] << 8); }
    static uint32_t Dword(const std::vector<uint8_t>& b, size_t at) { return Word(b, at) | uint32_t(Word(b, at + 2)) << 16; }

    // A failed ASSERT leaves only this helper; the calling test is marked failed but runs on.
    void SetBank(uint16_t bank) { ASSERT_EQ(Vesa(0x05, 0x0000, 0, bank).ax, 0x004F); }
};

TEST_F(VideoBiosTest, ControllerInformationPointsAtTheModeList) {
    ASSERT_EQ(Vesa(0x00).ax, 0x004F);
    const std::vector<uint8_t> block = TransferBuffer(256);
    EXPECT_EQ(std::memcmp(block.data(), "VESA", 4), 0);
    EXPECT_EQ(Word(block, 0x04), 0x0200);
    EXPECT_EQ(Word(block, 0x12), 64);  // 4 MB in 64 KB units

    // A real-mode far pointer: the low word is the offset, the high word the segment.
    const uint32_t list = Dword(block, 0x0E);
    std::vector<uint16_t> numbers;
    for (uint16_t at = uint16_t(list); pc::MemW(uint16_t(list >> 16), at) != 0xFFFF; at += 2) {
        numbers.push_back(pc::MemW(uint16_t(list >> 16), at));
        // Ends the walk if the FFFFh terminator is not found, instead of reading on through
        // memory.
        ASSERT_LT(numbers.size(), 100u);
    }
    EXPECT_EQ(numbers.size(), pc::VesaModes().size());
    for (size_t i = 0; i < numbers.size(); ++i) EXPECT_EQ(numbers[i], pc::VesaModes()[i].number);

    const uint32_t oem = Dword(block, 0x06);
    EXPECT_NE(pc::MemB(uint16_t(oem >> 16), uint16_t(oem)), 0);  // a string is there
}

TEST_F(VideoBiosTest, SixtyModesWithStandardNumbersWhereVesaDefinesThem) {
    const std::vector<pc::VesaMode>& modes = pc::VesaModes();
    EXPECT_EQ(modes.size(), 60u);
    // The set drops duplicates, so a size of 60 shows that no two modes share a number: 8 standard
    // ones and 52 from 140h.
    std::set<uint16_t> numbers;
    for (const pc::VesaMode& mode : modes) numbers.insert(mode.number);
    EXPECT_EQ(numbers.size(), 60u);
    const std::vector<pc::VesaMode> standard = {{0x100, 640, 400, 8}, {0x101, 640, 480, 8}, {0x102, 800, 600, 4},
                                                {0x103, 800, 600, 8}, {0x104, 1024, 768, 4}, {0x105, 1024, 768, 8},
                                                {0x106, 1280, 1024, 4}, {0x107, 1280, 1024, 8}};
    for (const pc::VesaMode& mode : standard) {
        EXPECT_EQ(pc::FindVesaMode(mode.width, mode.height, mode.bitsPerPixel), mode.number);
    }
    // The other 52 are numbered 140h onwards without gaps.
    for (uint16_t number = 0x140; number < 0x140 + 52; ++number) EXPECT_EQ(numbers.count(number), 1u) << number;
    EXPECT_NE(pc::FindVesaMode(2048, 1536, 1), 0);
    // Zero is the answer for a size and depth that no mode has.
    EXPECT_EQ(pc::FindVesaMode(640, 480, 16), 0);
}

TEST_F(VideoBiosTest, ModeInformationBlockWithLinearFrameBuffer) {
    ASSERT_EQ(Vesa(0x01, 0, 0x101).ax, 0x004F);
    const std::vector<uint8_t> block = TransferBuffer(256);
    // Bit 7 announces the linear frame buffer and goes together with the address at 28h; without
    // the buffer both must read 0.
    EXPECT_EQ(Word(block, 0x00) & 0x80, 0x80);
    EXPECT_EQ(Word(block, 0x00) & 0x11, 0x11);  // supported, graphics
    EXPECT_EQ(block[0x02] & 0x07, 0x07);         // window A exists, readable, writable
    EXPECT_EQ(Word(block, 0x04), 64);
    EXPECT_EQ(Word(block, 0x06), 64);
    EXPECT_EQ(Word(block, 0x08), 0xA000);
    EXPECT_EQ(Word(block, 0x10), 640);
    EXPECT_EQ(Word(block, 0x12), 640);
    EXPECT_EQ(Word(block, 0x14), 480);
    EXPECT_EQ(block[0x19], 8);
    EXPECT_EQ(block[0x1B], 4);
    EXPECT_EQ(Dword(block, 0x28), 0xE0000000u);
}

TEST_F(VideoBiosTest, ModeInformationOfLowDepthModesKeepsOneBytePerPixel) {
    // Two bits per pixel would pack 832 pixels into 208 bytes, but the scan line stays 832 bytes
    // long while the depth field still says 2.
    const uint16_t mode = pc::FindVesaMode(832, 624, 2);
    ASSERT_EQ(Vesa(0x01, 0, mode).ax, 0x004F);
    const std::vector<uint8_t> block = TransferBuffer(256);
    EXPECT_EQ(Word(block, 0x10), 832);
    EXPECT_EQ(Word(block, 0x14), 624);
    EXPECT_EQ(block[0x19], 2);
}

TEST_F(VideoBiosTest, ModeInformationWithoutLinearFrameBuffer) {
    // The setting is changed before the reset, so the machine under test starts without the linear
    // frame buffer.
    platform::Settings().linearFrameBuffer = false;
    ResetMachine();
    ASSERT_EQ(Vesa(0x01, 0, 0x105).ax, 0x004F);
    const std::vector<uint8_t> block = TransferBuffer(256);
    EXPECT_EQ(Word(block, 0x00) & 0x80, 0);
    EXPECT_EQ(Dword(block, 0x28), 0u);
    EXPECT_EQ(Word(block, 0x12), 1024);
}

TEST_F(VideoBiosTest, ModeInformationOfAnUnknownModeFails) {
    EXPECT_EQ(Vesa(0x01, 0, 0x1FF).ax, 0x014F);
    // 13h is a mode the BIOS can set, yet it has no VESA information block.
    EXPECT_EQ(Vesa(0x01, 0, 0x013).ax, 0x014F);
}

TEST_F(VideoBiosTest, SetModeBankedAndLinear) {
    ASSERT_EQ(Vesa(0x02, 0x101).ax, 0x004F);
    pc::VideoModeState mode = pc::CurrentVideoMode();
    EXPECT_FALSE(mode.text);
    EXPECT_EQ(mode.width, 640);
    EXPECT_EQ(mode.height, 480);
    EXPECT_EQ(mode.colours, 256u);
    EXPECT_EQ(mode.bytesPerScanLine, 640u);
    EXPECT_FALSE(mode.linearFrameBuffer);
    EXPECT_EQ(Vesa(0x03).bx, 0x101);

    // Bit 14 of the mode number asks for the linear frame buffer, and function 03h hands it back:
    // 4000h | 103h reads as 4103h.
    ASSERT_EQ(Vesa(0x02, 0x4000 | 0x103).ax, 0x004F);
    mode = pc::CurrentVideoMode();
    EXPECT_EQ(mode.width, 800);
    EXPECT_TRUE(mode.linearFrameBuffer);
    EXPECT_EQ(Vesa(0x03).bx, 0x4103);
}

TEST_F(VideoBiosTest, LinearModeIsRefusedWithoutALinearFrameBuffer) {
    platform::Settings().linearFrameBuffer = false;
    ResetMachine();
    EXPECT_EQ(Vesa(0x02, 0x4101).ax, 0x014F);
    EXPECT_TRUE(pc::CurrentVideoMode().text);
    // The same mode is accepted without bit 14, so only the linear request was refused.
    EXPECT_EQ(Vesa(0x02, 0x0101).ax, 0x004F);
}

TEST_F(VideoBiosTest, SetModeRefusesUnknownModes) {
    EXPECT_EQ(Vesa(0x02, 0x1FF).ax, 0x014F);
    EXPECT_EQ(Vesa(0x02, 0x4013).ax, 0x014F);  // a BIOS mode has no linear frame buffer
    EXPECT_TRUE(pc::CurrentVideoMode().text);
}

TEST_F(VideoBiosTest, SetModeClearsDisplayMemoryUnlessBit15) {
    // All of display memory is filled, and its last byte checked, because the clearing must reach
    // beyond the 307 200 bytes that a 640 x 480 frame shows.
    pc::FillDisplayMemory(0, pc::DisplayMemorySize, 0x5A);
    ASSERT_EQ(Vesa(0x02, 0x8101).ax, 0x004F);
    EXPECT_EQ(DisplayByte(0), 0x5A);
    EXPECT_EQ(DisplayByte(pc::DisplayMemorySize - 1), 0x5A);
    ASSERT_EQ(Vesa(0x02, 0x0101).ax, 0x004F);
    EXPECT_EQ(DisplayByte(0), 0);
    EXPECT_EQ(DisplayByte(pc::DisplayMemorySize - 1), 0);
}

TEST_F(VideoBiosTest, WindowShowsTheSelectedBank) {
    ASSERT_EQ(Vesa(0x02, 0x101).ax, 0x004F);
    SetBank(3);
    EXPECT_EQ(pc::SelectedBank(), 3);
    EXPECT_EQ(Vesa(0x05, 0x0100).dx, 3);
    const uint8_t bytes[] = {1, 2, 3, 4};
    // Bank 3 begins at 3 * 64 KB, so window offset 1234h lands on display byte 31234h.
    pc::DosMemPut(0xA0000 + 0x1234, bytes, sizeof bytes);
    pc::SetMemB(0xA000, 0xFFFF, 0x77);
    EXPECT_EQ(DisplayBytes(3 * 0x10000 + 0x1234, 4), (std::vector<uint8_t>{1, 2, 3, 4}));
    EXPECT_EQ(DisplayByte(3 * 0x10000 + 0xFFFF), 0x77);
    EXPECT_EQ(DisplayByte(0x1234), 0);
    // The window is only a view: in bank 0 the same offset still reads 0, and going back to bank 3
    // finds the bytes written earlier.
    SetBank(0);
    EXPECT_EQ(pc::MemB(0xA000, 0x1234), 0);
    SetBank(3);
    EXPECT_EQ(pc::MemB(0xA000, 0x1235), 2);
}

TEST_F(VideoBiosTest, AWriteRunningPastTheWindowContinuesInConventionalMemory) {
    ASSERT_EQ(Vesa(0x02, 0x101).ax, 0x004F);
    SetBank(1);
    // The low byte AAh goes to the window's last byte, 1FFFFh in bank 1. The high byte goes to
    // linear B0000h, just past the window, and not to the start of bank 2 at 20000h.
    pc::SetMemW(0xA000, 0xFFFF, 0xBBAA);
    EXPECT_EQ(DisplayByte(0x1FFFF), 0xAA);
    EXPECT_EQ(DisplayByte(0x20000), 0);
    EXPECT_EQ(pc::PeekB(0xB0000), 0xBB);
}

TEST_F(VideoBiosTest, WindowControlRefusesWindowBAndBanksPastDisplayMemory) {
    EXPECT_EQ(Vesa(0x05, 0x0001, 0, 1).ax, 0x014F);
    // 4 MB holds 64 banks of 64 KB, so 63 is the last valid number.
    EXPECT_EQ(Vesa(0x05, 0x0000, 0, 64).ax, 0x014F);
    EXPECT_EQ(Vesa(0x05, 0x0000, 0, 63).ax, 0x004F);
    EXPECT_EQ(pc::SelectedBank(), 63);
}

TEST_F(VideoBiosTest, AModeSetSelectsBankZero) {
    // The bank is moved off zero first, while the machine is still in text mode, so the zero below
    // can only come from the mode set.
    SetBank(5);
    ASSERT_EQ(Vesa(0x02, 0x101).ax, 0x004F);
    EXPECT_EQ(pc::SelectedBank(), 0);
}

TEST_F(VideoBiosTest, DisplayStartIsSetInPixelsAndLinesAndReadBack) {
    ASSERT_EQ(Vesa(0x02, 0x101).ax, 0x004F);
    EXPECT_EQ(Vesa(0x07, 0x0000, 5, 480).ax, 0x004F);
    EXPECT_EQ(pc::DisplayStart(), 480u * 640 + 5);
    pc::Registers get = Vesa(0x07, 0x0001);
    EXPECT_EQ(get.ax, 0x004F);
    EXPECT_EQ(get.bh, 0);
    EXPECT_EQ(get.cx, 5);
    EXPECT_EQ(get.dx, 480);
    EXPECT_EQ(Vesa(0x07, 0x0080, 0, 2).ax, 0x004F);  // set during the retrace: taken at once
    EXPECT_EQ(pc::DisplayStart(), 2u * 640);
    ASSERT_EQ(Vesa(0x02, 0x101 | 0x8000).ax, 0x004F);  // a mode set, even one keeping memory, shows from 0
    EXPECT_EQ(pc::DisplayStart(), 0u);
    get = Vesa(0x07, 0x0001);
    EXPECT_EQ(get.cx, 0);
    EXPECT_EQ(get.dx, 0);
}

// 640 x 480: the last frame that fits in 4 MB starts at byte 3 887 104, line 6073 pixel 384.
TEST_F(VideoBiosTest, DisplayStartRefusesWhatTheDisplayCannotShow) {
    ASSERT_EQ(Vesa(0x02, 0x101).ax, 0x004F);
    struct Case {
        uint16_t bl, cx, dx, ax;
    };
    const std::vector<Case> cases = {{0x00, 384, 6073, 0x004F}, {0x00, 385, 6073, 0x014F},
                                     {0x00, 0, 6074, 0x014F},   {0x00, 640, 0, 0x014F},
                                     {0x00, 0xFFFF, 0xFFFF, 0x014F}, {0x02, 0, 1, 0x014F}};
    for (const Case& c : cases) {
        // Puts the start back to 0 after an accepted case, so that a refused one can be seen to
        // have left it alone.
        ASSERT_EQ(Vesa(0x07, 0x0000, 0, 0).ax, 0x004F);
        EXPECT_EQ(Vesa(0x07, c.bl, c.cx, c.dx).ax, c.ax) << c.bl << " " << c.cx << " " << c.dx;
        if (c.ax != 0x004F) {
            EXPECT_EQ(pc::DisplayStart(), 0u) << "a refused start changed the display";
        }
    }
    ASSERT_EQ(Vesa(0x02, 0x03).ax, 0x004F);  // text mode: nothing to pan
    EXPECT_EQ(Vesa(0x07, 0x0000, 0, 1).ax, 0x014F);
    EXPECT_EQ(pc::DisplayStart(), 0u);
}

TEST_F(VideoBiosTest, BiosModes13hAndText) {
    Call(0x10, 0x0013);
    pc::VideoModeState mode = pc::CurrentVideoMode();
    EXPECT_EQ(mode.number, 0x13);
    EXPECT_EQ(mode.width, 320);
    EXPECT_EQ(mode.height, 200);
    EXPECT_EQ(mode.colours, 256u);
    EXPECT_EQ(Call(0x10, 0x0F00).al, 0x13);
    pc::SetMemB(0xA000, 321, 9);
    EXPECT_EQ(DisplayByte(321), 9);

    Call(0x10, 0x0003);
    mode = pc::CurrentVideoMode();
    EXPECT_TRUE(mode.text);
    EXPECT_EQ(mode.width, 80);
    EXPECT_EQ(mode.height, 25);
    const pc::Registers current = Call(0x10, 0x0F00);
    EXPECT_EQ(current.al, 0x03);
    EXPECT_EQ(current.ah, 80);
    // Text memory is cleared to blanks, not zeros: character 20h with attribute 07h.
    EXPECT_EQ(pc::MemW(0xB800, 0), 0x0720);
}

TEST_F(VideoBiosTest, AnUnknownBiosModeChangesNothing) {
    Call(0x10, 0x0013);
    Call(0x10, 0x0012);
    EXPECT_EQ(pc::CurrentVideoMode().number, 0x13);
}

TEST_F(VideoBiosTest, ModeSetsLoadTheDefaultPaletteForTheirColourCount) {
    // Spoils an entry first, so the value checked next must have been loaded by the mode set.
    pc::SetDacEntry(1, {1, 1, 1});
    ASSERT_EQ(Vesa(0x02, 0x102).ax, 0x004F);  // 16 colours: EGA colours in DAC 0-63
    EXPECT_EQ(pc::DacEntry(1), (pc::Rgb{0, 0, 0x2A}));
    // Entry 14h tells the two palettes apart: brown in the EGA colours, a dark grey in the
    // 256-colour DAC.
    EXPECT_EQ(pc::DacEntry(0x14), (pc::Rgb{0x2A, 0x15, 0}));
    EXPECT_EQ(pc::DacEntry(0x3F), (pc::Rgb{0x3F, 0x3F, 0x3F}));
    ASSERT_EQ(Vesa(0x02, 0x101).ax, 0x004F);  // 256 colours: the standard DAC again
    EXPECT_EQ(pc::DacEntry(0x14), (pc::Rgb{0x0E, 0x0E, 0x0E}));
}

TEST_F(VideoBiosTest, PaletteRegisterAndDacFunctions) {
    pc::Registers regs;
    regs.bl = 6;
    EXPECT_EQ(Call(0x10, 0x1007, regs).bh, 0x14);
    regs.bl = 9;
    regs.bh = 0x21;
    Call(0x10, 0x1000, regs);
    // BH is cleared so that the 21h read back comes from the register and not from the call's own
    // input.
    regs.bh = 0;
    EXPECT_EQ(Call(0x10, 0x1007, regs).bh, 0x21);

    pc::Registers dac;
    dac.bx = 77;
    dac.dh = 10;
    dac.ch = 20;
    dac.cl = 30;
    Call(0x10, 0x1010, dac);
    // Fresh registers, so the components cannot be left over from the write.
    pc::Registers read;
    read.bx = 77;
    read = Call(0x10, 0x1015, read);
    EXPECT_EQ(read.dh, 10);
    EXPECT_EQ(read.ch, 20);
    EXPECT_EQ(read.cl, 30);
}

TEST_F(VideoBiosTest, DacBlockFunctionsMoveThroughTheProgramsBuffer) {
    const uint8_t table[6] = {1, 2, 3, 4, 5, 6};
    pc::DosMemPut(pc::TransferBufferLinear, table, sizeof table);
    pc::Registers regs;
    // Entries 254 and 255 take three bytes each from ES:DX, so the second gets 4, 5, 6.
    regs.bx = 254;
    regs.cx = 2;
    regs.es = pc::TransferBufferSegment;
    regs.dx = 0;
    Call(0x10, 0x1012, regs);
    EXPECT_EQ(pc::DacEntry(255), (pc::Rgb{4, 5, 6}));
    // Reads back to offset 100h, clear of the source table at 0.
    regs.dx = 0x100;
    Call(0x10, 0x1017, regs);
    // The first 100h bytes are compared with themselves; the test rests on the six that follow
    // them.
    EXPECT_EQ(TransferBuffer(0x106), [&] {
        std::vector<uint8_t> expected = TransferBuffer(0x100);
        expected.insert(expected.end(), table, table + 6);
        return expected;
    }());
}

}  // namespace
