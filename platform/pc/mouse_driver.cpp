// The mouse driver (see mouse_driver.h): int 33h functions 0000h-0010h over a state the front end
// feeds with motion and buttons.
//
// Owns: the driver state. Calls: the video BIOS (current mode), the input pump, the host settings,
// the machine.
#include "platform/pc/mouse_driver.h"

#include <algorithm>
#include <limits>
#include <utility>

#include "platform/pc/input_pump.h"
#include "platform/pc/machine.h"
#include "platform/pc/video_bios.h"
#include "platform/settings.h"

namespace pc {
namespace {

constexpr uint16_t DriverInstalled = 0xFFFF;
constexpr uint16_t ButtonsReported = 3;
constexpr int16_t DefaultRatioX = 8, DefaultRatioY = 16;
constexpr int UnitsPerRatio = 8;  // the ratio is mickeys per 8 units

// Text mode coordinates: 8 units per character cell, reported as whole cells.
constexpr int16_t TextModeMaxX = 639, TextModeMaxY = 199;
constexpr int16_t TextCellMask = ~int16_t{7};
// The 320-pixel modes span 640 units, two per pixel, as the DOS drivers count them.
constexpr uint16_t NarrowModeWidth = 320;
constexpr int16_t NarrowModeMaxX = 639;

MouseDriverState state;

int16_t Clamp16(int value, int16_t low, int16_t high) { return int16_t(std::clamp(value, int{low}, int{high})); }

int16_t Saturate16(int value) {
    return Clamp16(value, std::numeric_limits<int16_t>::min(), std::numeric_limits<int16_t>::max());
}

void ClampPosition() {
    state.x = Clamp16(state.x, state.minX, state.maxX);
    state.y = Clamp16(state.y, state.minY, state.maxY);
}

void SetScreenRanges() {
    const VideoModeState& mode = CurrentVideoMode();
    state.minX = 0;
    state.minY = 0;
    state.maxX = mode.text ? TextModeMaxX : mode.width == NarrowModeWidth ? NarrowModeMaxX : int16_t(mode.width - 1);
    state.maxY = mode.text ? TextModeMaxY : int16_t(mode.height - 1);
}

// A position as the program reads it: in text mode the cell's top left corner.
uint16_t Reported(int16_t coordinate) {
    return uint16_t(CurrentVideoMode().text ? int16_t(coordinate & TextCellMask) : coordinate);
}

// Units moved for `mickeys` more motion: the fraction below one unit stays in `fraction`
// (kept in mickeys * 8, the numerator of mickeys * 8 / ratio).
int TakeUnits(int32_t& fraction, int mickeys, int16_t ratio) {
    const int64_t total = fraction + int64_t{mickeys} * UnitsPerRatio;
    const int64_t units = total / ratio;
    fraction = int32_t(total - units * ratio);
    return int(std::clamp<int64_t>(units, std::numeric_limits<int>::min() / 2, std::numeric_limits<int>::max() / 2));
}

// 0000h: the driver's start-up state; the held buttons are the mouse's and stay.
void ResetDriverState() {
    const uint8_t held = state.buttons;
    state = MouseDriverState{};
    state.installed = true;
    state.buttons = held;
    state.ratioX = DefaultRatioX;
    state.ratioY = DefaultRatioY;
    SetScreenRanges();
    state.x = int16_t((state.minX + state.maxX + 1) / 2);
    state.y = int16_t((state.minY + state.maxY + 1) / 2);
}

// 0007h, 0008h: a reversed range is taken the right way round.
void SetRange(int16_t& low, int16_t& high, uint16_t first, uint16_t second) {
    low = int16_t(first);
    high = int16_t(second);
    if (low > high) std::swap(low, high);
    ClampPosition();
}

// 0005h, 0006h: the count and position of one button's presses or releases, cleared on read.
void ButtonData(Registers& regs, bool presses) {
    regs.ax = state.buttons;
    if (regs.bx >= MouseButtonCount) {
        regs.bx = 0;
        return;
    }
    MouseButtonRecord& record = state.button[regs.bx];
    uint16_t& count = presses ? record.presses : record.releases;
    regs.bx = count;
    regs.cx = Reported(presses ? record.pressX : record.releaseX);
    regs.dx = Reported(presses ? record.pressY : record.releaseY);
    count = 0;
}

void MouseService(Registers& regs) {
    PumpInput();
    if (!state.installed) return;  // no driver: the vector points at an IRET
    switch (regs.ax) {
        case 0x0000:  // reset
            ResetDriverState();
            regs.ax = DriverInstalled;
            regs.bx = ButtonsReported;
            break;
        case 0x0001:  // show cursor
            state.hideCounter = std::max(0, state.hideCounter - 1);
            state.exclusionSet = false;
            break;
        case 0x0002:  // hide cursor
            ++state.hideCounter;
            break;
        case 0x0003:  // position and buttons
            regs.bx = state.buttons;
            regs.cx = Reported(state.x);
            regs.dx = Reported(state.y);
            break;
        case 0x0004:  // set position; motion not yet a whole unit is forgotten
            state.x = int16_t(regs.cx);
            state.y = int16_t(regs.dx);
            state.fractionX = state.fractionY = 0;
            ClampPosition();
            break;
        case 0x0005: ButtonData(regs, true); break;   // press data
        case 0x0006: ButtonData(regs, false); break;  // release data
        case 0x0007: SetRange(state.minX, state.maxX, regs.cx, regs.dx); break;  // horizontal range
        case 0x0008: SetRange(state.minY, state.maxY, regs.cx, regs.dx); break;  // vertical range
        case 0x000A:  // text cursor
            state.textCursorType = regs.bx;
            state.textScreenMask = regs.cx;
            state.textCursorMask = regs.dx;
            break;
        case 0x000B:  // motion counters
            regs.cx = uint16_t(state.mickeysX);
            regs.dx = uint16_t(state.mickeysY);
            state.mickeysX = state.mickeysY = 0;
            break;
        case 0x000F:  // mickey ratio; values of 0 or less would stop or reverse the pointer
            if (int16_t(regs.cx) > 0) state.ratioX = int16_t(regs.cx);
            if (int16_t(regs.dx) > 0) state.ratioY = int16_t(regs.dx);
            break;
        case 0x0010:  // exclusion area
            state.exclusionSet = true;
            state.exclusionLeft = int16_t(regs.cx);
            state.exclusionTop = int16_t(regs.dx);
            state.exclusionRight = int16_t(regs.si);
            state.exclusionBottom = int16_t(regs.di);
            break;
        default: break;
    }
}

}  // namespace

void SetMousePresent(bool present) {
    state = MouseDriverState{};
    state.installed = present;
    if (present) ResetDriverState();
}

bool MousePresent() { return state.installed; }

// The motion counters saturate at the 16-bit limits rather than wrap, so a long fast motion between
// two reads never reports the wrong direction.
void AddMouseMotion(int dx, int dy) {
    if (!state.installed) return;
    state.mickeysX = Saturate16(state.mickeysX + dx);
    state.mickeysY = Saturate16(state.mickeysY + dy);
    state.x = Clamp16(state.x + TakeUnits(state.fractionX, dx, state.ratioX), state.minX, state.maxX);
    state.y = Clamp16(state.y + TakeUnits(state.fractionY, dy, state.ratioY), state.minY, state.maxY);
}

void SetMouseButtons(uint8_t held) {
    if (!state.installed) return;
    held &= (1 << MouseButtonCount) - 1;
    for (int button = 0; button < MouseButtonCount; ++button) {
        const bool was = state.buttons & (1 << button), is = held & (1 << button);
        MouseButtonRecord& record = state.button[button];
        if (is && !was) {
            ++record.presses;
            record.pressX = state.x;
            record.pressY = state.y;
        } else if (was && !is) {
            ++record.releases;
            record.releaseX = state.x;
            record.releaseY = state.y;
        }
    }
    state.buttons = held;
}

const MouseDriverState& MouseState() { return state; }

void ResetMouseDriver() {
    SetMousePresent(platform::Settings().mousePresent != 0);
    SetInterruptHandler(0x33, MouseService);
}

}  // namespace pc
