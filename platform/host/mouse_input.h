// Host pointer input applied to the emulated mouse driver.
//
// While the window holds the pointer (relative mode) the host reports motion in host pixels; the
// display is shown at an integer scale, so `scale` host pixels are one display pixel, and one display
// pixel of motion is one mickey. The remainder below one mickey is carried to the next motion, so slow
// movements are not lost. The driver turns mickeys into its position (clamped to its range) and its
// motion counters (never clamped), so a pointer held against an edge of the display still reports the
// motion that pushes against it.
//
// Owns: the carried remainder. Calls: pc's mouse driver.
#pragma once

#include <cstdint>

namespace host {

constexpr uint8_t LeftButton = 0x01, RightButton = 0x02, MiddleButton = 0x04;

// Mickeys for `hostPixels` of motion at `scale` host pixels per display pixel, with `carry` the
// remainder (in host pixels) kept from one call to the next.
int MickeysFromHostPixels(int hostPixels, int scale, int& carry);

// Mickeys of motion, right and down positive.
struct Mickeys {
    int dx = 0, dy = 0;
};

// Motion of the held pointer, in host pixels at the display's scale. Returns the mickeys it gave.
Mickeys MoveHostPointer(int dxHostPixels, int dyHostPixels, int scale);
// Motion in mickeys (input scripts).
void MoveMouse(int dxMickeys, int dyMickeys);
// Buttons: bits 0 left, 1 right, 2 middle.
void PressMouseButtons(uint8_t buttons);
void ReleaseMouseButtons(uint8_t buttons);
// The pointer was let go: the carried remainder is dropped and every button released.
void ReleasePointer();

}  // namespace host
