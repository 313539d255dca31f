// The mouse driver: int 33h functions 0000h to 0010h.
//
// Coordinates are the driver's own units, as the DOS mouse drivers count them: by default the current
// video mode's pixels (0..width-1, 0..height-1), except that the 320-pixel modes span 0..639 across
// (programs divide by two) and the text mode 0..639, 0..199 in character cells of 8, reported as the
// cell's top left corner (multiples of 8). MouseState() holds the unrounded position. The position moves by mickeys * 8 / ratio units, the
// fraction kept between motions, and is clamped into the ranges. Counters (presses, releases, motion)
// are cleared when a program reads them.
//
// Whether a driver is installed comes from platform::Settings().mousePresent (1 present, 0 absent, -1
// present) at reset and can be changed by the front end and tests. Without a driver int 33h behaves
// as an unhooked vector: every register comes back unchanged, so 0000h returns AX = 0.
//
// The driver draws no cursor of its own into display memory; its show/hide counter is kept for the
// front end, which may draw it.
//
// Owns: the driver state. Calls: the video BIOS (current mode, for the default ranges), the input
// pump, the machine.
#pragma once

#include <cstdint>

namespace pc {

constexpr int MouseButtonCount = 3;  // 0 left, 1 right, 2 middle

struct MouseButtonRecord {
    uint16_t presses = 0;    // since the last 0005h for this button
    uint16_t releases = 0;   // since the last 0006h for this button
    int16_t pressX = 0, pressY = 0;      // position at the last press
    int16_t releaseX = 0, releaseY = 0;  // position at the last release
};

struct MouseDriverState {
    bool installed = false;
    int hideCounter = 1;               // cursor shown when 0
    int16_t x = 0, y = 0;              // position, driver units
    int16_t minX = 0, maxX = 0, minY = 0, maxY = 0;
    int16_t ratioX = 8, ratioY = 16;   // mickeys per 8 units
    int32_t fractionX = 0, fractionY = 0;  // motion not yet turned into units, in mickeys * 8
    uint8_t buttons = 0;               // held: bit 0 left, 1 right, 2 middle
    int16_t mickeysX = 0, mickeysY = 0;  // motion since the last 000Bh
    MouseButtonRecord button[MouseButtonCount];
    bool exclusionSet = false;
    int16_t exclusionLeft = 0, exclusionTop = 0, exclusionRight = 0, exclusionBottom = 0;
    uint16_t textCursorType = 0, textScreenMask = 0xFFFF, textCursorMask = 0x7700;
};

// --- Front end and tests --------------------------------------------------------------------------

// Installs or removes the driver (removing it keeps nothing; installing it resets it).
void SetMousePresent(bool present);
bool MousePresent();

// Motion of the mouse in mickeys (positive right and down).
void AddMouseMotion(int dx, int dy);
// The buttons now held (bits 0-2); each change counts as a press or release at the current position.
void SetMouseButtons(uint8_t held);

// The driver's state, as the front end draws it and tests check it.
const MouseDriverState& MouseState();

// Power-on state from the host settings; installs int 33h.
void ResetMouseDriver();

}  // namespace pc
