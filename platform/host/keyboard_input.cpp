// Host key events applied to the emulated keyboard BIOS. See keyboard_input.h.
#include "platform/host/keyboard_input.h"

#include "platform/pc/bios_data.h"
#include "platform/pc/keyboard_bios.h"
#include "platform/pc/memory.h"

namespace host {

namespace {

// Carries out what the keymap asked: Break empties the buffer and raises the BIOS break flag; a key
// word goes into the buffer (dropped, as on a PC, when the buffer is full).
void Apply(const KeyAction& action) {
    if (action.emptyBuffer) {
        pc::ClearKeyboardBuffer();
        const uint32_t breakFlag = pc::bios::Linear(BreakFlagOffset);
        pc::PokeB(breakFlag, pc::PeekB(breakFlag) | BreakFlagBit);
    }
    if (action.store) pc::EnqueueKey(action.word);
}

}  // namespace

KeyboardState ReadKeyboardState() {
    KeyboardState state;
    const uint16_t flags = pc::KeyboardFlags();
    state.flags1 = static_cast<uint8_t>(flags);
    state.flags2 = static_cast<uint8_t>(flags >> 8);
    state.flags3 = pc::KeyboardFlags3();
    state.lights = pc::PeekB(pc::bios::Linear(pc::bios::KeyboardLights));
    state.altKeypad = pc::PeekB(pc::bios::Linear(AltKeypadNumberOffset));
    return state;
}

void WriteKeyboardState(const KeyboardState& state) {
    pc::SetKeyboardFlags(state.FlagsWord());
    pc::SetKeyboardFlags3(state.flags3);
    pc::PokeB(pc::bios::Linear(pc::bios::KeyboardLights), state.lights);
    pc::PokeB(pc::bios::Linear(AltKeypadNumberOffset), state.altKeypad);
}

void PressHostKey(HostKey key, bool repeat) {
    KeyboardState state = ReadKeyboardState();
    const KeyAction action = KeyDown(key, repeat, state);
    WriteKeyboardState(state);
    Apply(action);
}

void ReleaseHostKey(HostKey key) {
    KeyboardState state = ReadKeyboardState();
    const KeyAction action = KeyUp(key, state);
    WriteKeyboardState(state);
    Apply(action);
}

void ReleaseAllHostKeys() {
    KeyboardState state = ReadKeyboardState();
    ReleaseAllKeys(state);
    WriteKeyboardState(state);
}

void TakeOverHostLocks(const LockStates& host) {
    KeyboardState state = ReadKeyboardState();
    TakeOverLockStates(host, state);
    WriteKeyboardState(state);
}

bool KeyboardPaused() { return (pc::KeyboardFlags() >> 8) & pc::bios::flags2::Pause; }

}  // namespace host
