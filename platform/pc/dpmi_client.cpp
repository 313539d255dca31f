// The program's side of the DPMI host. See dpmi_client.h.
#include "platform/pc/dpmi_client.h"

#include "platform/pc/machine.h"

namespace pc::dpmi {

namespace {

// Int 31h takes 32-bit values as register pairs: 000A0000h splits into 000Ah and 0000h.
uint16_t High(uint32_t value) { return static_cast<uint16_t>(value >> 16); }
uint16_t Low(uint32_t value) { return static_cast<uint16_t>(value); }

// Calls function `function` with `regs`; true when the host cleared the carry.
bool Call(uint16_t function, Registers& regs) {
    regs.ax = function;
    Intr(0x31, regs);
    // On failure AX holds the host's error code, which the callers below drop.
    return !regs.carry;
}

}  // namespace

bool MapPhysicalAddress(uint32_t physical, uint32_t size, uint32_t& linear) {
    Registers regs;
    regs.bx = High(physical), regs.cx = Low(physical);
    regs.si = High(size), regs.di = Low(size);
    if (!Call(0x0800, regs)) return false;
    // The host answers in the registers that carried the physical address; on failure `linear`
    // stays untouched.
    linear = uint32_t{regs.bx} << 16 | regs.cx;
    return true;
}

bool AllocateDescriptor(uint16_t& selector) {
    Registers regs;
    regs.cx = 1;
    if (!Call(0x0000, regs)) return false;
    selector = regs.ax;
    return true;
}

bool SetSegmentBase(uint16_t selector, uint32_t base) {
    Registers regs;
    regs.bx = selector, regs.cx = High(base), regs.dx = Low(base);
    // Fails for selectors not allocated through 0000h, such as the host's first-megabyte one.
    return Call(0x0007, regs);
}

bool SetSegmentLimit(uint16_t selector, uint32_t limit) {
    Registers regs;
    // A 64 KB segment has limit FFFFh, so CX = 0 and DX = FFFFh.
    regs.bx = selector, regs.cx = High(limit), regs.dx = Low(limit);
    return Call(0x0008, regs);
}

bool FreeDescriptor(uint16_t selector) {
    Registers regs;
    regs.bx = selector;
    // A later allocation can reuse the slot, so a kept selector may then name another descriptor.
    return Call(0x0001, regs);
}

}  // namespace pc::dpmi
