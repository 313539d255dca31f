// The browser's key names as host keys. See keycodes.h.
#include "platform/host/web/keycodes.h"

#include <cstdint>

namespace host {

namespace {

// Translates a key name into its number in two stages: names that form runs are computed from
// their last character, the rest are looked up in a table by linear search. Both stages depend on
// the numbers within a run being consecutive. The lookup keeps no state, so a key's press and
// release give the same number.
struct CodeName {
    const char* code;
    HostKey key;
};

// The keys of a PC keyboard in the browser's names. Letters and digits are in runs and made below.
constexpr CodeName Named[] = {
    {"Enter", 40},        {"Escape", 41},        {"Backspace", 42},     {"Tab", 43},
    {"Space", 44},        {"Minus", 45},         {"Equal", 46},         {"BracketLeft", 47},
    {"BracketRight", 48}, {"Backslash", 49},     {"Semicolon", 51},     {"Quote", 52},
    {"Backquote", 53},    {"Comma", 54},         {"Period", 55},        {"Slash", 56},
    {"CapsLock", 57},     {"PrintScreen", 70},   {"ScrollLock", 71},    {"Pause", 72},
    {"Insert", 73},       {"Home", 74},          {"PageUp", 75},        {"Delete", 76},
    {"End", 77},          {"PageDown", 78},      {"ArrowRight", 79},    {"ArrowLeft", 80},
    {"ArrowDown", 81},    {"ArrowUp", 82},       {"NumLock", 83},       {"NumpadDivide", 84},
    {"NumpadMultiply", 85}, {"NumpadSubtract", 86}, {"NumpadAdd", 87},  {"NumpadEnter", 88},
    {"Numpad0", 98},      {"NumpadDecimal", 99}, {"IntlBackslash", 100}, {"ControlLeft", 224},
    {"ShiftLeft", 225},   {"AltLeft", 226},      {"ControlRight", 228}, {"ShiftRight", 229},
    {"AltRight", 230},
};

// Zero follows nine in this numbering (1 to 9 are 30 to 38, 0 is 39), so it cannot be an offset
// from FirstDigit.
constexpr HostKey FirstLetter = 4, FirstDigit = 30, DigitZero = 39, FirstFunctionKey = 58, FirstKeypadDigit = 89;

// "<prefix><one character>" in [first, last]: the character's offset from `first`, else -1.
int RunOffset(std::string_view code, std::string_view prefix, char first, char last) {
    // The exact length keeps "F10" out of the "F" run and ensures that back() has a character to
    // read.
    if (code.size() != prefix.size() + 1 || code.substr(0, prefix.size()) != prefix) return -1;
    const char c = code.back();
    return c >= first && c <= last ? c - first : -1;
}

}  // namespace

HostKey HostKeyFromCode(std::string_view code) {
    if (int i = RunOffset(code, "Key", 'A', 'Z'); i >= 0) return HostKey(FirstLetter + i);
    if (int i = RunOffset(code, "Digit", '1', '9'); i >= 0) return HostKey(FirstDigit + i);
    if (code == "Digit0") return DigitZero;
    // "Numpad7" gives 89 + 6 = 95; "Numpad0" fails the range and is found in the table.
    if (int i = RunOffset(code, "Numpad", '1', '9'); i >= 0) return HostKey(FirstKeypadDigit + i);
    if (int i = RunOffset(code, "F", '1', '9'); i >= 0) return HostKey(FirstFunctionKey + i);
    // The third character counts on from F10: "F12" gives 58 + 9 + 2 = 69.
    if (code == "F10" || code == "F11" || code == "F12") return HostKey(FirstFunctionKey + 9 + (code[2] - '0'));
    for (const CodeName& named : Named)
        if (code == named.code) return named.key;
    // TakeEvent in web.cpp tests for this zero and drops the key.
    return 0;
}

}  // namespace host
