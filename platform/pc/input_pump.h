// The input pump: a function the front end installs so that the host's input (keys, mouse motion,
// buttons) is taken while the program polls.
//
// The devices call it at the start of each program access to the keyboard BIOS (int 16h and the
// keyboard flag bytes), the mouse driver (int 33h), the tick count and the CMOS clock. It is never
// called from inside itself: an access the pump makes does not call it again. The front end keeps it
// cheap when called often.
//
// Owns: the installed pump. Calls: only the pump.
#pragma once

namespace pc {

using InputPump = void (*)();

// Installs the pump; nullptr removes it. Survives pc::Reset().
void SetInputPump(InputPump pump);
InputPump CurrentInputPump();

// Called by the devices.
void PumpInput();

}  // namespace pc
