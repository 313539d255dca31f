// The PC keyboard as the host's keys drive it. See keymap.h; the table is in keytable.cpp.
#include "platform/host/keymap.h"

#include <cctype>

#include "platform/pc/bios_data.h"

namespace host {

namespace {

using namespace pc::bios;

// These index KeyEntry::words, and the first two also index numLockWords, which has only two
// elements, so the normal and Shift forms must stay 0 and 1.
constexpr int NormalForm = 0, ShiftForm = 1, CtrlForm = 2, AltForm = 3;
constexpr uint16_t KeypadInsertWord = 0x5200;  // the keypad's Ins in its cursor form
constexpr uint16_t BreakWord = 0x0000;

struct Alias {
    const char* alias;
    const char* name;
};
// The right-hand names are looked up in the key table only, never among the aliases again, so each
// must be a table name.
constexpr Alias Aliases[] = {
    {"ENTER", "RETURN"}, {"ESC", "ESCAPE"}, {"SHIFT", "LSHIFT"}, {"CTRL", "LCTRL"}, {"ALT", "LALT"},
    {"INS", "INSERT"},   {"DEL", "DELETE"}, {"PGUP", "PAGEUP"},  {"PGDN", "PAGEDOWN"},
    {"NUMLOCK", "NUMLOCKCLEAR"},
};

// The casts to unsigned char are needed because toupper is undefined for negative values other
// than EOF, which a plain char above 7Fh can be.
bool SameIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::toupper(static_cast<unsigned char>(a[i])) != std::toupper(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

const KeyEntry* FindByTableName(std::string_view name) {
    for (size_t i = 0; i < KeyTableSize; ++i)
        if (SameIgnoringCase(name, KeyTable[i].name) || SameIgnoringCase(name, KeyTable[i].pcName))
            return &KeyTable[i];
    return nullptr;
}

bool ShiftHeld(const KeyboardState& s) { return s.flags1 & (flags1::LeftShift | flags1::RightShift); }
bool CtrlHeld(const KeyboardState& s) { return s.flags1 & flags1::Ctrl; }
bool AltHeld(const KeyboardState& s) { return s.flags1 & flags1::Alt; }

// The modifier form in force: Alt wins over Ctrl, Ctrl over Shift.
int ModifierForm(const KeyboardState& s) {
    if (AltHeld(s)) return AltForm;
    if (CtrlHeld(s)) return CtrlForm;
    return ShiftHeld(s) ? ShiftForm : NormalForm;
}

void UpdateLights(KeyboardState& s) {
    // Bits 4 to 6 of flags1 (Scroll, Num, Caps) move down to bits 0 to 2 of the lights. With Num
    // and Caps on, 60h >> 4 gives 6; the mask 07h drops the Insert bit, and the upper bits of the
    // lights byte stay as they were.
    s.lights = static_cast<uint8_t>((s.lights & ~0x07) | ((s.flags1 >> 4) & 0x07));
}

// Whether this press toggles the Insert state: the plain forms of grey Insert and keypad Ins.
bool TogglesInsert(const KeyEntry& key, uint16_t word) {
    if (key.kind == KeyKind::Insert) return word == key.words[NormalForm];
    return key.kind == KeyKind::Keypad && word == KeypadInsertWord;
}

// Shift, Ctrl, Alt and the lock keys still update their flags during a pause, without ending it.
bool EndsPause(const KeyEntry& key) { return key.kind != KeyKind::Modifier && key.kind != KeyKind::Lock; }

// Word 0 means that the key stores nothing, so a caller can pass the result of KeyWord straight
// in. Break, whose word really is 0, has to set `store` itself.
KeyAction Store(uint16_t word) {
    KeyAction action;
    action.store = word != 0;
    action.word = word;
    return action;
}

KeyAction ModifierDown(const KeyEntry& key, KeyboardState& s) {
    s.flags1 |= key.flags1;
    s.flags2 |= key.flags2;
    s.flags3 |= key.flags3;
    return {};
}

// Releasing Alt with an Alt-keypad number typed stores it.
KeyAction ModifierUp(const KeyEntry& key, KeyboardState& s) {
    // The released key's own bits go first, so that the two tests below see only the other key of
    // the pair. With both Ctrl keys held and the left one released, RightCtrl is still set in
    // flags3, Ctrl is taken out of `released`, and the common Ctrl bit stays in flags1.
    s.flags2 &= static_cast<uint8_t>(~key.flags2);
    s.flags3 &= static_cast<uint8_t>(~key.flags3);
    const bool ctrlLeft = (s.flags2 & flags2::LeftCtrl) || (s.flags3 & flags3::RightCtrl);
    const bool altLeft = (s.flags2 & flags2::LeftAlt) || (s.flags3 & flags3::RightAlt);
    uint8_t released = key.flags1;
    if (ctrlLeft) released &= static_cast<uint8_t>(~flags1::Ctrl);
    if (altLeft) released &= static_cast<uint8_t>(~flags1::Alt);
    s.flags1 &= static_cast<uint8_t>(~released);
    // Past this line the last Alt key has come up. The number is cleared so that the next Alt
    // entry starts from 0, and a number of 0 makes Store return an action that stores nothing.
    if (!(released & flags1::Alt)) return {};
    const uint8_t number = s.altKeypad;
    s.altKeypad = 0;
    return Store(number);
}

KeyAction LockDown(const KeyEntry& key, KeyboardState& s) {
    // The held bit stands in for a repeat argument: only KeyUp or ReleaseAllKeys clears it here,
    // so a lock toggles once however often the press is reported.
    if (s.flags2 & key.flags2) return {};  // the host's repeat while held
    s.flags2 |= key.flags2;
    s.flags1 ^= key.flags1;
    UpdateLights(s);
    return {};
}

KeyAction PauseDown(KeyboardState& s) {
    if (CtrlHeld(s)) {
        KeyAction action = Store(BreakWord);
        action.store = true;
        action.emptyBuffer = true;
        return action;
    }
    if (s.flags2 & flags2::Pause) return {};
    s.flags2 |= flags2::Pause;
    KeyAction action;
    action.pauseStarted = true;
    return action;
}

KeyAction PrintScreenDown(const KeyEntry& key, KeyboardState& s) {
    if (AltHeld(s)) {
        s.flags2 |= flags2::SysReq;
        return {};
    }
    return Store(KeyWord(key, s));
}

// A key that stores a word; the Insert keys also toggle, once per press.
KeyAction WordKeyDown(const KeyEntry& key, bool repeat, KeyboardState& s) {
    // Digits build the number in one byte, which wraps modulo 256: 3, 2, 1 gives 3, 32, then 321 -
    // 256 = 65, and releasing Alt stores 0041h. A held digit counts once, and keypad keys without
    // a digit do nothing under Alt.
    if (key.kind == KeyKind::Keypad && AltHeld(s)) {
        if (key.keypadDigit >= 0 && !repeat)
            s.altKeypad = static_cast<uint8_t>(s.altKeypad * 10 + key.keypadDigit);
        return {};
    }
    const uint16_t word = KeyWord(key, s);
    // Both Insert keys share the InsertHeld bit, so while one is held, a press of the other that
    // would toggle is dropped along with its word.
    if (TogglesInsert(key, word)) {
        if (repeat || (s.flags2 & flags2::InsertHeld)) return {};  // once per press
        s.flags2 |= flags2::InsertHeld;
        s.flags1 ^= flags1::Insert;
    }
    // The grey key marks itself held even in a form that does not toggle, such as one with Ctrl.
    // KeyUp clears the bit again.
    if (key.kind == KeyKind::Insert) s.flags2 |= flags2::InsertHeld;
    return Store(word);
}

}  // namespace

const KeyEntry* FindKey(HostKey key) {
    for (size_t i = 0; i < KeyTableSize; ++i)
        if (KeyTable[i].hostKey == key) return &KeyTable[i];
    return nullptr;
}

const KeyEntry* FindKeyByName(std::string_view name) {
    for (const Alias& a : Aliases)
        if (SameIgnoringCase(name, a.alias)) return FindByTableName(a.name);
    return FindByTableName(name);
}

uint16_t KeyWord(const KeyEntry& key, const KeyboardState& s) {
    const int form = ModifierForm(s);
    switch (key.kind) {
        case KeyKind::Letter:
            if (form == NormalForm || form == ShiftForm) {
                // Shift and Caps Lock cancel each other out: either one alone picks the Shift
                // form, both together the normal one. The Ctrl and Alt forms ignore Caps Lock.
                const bool upper = ShiftHeld(s) != static_cast<bool>(s.flags1 & flags1::CapsLock);
                return key.words[upper ? ShiftForm : NormalForm];
            }
            return key.words[form];
        case KeyKind::Keypad:
            if (form == NormalForm || form == ShiftForm) {
                // Shift still picks between two words with Num Lock on, but from the separate pair
                // in numLockWords; Ctrl and Alt skip that pair.
                if (s.flags1 & flags1::NumLock) return key.numLockWords[form];
            }
            return key.words[form];
        case KeyKind::Ordinary:
        case KeyKind::Insert:
        case KeyKind::PrintScreen:
            return key.words[form];
        case KeyKind::Modifier:
        case KeyKind::Lock:
        case KeyKind::Pause:
            return 0;
    }
    return 0;
}

KeyAction KeyDown(HostKey hostKey, bool repeat, KeyboardState& s) {
    const KeyEntry* key = FindKey(hostKey);
    if (!key) return {};
    // This test must come before the dispatch, or the key that ends the pause would also store its
    // word. Repeats are swallowed without ending it, because otherwise holding the Pause key down
    // would end the pause it had just started.
    if ((s.flags2 & flags2::Pause) && EndsPause(*key)) {
        if (!repeat) s.flags2 &= static_cast<uint8_t>(~flags2::Pause);
        return {};  // the key that ends a pause is swallowed
    }
    switch (key->kind) {
        case KeyKind::Modifier: return ModifierDown(*key, s);
        case KeyKind::Lock: return LockDown(*key, s);
        case KeyKind::Pause: return PauseDown(s);
        case KeyKind::PrintScreen: return PrintScreenDown(*key, s);
        case KeyKind::Ordinary:
        case KeyKind::Letter:
        case KeyKind::Keypad:
        case KeyKind::Insert: return WordKeyDown(*key, repeat, s);
    }
    return {};
}

KeyAction KeyUp(HostKey hostKey, KeyboardState& s) {
    const KeyEntry* key = FindKey(hostKey);
    if (!key) return {};
    switch (key->kind) {
        case KeyKind::Modifier: return ModifierUp(*key, s);
        case KeyKind::Lock: s.flags2 &= static_cast<uint8_t>(~key->flags2); break;
        case KeyKind::Insert: s.flags2 &= static_cast<uint8_t>(~flags2::InsertHeld); break;
        case KeyKind::Keypad:
            // The key is known by its normal word, not by the word it would store now, so the held
            // bit clears even if Num Lock or a modifier changed while the key was down.
            if (key->words[NormalForm] == KeypadInsertWord) s.flags2 &= static_cast<uint8_t>(~flags2::InsertHeld);
            break;
        case KeyKind::PrintScreen: s.flags2 &= static_cast<uint8_t>(~flags2::SysReq); break;
        case KeyKind::Ordinary:
        case KeyKind::Letter:
        case KeyKind::Pause: break;
    }
    return {};
}

void TakeOverLockStates(const LockStates& host, KeyboardState& s) {
    const uint8_t locks = flags1::ScrollLock | flags1::NumLock | flags1::CapsLock;
    const uint8_t wanted = (host.scroll ? flags1::ScrollLock : 0) | (host.num ? flags1::NumLock : 0) |
                           (host.caps ? flags1::CapsLock : 0);
    // Only the three lock bits are replaced; Insert and the modifier bits keep their values, and
    // the lights must follow because they are derived from flags1.
    s.flags1 = static_cast<uint8_t>((s.flags1 & ~locks) | wanted);
    UpdateLights(s);
}

void ReleaseAllKeys(KeyboardState& s) {
    s.flags1 &= static_cast<uint8_t>(~(flags1::RightShift | flags1::LeftShift | flags1::Ctrl | flags1::Alt));
    // Keeping the Pause bit lets a pause outlast the loss of focus, until a key press ends it.
    s.flags2 &= flags2::Pause;  // every other bit of 0040:0018 is a key held
    s.flags3 &= static_cast<uint8_t>(~(flags3::RightCtrl | flags3::RightAlt));
    // A half-typed Alt number is dropped, not stored, since no action is returned. An Alt release
    // reported later then finds 0 and stores nothing.
    s.altKeypad = 0;
}

}  // namespace host
