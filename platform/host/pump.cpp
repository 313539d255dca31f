// The input pump and the pass point. See pump.h.
#include "platform/host/pump.h"

#include <chrono>

#include "platform/host/endings.h"
#include "platform/host/keyboard_input.h"
#include "platform/host/record.h"
#include "platform/host/script.h"
#include "platform/pc/display_memory.h"
#include "platform/pc/input_pump.h"

namespace host {

namespace {

constexpr auto PausePollInterval = std::chrono::milliseconds(5);

const FrontEnd* frontEnd = nullptr;
int64_t nextWorkAt = 0;
int64_t lastPassAt = 0;
bool passed = false;

// Whether anything can still end a pause: the host's keys, or script events that can run while the
// machine is held.
bool PauseCanEnd() { return frontEnd->hostInput || ScriptCanAdvanceWhilePaused(); }

// The input of the front end and the script, then what the host asked for.
void TakeInput() {
    MarkRecordingStart();  // where a replayed script starts counting too
    if (frontEnd->applyInput) frontEnd->applyInput();
    AdvanceScript();
    TakeEndRequests();
}

void Pump() {
    const int64_t now = pc::MonotonicNanoseconds();
    if (now < nextWorkAt) return;
    nextWorkAt = now + PumpIntervalNanoseconds;
    PumpWork();
}

void AtPass() {
    if (!frontEnd) return;
    passed = true;
    lastPassAt = pc::MonotonicNanoseconds();
    TakeInput();
}

}  // namespace

void InstallPump(const FrontEnd& chosen) {
    frontEnd = &chosen;
    nextWorkAt = 0;
    passed = false;
    pc::SetInputPump(Pump);
    pc::SetPassHook(AtPass);
}

void RemovePump() {
    pc::SetInputPump(nullptr);
    pc::SetPassHook(nullptr);
    frontEnd = nullptr;
}

bool InputWaitsForPass() { return passed && pc::MonotonicNanoseconds() - lastPassAt < PassGapNanoseconds; }

void PumpWork() {
    if (!frontEnd) return;
    frontEnd->pump(pc::MonotonicNanoseconds());
    if (!InputWaitsForPass()) TakeInput();
    TakeEndRequests();
    WatchIdle(!frontEnd->hostInput && ScriptFinished());
    while (KeyboardPaused() && PauseCanEnd()) {
        pc::SleepNanoseconds(std::chrono::nanoseconds(PausePollInterval).count());
        frontEnd->pump(pc::MonotonicNanoseconds());
        TakeInput();
    }
}

}  // namespace host
