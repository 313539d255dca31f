// The plain mouse wrapper: int 33h, function by function. See plain_mouse.h.
#include "programs/fpsbench/plain_mouse.h"

#include "platform/pc/machine.h"

bool MousePresent = false;

namespace {

uint16_t Low16(int32_t value) { return static_cast<uint16_t>(value); }

// Calls the driver with function `function` and the registers given; returns what it left in them.
pc::Registers MouseCall(uint16_t function, pc::Registers regs = {}) {
    regs.ax = function;
    pc::Intr(0x33, regs);
    return regs;
}

pc::Registers Registers(int32_t cx, int32_t dx) {
    pc::Registers regs;
    regs.cx = Low16(cx);
    regs.dx = Low16(dx);
    return regs;
}

uint16_t ButtonBits() { return MouseCall(0x0003).bx; }

// Press (0005h) or release (0006h) data of one button.
int32_t ButtonEvents(uint16_t function, int32_t button, int32_t& x, int32_t& y) {
    if (!MousePresent) return 0;
    pc::Registers regs;
    regs.bx = Low16(button >> 1);  // the driver numbers buttons 0 left, 1 right, 2 middle
    regs = MouseCall(function, regs);
    x = regs.cx;
    y = regs.dx;
    return regs.bx;
}

}  // namespace

void StartPlainMouse() { MousePresent = MouseDetect(); }

bool MouseDetect() { return MouseCall(0x0000).ax == 0xFFFF; }

void ShowPointer() {
    if (MousePresent) MouseCall(0x0001);
}

void HidePointer() {
    if (MousePresent) MouseCall(0x0002);
}

void GetMouseState(int32_t& x, int32_t& y, uint16_t& buttons) {
    if (!MousePresent) return;
    const pc::Registers regs = MouseCall(0x0003);
    x = regs.cx;
    y = regs.dx;
    buttons = regs.bx;
}

bool LeftPressed() { return MousePresent && (ButtonBits() & 1); }
bool RightPressed() { return MousePresent && (ButtonBits() & 2); }
bool MiddlePressed() { return MousePresent && (ButtonBits() & 4); }

void SetPointerPos(int32_t x, int32_t y) {
    if (MousePresent) MouseCall(0x0004, Registers(x, y));
}

int32_t PressInfo(int32_t button, int32_t& x, int32_t& y) { return ButtonEvents(0x0005, button, x, y); }
int32_t ReleaseInfo(int32_t button, int32_t& x, int32_t& y) { return ButtonEvents(0x0006, button, x, y); }

void SetXRange(int32_t min, int32_t max) {
    if (MousePresent) MouseCall(0x0007, Registers(min, max));
}

void SetYRange(int32_t min, int32_t max) {
    if (MousePresent) MouseCall(0x0008, Registers(min, max));
}

void SetPointerWindow(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    SetXRange(x1, x2);
    SetYRange(y1, y2);
}

// Text cursors: the driver ANDs the screen mask with the cell and XORs the cursor mask into it (low
// byte the character, high byte the attribute).
void SetTextPointer(uint8_t fore, uint8_t back, uint8_t character) {
    if (!MousePresent) return;
    pc::Registers regs;
    regs.bx = 0;  // software cursor
    regs.cx = 0xFFFF;
    regs.dh = static_cast<uint8_t>(back * 16 + fore);
    regs.dl = character;
    MouseCall(0x000A, regs);
}

void SetTextPointerChar(uint8_t character) {
    if (!MousePresent) return;
    pc::Registers regs;
    regs.bx = 0;
    regs.cx = 0xFF00;
    regs.dh = 0;
    regs.dl = character;
    MouseCall(0x000A, regs);
}

void SetMickeyRatio(int32_t horizontal, int32_t vertical) {
    if (MousePresent) MouseCall(0x000F, Registers(horizontal, vertical));
}

void SetExclusionArea(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    if (!MousePresent) return;
    pc::Registers regs = Registers(x1, y1);
    regs.si = Low16(x2);
    regs.di = Low16(y2);
    MouseCall(0x0010, regs);
}
