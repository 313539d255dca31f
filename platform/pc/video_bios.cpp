// The video BIOS (see video_bios.h): int 10h mode setting, VESA functions 4F00h-4F05h and 4F07h, and the
// palette functions 10xxh over the VGA's DAC and attribute registers.
//
// Owns: the mode table, the current mode, the selected bank, whether the adapter has a linear frame
// buffer. Calls: memory (the video ROM and program buffers), display memory, the VGA, the host
// settings, the machine.
#include "platform/pc/video_bios.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string_view>

#include "platform/pc/bios_data.h"
#include "platform/pc/display_memory.h"
#include "platform/pc/machine.h"
#include "platform/pc/memory.h"
#include "platform/pc/vga.h"
#include "platform/settings.h"

namespace pc {
namespace {

constexpr uint16_t VesaSuccess = 0x004F;
constexpr uint16_t VesaFailed = 0x014F;
constexpr uint16_t ModeNumberMask = 0x01FF;
constexpr uint16_t UseLinearFrameBufferBit = 0x4000;
constexpr uint16_t KeepMemoryBit = 0x8000;
constexpr uint8_t BiosKeepMemoryBit = 0x80;
constexpr uint32_t WindowGranularityKb = 64;
constexpr uint16_t WindowSegment = 0xA000;
constexpr uint16_t TotalMemory64Kb = DisplayMemorySize / 0x10000;

// The video ROM: the strings and the mode list the controller information points at.
constexpr uint16_t RomOemString = 0x0000;
constexpr uint16_t RomVendorName = 0x0040;
constexpr uint16_t RomProductName = 0x0060;
constexpr uint16_t RomProductRevision = 0x0090;
constexpr uint16_t RomModeList = 0x0100;
constexpr uint16_t ModeListEnd = 0xFFFF;

constexpr uint16_t TextColumns = 80, TextRows = 25;
constexpr uint16_t TextCell = 0x0720;  // a blank in light grey on black

struct Size {
    uint16_t width, height;
};
constexpr std::array<Size, 15> ModeSizes = {{{320, 200}, {320, 256}, {320, 400}, {512, 384}, {640, 200},
                                              {640, 256}, {640, 350}, {640, 400}, {640, 480}, {800, 600},
                                              {832, 624}, {1024, 768}, {1280, 1024}, {1600, 1200},
                                              {2048, 1536}}};
constexpr std::array<uint8_t, 4> ModeDepths = {1, 2, 4, 8};

// The numbers VESA defines; every other mode is numbered from FirstOwnModeNumber up.
constexpr std::array<VesaMode, 8> StandardVesaModes = {{{0x100, 640, 400, 8}, {0x101, 640, 480, 8},
                                                        {0x102, 800, 600, 4}, {0x103, 800, 600, 8},
                                                        {0x104, 1024, 768, 4}, {0x105, 1024, 768, 8},
                                                        {0x106, 1280, 1024, 4}, {0x107, 1280, 1024, 8}}};
constexpr uint16_t FirstOwnModeNumber = 0x140;

VideoModeState current;
uint16_t bank = 0;
bool lfbAvailable = true;

uint16_t StandardNumber(uint16_t width, uint16_t height, uint8_t bits) {
    for (const VesaMode& mode : StandardVesaModes) {
        if (mode.width == width && mode.height == height && mode.bitsPerPixel == bits) return mode.number;
    }
    return 0;
}

std::vector<VesaMode> BuildModeTable() {
    std::vector<VesaMode> modes;
    uint16_t nextOwn = FirstOwnModeNumber;
    for (const Size& size : ModeSizes) {
        for (uint8_t bits : ModeDepths) {
            uint16_t number = StandardNumber(size.width, size.height, bits);
            if (number == 0) number = nextOwn++;
            modes.push_back({number, size.width, size.height, bits});
        }
    }
    return modes;
}

const VesaMode* FindMode(uint16_t number) {
    for (const VesaMode& mode : VesaModes()) {
        if (mode.number == number) return &mode;
    }
    return nullptr;
}

uint32_t RealModeLinear(uint16_t segment, uint16_t offset) { return (uint32_t{segment} << 4) + offset; }
uint32_t FarPointer(uint16_t segment, uint16_t offset) { return (uint32_t{segment} << 16) | offset; }

// A little-endian block being filled for a program.
struct InfoBlock {
    std::array<uint8_t, 512> bytes{};
    void Byte(size_t at, uint8_t value) { bytes[at] = value; }
    void Word(size_t at, uint16_t value) {
        bytes[at] = uint8_t(value);
        bytes[at + 1] = uint8_t(value >> 8);
    }
    void Dword(size_t at, uint32_t value) {
        Word(at, uint16_t(value));
        Word(at + 2, uint16_t(value >> 16));
    }
};

void WriteRomString(uint16_t offset, std::string_view text) {
    const uint32_t linear = RealModeLinear(bios::VideoRomSegment, offset);
    PokeBlock(linear, text.data(), uint32_t(text.size()));
    PokeB(linear + uint32_t(text.size()), 0);
}

void WriteVideoRom() {
    WriteRomString(RomOemString, "Tandrel emulated VESA adapter");
    WriteRomString(RomVendorName, "Tandrel");
    WriteRomString(RomProductName, "Emulated VGA");
    WriteRomString(RomProductRevision, "1.0");
    uint32_t at = RealModeLinear(bios::VideoRomSegment, RomModeList);
    for (const VesaMode& mode : VesaModes()) {
        PokeW(at, mode.number);
        at += 2;
    }
    PokeW(at, ModeListEnd);
}

// --- Mode setting ---

VideoModeState TextMode() { return VideoModeState{}; }

VideoModeState GraphicsMode(uint16_t number, uint16_t width, uint16_t height, uint8_t bits, bool linear) {
    VideoModeState mode;
    mode.number = number;
    mode.text = false;
    mode.width = width;
    mode.height = height;
    mode.bitsPerPixel = bits;
    mode.colours = 1u << bits;
    mode.bytesPerScanLine = width;  // one byte per pixel at every depth
    mode.linearFrameBuffer = linear;
    return mode;
}

void ClearTextScreen() {
    const uint32_t base = RealModeLinear(bios::TextSegment, 0);
    for (uint32_t cell = 0; cell < uint32_t{TextColumns} * TextRows; ++cell) PokeW(base + 2 * cell, TextCell);
}

void WriteVideoBiosData() {
    PokeB(bios::Linear(bios::VideoMode), uint8_t(current.number));
    PokeW(bios::Linear(bios::ScreenColumns), current.text ? TextColumns : uint16_t(current.width / 8));
    PokeB(bios::Linear(bios::ScreenRows), uint8_t((current.text ? TextRows : current.height / 16) - 1));
}

// A mode set: bank 0, the default palette, memory cleared unless the caller keeps it. Graphics modes
// with fewer than 256 colours get the EGA colours in the DAC, which their attribute registers select.
void EnterMode(const VideoModeState& mode, bool clearMemory) {
    current = mode;
    bank = 0;
    LoadDefaultPalette();
    if (!mode.text && mode.colours < DacEntries) LoadEgaCompatibleDac();
    SetDisplayScanLineBytes(mode.bytesPerScanLine);
    SetDisplayStart(0);
    if (clearMemory) {
        if (mode.text) {
            ClearTextScreen();
        } else {
            FillDisplayMemory(0, DisplayMemorySize, 0);
        }
    }
    if (mode.number < 0x100) WriteVideoBiosData();  // the BIOS data area knows only BIOS modes
}

// The BIOS modes; any other number is ignored, as a BIOS ignores a mode it does not have.
bool EnterBiosMode(uint8_t number, bool clearMemory) {
    if (number == TextModeNumber) {
        EnterMode(TextMode(), clearMemory);
    } else if (number == Mode13hNumber) {
        EnterMode(GraphicsMode(Mode13hNumber, 320, 200, 8, false), clearMemory);
    } else {
        return false;
    }
    return true;
}

// --- VESA functions ---

// 4F00h: the controller information block at ES:DI (512 bytes when the caller asks for VBE 2.0
// information with the "VBE2" signature, 256 otherwise).
void ControllerInformation(Registers& regs) {
    const uint32_t destination = RealModeLinear(regs.es, regs.di);
    char signature[4];
    ReadLinear(destination, signature, sizeof signature);
    const bool vbe2Request = std::memcmp(signature, "VBE2", 4) == 0;
    InfoBlock block;
    std::memcpy(block.bytes.data(), "VESA", 4);
    block.Word(0x04, VesaVersion);
    block.Dword(0x06, FarPointer(bios::VideoRomSegment, RomOemString));
    block.Dword(0x0A, 0);  // capabilities: fixed 6-bit DAC, VGA compatible
    block.Dword(0x0E, FarPointer(bios::VideoRomSegment, RomModeList));
    block.Word(0x12, TotalMemory64Kb);
    block.Word(0x14, 0x0100);  // OEM software revision
    block.Dword(0x16, FarPointer(bios::VideoRomSegment, RomVendorName));
    block.Dword(0x1A, FarPointer(bios::VideoRomSegment, RomProductName));
    block.Dword(0x1E, FarPointer(bios::VideoRomSegment, RomProductRevision));
    WriteLinear(destination, block.bytes.data(), vbe2Request ? 512 : 256);
    regs.ax = VesaSuccess;
}

// 4F01h: the mode information block at ES:DI.
void ModeInformation(Registers& regs) {
    const VesaMode* mode = FindMode(regs.cx & ModeNumberMask);
    if (mode == nullptr) {
        regs.ax = VesaFailed;
        return;
    }
    constexpr uint16_t Supported = 0x01, ExtendedInformation = 0x02, Colour = 0x08, Graphics = 0x10;
    constexpr uint16_t LinearFrameBuffer = 0x80;
    constexpr uint8_t WindowExists = 0x01, WindowReadable = 0x02, WindowWritable = 0x04;
    constexpr uint8_t PackedPixel = 4;
    const uint32_t pageBytes = uint32_t{mode->width} * mode->height;
    const uint32_t pages = DisplayMemorySize / pageBytes;

    InfoBlock block;
    block.Word(0x00, uint16_t(Supported | ExtendedInformation | Colour | Graphics |
                              (lfbAvailable ? LinearFrameBuffer : 0)));
    block.Byte(0x02, WindowExists | WindowReadable | WindowWritable);
    block.Byte(0x03, 0);  // no window B
    block.Word(0x04, WindowGranularityKb);
    block.Word(0x06, VgaWindowSize / 1024);
    block.Word(0x08, WindowSegment);
    block.Word(0x0A, 0);
    block.Dword(0x0C, 0);  // no window function: programs use 4F05h
    block.Word(0x10, mode->width);
    block.Word(0x12, mode->width);
    block.Word(0x14, mode->height);
    block.Byte(0x16, 8);   // character cell
    block.Byte(0x17, 16);
    block.Byte(0x18, 1);   // planes
    block.Byte(0x19, mode->bitsPerPixel);
    block.Byte(0x1A, 1);   // banks
    block.Byte(0x1B, PackedPixel);
    block.Byte(0x1C, 0);   // bank size
    block.Byte(0x1D, uint8_t(pages > 256 ? 255 : pages - 1));
    block.Byte(0x1E, 1);
    block.Dword(0x28, lfbAvailable ? LfbPhysicalBase : 0);
    WriteLinear(RealModeLinear(regs.es, regs.di), block.bytes.data(), 256);
    regs.ax = VesaSuccess;
}

// 4F02h: BX mode, bit 14 use the linear frame buffer, bit 15 keep display memory.
void SetVesaMode(Registers& regs) {
    const uint16_t number = regs.bx & ModeNumberMask;
    const bool linear = regs.bx & UseLinearFrameBufferBit;
    const bool clearMemory = !(regs.bx & KeepMemoryBit);
    regs.ax = VesaFailed;
    if (number < 0x100) {
        if (!linear && EnterBiosMode(uint8_t(number), clearMemory)) regs.ax = VesaSuccess;
        return;
    }
    const VesaMode* mode = FindMode(number);
    if (mode == nullptr || (linear && !lfbAvailable)) return;
    EnterMode(GraphicsMode(mode->number, mode->width, mode->height, mode->bitsPerPixel, linear), clearMemory);
    regs.ax = VesaSuccess;
}

// 4F05h: window A's position, in 64 KB units; a position past display memory is refused.
void WindowControl(Registers& regs) {
    if (regs.bl != 0) {
        regs.ax = VesaFailed;
        return;
    }
    if (regs.bh == 0) {
        if (uint32_t{regs.dx} * VgaWindowSize >= DisplayMemorySize) {
            regs.ax = VesaFailed;
            return;
        }
        bank = regs.dx;
    } else if (regs.bh == 1) {
        regs.dx = bank;
    } else {
        regs.ax = VesaFailed;
        return;
    }
    regs.ax = VesaSuccess;
}

// 4F07h: the display start, CX the first pixel shown in a line, DX the first line. BL 00h sets it (80h,
// VBE 2.0's set during the retrace, too: the emulated display takes it at once), 01h reads it back
// (BH 0). A start whose line is past the scan line or whose frame would run past display memory is
// refused rather than shown wrapped; text mode has no display start to set.
void DisplayStartControl(Registers& regs) {
    constexpr uint8_t Set = 0x00, Get = 0x01, SetDuringRetrace = 0x80;
    if (regs.bl == Get) {
        const uint32_t start = DisplayStart();
        const uint32_t lineBytes = std::max<uint32_t>(current.bytesPerScanLine, 1);
        regs.bh = 0;
        regs.cx = uint16_t(start % lineBytes);
        regs.dx = uint16_t(start / lineBytes);
        regs.ax = VesaSuccess;
        return;
    }
    regs.ax = VesaFailed;
    if ((regs.bl != Set && regs.bl != SetDuringRetrace) || current.text) return;
    const uint64_t frameBytes = uint64_t{current.bytesPerScanLine} * current.height;
    const uint64_t start = uint64_t{regs.dx} * current.bytesPerScanLine + regs.cx;
    if (regs.cx >= current.bytesPerScanLine || start + frameBytes > DisplayMemorySize) return;
    SetDisplayStart(uint32_t(start));
    regs.ax = VesaSuccess;
}

void VesaService(Registers& regs) {
    switch (regs.al) {
        case 0x00: ControllerInformation(regs); break;  // controller information
        case 0x01: ModeInformation(regs); break;        // mode information
        case 0x02: SetVesaMode(regs); break;            // set mode
        case 0x03:                                      // current mode
            regs.bx = uint16_t(current.number | (current.linearFrameBuffer ? UseLinearFrameBufferBit : 0));
            regs.ax = VesaSuccess;
            break;
        case 0x05: WindowControl(regs); break;          // window control
        case 0x07: DisplayStartControl(regs); break;    // display start
        default: break;  // not supported: AL stays other than 4Fh
    }
}

// --- Palette functions (AH = 10h) ---

constexpr uint8_t OverscanRegister = 0x11;
constexpr int PaletteRegisters = 16;

// Blocks in the program's buffer at ES:DX.
void ReadProgramBytes(const Registers& regs, uint32_t count, uint8_t* bytes) {
    ReadLinear(RealModeLinear(regs.es, regs.dx), bytes, count);
}
void WriteProgramBytes(const Registers& regs, uint32_t count, const uint8_t* bytes) {
    WriteLinear(RealModeLinear(regs.es, regs.dx), bytes, count);
}

void PaletteService(Registers& regs) {
    switch (regs.al) {
        case 0x00: SetAttributeRegister(regs.bl, regs.bh); break;  // set one palette register
        case 0x01: SetAttributeRegister(OverscanRegister, regs.bh); break;  // set overscan
        case 0x02: {  // set all palette registers and overscan from ES:DX
            uint8_t values[PaletteRegisters + 1];
            ReadProgramBytes(regs, sizeof values, values);
            for (int i = 0; i < PaletteRegisters; ++i) SetAttributeRegister(uint8_t(i), values[i]);
            SetAttributeRegister(OverscanRegister, values[PaletteRegisters]);
            break;
        }
        case 0x07: regs.bh = AttributeRegister(regs.bl); break;  // read one palette register
        case 0x08: regs.bh = AttributeRegister(OverscanRegister); break;  // read overscan
        case 0x09: {  // read all palette registers and overscan into ES:DX
            uint8_t values[PaletteRegisters + 1];
            for (int i = 0; i < PaletteRegisters; ++i) values[i] = AttributeRegister(uint8_t(i));
            values[PaletteRegisters] = AttributeRegister(OverscanRegister);
            WriteProgramBytes(regs, sizeof values, values);
            break;
        }
        case 0x10:  // set one DAC register BX from DH, CH, CL
            SetDacEntry(uint8_t(regs.bx), {regs.dh, regs.ch, regs.cl});
            break;
        case 0x12: {  // set CX DAC registers from BX, three bytes each from ES:DX
            std::vector<uint8_t> table(size_t{regs.cx} * 3);
            ReadProgramBytes(regs, uint32_t(table.size()), table.data());
            for (uint16_t i = 0; i < regs.cx; ++i) {
                SetDacEntry(uint8_t(regs.bx + i), {table[3 * i], table[3 * i + 1], table[3 * i + 2]});
            }
            break;
        }
        case 0x15: {  // read one DAC register BX into DH, CH, CL
            const Rgb colour = DacEntry(uint8_t(regs.bx));
            regs.dh = colour.r;
            regs.ch = colour.g;
            regs.cl = colour.b;
            break;
        }
        case 0x17: {  // read CX DAC registers from BX into ES:DX
            std::vector<uint8_t> table(size_t{regs.cx} * 3);
            for (uint16_t i = 0; i < regs.cx; ++i) {
                const Rgb colour = DacEntry(uint8_t(regs.bx + i));
                table[3 * i] = colour.r;
                table[3 * i + 1] = colour.g;
                table[3 * i + 2] = colour.b;
            }
            WriteProgramBytes(regs, uint32_t(table.size()), table.data());
            break;
        }
        default: break;
    }
}

void VideoService(Registers& regs) {
    switch (regs.ah) {
        case 0x00:  // set BIOS mode AL (bit 7: keep memory)
            EnterBiosMode(regs.al & ~BiosKeepMemoryBit, !(regs.al & BiosKeepMemoryBit));
            break;
        case 0x0F:  // current BIOS mode, columns, page
            regs.al = PeekB(bios::Linear(bios::VideoMode));
            regs.ah = uint8_t(PeekW(bios::Linear(bios::ScreenColumns)));
            regs.bh = 0;
            break;
        case 0x10: PaletteService(regs); break;
        case 0x4F: VesaService(regs); break;
        default: break;
    }
}

}  // namespace

const std::vector<VesaMode>& VesaModes() {
    static const std::vector<VesaMode> modes = BuildModeTable();
    return modes;
}

uint16_t FindVesaMode(uint16_t width, uint16_t height, uint8_t bitsPerPixel) {
    for (const VesaMode& mode : VesaModes()) {
        if (mode.width == width && mode.height == height && mode.bitsPerPixel == bitsPerPixel) return mode.number;
    }
    return 0;
}

const VideoModeState& CurrentVideoMode() { return current; }
uint16_t SelectedBank() { return bank; }
bool LinearFrameBufferAvailable() { return lfbAvailable; }

void ResetVideoBios() {
    lfbAvailable = platform::Settings().linearFrameBuffer;
    WriteVideoRom();
    EnterMode(TextMode(), true);
    SetInterruptHandler(0x10, VideoService);
}

}  // namespace pc
