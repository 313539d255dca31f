// The browser's key names reach the key table: every PC key has its name, and the names' runs
// (letters, digits, function keys, keypad digits) end where they should.
#include <gtest/gtest.h>

#include <string>

#include "platform/host/keymap.h"
#include "platform/host/web/keycodes.h"

namespace host {
namespace {

TEST(WebKeyCodes, NamesKnownPositions) {
    const struct {
        const char* code;
        HostKey key;
    } cases[] = {
        {"KeyA", 4},         {"KeyZ", 29},      {"Digit1", 30},       {"Digit9", 38},    {"Digit0", 39},
        {"F1", 58},          {"F9", 66},        {"F10", 67},          {"F12", 69},       {"Numpad1", 89},
        {"Numpad9", 97},     {"Numpad0", 98},   {"NumpadEnter", 88},  {"ShiftLeft", 225}, {"ShiftRight", 229},
        {"AltLeft", 226},    {"AltRight", 230}, {"ControlRight", 228}, {"Escape", 41},   {"Pause", 72},
        // Not a key of the PC keyboard, or not a name at all.
        {"MetaLeft", 0},     {"F13", 0},        {"F0", 0},            {"Key", 0},        {"KeyAA", 0},
        {"keya", 0},         {"Numpad", 0},     {"", 0},              {"F1 ", 0},
    };
    for (const auto& c : cases) EXPECT_EQ(HostKeyFromCode(c.code), c.key) << '"' << c.code << '"';
}

// Every key of the table can be typed from a page: some browser name gives its host key. (SysReq is
// Alt+Print Screen there: browsers name no key of its own.)
TEST(WebKeyCodes, EveryTableKeyHasABrowserName) {
    std::string names;
    for (const char* prefix : {"Key", "Digit", "Numpad", "F"})
        for (char c = '0'; c <= 'Z'; ++c) names += std::string(prefix) + c + ' ';
    const char* others[] = {"F10", "F11", "F12", "Enter", "Escape", "Backspace", "Tab", "Space", "Minus", "Equal",
                            "BracketLeft", "BracketRight", "Backslash", "Semicolon", "Quote", "Backquote", "Comma",
                            "Period", "Slash", "CapsLock", "PrintScreen", "ScrollLock", "Pause", "Insert", "Home",
                            "PageUp", "Delete", "End", "PageDown", "ArrowRight", "ArrowLeft", "ArrowDown",
                            "ArrowUp", "NumLock", "NumpadDivide", "NumpadMultiply", "NumpadSubtract", "NumpadAdd",
                            "NumpadEnter", "NumpadDecimal", "IntlBackslash", "ControlLeft", "ShiftLeft", "AltLeft",
                            "ControlRight", "ShiftRight", "AltRight"};
    bool reached[65536] = {};
    size_t start = 0;
    for (size_t space; (space = names.find(' ', start)) != std::string::npos; start = space + 1)
        reached[HostKeyFromCode(names.substr(start, space - start))] = true;
    for (const char* other : others) reached[HostKeyFromCode(other)] = true;
    for (size_t i = 0; i < KeyTableSize; ++i)
        if (std::string(KeyTable[i].name) != "SYSREQ") {
            EXPECT_TRUE(reached[KeyTable[i].hostKey]) << KeyTable[i].pcName << " (" << KeyTable[i].name << ")";
        }
}

}  // namespace
}  // namespace host
