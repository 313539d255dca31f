// Nyra's key-state queries: whether a modifier or lock key is held, or a lock state on, at this
// moment, from the BIOS keyboard flags word (0040:0017).
//
// Keys are numbered 0 to 9 as in KeyTable: 0 right Shift, 1 right Alt, 2 right Ctrl, 3 Num Lock,
// 4 Caps Lock, 5 Scroll Lock, 6 Insert, 7 left Alt, 8 left Ctrl, 9 left Shift. Each record also gives
// where the status panel's keyboard picture draws the key. A key number outside 0 to 9 is a caller's
// fault and ends the program with a fatal "Nyra: ..." message before it reaches the table.
//
// Owns KeyTable. Calls the BIOS data area and the log.
#pragma once

#include <array>
#include <cstdint>

// One key of the status panel's keyboard picture: its box and the BIOS flag bits that light it.
struct KeyRecord {
    int16_t X, Y;       // the key's box centre, relative to the keyboard picture's origin
    int8_t W, H;        // the box spans X - W .. X + W, Y - H .. Y + H
    uint16_t LockMask;  // flags set while the key's lock state is on (0: no lock state)
    uint16_t HeldMask;  // flags set while the key is held
};

// The keys of KeyTable, numbered 0 to KeyCount - 1 as listed above.
constexpr int KeyCount = 10;
extern const std::array<KeyRecord, KeyCount> KeyTable;

// True while key `key` of KeyTable is held (its HeldMask bits set in the BIOS keyboard flags).
bool KeyHeld(uint8_t key);
// True while the lock state of key `key` of KeyTable is on (its LockMask bits set; false without one).
bool LockOn(uint8_t key);
// Waits (without polling) until the key is held, then until it is released.
void WaitKeyPress(uint8_t key);
