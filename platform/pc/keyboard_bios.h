// The keyboard BIOS: int 16h, the keyboard buffer and flags in the BIOS data area, and port 60h.
//
// int 16h functions: 00h/10h read a key (waiting), 01h/11h check for a key (ZF clear when one waits,
// AX its word, the key stays), 02h/12h shift flags. 10h/11h give the key words as stored (grey keys
// with AL = E0h); 00h/01h convert them for the plain keyboard (E00Dh -> 1C0Dh, E00Ah -> 1C0Ah,
// E02Fh -> 352Fh, xxE0h -> xx00h) and drop the keys only the extended functions know (scan code above
// 84h, or character F0h with a scan code).
//
// The buffer is the BIOS's own ring of 16 word slots at 0040:001E with head and tail pointers at
// 0040:001A/001C; one slot always stays free, so it holds 15 keys and a key typed when it is full is
// dropped. The flag bytes 0040:0017, 0040:0018, 0040:0096 and 0040:0097 live in conventional memory,
// where programs read and write them.
//
// Port 60h takes the keyboard command EDh (set lights) followed by the lights byte (bit 0 Scroll,
// 1 Num, 2 Caps), which is kept in 0040:0097 bits 0-2.
//
// Owns: the port 60h command state. Calls: memory (BIOS data area), the input pump, the machine.
#pragma once

#include <cstdint>

namespace pc {

constexpr int KeyboardBufferCapacity = 15;

// --- Front end and tests --------------------------------------------------------------------------

// Stores a key word (high byte scan code, low byte character) at the end of the buffer, as the
// keyboard interrupt does. Returns false, storing nothing, when the buffer is full.
bool EnqueueKey(uint16_t keyWord);
int QueuedKeyCount();
void ClearKeyboardBuffer();

// The flags word at 0040:0017 (low byte 0040:0017, high byte 0040:0018).
uint16_t KeyboardFlags();
void SetKeyboardFlags(uint16_t flags);
// The byte at 0040:0096 (right Ctrl/Alt held, ...).
uint8_t KeyboardFlags3();
void SetKeyboardFlags3(uint8_t flags);

// The lock lights as last sent through port 60h (bit 0 Scroll, 1 Num, 2 Caps).
uint8_t KeyboardLights();
// How many times the lights byte has been sent (a front end mirrors the lights when it changes).
uint32_t KeyboardLightsUpdates();

// Power-on state: empty buffer, flags 0 except the 101-key bit, lights off; installs int 16h and port 60h.
void ResetKeyboardBios();

}  // namespace pc
