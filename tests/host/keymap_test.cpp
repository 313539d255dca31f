// The keyboard as the host's keys drive it: words by modifier and lock, the flags kept on key down and
// key up, focus loss, Alt-keypad entry, Pause and Break, and the words as int 16h hands them out.
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "platform/host/keyboard_input.h"
#include "platform/host/keymap.h"
#include "platform/pc/bios_data.h"
#include "platform/pc/keyboard_bios.h"
#include "platform/pc/memory.h"
#include "support/test_machine.h"

namespace {

using namespace pc::bios;

host::HostKey Key(const std::string& name) {
    const host::KeyEntry* key = host::FindKeyByName(name);
    if (!key) ADD_FAILURE() << "no key named " << name;
    return key ? key->hostKey : 0;
}

class KeymapTest : public test::MachineTest {
protected:
    void Down(const std::string& name, bool repeat = false) { host::PressHostKey(Key(name), repeat); }
    void Up(const std::string& name) { host::ReleaseHostKey(Key(name)); }

    // The words in the buffer, taken out with int 16h 10h.
    std::vector<uint16_t> TakeKeys(uint8_t readFunction = 0x10) {
        std::vector<uint16_t> words;
        while (!Call(0x16, uint16_t((readFunction + 1) << 8)).zero) words.push_back(Call(0x16, uint16_t(readFunction << 8)).ax);
        return words;
    }
    uint16_t Flags() { return pc::KeyboardFlags(); }
    uint8_t Flags3() { return pc::KeyboardFlags3(); }
};

// --- Words by modifier and lock state ------------------------------------------------------------

struct WordCase {
    std::vector<std::string> held;  // keys held down before the key
    uint8_t locks;                  // lock bits of 0040:0017 in force
    std::string key;
    int word;                       // the stored word; -1: nothing stored
};

class KeyWordTable : public KeymapTest, public ::testing::WithParamInterface<WordCase> {};

TEST_P(KeyWordTable, StoresTheWordOfTheModifierInForce) {
    const WordCase& c = GetParam();
    pc::SetKeyboardFlags(c.locks);
    for (const std::string& name : c.held) Down(name);
    Down(c.key);
    const std::vector<uint16_t> stored = TakeKeys();
    if (c.word < 0) {
        EXPECT_TRUE(stored.empty()) << c.key << " stored " << std::hex << (stored.empty() ? 0 : stored[0]);
    } else {
        ASSERT_EQ(stored.size(), 1u) << c.key;
        EXPECT_EQ(stored[0], c.word) << c.key << std::hex << " got " << stored[0] << " expected " << c.word;
    }
}

constexpr uint8_t Caps = flags1::CapsLock, Num = flags1::NumLock;

INSTANTIATE_TEST_SUITE_P(
    Keys, KeyWordTable,
    ::testing::Values(
        // Letters: Shift and Caps Lock swap the case, Ctrl and Alt ignore Caps Lock.
        WordCase{{}, 0, "A", 0x1E61}, WordCase{{"LSHIFT"}, 0, "A", 0x1E41}, WordCase{{"RSHIFT"}, 0, "a", 0x1E41},
        WordCase{{}, Caps, "A", 0x1E41}, WordCase{{"LSHIFT"}, Caps, "A", 0x1E61},
        WordCase{{"LCTRL"}, Caps, "A", 0x1E01}, WordCase{{"RALT"}, Caps, "A", 0x1E00},
        // Alt wins over Ctrl, Ctrl over Shift.
        WordCase{{"LCTRL", "LSHIFT"}, 0, "A", 0x1E01}, WordCase{{"LALT", "LCTRL"}, 0, "A", 0x1E00},
        WordCase{{"RCTRL", "RALT"}, 0, "DELETE", 0xA300},
        // Digits and punctuation: Caps Lock does not touch them; some combinations store nothing.
        WordCase{{}, Caps, "1", 0x0231}, WordCase{{"LSHIFT"}, 0, "1 !", 0x0221}, WordCase{{"LCTRL"}, 0, "1", -1},
        WordCase{{"LCTRL"}, 0, "2", 0x0300}, WordCase{{"LALT"}, 0, "1", 0x7800},
        WordCase{{"LCTRL"}, 0, "MINUS", 0x0C1F}, WordCase{{"LSHIFT"}, 0, "EQUALS", 0x0D2B},
        // Alt combinations only the extended read knows (stored with character F0h: see below).
        WordCase{{"LALT"}, 0, "LEFTBRACKET", 0x1A00}, WordCase{{"LALT"}, 0, "ESC", 0x0100},
        WordCase{{"LALT"}, 0, "ENTER", 0x1C00}, WordCase{{"LALT"}, 0, "KP_MULTIPLY", 0x3700},
        // Control keys and function keys.
        WordCase{{}, 0, "RETURN", 0x1C0D}, WordCase{{"LCTRL"}, 0, "Enter", 0x1C0A}, WordCase{{}, 0, "ESCAPE", 0x011B},
        WordCase{{"LSHIFT"}, 0, "TAB", 0x0F00}, WordCase{{"LCTRL"}, 0, "TAB", 0x9400}, WordCase{{}, 0, "SPACE", 0x3920},
        WordCase{{}, 0, "F1", 0x3B00}, WordCase{{"RSHIFT"}, 0, "F1", 0x5400}, WordCase{{"LCTRL"}, 0, "F10", 0x6700},
        WordCase{{}, 0, "F11", 0x8500}, WordCase{{"LALT"}, 0, "F12", 0x8C00},
        // Grey keys give their E0h forms; Num Lock does not change them.
        WordCase{{}, 0, "LEFT", 0x4BE0}, WordCase{{}, Num, "Left (grey)", 0x4BE0}, WordCase{{"LCTRL"}, 0, "HOME", 0x77E0},
        WordCase{{"LALT"}, 0, "PAGEDOWN", 0xA100}, WordCase{{}, 0, "KP_ENTER", 0xE00D},
        WordCase{{"LCTRL"}, 0, "KP_ENTER", 0xE00A}, WordCase{{}, 0, "KP_DIVIDE", 0xE02F},
        // The keypad: Num Lock off gives the cursor word, on the digit; Shift swaps them.
        WordCase{{}, 0, "KP_4", 0x4B00}, WordCase{{"LSHIFT"}, 0, "KP_4", 0x4B34}, WordCase{{}, Num, "KP_4", 0x4B34},
        WordCase{{"RSHIFT"}, Num, "KP_4", 0x4B00}, WordCase{{"LCTRL"}, Num, "KP_4", 0x7300},
        WordCase{{}, 0, "KP_5", 0x4C00}, WordCase{{}, Num, "KP_PERIOD", 0x532E}, WordCase{{}, 0, "KP_MINUS", 0x4A2D},
        // Print Screen stores nothing but with Ctrl; lock and modifier keys store nothing.
        WordCase{{}, 0, "PRINTSCREEN", -1}, WordCase{{"LCTRL"}, 0, "PRINTSCREEN", 0x7200},
        WordCase{{"RCTRL"}, 0, "SYSREQ", 0x7200}, WordCase{{}, 0, "CAPSLOCK", -1}, WordCase{{}, 0, "RALT", -1},
        // The 102nd key of ISO boards.
        WordCase{{"LSHIFT"}, 0, "NONUSBACKSLASH", 0x567C}));

TEST_F(KeymapTest, TheReadFunctionsConvertAsThePlainAndExtendedKeyboard) {
    // What the keymap stores: Alt combinations only the extended read knows have character F0h.
    host::KeyboardState state;
    state.flags1 = flags1::Alt;
    EXPECT_EQ(host::KeyWord(*host::FindKeyByName("LEFTBRACKET"), state), 0x1AF0);
    EXPECT_EQ(host::KeyWord(*host::FindKeyByName("KP_5"), host::KeyboardState{}), 0x4CF0);

    for (const char* name : {"LEFT", "KP_ENTER", "KP_DIVIDE"}) Down(name);
    Down("LALT");
    Down("LEFTBRACKET");
    Up("LALT");
    Down("F11");
    EXPECT_EQ(TakeKeys(0x10), (std::vector<uint16_t>{0x4BE0, 0xE00D, 0xE02F, 0x1A00, 0x8500}));

    for (const char* name : {"LEFT", "KP_ENTER", "KP_DIVIDE"}) Down(name);
    Down("LALT");
    Down("LEFTBRACKET");
    Up("LALT");
    Down("F11");
    EXPECT_EQ(TakeKeys(0x00), (std::vector<uint16_t>{0x4B00, 0x1C0D, 0x352F}));  // Alt+[ and F11 dropped
}

TEST_F(KeymapTest, UnknownHostKeysAreIgnored) {
    host::PressHostKey(0);
    host::PressHostKey(227);  // left GUI: no such key on a PC keyboard
    EXPECT_TRUE(TakeKeys().empty());
    EXPECT_EQ(Flags(), 0);
}

TEST_F(KeymapTest, TheHostsKeyRepeatFillsTheFifteenKeyBuffer) {
    Down("A");
    for (int i = 0; i < 20; ++i) Down("A", true);
    EXPECT_EQ(TakeKeys().size(), 15u);
}

TEST(KeyNames, ScriptNamesFindTheirKeys) {
    EXPECT_EQ(host::FindKeyByName("kp_enter"), host::FindKeyByName("Enter (keypad)"));
    EXPECT_EQ(host::FindKeyByName("esc"), host::FindKeyByName("ESCAPE"));
    EXPECT_EQ(host::FindKeyByName("Left Shift"), host::FindKeyByName("shift"));
    EXPECT_EQ(host::FindKeyByName("NumLock")->hostKey, 83);
    EXPECT_EQ(host::FindKeyByName("LEFT")->hostKey, 80);
    EXPECT_EQ(host::FindKeyByName("Home (grey)"), host::FindKeyByName("HOME"));
    EXPECT_EQ(host::FindKeyByName("nosuchkey"), nullptr);
    EXPECT_EQ(host::FindKeyByName(""), nullptr);
}

// --- Flags on key down and key up ----------------------------------------------------------------

struct FlagStep {
    char action;       // 'd' down, 'r' host repeat, 'u' up
    const char* key;
    uint16_t flags;    // 0040:0017 word after the step
    uint8_t rightHeld; // 0040:0096 right Ctrl/Alt bits after the step
};

void RunSteps(std::initializer_list<FlagStep> steps, const char* what) {
    int n = 0;
    for (const FlagStep& s : steps) {
        ++n;
        if (s.action == 'u')
            host::ReleaseHostKey(Key(s.key));
        else
            host::PressHostKey(Key(s.key), s.action == 'r');
        EXPECT_EQ(pc::KeyboardFlags(), s.flags) << what << " step " << n << " (" << s.action << " " << s.key
                                                << ") flags " << std::hex << pc::KeyboardFlags();
        EXPECT_EQ(pc::KeyboardFlags3() & (flags3::RightCtrl | flags3::RightAlt), s.rightHeld)
            << what << " step " << n;
    }
}

TEST_F(KeymapTest, ShiftKeysSetTheirOwnBits) {
    RunSteps({{'d', "LSHIFT", 0x0002, 0}, {'d', "RSHIFT", 0x0003, 0}, {'r', "RSHIFT", 0x0003, 0},
                     {'u', "LSHIFT", 0x0001, 0}, {'u', "RSHIFT", 0x0000, 0}},
             "shift");
}

TEST_F(KeymapTest, EitherCtrlAndEitherAltClearOnlyWhenBothAreUp) {
    RunSteps({{'d', "LCTRL", 0x0104, 0}, {'d', "RCTRL", 0x0104, flags3::RightCtrl},
                     {'u', "LCTRL", 0x0004, flags3::RightCtrl}, {'u', "RCTRL", 0x0000, 0},
                     {'d', "RCTRL", 0x0004, flags3::RightCtrl}, {'d', "LCTRL", 0x0104, flags3::RightCtrl},
                     {'u', "RCTRL", 0x0104, 0}, {'u', "LCTRL", 0x0000, 0}},
             "ctrl");
    RunSteps({{'d', "RALT", 0x0008, flags3::RightAlt}, {'d', "LALT", 0x0208, flags3::RightAlt},
                     {'u', "RALT", 0x0208, 0}, {'u', "LALT", 0x0000, 0}},
             "alt");
    EXPECT_TRUE(Flags3() & flags3::Keyboard101);  // the other bits of 0040:0096 stay
}

TEST_F(KeymapTest, LockKeysToggleAtThePressAndIgnoreTheHostsRepeat) {
    RunSteps({{'d', "CAPSLOCK", 0x4040, 0}, {'r', "CAPSLOCK", 0x4040, 0}, {'u', "CAPSLOCK", 0x0040, 0},
                     {'d', "CAPSLOCK", 0x4000, 0}, {'u', "CAPSLOCK", 0x0000, 0},
                     {'d', "NUMLOCKCLEAR", 0x2020, 0}, {'u', "NUMLOCKCLEAR", 0x0020, 0},
                     {'d', "SCROLLLOCK", 0x1030, 0}, {'u', "SCROLLLOCK", 0x0030, 0}},
             "locks");
    EXPECT_EQ(pc::PeekB(Linear(KeyboardLights)) & 0x07, 0x03);  // Scroll and Num lights on, Caps off
}

TEST_F(KeymapTest, InsertTogglesOncePerPressAndStoresItsWordOnce) {
    RunSteps({{'d', "INSERT", 0x8080, 0}, {'r', "INSERT", 0x8080, 0}, {'u', "INSERT", 0x0080, 0},
                     {'d', "KP_0", 0x8000, 0}, {'u', "KP_0", 0x0000, 0}},
             "insert");
    EXPECT_EQ(TakeKeys(), (std::vector<uint16_t>{0x52E0, 0x5200}));
    Down("LCTRL");
    Down("INSERT");  // Ctrl+Insert: its word, no toggle
    EXPECT_EQ(Flags(), 0x8104);
    EXPECT_EQ(TakeKeys(), (std::vector<uint16_t>{0x92E0}));
}

TEST_F(KeymapTest, KeypadInsWithNumLockOnTypesTheDigitAndDoesNotToggle) {
    pc::SetKeyboardFlags(flags1::NumLock);
    Down("KP_0");
    EXPECT_EQ(Flags(), flags1::NumLock);
    EXPECT_EQ(TakeKeys(), (std::vector<uint16_t>{0x5230}));
}

TEST_F(KeymapTest, LosingTheFocusReleasesEveryHeldKeyButKeepsTheStates) {
    for (const char* name : {"INSERT", "CAPSLOCK", "LSHIFT", "RSHIFT", "LCTRL", "RCTRL", "LALT", "RALT"}) Down(name);
    Down("KP_6");  // an Alt-keypad number in progress is dropped too
    ASSERT_EQ(Flags(), 0xC3CF);
    host::ReleaseAllHostKeys();
    EXPECT_EQ(Flags(), flags1::CapsLock | flags1::Insert);
    EXPECT_EQ(Flags3() & (flags3::RightCtrl | flags3::RightAlt), 0);
    Up("LALT");  // the host's late key-up after the focus came back stores nothing
    EXPECT_EQ(TakeKeys(), (std::vector<uint16_t>{0x52E0}));
}

TEST_F(KeymapTest, GainingTheFocusTakesOverTheHostsLockStates) {
    pc::SetKeyboardFlags(flags1::CapsLock | flags1::Insert);
    host::TakeOverHostLocks({false, true, false});  // the host has Num Lock on, Caps Lock off
    EXPECT_EQ(Flags(), flags1::NumLock | flags1::Insert);  // Insert untouched
    EXPECT_EQ(pc::PeekB(Linear(KeyboardLights)) & 0x07, 0x02);
    Down("KP_8");  // with Num Lock on, the keypad's 8 is the digit
    EXPECT_EQ(TakeKeys(), (std::vector<uint16_t>{0x4838}));
}

// --- Alt-keypad entry, Print Screen, Pause and Break ---------------------------------------------

TEST_F(KeymapTest, AltWithKeypadDigitsStoresTheNumberWhenAltIsReleased) {
    Down("LALT");
    for (const char* digit : {"KP_6", "KP_5"}) {
        Down(digit);
        Up(digit);
    }
    EXPECT_TRUE(TakeKeys().empty());
    Up("LALT");
    EXPECT_EQ(TakeKeys(), (std::vector<uint16_t>{0x0041}));

    Down("RALT");
    for (const char* digit : {"KP_3", "KP_0", "KP_0"}) Down(digit);
    Up("RALT");
    EXPECT_EQ(TakeKeys(), (std::vector<uint16_t>{0x002C}));  // 300 mod 256

    Down("LALT");
    Down("KP_0");
    Up("LALT");
    EXPECT_TRUE(TakeKeys().empty());  // the number 0 stores nothing
}

TEST_F(KeymapTest, AltPrintScreenHoldsSysReq) {
    Down("LALT");
    Down("PRINTSCREEN");
    EXPECT_EQ(Flags(), 0x0608);
    Up("PRINTSCREEN");
    EXPECT_EQ(Flags(), 0x0208);
    EXPECT_TRUE(TakeKeys().empty());
}

TEST_F(KeymapTest, PauseHoldsUntilTheNextKeyWhichIsSwallowed) {
    Down("PAUSE");
    EXPECT_TRUE(host::KeyboardPaused());
    Down("LSHIFT");  // a modifier does not end the pause
    EXPECT_TRUE(host::KeyboardPaused());
    Down("A");
    EXPECT_FALSE(host::KeyboardPaused());
    Down("B");
    EXPECT_EQ(TakeKeys(), (std::vector<uint16_t>{0x3042}));
}

TEST_F(KeymapTest, CtrlBreakEmptiesTheBufferAndStoresZero) {
    Down("A");
    Down("B");
    Down("LCTRL");
    Down("PAUSE");
    EXPECT_FALSE(host::KeyboardPaused());
    EXPECT_EQ(TakeKeys(), (std::vector<uint16_t>{0x0000}));
    EXPECT_TRUE(pc::PeekB(Linear(host::BreakFlagOffset)) & host::BreakFlagBit);
}

}  // namespace
