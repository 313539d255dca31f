// The input pump hook and the pass point (see input_pump.h).
//
// Owns: the installed pump and pass hook, the guard that keeps them from being entered again by the
// accesses they make themselves, the counts of passes and input reads.
#include "platform/pc/input_pump.h"

namespace pc {
namespace {

InputPump installedPump = nullptr;
PassHook installedPassHook = nullptr;
bool pumping = false;
uint64_t passes = 0;
uint64_t inputReads = 0;

// Clears the guard however the pump leaves (it may end the program by throwing, in tests).
struct PumpGuard {
    PumpGuard() { pumping = true; }
    ~PumpGuard() { pumping = false; }
    PumpGuard(const PumpGuard&) = delete;
    PumpGuard& operator=(const PumpGuard&) = delete;
};

}  // namespace

void SetInputPump(InputPump pump) { installedPump = pump; }
InputPump CurrentInputPump() { return installedPump; }

void PumpInput(PumpReason reason) {
    if (reason == PumpReason::Input) ++inputReads;
    if (installedPump == nullptr || pumping) return;
    PumpGuard guard;
    installedPump();
}

uint64_t InputReads() { return inputReads; }

void PassPoint() {
    ++passes;
    if (installedPassHook == nullptr || pumping) return;
    PumpGuard guard;
    installedPassHook();
}

uint64_t PassCount() { return passes; }

void SetPassHook(PassHook hook) {
    installedPassHook = hook;
    passes = 0;
}

}  // namespace pc
