// Graph, inside: the video BIOS calls (int 10h) the library makes.
//
// Finds a VESA mode the way a BGI driver does: the controller information (4F00h) gives the mode
// list and the display memory size, the mode information (4F01h) of each listed mode its size and
// colour depth. Also sets modes (4F02h, and 00h for text mode) and moves memory window A (4F05h).
// Blocks go through the DOS transfer buffer. Keeps no state.
#pragma once

#include <cstdint>

#include "platform/graph/graph.h"

namespace graph::vesa {

// A mode FindMode found: its mode information and the adapter's memory.
struct FoundMode {
    // What the video BIOS reports for the mode (4F01h).
    VesaModeInfoType info;
    uint32_t displayMemoryBytes;  // the adapter's whole display memory
};

// Looks for a mode of `width` x `height` pixels at `bitsPerPixel`. Returns grOk and fills `found`,
// grNotDetected when the adapter has no VESA BIOS or no mode of that depth at all, grInvalidMode when
// it has the depth but not the size.
int16_t FindMode(uint16_t width, uint16_t height, uint8_t bitsPerPixel, FoundMode& found);

// 4F02h: sets `mode`, through its linear frame buffer when `linear`. False when the BIOS refuses.
bool SetMode(uint16_t mode, bool linear);

// 4F05h: shows display memory from `position` (in window granularity units) in window A.
bool SetWindowA(uint16_t position);

// 00h, mode 03h: back to the 80 x 25 text screen.
void SetTextMode();

}  // namespace graph::vesa
