// The key-state queries. See keystate.h.
#include "statuspanel/keystate.h"

#include <string>

#include "core/log.h"
#include "platform/pc/bios_data.h"
#include "platform/pc/memory.h"

const std::array<KeyRecord, KeyCount> KeyTable = {{
    {18, 20, 2, 1, 0x0000, 0x0001},  // right Shift
    {14, 25, 1, 2, 0x0000, 0x0008},  // Alt (the right one: see KeyHeld)
    {19, 25, 1, 2, 0x0000, 0x0004},  // Ctrl (the right one)
    {8, 5, 1, 2, 0x0020, 0x2000},    // Num Lock
    {13, 5, 1, 2, 0x0040, 0x4000},   // Caps Lock
    {18, 5, 1, 2, 0x0010, 0x1000},   // Scroll Lock
    {4, 13, 3, 2, 0x0080, 0x8000},   // Insert
    {6, 24, 1, 1, 0x0000, 0x0200},   // left Alt
    {1, 24, 1, 1, 0x0000, 0x0100},   // left Ctrl
    {2, 20, 2, 1, 0x0000, 0x0002},   // left Shift
}};

namespace {

constexpr uint8_t RightAlt = 1, RightCtrl = 2;
constexpr uint16_t AnyAlt = 0x0008, LeftAlt = 0x0200, AnyCtrl = 0x0004, LeftCtrl = 0x0100;

uint16_t FlagsWord() { return pc::MemW(pc::bios::Segment, pc::bios::KeyboardFlags1); }

// What a bad key number reads when AddLog returns (while the program already ends with an error): no
// mask, so it is never held nor locked.
constexpr KeyRecord NoKey{0, 0, 0, 0, 0, 0};

const KeyRecord& Key(const char* operation, uint8_t key) {
    if (key < KeyCount) return KeyTable[key];
    AddLog(std::string("Nyra: ") + operation + ": key number " + std::to_string(key) + " out of range.");
    return NoKey;
}

// The flags have one bit for either Alt (Ctrl) key and one for the left one alone: the right key is
// held when the first is set and the second is not.
bool RightKeyHeld(uint16_t flags, uint16_t anyMask, uint16_t leftMask) {
    return (flags & anyMask) != 0 && (flags & leftMask) == 0;
}

bool HeldIn(uint16_t flags, uint8_t key, const KeyRecord& record) {
    if (key == RightAlt) return RightKeyHeld(flags, AnyAlt, LeftAlt);
    if (key == RightCtrl) return RightKeyHeld(flags, AnyCtrl, LeftCtrl);
    return (flags & record.HeldMask) != 0;
}

}  // namespace

bool KeyHeld(uint8_t key) {
    const KeyRecord& record = Key("KeyHeld", key);
    return HeldIn(FlagsWord(), key, record);
}

bool LockOn(uint8_t key) { return (FlagsWord() & Key("LockOn", key).LockMask) != 0; }

void WaitKeyPress(uint8_t key) {
    const KeyRecord& record = Key("WaitKeyPress", key);
    while (!HeldIn(FlagsWord(), key, record)) {
    }
    while (HeldIn(FlagsWord(), key, record)) {
    }
}
