// Graph, inside: the library's own access to display memory. See display.h.
//
// Calls vesa.h, the DPMI host (platform/pc/dpmi_client.h) and the selector access of platform/pc/memory.h.
#include "platform/graph/display.h"

#include <algorithm>
#include <optional>

#include "platform/pc/dpmi_client.h"
#include "platform/pc/machine.h"
#include "platform/pc/memory.h"

namespace graph::display {

namespace {

struct Display {
    bool open = false;
    VesaModeInfoType mode{};
    uint32_t memoryBytes = 0;
    uint32_t pageBytes = 0;
    uint32_t pageOffset = 0;  // where the active page starts in display memory
    uint16_t linearSelector = 0;  // 0: the banked window is in use
    uint32_t windowBytes = 0, granularityBytes = 0;
    std::optional<uint32_t> shownBank;  // the bank window A shows; unknown after the mode set
};

Display display;

// Maps `size` bytes of the frame buffer at `physical` and gives them a descriptor of their own.
// Returns its selector, or 0 (with nothing left allocated) when any step fails.
uint16_t MapLinearFrameBuffer(uint32_t physical, uint32_t size) {
    uint32_t linear = 0;
    uint16_t selector = 0;
    if (!pc::dpmi::MapPhysicalAddress(physical, size, linear) || !pc::dpmi::AllocateDescriptor(selector)) return 0;
    if (!pc::dpmi::SetSegmentBase(selector, linear) || !pc::dpmi::SetSegmentLimit(selector, size - 1)) {
        pc::dpmi::FreeDescriptor(selector);
        return 0;
    }
    return selector;
}

bool WindowUsable(const VesaModeInfoType& mode) {
    return mode.WinGranularity != 0 && mode.WinSize != 0 && mode.WinSize % mode.WinGranularity == 0;
}

uint32_t OffsetOf(int32_t x, int32_t y) {
    return display.pageOffset + static_cast<uint32_t>(y) * display.mode.BytesPerScanLine + static_cast<uint32_t>(x);
}

// The linear address in window A at which display memory `offset` shows, switching the bank first
// when the offset lies in another one.
uint32_t WindowAddressOf(uint32_t offset) {
    const uint32_t bank = offset / display.windowBytes;
    if (display.shownBank != bank) {
        const bool switched =
            vesa::SetWindowA(static_cast<uint16_t>(bank * (display.windowBytes / display.granularityBytes)));
        display.shownBank = switched ? std::optional<uint32_t>(bank) : std::nullopt;
    }
    return (uint32_t{display.mode.WinASegment} << 4) + offset % display.windowBytes;
}

}  // namespace

bool Open(const vesa::FoundMode& found) {
    Close();
    Display next;
    next.mode = found.info;
    next.pageBytes = uint32_t{found.info.BytesPerScanLine} * found.info.YResolution;
    next.memoryBytes = found.displayMemoryBytes != 0 ? found.displayMemoryBytes : next.pageBytes;
    if (found.info.PhysBasePtr != 0) next.linearSelector = MapLinearFrameBuffer(found.info.PhysBasePtr, next.memoryBytes);
    const bool linear = next.linearSelector != 0;
    if (!linear && !WindowUsable(found.info)) return false;
    if (!vesa::SetMode(found.info.ModeNumber, linear)) {
        if (linear) pc::dpmi::FreeDescriptor(next.linearSelector);
        return false;
    }
    next.windowBytes = uint32_t{found.info.WinSize} << 10;
    next.granularityBytes = uint32_t{found.info.WinGranularity} << 10;
    next.open = true;
    display = next;
    return true;
}

void Close() {
    if (display.linearSelector != 0) pc::dpmi::FreeDescriptor(display.linearSelector);
    display = Display{};
}

namespace {

// Moves `count` bytes between `values` and display memory from `offset` on, in pieces that each lie
// inside one bank of the window (one piece through the linear frame buffer).
template <bool Write, typename Bytes>
void Move(uint32_t offset, Bytes* values, uint32_t count) {
    const auto move = [](uint16_t selector, uint32_t address, Bytes* bytes, uint32_t n) {
        if constexpr (Write) pc::SegWrite(selector, address, bytes, n);
        else pc::SegRead(selector, address, bytes, n);
    };
    if (display.linearSelector != 0) return move(display.linearSelector, offset, values, count);
    while (count > 0) {
        const uint32_t piece = std::min(count, display.windowBytes - offset % display.windowBytes);
        move(pc::DosMemSelector(), WindowAddressOf(offset), values, piece);
        offset += piece, values += piece, count -= piece;
    }
}

// The part of the span (x, y, count) inside the surface, as its first column and count; count 0 when
// none of it is.
struct SurfacePart {
    int32_t x, count;
};
SurfacePart InsideRow(int32_t x, int32_t y, int32_t count) {
    if (!display.open || y < 0 || y >= display.mode.YResolution) return {x, 0};
    const int32_t first = std::max(x, 0), end = std::min<int64_t>(int64_t{x} + count, display.mode.XResolution);
    return {first, std::max(end - first, 0)};
}

}  // namespace

void WritePixel(int32_t x, int32_t y, uint8_t value) { WriteSpan(x, y, 1, &value); }

uint8_t ReadPixel(int32_t x, int32_t y) {
    uint8_t value = 0;
    ReadSpan(x, y, 1, &value);
    return value;
}

void WriteSpan(int32_t x, int32_t y, int32_t count, const uint8_t* values) {
    const SurfacePart part = InsideRow(x, y, count);
    if (part.count > 0) Move<true>(OffsetOf(part.x, y), values + (part.x - x), static_cast<uint32_t>(part.count));
}

void ReadSpan(int32_t x, int32_t y, int32_t count, uint8_t* values) {
    const SurfacePart part = InsideRow(x, y, count);
    if (part.count <= 0) {
        std::fill(values, values + std::max(count, 0), uint8_t{0});
        return;
    }
    std::fill(values, values + (part.x - x), uint8_t{0});
    std::fill(values + (part.x - x) + part.count, values + count, uint8_t{0});
    Move<false>(OffsetOf(part.x, y), values + (part.x - x), static_cast<uint32_t>(part.count));
}

bool SelectPage(uint16_t page) {
    const uint64_t start = uint64_t{page} * display.pageBytes;
    if (!display.open || start + display.pageBytes > display.memoryBytes) return false;
    display.pageOffset = static_cast<uint32_t>(start);
    return true;
}

void ForgetShownBank() { display.shownBank.reset(); }

}  // namespace graph::display
