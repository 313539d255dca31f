// The PC keyboard as the host's keys drive it: host key + modifiers + lock states -> the word the
// keyboard BIOS stores (high byte scan code, low byte character), and the BIOS flags kept on key down
// and key up as a PC BIOS keeps them.
//
// A host key is an SDL2 scancode: the USB HID usage number of the key's position, so a US layout
// whatever the host's layout. The table behind it (keytable.cpp) is generated from the PC key table
// by tools/make_keytable.py; nothing is read at run time. Everything here is pure: the state goes in
// and comes out, so the window, the input scripts and the tests share one mapping.
//
// How the keys behave (where PC BIOSes differ, the choice made here):
// - Alt wins over Ctrl, Ctrl over Shift. Caps Lock swaps the normal and Shift forms of letters only;
//   Num Lock swaps them on the keypad. The grey keys give their E0h forms (Left grey 4BE0h, keypad
//   Enter E00Dh, keypad slash E02Fh).
// - Alt combinations that only int 16h 10h returns are stored with character F0h (Alt+[ is 1AF0h):
//   10h gives 1A00h, 00h drops them.
// - Shift, Ctrl and Alt set their bits while held; the "either Ctrl" and "either Alt" bits of
//   0040:0017 clear only when both keys of the pair are up. Left Ctrl and Alt are in 0040:0018, right
//   ones in 0040:0096.
// - The lock keys toggle their state (and the lights) at the press and set their held bit while
//   held; the host's key repeat does not toggle again while the key is held. Grey Insert and the
//   keypad's Ins in its cursor form (5200h) toggle the Insert state the same way and store their
//   word once per press; with Ctrl or Alt they store their word and toggle nothing.
// - Alt with keypad digits builds a number (0040:0019); releasing Alt stores 00nnh (nn = number mod
//   256) when the number is not 0.
// - Print Screen stores nothing (the print-screen service is not emulated), Ctrl+Print Screen 7200h;
//   Alt+Print Screen (SysReq) sets the SysReq-held bit while held.
// - Pause sets the pause bit; the next key press (not a Shift, Ctrl, Alt or lock key) ends the pause
//   and is swallowed. Ctrl+Pause (Break) empties the buffer and stores 0000h.
// - Losing the host's focus releases every held key in the flags; lock states and Insert stay.
//
// Owns: nothing (the table is constant). Calls: nothing.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace host {

using HostKey = uint16_t;  // an SDL2 scancode value

enum class KeyKind : uint8_t {
    Ordinary,     // one word per modifier state
    Letter,       // Caps Lock swaps the normal and Shift forms
    Keypad,       // Num Lock swaps the normal and Shift forms; Alt + digit builds a number
    Insert,       // the grey Insert key: its word, and the Insert toggle
    Modifier,     // Shift, Ctrl, Alt: flag bits while held
    Lock,         // Scroll, Num, Caps Lock: a toggled state, a held bit, a light
    PrintScreen,  // Ctrl: 7200h; Alt: SysReq held
    Pause,        // pause, or Break with Ctrl
};

struct KeyEntry {
    HostKey hostKey;
    const char* name;    // the key's name in input scripts: SDL's scancode name without its prefix
    const char* pcName;  // the key's name in the PC key table ("Home (grey)", "Left Shift")
    KeyKind kind;
    uint16_t words[4];        // stored word: normal, Shift, Ctrl, Alt; 0 stores nothing
    uint16_t numLockWords[2]; // keypad with Num Lock on: normal, Shift
    int8_t keypadDigit;       // the digit for Alt-keypad entry; -1 none
    uint8_t flags1, flags2, flags3;  // Modifier: bits held; Lock: state bit (flags1) and held bit (flags2)
};

extern const KeyEntry KeyTable[];
extern const size_t KeyTableSize;

// The table entry of a host key; nullptr for keys a PC keyboard lacks.
const KeyEntry* FindKey(HostKey key);
// The entry for a script name: SDL's name ("LSHIFT", "KP_ENTER"), the PC table's name ("Left Shift",
// "Enter (keypad)") or an alias (ENTER, ESC, SHIFT, CTRL, ALT, INS, DEL, PGUP, PGDN, NUMLOCK), all
// ignoring case. nullptr when none matches.
const KeyEntry* FindKeyByName(std::string_view name);

// The keyboard BIOS state the keys change.
struct KeyboardState {
    uint8_t flags1 = 0;     // 0040:0017
    uint8_t flags2 = 0;     // 0040:0018
    uint8_t flags3 = 0;     // 0040:0096
    uint8_t lights = 0;     // 0040:0097 (bits 0-2 Scroll, Num, Caps)
    uint8_t altKeypad = 0;  // 0040:0019: the Alt-keypad number so far

    uint16_t FlagsWord() const { return static_cast<uint16_t>(flags1 | flags2 << 8); }
};

// What a key event asks of the keyboard BIOS.
struct KeyAction {
    bool store = false;         // put `word` into the buffer
    uint16_t word = 0;
    bool emptyBuffer = false;   // Break: empty the buffer first (then store 0000h)
    bool pauseStarted = false;  // the machine holds until the pause ends
};

// The word a key stores with the modifiers and locks of `state`; 0 when it stores nothing.
uint16_t KeyWord(const KeyEntry& key, const KeyboardState& state);

// A key went down; `repeat` marks the host's key repeat while it is held.
KeyAction KeyDown(HostKey key, bool repeat, KeyboardState& state);
// A key came up.
KeyAction KeyUp(HostKey key, KeyboardState& state);
// The host took the focus away: every held key is released in the flags.
void ReleaseAllKeys(KeyboardState& state);

// The host's lock states, taken over when the window gets the focus: the PC's Scroll, Num and Caps
// Lock states (and lights) follow the host's keyboard, so that the two do not start out of step.
struct LockStates {
    bool scroll = false, num = false, caps = false;
};
void TakeOverLockStates(const LockStates& host, KeyboardState& state);

}  // namespace host
