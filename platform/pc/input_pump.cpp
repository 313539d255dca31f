// The input pump hook (see input_pump.h).
//
// Owns: the installed pump and the guard that keeps it from being entered again by the accesses it
// makes itself.
#include "platform/pc/input_pump.h"

namespace pc {
namespace {

InputPump installedPump = nullptr;
bool pumping = false;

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

void PumpInput() {
    if (installedPump == nullptr || pumping) return;
    PumpGuard guard;
    installedPump();
}

}  // namespace pc
