// The input pump. See pump.h.
#include "platform/host/pump.h"

#include <chrono>

#include "platform/host/keyboard_input.h"
#include "platform/host/script.h"
#include "platform/pc/display_memory.h"
#include "platform/pc/input_pump.h"

namespace host {

namespace {

constexpr auto PausePollInterval = std::chrono::milliseconds(5);

const FrontEnd* frontEnd = nullptr;
int64_t nextWorkAt = 0;

// Whether anything can still end a pause: the host's keys, or script events that can run while the
// machine is held.
bool PauseCanEnd() { return frontEnd->hostInput || ScriptCanAdvanceWhilePaused(); }

void Pump() {
    const int64_t now = pc::MonotonicNanoseconds();
    if (now < nextWorkAt) return;
    nextWorkAt = now + PumpIntervalNanoseconds;
    PumpWork();
}

}  // namespace

void InstallPump(const FrontEnd& chosen) {
    frontEnd = &chosen;
    nextWorkAt = 0;
    pc::SetInputPump(Pump);
}

void RemovePump() {
    pc::SetInputPump(nullptr);
    frontEnd = nullptr;
}

void PumpWork() {
    if (!frontEnd) return;
    frontEnd->pump(pc::MonotonicNanoseconds());
    AdvanceScript();
    while (KeyboardPaused() && PauseCanEnd()) {
        pc::SleepNanoseconds(std::chrono::nanoseconds(PausePollInterval).count());
        frontEnd->pump(pc::MonotonicNanoseconds());
        AdvanceScript();
    }
}

}  // namespace host
