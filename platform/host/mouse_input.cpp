// Host pointer input applied to the emulated mouse driver. See mouse_input.h.
#include "platform/host/mouse_input.h"

#include "platform/pc/mouse_driver.h"

namespace host {

namespace {

int carryX = 0, carryY = 0;  // host pixels not yet a whole mickey

}  // namespace

int MickeysFromHostPixels(int hostPixels, int scale, int& carry) {
    if (scale < 1) scale = 1;
    const int total = carry + hostPixels;
    const int mickeys = total / scale;  // towards 0: left and right motion behave alike
    carry = total - mickeys * scale;
    return mickeys;
}

Mickeys MoveHostPointer(int dxHostPixels, int dyHostPixels, int scale) {
    const Mickeys moved{MickeysFromHostPixels(dxHostPixels, scale, carryX), MickeysFromHostPixels(dyHostPixels, scale, carryY)};
    MoveMouse(moved.dx, moved.dy);
    return moved;
}

void MoveMouse(int dxMickeys, int dyMickeys) {
    if (dxMickeys != 0 || dyMickeys != 0) pc::AddMouseMotion(dxMickeys, dyMickeys);
}

void PressMouseButtons(uint8_t buttons) {
    pc::SetMouseButtons(static_cast<uint8_t>(pc::MouseState().buttons | (buttons & 0x07)));
}

void ReleaseMouseButtons(uint8_t buttons) {
    pc::SetMouseButtons(static_cast<uint8_t>(pc::MouseState().buttons & ~buttons & 0x07));
}

void ReleasePointer() {
    carryX = carryY = 0;
    if (pc::MouseState().buttons != 0) pc::SetMouseButtons(0);
}

}  // namespace host
