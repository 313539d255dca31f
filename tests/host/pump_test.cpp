// The input pump: the program's accesses run it, and Pause holds the machine while something can end it.
#include <gtest/gtest.h>

#include <vector>

#include "platform/host/frontend.h"
#include "platform/host/keyboard_input.h"
#include "platform/host/keymap.h"
#include "platform/host/pump.h"
#include "platform/host/script.h"
#include "platform/pc/display_memory.h"
#include "platform/pc/keyboard_bios.h"
#include "support/test_machine.h"

namespace {

using host::ScriptCommand;
using host::ScriptEvent;

int pumpCalls = 0;
int tickOnCall = 0;  // the call of the front end's pump at which a BIOS tick passes; 0 none

// A front end that counts its pumps; time passes on while the machine is held.
void CountingPump(int64_t) {
    if (++pumpCalls == tickOnCall) pc::AdvanceManualClock(60'000'000);  // a little more than a tick
}
bool StartCounting(const std::string&, std::string&) { return true; }
void ShutDownCounting() {}
void NameNoControls(const std::string&) {}
constexpr host::FrontEnd Counting{"counting", false, 0, StartCounting, CountingPump, ShutDownCounting, NameNoControls};

ScriptEvent Type(const char* key) {
    ScriptEvent event;
    event.command = ScriptCommand::TypeKey;
    event.key = host::FindKeyByName(key)->hostKey;
    return event;
}

ScriptEvent Wait(ScriptCommand unit, uint32_t count) {
    ScriptEvent event;
    event.command = unit;
    event.count = count;
    return event;
}

class PumpTest : public test::MachineTest {
protected:
    void SetUp() override {
        MachineTest::SetUp();
        pumpCalls = 0;
        tickOnCall = 0;
        host::InstallPump(Counting);
    }
    void TearDown() override {
        host::RemovePump();
        host::ClearScript();
        MachineTest::TearDown();
    }
};

TEST_F(PumpTest, TheProgramsAccessesRunThePump) {
    Call(0x16, 0x1100);
    EXPECT_EQ(pumpCalls, 1);
    host::RemovePump();
    Call(0x16, 0x1100);
    EXPECT_EQ(pumpCalls, 1);
}

TEST_F(PumpTest, PauseHoldsTheMachineUntilAKeyEndsIt) {
    tickOnCall = 3;
    host::RunScript({Type("PAUSE"), Wait(ScriptCommand::WaitTicks, 1), Type("A"), Type("B")});
    host::PumpWork();  // returns once the pause has ended
    EXPECT_EQ(pumpCalls, 3);
    EXPECT_FALSE(host::KeyboardPaused());
    ASSERT_EQ(pc::QueuedKeyCount(), 1);
    EXPECT_EQ(Call(0x16, 0x1000).ax, 0x3062);  // A ended the pause and was swallowed
}

TEST_F(PumpTest, APauseNothingCanEndDoesNotHoldTheMachine) {
    const std::vector<std::vector<ScriptEvent>> scripts = {
        {Type("PAUSE")},                                                      // nothing after it
        {Type("PAUSE"), Wait(ScriptCommand::WaitFrames, 2), Type("A")},       // a held program presents nothing
    };
    for (const auto& script : scripts) {
        pumpCalls = 0;
        host::RunScript(script);
        host::PumpWork();
        EXPECT_EQ(pumpCalls, 1);
        EXPECT_TRUE(host::KeyboardPaused());
        ResetMachine();  // the next script starts with the machine running
    }
}

}  // namespace
