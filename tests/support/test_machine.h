// The test fixture every test folder builds on: a freshly reset emulated PC per test.
//
// SetUp puts the host settings to the test defaults (headless, mouse present, linear frame buffer on,
// seed 0, no Windows, no pace), resets the machine, resets the run-time's exit state with a process
// end that throws rtl::ProgramEnded, and puts the machine on a manual clock standing at
// TestDate / TestTime. TearDown puts the host clock, the input pump and the settings back.
//
// Calls: the machine, the run-time's exit module, the host settings.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "platform/pc/clock.h"
#include "platform/pc/machine.h"
#include "platform/settings.h"

namespace test {

constexpr pc::CalendarDate TestDate{2026, 3, 14};
constexpr pc::ClockTime TestTime{12, 0, 0, 0};

// The host settings the fixture starts every test with.
platform::HostSettings TestSettings();

class MachineTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Resets the machine after a change of platform::Settings(), keeping the manual clock.
    void ResetMachine();

    // Display memory bytes.
    uint8_t DisplayByte(uint32_t offset) const;
    std::vector<uint8_t> DisplayBytes(uint32_t offset, uint32_t count) const;

    // The recorded interrupt calls (recording is switched on by SetUp), optionally of one interrupt.
    const std::vector<pc::InterruptCall>& Calls() const;
    std::vector<pc::InterruptCall> CallsOf(uint8_t number) const;

    // Calls interrupt `number` with AX = ax and the other registers as given; returns the result.
    pc::Registers Call(uint8_t number, uint16_t ax, pc::Registers regs = {});

private:
    platform::HostSettings savedSettings_;
};

}  // namespace test
