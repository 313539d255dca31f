// What the display shows at this moment, in one place for every front end.
//
// The display shows display memory from the display start (0 unless a program set it with VESA
// function 4F07h), one byte per pixel, at the size of the current
// graphics mode; each byte shows as its DAC colour (through the attribute registers in 2-, 4- and
// 16-colour modes). A text-mode screen is shown blank: black, 640 x 400. The window converts this view
// into its texture and the PNG writer into a file, so both always agree.
//
// Owns: nothing. Calls: pc's video BIOS (current mode), display memory and VGA (DisplayColour).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "platform/host/png.h"

namespace host {

constexpr uint32_t BlankScreenWidth = 640, BlankScreenHeight = 400;

struct DisplayView {
    bool graphics = false;          // false: a text-mode screen, shown blank
    uint32_t width = BlankScreenWidth, height = BlankScreenHeight;
    uint32_t bytesPerLine = 0;
    const uint8_t* pixels = nullptr;  // width bytes per row, rows bytesPerLine apart; null in text mode
    std::array<Rgb, 256> colours{};   // the colour each byte value shows as (all black in text mode)
};

DisplayView CurrentDisplayView();

// The view's bytes, rows packed together: width * height bytes (all 0 for a text screen).
void PackPixels(const DisplayView& view, uint8_t* destination);

// The view as 32-bit pixels (A, R, G, B from the high byte down), `pitch` pixels per destination row:
// each display memory byte through a table of its 256 colours. Nothing is written for a text screen.
void ConvertToArgb(const DisplayView& view, uint32_t* destination, size_t pitch);
// The same through a table of the 256 pixels each byte value becomes, in whatever layout the caller
// wants (the web page's canvas takes R, G, B, A from the low byte up).
void ConvertThroughTable(const DisplayView& view, const uint32_t* table, uint32_t* destination, size_t pitch);

}  // namespace host
