// Named addresses of the BIOS data area (segment 0040h) and of the BIOS's other fixed places in the
// first megabyte.
//
// Every device that keeps state where a DOS program can see it keeps it at these addresses in the
// emulated conventional memory; programs and tests read it with MemB/MemW/MemL(bios::Segment, ...).
// Header only; depends on nothing.
#pragma once

#include <cstdint>

namespace pc::bios {

constexpr uint16_t Segment = 0x0040;

// Keyboard (offsets within segment 0040h).
constexpr uint16_t KeyboardFlags1 = 0x17;        // shift, Ctrl, Alt held; lock states; Insert
constexpr uint16_t KeyboardFlags2 = 0x18;        // left Ctrl/Alt, SysReq, pause, lock keys held
constexpr uint16_t KeyboardBufferHead = 0x1A;    // word: offset (in 0040h) of the next key to read
constexpr uint16_t KeyboardBufferTail = 0x1C;    // word: offset of the next free slot
constexpr uint16_t KeyboardBufferStart = 0x1E;   // 16 word slots, 0040:001E .. 0040:003D
constexpr uint16_t KeyboardBufferEnd = 0x3E;     // one past the last slot
constexpr uint16_t KeyboardBufferStartPtr = 0x80;  // word: where the buffer starts (001Eh)
constexpr uint16_t KeyboardBufferEndPtr = 0x82;    // word: where the buffer ends (003Eh)
constexpr uint16_t KeyboardFlags3 = 0x96;        // last code E0h, right Ctrl/Alt held, 101-key keyboard
constexpr uint16_t KeyboardLights = 0x97;        // bits 0-2: Scroll, Num, Caps lights

// Video.
constexpr uint16_t VideoMode = 0x49;             // byte: current BIOS video mode
constexpr uint16_t ScreenColumns = 0x4A;         // word: text columns
constexpr uint16_t ScreenRows = 0x84;            // byte: text rows - 1

// Timer.
constexpr uint16_t TimerTicks = 0x6C;            // dword: ticks since midnight
constexpr uint16_t MidnightFlag = 0x70;          // byte: set when the count passed midnight

// Bits of the keyboard flag bytes.
namespace flags1 {
constexpr uint8_t RightShift = 0x01, LeftShift = 0x02, Ctrl = 0x04, Alt = 0x08;
constexpr uint8_t ScrollLock = 0x10, NumLock = 0x20, CapsLock = 0x40, Insert = 0x80;
}  // namespace flags1
namespace flags2 {
constexpr uint8_t LeftCtrl = 0x01, LeftAlt = 0x02, SysReq = 0x04, Pause = 0x08;
constexpr uint8_t ScrollLockHeld = 0x10, NumLockHeld = 0x20, CapsLockHeld = 0x40, InsertHeld = 0x80;
}  // namespace flags2
namespace flags3 {
constexpr uint8_t LastCodeE0 = 0x02, RightCtrl = 0x04, RightAlt = 0x08, Keyboard101 = 0x10;
}  // namespace flags3

// Linear address of an offset in the BIOS data area.
constexpr uint32_t Linear(uint16_t offset) { return (uint32_t{Segment} << 4) + offset; }

// The video BIOS's ROM, where the VESA controller information points (OEM string, mode list).
constexpr uint16_t VideoRomSegment = 0xC000;

// Text mode display memory.
constexpr uint16_t TextSegment = 0xB800;

}  // namespace pc::bios
