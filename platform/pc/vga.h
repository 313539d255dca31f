// The VGA adapter's colour hardware: the DAC (ports 3C7h, 3C8h, 3C9h) and the attribute controller
// (ports 3C0h, 3C1h, 3DAh).
//
// DAC: write an index to 3C8h (for writing) or 3C7h (for reading), then move three 6-bit components
// (red, green, blue) through 3C9h; the index advances by itself after the third. A written entry
// changes when its third component arrives. Power-on state: the standard VGA 256-colour palette
// (16 EGA colours, 16 greys, 9 blocks of 24 hues, 8 black).
//
// Attribute controller: reading 3DAh resets the address/data flip-flop; then 3C0h takes an index, then
// a value, alternately. Bit 5 of the index gives the palette to the display; with it clear the display
// shows the overscan colour. Registers 00h-0Fh are the palette, 10h mode control, 11h overscan,
// 12h colour plane enable, 13h horizontal panning, 14h colour select.
//
// Input status 1 (3DAh) follows the machine's clock: bit 3 is set during the vertical retrace, bit 0
// while the display is blanked (each line's horizontal blank and the whole vertical blank). Frames
// run at 60 Hz with 525 lines in the 480-line modes and at 70 Hz with 449 lines in the text mode and
// the 200-, 350- and 400-line modes; every other size runs the 480-line timing. A line is 800 dots of
// which 640 are shown, and the retrace lasts two lines, a few lines after the last one shown.
//
// Owns: the DAC, the attribute registers, the flip-flop. Calls: the video BIOS (current mode, for
// DisplayColour and the frame timing), the clock, the machine's port table.
#pragma once

#include <array>
#include <cstdint>

namespace pc {

struct VideoModeState;

constexpr int DacEntries = 256;
constexpr int AttributeRegisterCount = 0x15;

struct Rgb {
    uint8_t r = 0, g = 0, b = 0;
    friend bool operator==(const Rgb&, const Rgb&) = default;
};

// --- Devices (the video BIOS's palette functions) ------------------------------------------------

Rgb DacEntry(uint8_t index);                   // 6-bit components
void SetDacEntry(uint8_t index, Rgb colour);   // components masked to 6 bits
uint8_t AttributeRegister(uint8_t index);      // 0 for an index past 14h
void SetAttributeRegister(uint8_t index, uint8_t value);
// Loads the power-on DAC and attribute registers (as a mode set does).
void LoadDefaultPalette();
// Loads DAC entries 0-63 with the 64 EGA colours (bits 0-2 blue, green, red at 2/3, bits 3-5 at 1/3),
// as the BIOS does for its 16-colour graphics modes: with the power-on attribute registers (0-5, 14h,
// 7, 38h-3Fh) the 16 pixel values then show the 16 standard colours.
void LoadEgaCompatibleDac();

// --- Front end and tests --------------------------------------------------------------------------

bool PaletteEnabled();  // bit 5 of the last index written to 3C0h

// A 6-bit DAC component widened to 8 bits exactly: c * 255 / 63 rounded (63 -> 255).
uint8_t WidenDacComponent(uint8_t component);

// The colour, 8 bits per component, that one display memory byte shows in the current video mode:
// DAC[pixel] in 256-colour modes; DAC[attribute[pixel & (colours - 1)]] in modes with 2, 4 or 16
// colours; the overscan colour DAC[attribute[11h]] while the palette is disabled.
Rgb DisplayColour(uint8_t pixel);
// DisplayColour of every byte value at once, for a front end converting a whole frame.
std::array<Rgb, DacEntries> DisplayColours();

// --- Frame timing --------------------------------------------------------------------------------

constexpr uint8_t DisplayBlankedBit = 0x01, VerticalRetraceBit = 0x08;
constexpr int RetraceLines = 2;
constexpr int DotsPerLine = 800, VisibleDotsPerLine = 640;

struct FrameTiming {
    int refreshHz;
    int linesPerFrame;
    int visibleLines;     // lines 0 .. visibleLines - 1 are shown, the rest is the vertical blank
    int retraceStartLine;
};

FrameTiming FrameTimingOf(const VideoModeState& mode);
// What 3DAh reads in `mode` at a time of day (the flip-flop aside).
uint8_t InputStatusAt(const VideoModeState& mode, int64_t nanosecondOfDay);

// Power-on state; installs the ports.
void ResetVga();

}  // namespace pc
