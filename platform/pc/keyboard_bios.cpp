// The keyboard BIOS (see keyboard_bios.h): int 16h over the BIOS's key ring in the BIOS data area,
// and the keyboard controller's data port 60h as far as the lights command goes.
//
// Owns: the port 60h state (a lights byte expected next, the value a read returns), the lights last
// sent. Calls: memory (Peek/Poke of the BIOS data area), the input pump, the machine.
#include "platform/pc/keyboard_bios.h"

#include <chrono>

#include "platform/pc/bios_data.h"
#include "platform/pc/display_memory.h"
#include "platform/pc/input_pump.h"
#include "platform/pc/machine.h"
#include "platform/pc/memory.h"
#include "platform/pc/ports.h"

namespace pc {
namespace {

constexpr uint8_t SetLightsCommand = 0xED;
constexpr uint8_t Acknowledge = 0xFA;
constexpr uint8_t LightsMask = 0x07;

// How long a read waiting for a key sleeps between looks at the front end's input.
constexpr auto KeyWaitInterval = std::chrono::milliseconds(1);

bool lightsByteExpected = false;
uint8_t dataPortValue = 0;
uint8_t lights = 0;
uint32_t lightsUpdates = 0;

uint16_t BiosWord(uint16_t offset) { return PeekW(bios::Linear(offset)); }
void SetBiosWord(uint16_t offset, uint16_t value) { PokeW(bios::Linear(offset), value); }
uint8_t BiosByte(uint16_t offset) { return PeekB(bios::Linear(offset)); }
void SetBiosByte(uint16_t offset, uint8_t value) { PokeB(bios::Linear(offset), value); }

constexpr int RingSlots = (bios::KeyboardBufferEnd - bios::KeyboardBufferStart) / 2;

// The slot after `slot` in the ring.
uint16_t NextSlot(uint16_t slot) {
    const uint16_t next = uint16_t(slot + 2);
    return next >= bios::KeyboardBufferEnd ? bios::KeyboardBufferStart : next;
}

bool BufferEmpty() { return BiosWord(bios::KeyboardBufferHead) == BiosWord(bios::KeyboardBufferTail); }

uint16_t PeekKey() { return BiosWord(BiosWord(bios::KeyboardBufferHead)); }

uint16_t TakeKey() {
    const uint16_t head = BiosWord(bios::KeyboardBufferHead);
    const uint16_t key = BiosWord(head);
    SetBiosWord(bios::KeyboardBufferHead, NextSlot(head));
    return key;
}

// --- The plain keyboard's view of a key (int 16h 00h, 01h) ---

enum class PlainKey { Kept, Dropped };

// Keys that only the extended functions know: scan codes above 84h, and the combinations the BIOS
// stores with character F0h.
PlainKey ClassifyForPlain(uint16_t key) {
    const uint8_t scan = uint8_t(key >> 8), character = uint8_t(key);
    if (scan == 0xE0) return PlainKey::Kept;  // keypad Enter and slash, converted below
    if (scan > 0x84 || (character == 0xF0 && scan != 0)) return PlainKey::Dropped;
    return PlainKey::Kept;
}

uint16_t ConvertForPlain(uint16_t key) {
    const uint8_t scan = uint8_t(key >> 8), character = uint8_t(key);
    if (scan == 0xE0) {
        if (character == 0x0D || character == 0x0A) return uint16_t(0x1C00 | character);  // keypad Enter
        if (character == 0x2F) return 0x352F;                                           // keypad slash
    }
    if (character == 0xE0 && scan != 0) return uint16_t(key & 0xFF00);  // grey cursor and editing keys
    return key;
}

// The extended functions pass every key on, but the combinations stored with character F0h
// come back with character 00h.
uint16_t ConvertForExtended(uint16_t key) {
    if ((key & 0xFF) == 0xF0 && (key >> 8) != 0) return uint16_t(key & 0xFF00);
    return key;
}

// Removes the keys at the head that the plain keyboard does not know; true when one it knows waits.
bool PlainKeyWaiting() {
    for (int looked = 0; looked < RingSlots && !BufferEmpty(); ++looked) {
        if (ClassifyForPlain(PeekKey()) == PlainKey::Kept) return true;
        TakeKey();
    }
    return false;
}

bool KeyWaiting(bool extended) { return extended ? !BufferEmpty() : PlainKeyWaiting(); }

// Waits for a key as the BIOS does, letting the front end's input in while it waits. Without an
// input pump nothing can ever arrive, so the wait gives up at once (AX = 0) instead of hanging.
bool WaitForKey(bool extended) {
    for (;;) {
        PumpInput();
        if (KeyWaiting(extended)) return true;
        if (CurrentInputPump() == nullptr) return false;
        SleepNanoseconds(std::chrono::nanoseconds(KeyWaitInterval).count());
    }
}

void ReadKey(Registers& regs, bool extended) {
    if (!WaitForKey(extended)) {
        regs.ax = 0;
        return;
    }
    const uint16_t key = TakeKey();
    regs.ax = extended ? ConvertForExtended(key) : ConvertForPlain(key);
}

void CheckKey(Registers& regs, bool extended) {
    PumpInput();
    regs.zero = !KeyWaiting(extended);
    if (!regs.zero) regs.ax = extended ? ConvertForExtended(PeekKey()) : ConvertForPlain(PeekKey());
}

// int 16h 12h: AH gathers the held keys from the other flag bytes.
uint8_t ExtendedShiftByte() {
    const uint8_t flags2 = BiosByte(bios::KeyboardFlags2);
    const uint8_t flags3 = BiosByte(bios::KeyboardFlags3);
    uint8_t result = flags2 & (bios::flags2::LeftCtrl | bios::flags2::LeftAlt);
    if (flags3 & bios::flags3::RightCtrl) result |= 0x04;
    if (flags3 & bios::flags3::RightAlt) result |= 0x08;
    result |= flags2 & (bios::flags2::ScrollLockHeld | bios::flags2::NumLockHeld | bios::flags2::CapsLockHeld);
    if (flags2 & bios::flags2::SysReq) result |= 0x80;
    return result;
}

void KeyboardService(Registers& regs) {
    switch (regs.ah) {
        case 0x00: ReadKey(regs, false); break;   // read key
        case 0x01: CheckKey(regs, false); break;  // check for key
        case 0x02:                                // shift flags
            PumpInput();
            regs.al = BiosByte(bios::KeyboardFlags1);
            break;
        case 0x05:  // store key CX: AL = 0 stored, 1 buffer full
            regs.al = EnqueueKey(regs.cx) ? 0 : 1;
            break;
        case 0x10: ReadKey(regs, true); break;    // extended read key
        case 0x11: CheckKey(regs, true); break;   // extended check for key
        case 0x12:                                // extended shift flags
            PumpInput();
            regs.al = BiosByte(bios::KeyboardFlags1);
            regs.ah = ExtendedShiftByte();
            break;
        default: break;
    }
}

// Port 60h: EDh announces the lights byte; every byte written is acknowledged.
void WriteKeyboardData(uint16_t, uint8_t value) {
    if (lightsByteExpected) {
        lightsByteExpected = false;
        lights = value & LightsMask;
        ++lightsUpdates;
        SetBiosByte(bios::KeyboardLights, uint8_t((BiosByte(bios::KeyboardLights) & ~LightsMask) | lights));
    } else if (value == SetLightsCommand) {
        lightsByteExpected = true;
    }
    dataPortValue = Acknowledge;
}

uint8_t ReadKeyboardData(uint16_t) { return dataPortValue; }

}  // namespace

bool EnqueueKey(uint16_t keyWord) {
    const uint16_t tail = BiosWord(bios::KeyboardBufferTail);
    const uint16_t next = NextSlot(tail);
    if (next == BiosWord(bios::KeyboardBufferHead)) return false;  // full: the key is dropped
    SetBiosWord(tail, keyWord);
    SetBiosWord(bios::KeyboardBufferTail, next);
    dataPortValue = uint8_t(keyWord >> 8);
    return true;
}

// Counted by walking the ring, at most once round, so that head and tail words a program has
// overwritten cannot make it loop.
int QueuedKeyCount() {
    const uint16_t tail = BiosWord(bios::KeyboardBufferTail);
    uint16_t slot = BiosWord(bios::KeyboardBufferHead);
    int count = 0;
    while (slot != tail && count < RingSlots) {
        slot = NextSlot(slot);
        ++count;
    }
    return count;
}

void ClearKeyboardBuffer() { SetBiosWord(bios::KeyboardBufferHead, BiosWord(bios::KeyboardBufferTail)); }

uint16_t KeyboardFlags() { return BiosWord(bios::KeyboardFlags1); }
void SetKeyboardFlags(uint16_t flags) { SetBiosWord(bios::KeyboardFlags1, flags); }
uint8_t KeyboardFlags3() { return BiosByte(bios::KeyboardFlags3); }
void SetKeyboardFlags3(uint8_t flags) { SetBiosByte(bios::KeyboardFlags3, flags); }

uint8_t KeyboardLights() { return lights; }
uint32_t KeyboardLightsUpdates() { return lightsUpdates; }

void ResetKeyboardBios() {
    lightsByteExpected = false;
    dataPortValue = 0;
    lights = 0;
    lightsUpdates = 0;
    SetBiosWord(bios::KeyboardBufferStartPtr, bios::KeyboardBufferStart);
    SetBiosWord(bios::KeyboardBufferEndPtr, bios::KeyboardBufferEnd);
    SetBiosWord(bios::KeyboardBufferHead, bios::KeyboardBufferStart);
    SetBiosWord(bios::KeyboardBufferTail, bios::KeyboardBufferStart);
    SetBiosWord(bios::KeyboardFlags1, 0);
    SetBiosByte(bios::KeyboardFlags3, bios::flags3::Keyboard101);
    SetBiosByte(bios::KeyboardLights, 0);
    SetInterruptHandler(0x16, KeyboardService);
    SetPortHandlers(port::KeyboardData, ReadKeyboardData, WriteKeyboardData);
}

}  // namespace pc
