// DOS idle and the Windows checks of the multiplex interrupt.
#include "platform/pc/dos.h"

#include <gtest/gtest.h>

#include "support/test_machine.h"

namespace {

using DosTest = test::MachineTest;

// With no Windows set up, both multiplex checks hand AX back exactly as it went in.
TEST_F(DosTest, WithoutWindowsNothingAnswers) {
    EXPECT_EQ(Call(0x2F, 0x4680).ax, 0x4680);
    EXPECT_EQ(Call(0x2F, 0x1600).ax, 0x1600);  // AL = 00h
}

class WindowsVersionTest : public DosTest, public ::testing::WithParamInterface<uint8_t> {};

TEST_P(WindowsVersionTest, EnhancedModeCheckReportsTheVersion) {
    platform::Settings().windowsVersion = GetParam();
    // The setting is written before the reset, so the machine restarts with it.
    ResetMachine();
    EXPECT_EQ(Call(0x2F, 0x1600).al, GetParam());
    // Even with a version reported, 4680h stays unanswered.
    EXPECT_EQ(Call(0x2F, 0x4680).ax, 0x4680);
}

INSTANTIATE_TEST_SUITE_P(Versions, WindowsVersionTest, ::testing::Values(3, 4));

TEST_F(DosTest, IdleReturnsAndIsCounted) {
    pc::Registers regs;
    regs.bx = 0x1234;
    EXPECT_EQ(Call(0x28, 0x0000, regs).bx, 0x1234);
    Call(0x28, 0);
    // Exactly the two calls above, so the count must start at 0 here.
    EXPECT_EQ(pc::DosIdleCalls(), 2u);
}

}  // namespace
