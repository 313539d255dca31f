// The input pump: a function the front end installs so that the host's input (keys, mouse motion,
// buttons) is taken while the program polls; and the pass point, where the program's main loop has
// finished one pass.
//
// The devices call the pump at the start of each program access to the keyboard BIOS (int 16h and the
// keyboard flag bytes), the mouse driver (int 33h), the tick count and the CMOS clock. It is never
// called from inside itself: an access the pump makes does not call it again. The front end keeps it
// cheap when called often.
//
// A pass of the program's main loop ends where it asks for a presentation (the virtual screen's
// PresentScreen, whatever routine it holds, even one that presents nothing): the presentation routines
// call PassPoint when they are done. The pass count is what an input script's "wait N frames" counts,
// and the pass point is where the host's input and the script's events reach the program, so that they
// land at the same place of the same pass on every run, however loaded the machine.
//
// Owns: the installed pump and pass hook, the guard that keeps them from being entered again by the
// accesses they make themselves, the pass count and the count of input reads. Calls: only the hooks.
#pragma once

#include <cstdint>

namespace pc {

using InputPump = void (*)();

// Installs the pump; nullptr removes it. Survives pc::Reset().
void SetInputPump(InputPump pump);
InputPump CurrentInputPump();

// What a device access reads: the keyboard or the mouse (input the program waits for), or the clock.
enum class PumpReason { Input, Clock };

// Called by the devices.
void PumpInput(PumpReason reason = PumpReason::Input);

// How many keyboard and mouse accesses the program has made (clock accesses not counted).
uint64_t InputReads();

// Called at the end of every presentation the program asks for: counts the pass and runs the pass hook.
void PassPoint();
// The passes counted since the pass hook was installed.
uint64_t PassCount();

using PassHook = void (*)();
// Installs the pass hook (nullptr removes it) and starts the pass count at 0.
void SetPassHook(PassHook hook);

}  // namespace pc
