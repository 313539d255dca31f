// The emulated PC's memory: conventional memory, the VGA window, the mapped linear frame buffer, and
// selector access checked against the DPMI descriptors.
//
// A program access is split into spans, each lying in one region of the linear address space:
// conventional memory, the VGA window (routed to display memory at the selected bank), or a mapped
// physical region (routed to display memory at the region's offset). An address in none of them
// faults. A program read that touches the tick count first brings it up to date, one that touches
// the keyboard flags first lets the front end's input in.
//
// Owns: the first megabyte, the table of mapped regions. Calls: display memory, the video BIOS
// (selected bank, whether an LFB exists), DPMI (descriptors), the clock, the input pump, rtl (the
// general protection fault).
#include "platform/pc/memory.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

#include "platform/pc/bios_data.h"
#include "platform/pc/clock.h"
#include "platform/pc/display_memory.h"
#include "platform/pc/dpmi.h"
#include "platform/pc/input_pump.h"
#include "platform/pc/video_bios.h"
#include "platform/rtl/exit.h"

namespace pc {
namespace {

std::array<uint8_t, ConventionalMemorySize> conventional{};

struct MappedRegion {
    uint32_t linear;
    uint32_t size;
    uint32_t displayOffset;
};
std::vector<MappedRegion> mappedRegions;

enum class SpanKind { Conventional, DisplayMemory };

// Where one run of a program access lands: `length` bytes from `at` of conventional memory or of
// display memory.
struct Span {
    SpanKind kind;
    uint32_t at;
    uint32_t length;
};

[[noreturn]] void Fault() { rtl::RunError(rtl::error::GeneralProtectionFault); }

// The span in a mapped region that starts at `linear` (past the first megabyte) and ends at `end` at
// the latest; faults when no region holds it.
Span LocateMappedSpan(uint32_t linear, uint64_t end) {
    for (const MappedRegion& region : mappedRegions) {
        if (linear >= region.linear && linear - region.linear < region.size) {
            const uint64_t regionEnd = uint64_t{region.linear} + region.size;
            return {SpanKind::DisplayMemory, region.displayOffset + (linear - region.linear),
                    uint32_t(std::min(end, regionEnd) - linear)};
        }
    }
    Fault();
}

// The span that starts at `linear`, at most `count` bytes long; faults when nothing is there. Every
// program access starts here, so the first megabyte's cases are kept small enough to inline.
inline Span LocateSpan(uint32_t linear, uint32_t count) {
    const uint64_t end = uint64_t{linear} + count;
    if (linear < VgaWindowBase) {
        return {SpanKind::Conventional, linear, uint32_t(std::min<uint64_t>(end, VgaWindowBase) - linear)};
    }
    if (linear < VgaWindowBase + VgaWindowSize) {
        const uint32_t inWindow = linear - VgaWindowBase;
        const uint32_t length = uint32_t(std::min<uint64_t>(end, VgaWindowBase + VgaWindowSize) - linear);
        return {SpanKind::DisplayMemory, uint32_t{SelectedBank()} * VgaWindowSize + inWindow, length};
    }
    if (linear < ConventionalMemorySize) {
        return {SpanKind::Conventional, linear,
                uint32_t(std::min<uint64_t>(end, ConventionalMemorySize) - linear)};
    }
    return LocateMappedSpan(linear, end);
}

bool Overlaps(uint32_t linear, uint32_t count, uint32_t first, uint32_t last) {
    return count > 0 && linear <= last && uint64_t{linear} + count - 1 >= first;
}

// What a program read of conventional memory sees first: the current tick count, the front end's
// latest keys.
void PrepareProgramRead(uint32_t linear, uint32_t count) {
    if (Overlaps(linear, count, bios::Linear(bios::TimerTicks), bios::Linear(bios::MidnightFlag))) {
        RefreshTickCountBytes();
    }
    if (Overlaps(linear, count, bios::Linear(bios::KeyboardFlags1), bios::Linear(bios::KeyboardFlags2)) ||
        Overlaps(linear, count, bios::Linear(bios::KeyboardFlags3), bios::Linear(bios::KeyboardLights))) {
        PumpInput();
    }
}

uint32_t SegmentLinear(uint16_t segment, uint16_t offset) { return (uint32_t{segment} << 4) + offset; }

template <typename T>
T ReadValue(uint32_t linear) {
    uint8_t bytes[sizeof(T)];
    ReadLinear(linear, bytes, sizeof(T));
    T value = 0;
    for (size_t i = 0; i < sizeof(T); ++i) value |= T(T(bytes[i]) << (8 * i));
    return value;
}

template <typename T>
void WriteValue(uint32_t linear, T value) {
    uint8_t bytes[sizeof(T)];
    for (size_t i = 0; i < sizeof(T); ++i) bytes[i] = uint8_t(value >> (8 * i));
    WriteLinear(linear, bytes, sizeof(T));
}

// A device's access to conventional memory; past the first megabyte is a fault of the device.
void CheckDeviceAccess(uint32_t linear, uint32_t count) {
    if (uint64_t{linear} + count > ConventionalMemorySize) Fault();
}

// The linear address of a selector access, checked against the descriptor's limit.
uint32_t SelectorLinear(uint16_t selector, uint32_t offset, uint32_t count) {
    Descriptor descriptor;
    if (!LookUpDescriptor(selector, descriptor)) Fault();
    if (count > 0 && uint64_t{offset} + count - 1 > descriptor.limit) Fault();
    const uint64_t linear = uint64_t{descriptor.base} + offset;
    if (linear + count > (uint64_t{1} << 32)) Fault();
    return uint32_t(linear);
}

}  // namespace

// --- Program access ---------------------------------------------------------------------------------

void WriteLinear(uint32_t linear, const void* source, uint32_t count) {
    const auto* bytes = static_cast<const uint8_t*>(source);
    while (count > 0) {
        const Span span = LocateSpan(linear, count);
        if (span.kind == SpanKind::Conventional) {
            std::memcpy(conventional.data() + span.at, bytes, span.length);
        } else {
            WriteDisplayMemory(span.at, bytes, span.length);
        }
        bytes += span.length;
        linear += span.length;
        count -= span.length;
    }
}

void ReadLinear(uint32_t linear, void* destination, uint32_t count) {
    auto* bytes = static_cast<uint8_t*>(destination);
    while (count > 0) {
        const Span span = LocateSpan(linear, count);
        if (span.kind == SpanKind::Conventional) {
            PrepareProgramRead(span.at, span.length);
            std::memcpy(bytes, conventional.data() + span.at, span.length);
        } else {
            ReadDisplayMemory(span.at, bytes, span.length);
        }
        bytes += span.length;
        linear += span.length;
        count -= span.length;
    }
}

uint8_t MemB(uint16_t segment, uint16_t offset) { return ReadValue<uint8_t>(SegmentLinear(segment, offset)); }
uint16_t MemW(uint16_t segment, uint16_t offset) { return ReadValue<uint16_t>(SegmentLinear(segment, offset)); }
uint32_t MemL(uint16_t segment, uint16_t offset) { return ReadValue<uint32_t>(SegmentLinear(segment, offset)); }
void SetMemB(uint16_t segment, uint16_t offset, uint8_t value) { WriteValue(SegmentLinear(segment, offset), value); }
void SetMemW(uint16_t segment, uint16_t offset, uint16_t value) { WriteValue(SegmentLinear(segment, offset), value); }
void SetMemL(uint16_t segment, uint16_t offset, uint32_t value) { WriteValue(SegmentLinear(segment, offset), value); }

// The transfer buffer moves go through the host's first-megabyte selector, so that a move past 1 MB
// faults as it would on the real machine.
void DosMemPut(uint32_t linear, const void* source, uint32_t count) {
    SegWrite(DosMemSelector(), linear, source, count);
}
void DosMemGet(uint32_t linear, void* destination, uint32_t count) {
    SegRead(DosMemSelector(), linear, destination, count);
}

uint16_t DosMemSelector() { return FirstMegabyteSelector(); }

void SegWrite(uint16_t selector, uint32_t offset, const void* source, uint32_t count) {
    WriteLinear(SelectorLinear(selector, offset, count), source, count);
}

void SegRead(uint16_t selector, uint32_t offset, void* destination, uint32_t count) {
    ReadLinear(SelectorLinear(selector, offset, count), destination, count);
}

void SegWriteRows(uint16_t selector, uint32_t offset, const void* source, uint32_t rowBytes, uint32_t rows,
                  uint32_t sourceStride, uint32_t destinationStride) {
    if (rows == 0 || rowBytes == 0) return;
    const uint64_t extent = uint64_t{rows - 1} * destinationStride + rowBytes;
    if (extent > UINT32_MAX) Fault();
    const uint32_t linear = SelectorLinear(selector, offset, uint32_t(extent));
    const auto* bytes = static_cast<const uint8_t*>(source);
    const Span span = LocateSpan(linear, uint32_t(extent));
    if (span.kind == SpanKind::DisplayMemory && span.length == extent) {
        WriteDisplayMemoryRows(span.at, bytes, rowBytes, rows, sourceStride, destinationStride);
        return;
    }
    for (uint32_t row = 0; row < rows; ++row)  // the block spans regions: row by row
        WriteLinear(linear + row * destinationStride, bytes + uint64_t{row} * sourceStride, rowBytes);
}

void SegWriteFromRows(uint16_t selector, uint32_t offset, const void* source, uint32_t rowBytes,
                      uint32_t sourceStride, uint32_t column, uint32_t count) {
    if (count == 0 || rowBytes == 0) return;
    const uint32_t linear = SelectorLinear(selector, offset, count);
    const auto* bytes = static_cast<const uint8_t*>(source);
    const Span span = LocateSpan(linear, count);
    if (span.kind == SpanKind::DisplayMemory && span.length == count) {
        WriteDisplayMemoryFromRows(span.at, bytes, rowBytes, sourceStride, column, count);
        return;
    }
    for (uint32_t done = 0; done < count; bytes += sourceStride, column = 0) {  // the block spans regions
        const uint32_t piece = std::min(rowBytes - column, count - done);
        WriteLinear(linear + done, bytes + column, piece);
        done += piece;
    }
}

// --- Physical mapping -------------------------------------------------------------------------------

// The only physical memory above the first megabyte is the linear frame buffer, when the adapter has
// one. Every mapping of it lands at the same linear place, so overlapping mappings agree.
bool MapPhysicalRegion(uint32_t physical, uint32_t size, uint32_t& linear) {
    if (!LinearFrameBufferAvailable() || size == 0 || physical < LfbPhysicalBase) return false;
    const uint64_t offset = physical - LfbPhysicalBase;
    if (offset + size > DisplayMemorySize) return false;
    linear = MappedLfbLinearBase + uint32_t(offset);
    const MappedRegion region{linear, size, uint32_t(offset)};
    const bool known = std::any_of(mappedRegions.begin(), mappedRegions.end(), [&](const MappedRegion& r) {
        return r.linear == region.linear && r.size == region.size;
    });
    if (!known) mappedRegions.push_back(region);
    return true;
}

void ResetMemory() {
    conventional.fill(0);
    mappedRegions.clear();
}

// --- Device access ----------------------------------------------------------------------------------

uint8_t PeekB(uint32_t linear) {
    CheckDeviceAccess(linear, 1);
    return conventional[linear];
}
uint16_t PeekW(uint32_t linear) { return uint16_t(PeekB(linear) | (PeekB(linear + 1) << 8)); }
uint32_t PeekL(uint32_t linear) { return PeekW(linear) | (uint32_t{PeekW(linear + 2)} << 16); }

void PokeB(uint32_t linear, uint8_t value) {
    CheckDeviceAccess(linear, 1);
    conventional[linear] = value;
}
void PokeW(uint32_t linear, uint16_t value) {
    PokeB(linear, uint8_t(value));
    PokeB(linear + 1, uint8_t(value >> 8));
}
void PokeL(uint32_t linear, uint32_t value) {
    PokeW(linear, uint16_t(value));
    PokeW(linear + 2, uint16_t(value >> 16));
}
void PokeBlock(uint32_t linear, const void* source, uint32_t count) {
    CheckDeviceAccess(linear, count);
    std::memcpy(conventional.data() + linear, source, count);
}

}  // namespace pc
