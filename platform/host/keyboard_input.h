// Host key events applied to the emulated keyboard BIOS: the flags bytes in the BIOS data area and
// the key buffer, through the keymap. The window and the input scripts both type through here.
//
// Owns: nothing (the state lives in the BIOS data area, where programs see it). Calls: host/keymap,
// pc's keyboard BIOS and memory.
#pragma once

#include "platform/host/keymap.h"

namespace host {

constexpr uint16_t AltKeypadNumberOffset = 0x19;  // 0040:0019, the Alt-keypad number
constexpr uint16_t BreakFlagOffset = 0x71;        // 0040:0071, bit 7 set by Ctrl+Break
constexpr uint8_t BreakFlagBit = 0x80;

// A key went down (`repeat`: the host's key repeat) or came up.
void PressHostKey(HostKey key, bool repeat = false);
void ReleaseHostKey(HostKey key);
// Focus lost: every held key is released in the flags.
void ReleaseAllHostKeys();
// Focus gained: the host's lock states become the PC's.
void TakeOverHostLocks(const LockStates& host);

// The BIOS keyboard state as the keymap sees it, and back.
KeyboardState ReadKeyboardState();
void WriteKeyboardState(const KeyboardState& state);

// True while Pause holds the machine (the pause bit of 0040:0018).
bool KeyboardPaused();

}  // namespace host
