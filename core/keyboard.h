// The core's low-level helpers: the keyboard poll, the default poll procedure with its user-halt
// check, the BIOS keyboard flags and lock lights, the screen frame, the framework palette in the VGA
// DAC, and whether the program runs in a DOS window under Windows.
//
// The framework palette (M = GetMaxColor): 0 .. M-5 a grey ramp from black to white (M-5 is white,
// the framework's frame and text colour), then the signal colours M-4 yellow, M-3 cyan, M-2 light red,
// M-1 green, M blue. SetupPalette also draws the palette strip of the information panel.
//
// Owns LastKey. Calls the keyboard BIOS (int 16h), DOS (int 28h, int 2Fh), the BIOS data area, port
// 60h, the VGA ports, Graph and the virtual screen's presentation.
#pragma once

#include <cstdint>

// The last key taken from the BIOS: low byte the character, high byte the scan code. Consumers may
// set it to 0.
extern uint16_t LastKey;

// Takes one waiting key from the BIOS, if any: through the extended functions (11h, 10h: grey keys
// keep their E0h) or the plain ones (01h, 00h). False when no key waits.
bool TakeBiosKey(bool extended, uint16_t& key);

// Presents the view (PresentScreen at ViewX, ViewY, page 0), then takes at most one waiting key into
// LastKey.
void PollKeyboard();
// The first procedure of the poll chain: PollKeyboard, DOS's idle call, and the user halt when Ctrl
// and the right Shift key are held together.
void DefaultPoll();

// Outside Windows: BIOS flag byte := ((flags and AndMask) or OrMask) xor XorMask, and the lock lights
// to match. Under Windows nothing changes.
void SetKeyboardFlags(uint8_t andMask, uint8_t orMask, uint8_t xorMask);

// A rectangle round the whole surface and the line above the information panel, in `colour`.
void DrawScreenFrame(uint8_t colour);

// One colour into the DAC at its current write index (which advances).
void SetDacColor(uint8_t red, uint8_t green, uint8_t blue);
// One attribute-controller register.
void SetAttributeRegister(uint8_t index, uint8_t value);
// Loads the framework palette and draws the palette strip at x 100, InfoPanelY .. InfoPanelY + 25.
void SetupPalette();

// True when the program runs in a DOS window under Windows (asked through the multiplex interrupt, 2Fh).
bool DetectWindows();

// The messages of this module.
constexpr const char* UserHaltMessage = "Tandrel: User-halt signal detected...";
