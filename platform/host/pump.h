// The input pump and the pass point: the host's side of pc::SetInputPump and pc::SetPassHook.
//
// The emulated devices call the pump at the start of every program access to the keyboard, the mouse
// and the clock, which busy programs do tens of thousands of times a second. So the pump first looks
// at a monotonic clock and returns unless PumpIntervalNanoseconds have passed since its last work;
// then it lets the front end take the host's input (and show a frame when one is due), advances the
// input script and acts on the ends the host asked for (host/endings). While Pause holds the machine
// the pump keeps working until the pause ends, as a PC stops in its keyboard interrupt.
//
// Input reaches the program at pass points: at the end of each presentation the program asks for
// (one pass of its main loop) the front end's input is applied and the script advanced, every pass,
// whatever the clock says. So an event lands at the same place of the same pass on every run, and a
// script's "wait N frames" is N passes exactly on a loaded machine as on an idle one. A program that
// has not passed for PassGapNanoseconds (one waiting in a loop that presents nothing, the error
// screen's) takes its input from the pump instead.
//
// These are the program's only wait points with the host: a front end that must give the host's event
// loop its turn does it here.
//
// Owns: the front end in use, the time of the next work, the time of the last pass. Calls: the front
// end, host/script, host/endings, host/keyboard_input, pc's input pump and pass hook.
#pragma once

#include <cstdint>

#include "platform/host/frontend.h"

namespace host {

constexpr int64_t PumpIntervalNanoseconds = 2'000'000;
// A program that has not reached a pass point for this long takes its input from the pump.
constexpr int64_t PassGapNanoseconds = 250'000'000;

// Installs the pump and the pass hook for `frontEnd`.
void InstallPump(const FrontEnd& frontEnd);
void RemovePump();

// One step of the pump's work now, whatever the clock says.
void PumpWork();

// Whether input waits for the next pass point (the program is passing): false when it has not passed
// for PassGapNanoseconds, or never.
bool InputWaitsForPass();

}  // namespace host
