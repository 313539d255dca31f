// The shared test fixture (see test_machine.h).
#include "support/test_machine.h"

#include "platform/pc/display_memory.h"
#include "platform/pc/input_pump.h"
#include "platform/rtl/exit.h"

namespace test {

platform::HostSettings TestSettings() {
    platform::HostSettings settings;
    settings.display = platform::DisplayChoice::Headless;
    settings.mousePresent = 1;
    settings.linearFrameBuffer = true;
    settings.randomSeed = 0;
    settings.windowsVersion = 0;
    settings.paceBytesPerSecond = 0;
    return settings;
}

// The old settings are saved before they are overwritten, and the test settings are in place
// before the reset, so the machine starts from them.
void MachineTest::SetUp() {
    savedSettings_ = platform::Settings();
    platform::Settings() = TestSettings();
    pc::SetInputPump(nullptr);
    pc::UseManualClock(TestDate, TestTime);
    ResetMachine();
    rtl::ResetExit();
    rtl::SetProcessEnd(rtl::ThrowProgramEnded);
}

// The settings return before the reset, so the machine left behind is built from the host's own
// settings rather than the test's.
void MachineTest::TearDown() {
    pc::SetInputPump(nullptr);
    pc::SetHostClock(nullptr);
    platform::Settings() = savedSettings_;
    pc::Reset();
    rtl::ResetExit();
    rtl::SetProcessEnd(nullptr);
}

void MachineTest::ResetMachine() {
    pc::Reset();
    // Recording is switched on after every reset made here, so Calls() also works for a test that
    // resets the machine halfway.
    pc::RecordInterruptCalls(true);
}

uint8_t MachineTest::DisplayByte(uint32_t offset) const { return pc::DisplayMemoryView()[offset]; }

// Returns a copy, so later drawing does not change it. The range must lie inside display memory.
std::vector<uint8_t> MachineTest::DisplayBytes(uint32_t offset, uint32_t count) const {
    const uint8_t* view = pc::DisplayMemoryView();
    return std::vector<uint8_t>(view + offset, view + offset + count);
}

const std::vector<pc::InterruptCall>& MachineTest::Calls() const { return pc::RecordedInterruptCalls(); }

std::vector<pc::InterruptCall> MachineTest::CallsOf(uint8_t number) const {
    std::vector<pc::InterruptCall> calls;
    for (const pc::InterruptCall& call : Calls()) {
        if (call.number == number) calls.push_back(call);
    }
    return calls;
}

// The argument ax replaces regs.ax. The interrupt works on a copy, so the caller's own registers
// keep their values.
pc::Registers MachineTest::Call(uint8_t number, uint16_t ax, pc::Registers regs) {
    regs.ax = ax;
    pc::Intr(number, regs);
    return regs;
}

}  // namespace test
