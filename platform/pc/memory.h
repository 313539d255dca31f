// The emulated PC's memory as a protected-mode DOS program reaches it.
//
// Linear address space:
//   00000h - FFFFFh          conventional memory, BIOS data area (0040:0000) included; the 64 KB
//                            stretch A0000h - AFFFFh is the VGA window onto display memory, showing
//                            the bank selected by video BIOS 4F05h
//   mapped regions           physical ranges mapped by DPMI 0800h; the display adapter's linear frame
//                            buffer is the only physical memory above 1 MB
//
// Real-mode style access (mem[seg:ofs]) goes through MemB/MemW/MemL. Protected-mode access goes
// through a selector (a DPMI descriptor with base and limit): SegWrite / SegRead check the limit and
// raise the general protection fault (run-time error 216) when an access goes past it, as the
// processor would.
#pragma once

#include <cstdint>

namespace pc {

constexpr uint32_t ConventionalMemorySize = 0x100000;
constexpr uint32_t VgaWindowBase = 0xA0000;
constexpr uint32_t VgaWindowSize = 0x10000;

// Segment:offset access to the first megabyte. Reads of the BIOS tick count see the current time.
uint8_t MemB(uint16_t segment, uint16_t offset);
uint16_t MemW(uint16_t segment, uint16_t offset);
uint32_t MemL(uint16_t segment, uint16_t offset);
void SetMemB(uint16_t segment, uint16_t offset, uint8_t value);
void SetMemW(uint16_t segment, uint16_t offset, uint16_t value);
void SetMemL(uint16_t segment, uint16_t offset, uint32_t value);

// Block moves between the program's own memory and the first megabyte (a DOS transfer buffer).
void DosMemPut(uint32_t linear, const void* source, uint32_t count);
void DosMemGet(uint32_t linear, void* destination, uint32_t count);

// Selector access. `DosMemSelector` addresses the first megabyte from base 0 (limit FFFFFh).
uint16_t DosMemSelector();
void SegWrite(uint16_t selector, uint32_t offset, const void* source, uint32_t count);
void SegRead(uint16_t selector, uint32_t offset, void* destination, uint32_t count);

// A block of `rows` rows of `rowBytes` each: row r from source + r * sourceStride to offset +
// r * destinationStride of the selector. The same as one SegWrite per row, with the limit checked and
// the address resolved once for the whole block: a presentation writes its rows this way.
void SegWriteRows(uint16_t selector, uint32_t offset, const void* source, uint32_t rowBytes, uint32_t rows,
                  uint32_t sourceStride, uint32_t destinationStride);

// `count` bytes to `offset` of the selector without a gap, taken from rows of `rowBytes` in the
// program's memory, `sourceStride` apart, beginning at `column` of the first: what a banked
// presentation writes into each 64 KB of the window, a row that runs on into the next bank included.
// The limit is checked and the address resolved once for the block. `column` is below `rowBytes`.
void SegWriteFromRows(uint16_t selector, uint32_t offset, const void* source, uint32_t rowBytes,
                      uint32_t sourceStride, uint32_t column, uint32_t count);

// Linear access, below the selector check. Used by the selector functions and by devices.
void WriteLinear(uint32_t linear, const void* source, uint32_t count);
void ReadLinear(uint32_t linear, void* destination, uint32_t count);

// Called by DPMI 0800h: makes `size` bytes of physical memory from `physical` reachable at a linear
// address. Returns false (and maps nothing) when the range is not backed by any device.
bool MapPhysicalRegion(uint32_t physical, uint32_t size, uint32_t& linear);

void ResetMemory();

// --- For the devices ------------------------------------------------------------------------------
// Direct access to conventional memory by linear address, without a program read's side effects
// (the input pump, the current tick count) and without the VGA window: for the BIOS's own use of
// its data area and ROM. An address past the first megabyte is a fault of the device calling it.

uint8_t PeekB(uint32_t linear);
uint16_t PeekW(uint32_t linear);
uint32_t PeekL(uint32_t linear);
void PokeB(uint32_t linear, uint8_t value);
void PokeW(uint32_t linear, uint16_t value);
void PokeL(uint32_t linear, uint32_t value);
void PokeBlock(uint32_t linear, const void* source, uint32_t count);

// The linear address at which DPMI 0800h maps the start of the linear frame buffer. Deliberately not
// the physical address, so that code which uses the physical address as a linear one is caught.
constexpr uint32_t MappedLfbLinearBase = 0x10000000;

}  // namespace pc

namespace pc {
// A 64 KB DOS transfer buffer at a fixed conventional address, for services that take or return a
// block through ES:DI (video BIOS 4F00h/4F01h). Its segment goes into ES.
constexpr uint16_t TransferBufferSegment = 0x9000;
constexpr uint32_t TransferBufferLinear = uint32_t{TransferBufferSegment} << 4;
}  // namespace pc
