// A thin wrapper over the DOS mouse driver (int 33h), as fpsbench uses it.
//
// One operation per driver function, each a direct interrupt call with its arguments in the
// registers the driver expects. Arguments are cut to the registers' 16 bits, results are zero-extended.
// The only state is MousePresent, set once by StartPlainMouse: without a driver every operation does
// nothing, the queries answer false or 0 and the var arguments keep their values. Coordinates are the
// driver's own; the wrapper draws nothing and keeps no position.
#pragma once

#include <cstdint>

extern bool MousePresent;

// The module's start-up: MousePresent := MouseDetect (which resets the driver once).
void StartPlainMouse();

bool MouseDetect();
void ShowPointer();
void HidePointer();
void GetMouseState(int32_t& x, int32_t& y, uint16_t& buttons);
bool LeftPressed();
bool RightPressed();
bool MiddlePressed();
void SetPointerPos(int32_t x, int32_t y);
// `button` is the button's bit in the button mask (1 left, 2 right, 4 middle).
int32_t PressInfo(int32_t button, int32_t& x, int32_t& y);
int32_t ReleaseInfo(int32_t button, int32_t& x, int32_t& y);
void SetXRange(int32_t min, int32_t max);
void SetYRange(int32_t min, int32_t max);
void SetPointerWindow(int32_t x1, int32_t y1, int32_t x2, int32_t y2);
void SetTextPointer(uint8_t fore, uint8_t back, uint8_t character);
void SetTextPointerChar(uint8_t character);
void SetMickeyRatio(int32_t horizontal, int32_t vertical);
void SetExclusionArea(int32_t x1, int32_t y1, int32_t x2, int32_t y2);
