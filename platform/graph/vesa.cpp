// Graph, inside: the video BIOS calls. See vesa.h.
//
// Calls pc::Intr (int 10h) and the DOS transfer buffer of platform/pc/memory.h; nothing else.
#include "platform/graph/vesa.h"

#include <array>
#include <cstring>
#include <vector>

#include "platform/pc/machine.h"
#include "platform/pc/memory.h"

namespace graph::vesa {

namespace {

constexpr uint8_t VideoInterrupt = 0x10;
constexpr uint16_t VesaSuccess = 0x004F;  // AL = 4Fh supported, AH = 0 done
constexpr uint16_t VesaControllerInfo = 0x4F00, VesaModeInfo = 0x4F01, VesaSetMode = 0x4F02,
                   VesaWindowControl = 0x4F05;
constexpr uint16_t UseLinearFrameBuffer = 0x4000;  // bit 14 of the mode number given to 4F02h
constexpr uint16_t EndOfModeList = 0xFFFF;
constexpr size_t LongestModeList = 1024;  // a list without its end mark stops here
constexpr uint16_t LinearFrameBufferAvailable = 0x0080;  // mode attribute bit 7
constexpr uint16_t TextMode80x25 = 0x0003;

// Offsets in the controller information block (4F00h).
constexpr size_t ControllerBlockSize = 512;
constexpr size_t ControllerModeListOffset = 0x0E, ControllerModeListSegment = 0x10, ControllerTotalMemory = 0x12;
// Offsets in the mode information block (4F01h).
constexpr size_t ModeBlockSize = 256;
constexpr size_t ModeAttributes = 0x00, ModeGranularity = 0x04, ModeWindowSize = 0x06, ModeWindowASegment = 0x08,
                 ModeBytesPerScanLine = 0x10, ModeWidth = 0x12, ModeHeight = 0x14, ModeBitsPerPixel = 0x19,
                 ModePhysBasePtr = 0x28;

template <size_t N>
uint16_t Word(const std::array<uint8_t, N>& block, size_t at) {
    return static_cast<uint16_t>(block[at] | block[at + 1] << 8);
}

template <size_t N>
uint32_t DoubleWord(const std::array<uint8_t, N>& block, size_t at) {
    return uint32_t{Word(block, at)} | uint32_t{Word(block, at + 2)} << 16;
}

// Registers for a call that fills a block at ES:DI in the transfer buffer.
pc::Registers TransferBufferCall(uint16_t function) {
    pc::Registers regs;
    regs.ax = function;
    regs.es = pc::TransferBufferSegment;
    regs.di = 0;
    return regs;
}

struct Controller {
    uint32_t displayMemoryBytes = 0;
    std::vector<uint16_t> modes;
};

// 4F00h. The mode list may lie inside the transfer buffer, so it is copied out before any 4F01h call
// overwrites the buffer.
bool ReadController(Controller& controller) {
    std::array<uint8_t, ControllerBlockSize> block{};
    std::memcpy(block.data(), "VBE2", 4);  // asks for the VBE 2.0 form of the block
    pc::DosMemPut(pc::TransferBufferLinear, block.data(), block.size());
    pc::Registers regs = TransferBufferCall(VesaControllerInfo);
    pc::Intr(VideoInterrupt, regs);
    if (regs.ax != VesaSuccess) return false;
    pc::DosMemGet(pc::TransferBufferLinear, block.data(), block.size());
    if (std::memcmp(block.data(), "VESA", 4) != 0) return false;
    controller.displayMemoryBytes = uint32_t{Word(block, ControllerTotalMemory)} << 16;
    const uint16_t listSegment = Word(block, ControllerModeListSegment);
    uint16_t listOffset = Word(block, ControllerModeListOffset);
    for (size_t i = 0; i < LongestModeList; ++i, listOffset += 2) {
        const uint16_t mode = pc::MemW(listSegment, listOffset);
        if (mode == EndOfModeList) break;
        controller.modes.push_back(mode);
    }
    return true;
}

// 4F01h for one mode.
bool ReadModeInfo(uint16_t mode, VesaModeInfoType& info) {
    pc::Registers regs = TransferBufferCall(VesaModeInfo);
    regs.cx = mode;
    pc::Intr(VideoInterrupt, regs);
    if (regs.ax != VesaSuccess) return false;
    std::array<uint8_t, ModeBlockSize> block{};
    pc::DosMemGet(pc::TransferBufferLinear, block.data(), block.size());
    info.ModeNumber = mode;
    info.ModeAttributes = Word(block, ModeAttributes);
    info.WinGranularity = Word(block, ModeGranularity);
    info.WinSize = Word(block, ModeWindowSize);
    info.WinASegment = Word(block, ModeWindowASegment);
    info.BytesPerScanLine = Word(block, ModeBytesPerScanLine);
    info.XResolution = Word(block, ModeWidth);
    info.YResolution = Word(block, ModeHeight);
    info.BitsPerPixel = block[ModeBitsPerPixel];
    info.PhysBasePtr =
        (info.ModeAttributes & LinearFrameBufferAvailable) ? DoubleWord(block, ModePhysBasePtr) : 0;
    return true;
}

}  // namespace

int16_t FindMode(uint16_t width, uint16_t height, uint8_t bitsPerPixel, FoundMode& found) {
    Controller controller;
    if (!ReadController(controller)) return grNotDetected;
    bool depthOffered = false;
    for (uint16_t mode : controller.modes) {
        VesaModeInfoType info{};
        if (!ReadModeInfo(mode, info) || info.BitsPerPixel != bitsPerPixel) continue;
        depthOffered = true;
        if (info.XResolution == width && info.YResolution == height) {
            found = {info, controller.displayMemoryBytes};
            return grOk;
        }
    }
    return depthOffered ? grInvalidMode : grNotDetected;
}

bool SetMode(uint16_t mode, bool linear) {
    pc::Registers regs;
    regs.ax = VesaSetMode;
    regs.bx = linear ? static_cast<uint16_t>(mode | UseLinearFrameBuffer) : mode;
    pc::Intr(VideoInterrupt, regs);
    return regs.ax == VesaSuccess;
}

bool SetWindowA(uint16_t position) {
    pc::Registers regs;
    regs.ax = VesaWindowControl;
    regs.bx = 0;  // BH 0: set, BL 0: window A
    regs.dx = position;
    pc::Intr(VideoInterrupt, regs);
    return regs.ax == VesaSuccess;
}

void SetTextMode() {
    pc::Registers regs;
    regs.ax = TextMode80x25;  // AH 00h: set mode, AL 03h
    pc::Intr(VideoInterrupt, regs);
}

}  // namespace graph::vesa
