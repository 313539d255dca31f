// The program's side of the DPMI host: one function per int 31h service the programs use, each
// loading the registers the host expects and reporting the carry flag as false.
//
// Graph's own display access and the virtual screen's linear frame buffer both reach the frame
// buffer this way: map its physical range, allocate a descriptor, give it the mapped base and a limit.
//
// Calls: the machine (int 31h).
#pragma once

#include <cstdint>

namespace pc::dpmi {

// 0800h: maps `size` bytes of physical memory from `physical`; the linear address into `linear`.
bool MapPhysicalAddress(uint32_t physical, uint32_t size, uint32_t& linear);
// 0000h: one new descriptor; its selector into `selector`.
bool AllocateDescriptor(uint16_t& selector);
// 0007h: the descriptor's base.
bool SetSegmentBase(uint16_t selector, uint32_t base);
// 0008h: the descriptor's limit, the last offset it covers.
bool SetSegmentLimit(uint16_t selector, uint32_t limit);
// 0001h: frees a descriptor.
bool FreeDescriptor(uint16_t selector);

}  // namespace pc::dpmi
