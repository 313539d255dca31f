// The key-state queries over the BIOS keyboard flags word.
#include <gtest/gtest.h>

#include "platform/pc/input_pump.h"
#include "platform/pc/keyboard_bios.h"
#include "platform/rtl/exit.h"
#include "statuspanel/keystate.h"
#include "support/framework_test.h"

namespace {

using KeyState = test::FrameworkTest;

constexpr uint16_t RightShift = 0x0001, LeftShift = 0x0002, AnyCtrl = 0x0004, AnyAlt = 0x0008,
                   Scroll = 0x0010, Num = 0x0020, Caps = 0x0040, Insert = 0x0080, LeftCtrl = 0x0100,
                   LeftAlt = 0x0200, CapsHeld = 0x4000;

TEST_F(KeyState, KeyHeldAndLockOnOverTheFlagsWord) {
    struct Case {
        uint16_t flags;
        uint8_t key;
        bool held, lockOn;
    };
    const Case cases[] = {
        {AnyAlt | LeftAlt, 1, false, false},          // only the left Alt
        {AnyAlt, 1, true, false},                     // only the right Alt
        {AnyAlt | LeftAlt, 7, true, false},
        {AnyCtrl | LeftCtrl, 2, false, false},        // both Alts or Ctrls held show as "left held"
        {AnyCtrl, 2, true, false},
        {AnyCtrl | LeftCtrl, 8, true, false},
        {RightShift | LeftShift | AnyCtrl, 0, true, false},
        {RightShift, 9, false, false},
        {LeftShift, 9, true, false},
        {Caps, 4, false, true},                       // locked, not held
        {Caps | CapsHeld, 4, true, true},
        {CapsHeld, 4, true, false},
        {Num, 3, false, true},
        {Scroll, 5, false, true},
        {Insert, 6, false, true},
        {0xFFFF, 0, true, false},                     // right Shift has no lock state
    };
    for (const Case& c : cases) {
        pc::SetKeyboardFlags(c.flags);
        EXPECT_EQ(KeyHeld(c.key), c.held) << std::hex << c.flags << " key " << int{c.key};
        EXPECT_EQ(LockOn(c.key), c.lockOn) << std::hex << c.flags << " key " << int{c.key};
    }
}

TEST_F(KeyState, AKeyNumberOutsideTheTableEndsTheProgramWithItsMessage) {
    const test::ProgramEnd end = Run([] { KeyHeld(10); });
    EXPECT_TRUE(end.ended);
    EXPECT_EQ(end.exitCode, 0);
    EXPECT_EQ(LogMessages().at(0), "Nyra: KeyHeld: key number 10 out of range.");
    EXPECT_TRUE(Run([] { LockOn(255); }).ended);
}

TEST_F(KeyState, ABadKeyNumberWhileTheProgramEndsWithAnErrorAnswersFalse) {
    rtl::ExitCode = 201;  // AddLog returns now instead of ending the program
    pc::SetKeyboardFlags(0xFFFF);
    EXPECT_FALSE(KeyHeld(200));
    EXPECT_FALSE(LockOn(10));
}

// The user presses and releases Caps Lock over a few reads of the flags.
std::vector<uint16_t> flagStates;
size_t nextState = 0;
void PlayFlagStates() {
    if (nextState < flagStates.size()) pc::SetKeyboardFlags(flagStates[nextState++]);
}

TEST_F(KeyState, WaitKeyPressWaitsForOnePressAndRelease) {
    flagStates = {0, 0, CapsHeld, CapsHeld | Caps, Caps, 0};
    nextState = 0;
    pc::SetInputPump(PlayFlagStates);
    WaitKeyPress(4);
    EXPECT_EQ(nextState, 5u);  // returned at the first read after the release
}

}  // namespace
