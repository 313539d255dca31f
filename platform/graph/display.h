// Graph, inside: the library's own access to display memory, one byte per pixel.
//
// Owns the way display memory is reached in the current mode: through the linear frame buffer (mapped
// with DPMI, addressed through a descriptor of its own) when the mode has one, otherwise through the
// 64 KB window at A0000h with VESA bank switching (a bank is switched only when it changes). Also owns
// the active page. Pixels outside the mode's surface are dropped on writing and read as 0, so that an
// unclipped hook can never reach memory past the page.
//
// Calls vesa.h (4F02h, 4F05h), DPMI (int 31h) and the selector access of platform/pc/memory.h.
#pragma once

#include <cstdint>

#include "platform/graph/vesa.h"

namespace graph::display {

// Sets `mode` and opens its display memory: maps the linear frame buffer when the mode has one
// (falling back to the window when the mapping fails), then selects page 0. False when the mode
// cannot be set or its memory cannot be reached; nothing is left allocated then.
bool Open(const vesa::FoundMode& mode);

// Releases the descriptor of the linear frame buffer. The mode stays set.
void Close();

// Others (the virtual screen's presentation) select banks too: while the hooks were replaced the
// window may have moved, so the library looks again before its next banked access.
void ForgetShownBank();

// Absolute pixel of the active page.
void WritePixel(int32_t x, int32_t y, uint8_t value);
uint8_t ReadPixel(int32_t x, int32_t y);

// The `count` pixels of the active page from absolute (x, y) rightwards, as many block moves as the
// banks they cross (one through the linear frame buffer): the pixels WritePixel and ReadPixel would
// move one by one, those outside the surface dropped on writing and read as 0.
void WriteSpan(int32_t x, int32_t y, int32_t count, const uint8_t* values);
void ReadSpan(int32_t x, int32_t y, int32_t count, uint8_t* values);

// Selects page `page`, which starts at display memory offset page * BytesPerScanLine * height.
// False (and no change) when the page does not fit display memory or nothing is open.
bool SelectPage(uint16_t page);

}  // namespace graph::display
