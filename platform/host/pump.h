// The input pump: the host's side of pc::SetInputPump.
//
// The emulated devices call the pump at the start of every program access to the keyboard, the mouse
// and the clock, which busy programs do tens of thousands of times a second. So the pump first looks
// at a monotonic clock and returns unless PumpIntervalNanoseconds have passed since its last work;
// then it lets the front end take the host's input (and show a frame when one is due) and advances
// the input script. While Pause holds the machine the pump keeps working until the pause ends, as a PC
// stops in its keyboard interrupt.
//
// Owns: the front end in use and the time of the next work. Calls: the front end, host/script,
// host/keyboard_input, pc's input pump.
#pragma once

#include <cstdint>

#include "platform/host/frontend.h"

namespace host {

constexpr int64_t PumpIntervalNanoseconds = 2'000'000;

// Installs the pump for `frontEnd`.
void InstallPump(const FrontEnd& frontEnd);
void RemovePump();

// One step of the pump's work now, whatever the clock says.
void PumpWork();

}  // namespace host
