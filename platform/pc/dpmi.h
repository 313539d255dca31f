// The DPMI host: int 31h descriptor management and physical address mapping.
//
// Functions: 0000h allocate CX descriptors (AX = first selector), 0001h free descriptor BX, 0002h
// segment to descriptor, 0006h get base (CX:DX), 0007h set base (BX, CX:DX), 0008h set limit (BX,
// CX:DX), 0800h map physical address BX:CX of size SI:DI (BX:CX = linear address). Success clears the
// carry flag; failure sets it and puts a DPMI error code in AX (8011h no descriptor free, 8021h invalid
// value, 8022h invalid selector, 8012h linear memory unavailable).
//
// Selectors are LDT selectors with privilege 3, (slot << 3) | 7. A new descriptor has base 0 and
// limit 0. Limits are byte-granular at any size. The memory module checks every selector access
// against the table kept here.
//
// Owns: the descriptor table, the injected failures. Calls: memory (physical mapping), the machine.
#pragma once

#include <cstdint>

namespace pc {

constexpr int DescriptorSlots = 256;

namespace dpmi_error {
constexpr uint16_t DescriptorUnavailable = 0x8011;
constexpr uint16_t LinearMemoryUnavailable = 0x8012;
constexpr uint16_t InvalidValue = 0x8021;
constexpr uint16_t InvalidSelector = 0x8022;
constexpr uint16_t Injected = 0x8010;  // resource unavailable: a failure a test asked for
}  // namespace dpmi_error

struct Descriptor {
    uint32_t base = 0;
    uint32_t limit = 0;  // last valid offset
};

// --- For the memory module ------------------------------------------------------------------------

// The descriptor a selector names; false when the selector is not in use.
bool LookUpDescriptor(uint16_t selector, Descriptor& descriptor);
// The host's own descriptor for the first megabyte (base 0, limit FFFFFh).
uint16_t FirstMegabyteSelector();

// --- Tests ----------------------------------------------------------------------------------------

// The next call of int 31h function `function` (its AX) fails with the carry set.
void FailNextDpmiCall(uint16_t function);
// Descriptors allocated by programs (0000h, 0002h) and not freed.
int AllocatedDescriptorCount();

// Power-on state: only the host's own descriptors; installs int 31h.
void ResetDpmi();

}  // namespace pc
