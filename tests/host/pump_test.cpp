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
int presentOnCall = 0;  // the call of the front end's pump that starts a presentation; 0 none

// A front end that counts its pumps and can start a presentation, as a program's loop would.
void CountingPump(int64_t) {
    if (++pumpCalls != presentOnCall) return;
    const std::vector<uint8_t> line(640, 1);
    pc::WriteDisplayMemory(0, line.data(), uint32_t(line.size()));
}
bool StartCounting(const std::string&, std::string&) { return true; }
void ShutDownCounting() {}
constexpr host::FrontEnd Counting{"counting", false, 0, StartCounting, CountingPump, ShutDownCounting};

ScriptEvent Type(const char* key) {
    ScriptEvent event;
    event.command = ScriptCommand::TypeKey;
    event.key = host::FindKeyByName(key)->hostKey;
    return event;
}

ScriptEvent WaitFrames(uint32_t count) {
    ScriptEvent event;
    event.command = ScriptCommand::WaitFrames;
    event.count = count;
    return event;
}

class PumpTest : public test::MachineTest {
protected:
    void SetUp() override {
        MachineTest::SetUp();
        pumpCalls = 0;
        presentOnCall = 0;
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
    presentOnCall = 3;
    host::RunScript({Type("PAUSE"), WaitFrames(1), Type("A"), Type("B")});
    host::PumpWork();  // returns once the pause has ended
    EXPECT_EQ(pumpCalls, 3);
    EXPECT_FALSE(host::KeyboardPaused());
    ASSERT_EQ(pc::QueuedKeyCount(), 1);
    EXPECT_EQ(Call(0x16, 0x1000).ax, 0x3062);  // A ended the pause and was swallowed
}

TEST_F(PumpTest, APauseNothingCanEndDoesNotHoldTheMachine) {
    host::RunScript({Type("PAUSE")});
    host::PumpWork();
    EXPECT_EQ(pumpCalls, 1);
    EXPECT_TRUE(host::KeyboardPaused());
}

}  // namespace
