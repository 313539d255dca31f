// The DPMI host (see dpmi.h): the descriptor table behind the program's selectors and int 31h.
//
// Owns: the descriptor table, the set of functions that are to fail next. Calls: memory (physical
// mapping), the machine.
#include "platform/pc/dpmi.h"

#include <array>
#include <set>

#include "platform/pc/machine.h"
#include "platform/pc/memory.h"

namespace pc {
namespace {

enum class Owner : uint8_t {
    Free,
    Host,           // the host's own descriptors: cannot be changed or freed by the program
    Program,        // allocated with 0000h
    SegmentAlias,   // made by 0002h: shared, never freed
};

struct Slot {
    Owner owner = Owner::Free;
    Descriptor descriptor;
    uint16_t segment = 0;  // for SegmentAlias
};

// Slot 0 is never used, so that no selector is below 8; slot 1 is the first megabyte.
constexpr int FirstMegabyteSlot = 1;
constexpr int FirstProgramSlot = 2;
constexpr uint16_t SelectorLowBits = 0x07;  // LDT, privilege 3
constexpr uint32_t FirstMegabyteLimit = ConventionalMemorySize - 1;
constexpr uint32_t RealModeSegmentLimit = 0xFFFF;
constexpr uint16_t UnsupportedFunction = 0x8001;

std::array<Slot, DescriptorSlots> slots;
std::multiset<uint16_t> failingFunctions;

uint16_t SelectorOf(int slot) { return uint16_t((slot << 3) | SelectorLowBits); }

// The slot a selector names, or -1 when it names none in use.
int SlotOf(uint16_t selector) {
    if ((selector & SelectorLowBits) != SelectorLowBits) return -1;
    const int slot = selector >> 3;
    if (slot <= 0 || slot >= DescriptorSlots || slots[slot].owner == Owner::Free) return -1;
    return slot;
}

uint32_t Pair(uint16_t high, uint16_t low) { return (uint32_t{high} << 16) | low; }

void Succeed(Registers& regs) { regs.carry = false; }
void Fail(Registers& regs, uint16_t code) {
    regs.carry = true;
    regs.ax = code;
}

// The first of `count` free slots in a row, or -1.
int FindFreeRun(int count) {
    for (int first = FirstProgramSlot; first + count <= DescriptorSlots; ++first) {
        int length = 0;
        while (length < count && slots[first + length].owner == Owner::Free) ++length;
        if (length == count) return first;
        first += length;
    }
    return -1;
}

// 0000h: CX descriptors, base 0 and limit 0; AX the first selector, the others follow at steps of 8.
void AllocateDescriptors(Registers& regs) {
    if (regs.cx == 0) return Fail(regs, dpmi_error::InvalidValue);
    const int first = FindFreeRun(regs.cx);
    if (first < 0) return Fail(regs, dpmi_error::DescriptorUnavailable);
    for (int slot = first; slot < first + regs.cx; ++slot) slots[slot] = Slot{Owner::Program, Descriptor{}, 0};
    regs.ax = SelectorOf(first);
    Succeed(regs);
}

// 0001h.
void FreeDescriptor(Registers& regs) {
    const int slot = SlotOf(regs.bx);
    if (slot < 0 || slots[slot].owner != Owner::Program) return Fail(regs, dpmi_error::InvalidSelector);
    slots[slot] = Slot{};
    Succeed(regs);
}

// 0002h: one shared descriptor per real-mode segment, base segment * 16, limit 64 KB.
void SegmentToDescriptor(Registers& regs) {
    for (int slot = FirstProgramSlot; slot < DescriptorSlots; ++slot) {
        if (slots[slot].owner == Owner::SegmentAlias && slots[slot].segment == regs.bx) {
            regs.ax = SelectorOf(slot);
            return Succeed(regs);
        }
    }
    const int slot = FindFreeRun(1);
    if (slot < 0) return Fail(regs, dpmi_error::DescriptorUnavailable);
    slots[slot] = Slot{Owner::SegmentAlias, {uint32_t{regs.bx} << 4, RealModeSegmentLimit}, regs.bx};
    regs.ax = SelectorOf(slot);
    Succeed(regs);
}

// The program's own descriptor BX, for 0007h and 0008h; nullptr (and the carry set) otherwise.
Descriptor* ChangeableDescriptor(Registers& regs) {
    const int slot = SlotOf(regs.bx);
    if (slot < 0 || slots[slot].owner != Owner::Program) {
        Fail(regs, dpmi_error::InvalidSelector);
        return nullptr;
    }
    return &slots[slot].descriptor;
}

// 0006h: CX:DX the base of BX.
void GetBase(Registers& regs) {
    const int slot = SlotOf(regs.bx);
    if (slot < 0) return Fail(regs, dpmi_error::InvalidSelector);
    regs.cx = uint16_t(slots[slot].descriptor.base >> 16);
    regs.dx = uint16_t(slots[slot].descriptor.base);
    Succeed(regs);
}

void SetBase(Registers& regs) {
    if (Descriptor* descriptor = ChangeableDescriptor(regs)) {
        descriptor->base = Pair(regs.cx, regs.dx);
        Succeed(regs);
    }
}

// Limits are byte-granular at every size (the host does not ask for page-granular limits above 1 MB).
void SetLimit(Registers& regs) {
    if (Descriptor* descriptor = ChangeableDescriptor(regs)) {
        descriptor->limit = Pair(regs.cx, regs.dx);
        Succeed(regs);
    }
}

// 0800h: physical BX:CX, size SI:DI; BX:CX the linear address.
void MapPhysical(Registers& regs) {
    uint32_t linear = 0;
    if (!MapPhysicalRegion(Pair(regs.bx, regs.cx), Pair(regs.si, regs.di), linear)) {
        return Fail(regs, dpmi_error::InvalidValue);
    }
    regs.bx = uint16_t(linear >> 16);
    regs.cx = uint16_t(linear);
    Succeed(regs);
}

// 0400h: version 0.9, 32-bit host, Pentium, standard interrupt controller bases.
void Version(Registers& regs) {
    regs.ax = 0x005A;
    regs.bx = 0x0005;
    regs.cl = 5;
    regs.dx = 0x0870;
    Succeed(regs);
}

bool TakeInjectedFailure(uint16_t function) {
    const auto found = failingFunctions.find(function);
    if (found == failingFunctions.end()) return false;
    failingFunctions.erase(found);
    return true;
}

void DpmiService(Registers& regs) {
    if (TakeInjectedFailure(regs.ax)) return Fail(regs, dpmi_error::Injected);
    switch (regs.ax) {
        case 0x0000: AllocateDescriptors(regs); break;  // allocate descriptors
        case 0x0001: FreeDescriptor(regs); break;       // free descriptor
        case 0x0002: SegmentToDescriptor(regs); break;  // segment to descriptor
        case 0x0003:                                    // selector increment
            regs.ax = 8;
            Succeed(regs);
            break;
        case 0x0006: GetBase(regs); break;              // get segment base
        case 0x0007: SetBase(regs); break;              // set segment base
        case 0x0008: SetLimit(regs); break;             // set segment limit
        case 0x0400: Version(regs); break;              // version
        case 0x0800: MapPhysical(regs); break;          // physical address mapping
        default: Fail(regs, UnsupportedFunction); break;
    }
}

}  // namespace

bool LookUpDescriptor(uint16_t selector, Descriptor& descriptor) {
    const int slot = SlotOf(selector);
    if (slot < 0) return false;
    descriptor = slots[slot].descriptor;
    return true;
}

uint16_t FirstMegabyteSelector() { return SelectorOf(FirstMegabyteSlot); }

void FailNextDpmiCall(uint16_t function) { failingFunctions.insert(function); }

int AllocatedDescriptorCount() {
    int count = 0;
    for (const Slot& slot : slots) count += slot.owner == Owner::Program ? 1 : 0;
    return count;
}

void ResetDpmi() {
    slots.fill(Slot{});
    slots[FirstMegabyteSlot] = Slot{Owner::Host, {0, FirstMegabyteLimit}, 0};
    failingFunctions.clear();
    SetInterruptHandler(0x31, DpmiService);
}

}  // namespace pc
