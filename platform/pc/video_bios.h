// The video BIOS: int 10h mode setting, the VESA BIOS extension (4F00h-4F05h, 4F07h display start)
// and the palette functions (10xxh).
//
// Modes: the BIOS modes 03h (text, 80 x 25) and 13h (320 x 200, 256 colours), and VESA modes at 15
// sizes from 320 x 200 to 2048 x 1536, each with 2, 4, 16 and 256 colours. Every graphics mode keeps
// one byte per pixel in display memory, bytes per scan line = width, whatever its colour count. The
// standard VESA numbers are used where VESA defines them (100h-107h); the others are numbered from
// 140h up (see VesaModes()).
//
// A mode set loads the default palette: the standard 256-colour DAC, and in graphics modes with 2, 4 or
// 16 colours the 64 EGA colours in DAC entries 0-63 (see vga.h).
//
// Display memory is reached through window A at A0000h (64 KB granularity and size, bank n shows
// display memory from n * 64 KB) and, when platform::Settings().linearFrameBuffer is on, through the
// linear frame buffer at physical address E0000000h. The display shows the current mode's frame from
// the display start (4F07h, kept by display memory), 0 after every mode set.
//
// Owns: the current mode, the selected bank, the VESA information blocks in the video ROM. Calls:
// memory, display memory, the VGA palette, the machine.
#pragma once

#include <cstdint>
#include <vector>

namespace pc {

constexpr uint32_t LfbPhysicalBase = 0xE0000000;
constexpr uint16_t VesaVersion = 0x0200;
constexpr uint16_t TextModeNumber = 0x03;
constexpr uint16_t Mode13hNumber = 0x13;

struct VesaMode {
    uint16_t number;
    uint16_t width;
    uint16_t height;
    uint8_t bitsPerPixel;  // 1, 2, 4 or 8
};

// Every VESA mode the adapter offers, in the order of the 4F00h mode list.
const std::vector<VesaMode>& VesaModes();
// The VESA mode number for a size and depth; 0 when there is none.
uint16_t FindVesaMode(uint16_t width, uint16_t height, uint8_t bitsPerPixel);

struct VideoModeState {
    uint16_t number = TextModeNumber;  // BIOS mode (03h, 13h) or VESA mode number
    bool text = true;
    uint16_t width = 80;               // pixels; characters in text mode
    uint16_t height = 25;
    uint32_t colours = 16;
    uint8_t bitsPerPixel = 4;
    uint32_t bytesPerScanLine = 160;
    bool linearFrameBuffer = false;    // set with bit 14 of 4F02h
};

// --- Front end and tests --------------------------------------------------------------------------

const VideoModeState& CurrentVideoMode();
uint16_t SelectedBank();
// Whether the adapter offers a linear frame buffer (platform::Settings().linearFrameBuffer at reset).
bool LinearFrameBufferAvailable();

// Power-on state: text mode 03h, bank 0; writes the VESA blocks into the video ROM; installs int 10h.
void ResetVideoBios();

}  // namespace pc
