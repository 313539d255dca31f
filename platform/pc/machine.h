// The emulated PC: interrupt calls with a register set, and port I/O.
//
// Programs reach the machine's services the way a DOS program in protected mode does: they load a
// register set, call an interrupt, and read the results back; they read and write I/O ports. Each
// device of the emulated machine (mouse driver, keyboard BIOS, video BIOS, DPMI host, ...) lives in a
// file of its own and installs its handler here when the machine is reset.
//
// Tests drive the machine through the same calls and through each device's test functions; they can
// also record every interrupt call with the registers it was given and the registers it returned.
#pragma once

#include <cstdint>
#include <vector>

namespace pc {

// The general registers of an x86 processor as a real-mode interrupt sees them, plus the two flags
// the services report through. Byte halves are reachable as al/ah, bl/bh, ...
struct Registers {
    union { uint16_t ax = 0; struct { uint8_t al, ah; }; };
    union { uint16_t bx = 0; struct { uint8_t bl, bh; }; };
    union { uint16_t cx = 0; struct { uint8_t cl, ch; }; };
    union { uint16_t dx = 0; struct { uint8_t dl, dh; }; };
    uint16_t si = 0;
    uint16_t di = 0;
    uint16_t es = 0;
    bool carry = false;  // set by DPMI and others on failure
    bool zero = false;   // int 16h 01h/11h: set when no key waits
};

using InterruptHandler = void (*)(Registers& regs);
using PortReader = uint8_t (*)(uint16_t port);
using PortWriter = void (*)(uint16_t port, uint8_t value);

// Calls interrupt `number` with `regs`. An interrupt without a handler returns the registers as given,
// as an unhooked vector pointing at an IRET would.
void Intr(uint8_t number, Registers& regs);

uint8_t PortIn(uint16_t port);
void PortOut(uint16_t port, uint8_t value);

// Device registration, used by the devices' Reset functions.
void SetInterruptHandler(uint8_t number, InterruptHandler handler);
void SetPortHandlers(uint16_t port, PortReader reader, PortWriter writer);

// Puts the whole machine back into its power-on state: every device is reset from the host settings,
// memory is cleared, and the call record is emptied and switched off.
void Reset();

// --- The call record, for tests -------------------------------------------------------------------

struct InterruptCall {
    uint8_t number;
    Registers in;
    Registers out;
};

void RecordInterruptCalls(bool on);
const std::vector<InterruptCall>& RecordedInterruptCalls();
void ClearRecordedInterruptCalls();

}  // namespace pc
