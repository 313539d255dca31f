// Graph, inside: the library's own access to display memory. See display.h.
//
// Calls vesa.h, the DPMI host (platform/pc/dpmi_client.h) and the selector access of platform/pc/memory.h.
#include "platform/graph/display.h"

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

bool InsideSurface(int32_t x, int32_t y) {
    return x >= 0 && y >= 0 && x < display.mode.XResolution && y < display.mode.YResolution;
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



void WritePixel(int32_t x, int32_t y, uint8_t value) {
    if (!display.open || !InsideSurface(x, y)) return;
    const uint32_t offset = OffsetOf(x, y);
    if (display.linearSelector != 0) pc::SegWrite(display.linearSelector, offset, &value, 1);
    else pc::SegWrite(pc::DosMemSelector(), WindowAddressOf(offset), &value, 1);
}

uint8_t ReadPixel(int32_t x, int32_t y) {
    uint8_t value = 0;
    if (!display.open || !InsideSurface(x, y)) return value;
    const uint32_t offset = OffsetOf(x, y);
    if (display.linearSelector != 0) pc::SegRead(display.linearSelector, offset, &value, 1);
    else pc::SegRead(pc::DosMemSelector(), WindowAddressOf(offset), &value, 1);
    return value;
}

bool SelectPage(uint16_t page) {
    const uint64_t start = uint64_t{page} * display.pageBytes;
    if (!display.open || start + display.pageBytes > display.memoryBytes) return false;
    display.pageOffset = static_cast<uint32_t>(start);
    return true;
}

void ForgetShownBank() { display.shownBank.reset(); }

}  // namespace graph::display
