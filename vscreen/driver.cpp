// The virtual screen driver: installation, removal and presentation.
//
// Owns the buffer (from the run-time heap), the saved Graph hooks and the linear frame buffer's
// descriptor. Calls Graph (largest coordinates, hooks, viewport, VESA mode information), the video
// BIOS (4F05h bank switching), DPMI (the descriptor) and the selectors of display memory.
#include "vscreen/driver.h"

#include <algorithm>

#include "platform/pc/dpmi_client.h"
#include "platform/pc/input_pump.h"
#include "platform/pc/machine.h"
#include "platform/pc/memory.h"
#include "platform/rtl/exit.h"
#include "platform/rtl/heap.h"
#include "vscreen/driver_state.h"

#ifndef TANDREL_PRESENT_UNIT
#define TANDREL_PRESENT_UNIT 4
#endif

using vscreen::driver;

namespace {

constexpr unsigned PresentUnit = TANDREL_PRESENT_UNIT;
static_assert(PresentUnit == 4 || PresentUnit == 8, "the presentation moves 4 or 8 bytes at a time");

constexpr uint32_t BankSize = 0x10000;

graph::DriverHooks savedHooks{};  // the hooks found at installation

// Nothing is installed yet: the keyboard poll may present before any installation succeeded. It is
// still a pass of the program's main loop.
void PresentNothing(int16_t, int16_t, uint8_t) { pc::PassPoint(); }

// Maps `size` bytes of the linear frame buffer and gives them a descriptor. Each failing step is the
// run-time error its caller reports; setting the limit may fail unreported.
uint16_t SetUpLinearFrameBuffer(uint32_t physical, uint32_t size) {
    uint32_t linear = 0;
    uint16_t selector = 0;
    if (!pc::dpmi::MapPhysicalAddress(physical, size, linear)) rtl::RunError(rtl::error::PhysicalMappingFailed);
    if (!pc::dpmi::AllocateDescriptor(selector)) rtl::RunError(rtl::error::DescriptorAllocationFailed);
    if (!pc::dpmi::SetSegmentBase(selector, linear)) rtl::RunError(rtl::error::DescriptorBaseFailed);
    pc::dpmi::SetSegmentLimit(selector, size - 1);
    return selector;
}

// ---- Presentation ---------------------------------------------------------------------------------

// Bytes per display scan line: the mode information's figure, the display width when a mode has none.
uint32_t DisplayBytesPerLine() {
    const uint16_t b = graph::VesaModeInfo().BytesPerScanLine;
    return b != 0 ? b : uint32_t(driver.displayMaxX) + 1;
}

// The first source byte of a presentation, or nullptr when the origin or page is outside what can be
// presented (then the display keeps what it shows). Each row copies the bytes per line taken at
// installation, so those must lie inside the virtual line too (in modes whose lines are longer than
// the display is wide).
const uint8_t* PresentationSource(int16_t x, int16_t y, uint8_t page) {
    if (driver.buffer == nullptr || page >= driver.pageCount) return nullptr;
    const int32_t copiedWidth = std::max<int32_t>(driver.displayMaxX + 1, int32_t(driver.bytesPerLine));
    if (x < 0 || x > driver.width - copiedWidth) return nullptr;
    if (y < 0 || y > driver.height - (driver.displayMaxY + 1)) return nullptr;
    return driver.buffer + (int32_t{page} * driver.height + y) * driver.width + x;
}

// Moves `rows` rows of `rowBytes` from the program's memory to `offset` of `selector`, the source
// advancing by `sourceStride` and the destination by `destinationStride` per row: first the whole
// units of every row as one block, then what is left of each row (less than a unit) as another. The
// linear presentation's copy routine in both builds: Unit is the width of one move. The display's
// lines are whole units in every mode the adapter offers, so the tail is empty there (and the banked
// presentation, which fills each bank without a gap, moves the same bytes as whole units too).
template <unsigned Unit>
void MoveRows(uint16_t selector, uint32_t offset, const uint8_t* source, uint32_t rowBytes, uint32_t rows,
              uint32_t sourceStride, uint32_t destinationStride) {
    const uint32_t whole = rowBytes / Unit * Unit, tail = rowBytes - whole;
    if (whole > 0) pc::SegWriteRows(selector, offset, source, whole, rows, sourceStride, destinationStride);
    if (tail > 0) pc::SegWriteRows(selector, offset + whole, source + whole, tail, rows, sourceStride, destinationStride);
}

void SelectBank(uint16_t bank) {
    pc::Registers regs;
    regs.ax = 0x4F05;
    regs.bx = 0;  // set window A
    regs.dx = bank;
    pc::Intr(0x10, regs);
}

}  // namespace

PresentScreenProc PresentScreen = PresentNothing;

namespace {

// Through the 64 KB window at A0000h. Only the destination's low 16 bits advance, so it wraps within
// the window; whenever they are 0 (at the start and after each 64 KB) the next bank is selected and
// the window filled from the rows in one block, a row that straddles two banks split between them.
// No move straddles a bank: 64 KB is a multiple of the unit.
void PresentBankedRows(int16_t x, int16_t y, uint8_t page) {
    const uint8_t* source = PresentationSource(x, y, page);
    if (source == nullptr) return;
    const uint32_t bytesPerLine = driver.bytesPerLine, sourceStride = uint32_t(driver.width);
    const uint32_t total = bytesPerLine * (uint32_t(driver.displayMaxY) + 1);
    const uint16_t window = pc::DosMemSelector();
    uint16_t bank = 0;
    for (uint32_t done = 0; done < total; done += BankSize) {
        SelectBank(bank++);
        const uint8_t* rowStart = source + done / bytesPerLine * sourceStride;
        pc::SegWriteFromRows(window, pc::VgaWindowBase, rowStart, bytesPerLine, sourceStride, done % bytesPerLine,
                             std::min(BankSize, total - done));
    }
}

}  // namespace

void PresentBanked(int16_t x, int16_t y, uint8_t page) {
    PresentBankedRows(x, y, page);
    pc::PassPoint();  // the end of a pass of the program's main loop
}

// Through the descriptor of the linear frame buffer, all rows as one block.
void PresentLinear(int16_t x, int16_t y, uint8_t page) {
    const uint8_t* source = PresentationSource(x, y, page);
    if (source != nullptr && driver.linearSelector != 0) {
        const uint32_t bytesPerLine = driver.bytesPerLine;
        MoveRows<PresentUnit>(driver.linearSelector, 0, source, bytesPerLine, uint32_t(driver.displayMaxY) + 1,
                              uint32_t(driver.width), bytesPerLine);
    }
    pc::PassPoint();  // the end of a pass of the program's main loop
}

// ---- Installation ---------------------------------------------------------------------------------

namespace {

// A requested size becomes a width: at least the display's, rounded up to a multiple of 4.
int16_t VirtualSize(int16_t requestedMax, int16_t displayMax) {
    const int wanted = std::clamp<int>(std::max(requestedMax, displayMax), 0, MaxVirtualSize);
    return static_cast<int16_t>((wanted + 3) & ~3);
}

void AllocateBuffer(uint8_t pages) {
    const int64_t bytes = int64_t{driver.width} * driver.height * pages;
    // A buffer whose size a signed 32-bit number cannot hold cannot be had either.
    if (bytes > INT32_MAX) rtl::RunError(rtl::error::HeapOverflow);
    driver.buffer = static_cast<uint8_t*>(rtl::GetMem(static_cast<uint32_t>(bytes)));
    driver.bufferBytes = static_cast<uint32_t>(bytes);
}

void ChoosePresentation(bool forceBanked) {
    const uint32_t physical = graph::VesaModeInfo().PhysBasePtr;
    if (physical == 0 || forceBanked) {
        PresentScreen = PresentBanked;
        driver.linearSelector = 0;
        return;
    }
    const uint32_t displayBytes = (uint32_t(driver.displayMaxX) + 1) * (uint32_t(driver.displayMaxY) + 1);
    driver.linearSelector = SetUpLinearFrameBuffer(physical, displayBytes);
    PresentScreen = PresentLinear;
}

}  // namespace

bool InstallVirtualScreen(int16_t virtualMaxX, int16_t virtualMaxY, uint8_t pages, bool forceBanked) {
    if (graph::GetMaxColor() != 255 || driver.buffer != nullptr) return false;
    if (pages == 0) pages = 1;  // at least one page

    driver.displayMaxX = graph::GetMaxX();
    driver.displayMaxY = graph::GetMaxY();
    driver.width = VirtualSize(virtualMaxX, driver.displayMaxX);
    driver.height = VirtualSize(virtualMaxY, driver.displayMaxY);
    graph::SetMaxCoordinates(driver.width - 1, driver.height - 1);
    driver.pageCount = pages;
    driver.activePageLine = 0;
    driver.bytesPerLine = DisplayBytesPerLine();

    AllocateBuffer(pages);
    savedHooks = graph::CurrentHooks();
    graph::SetHooks(vscreen::VirtualScreenHooks());
    graph::DeclarePageMemory(vscreen::VirtualScreenHooks(), vscreen::ActivePageMemory);
    graph::SetViewPort(0, 0, driver.width - 1, driver.height - 1, true);
    ChoosePresentation(forceBanked);
    return true;
}

void RemoveVirtualScreen() {
    if (driver.buffer == nullptr) return;
    rtl::FreeMem(driver.buffer, driver.bufferBytes);
    driver.buffer = nullptr;
    driver.bufferBytes = 0;
    graph::SetMaxCoordinates(driver.displayMaxX, driver.displayMaxY);
    graph::DeclarePageMemory({}, nullptr);
    graph::SetHooks(savedHooks);
    graph::SetViewPort(0, 0, driver.displayMaxX, driver.displayMaxY, true);
    if (driver.linearSelector != 0) pc::dpmi::FreeDescriptor(driver.linearSelector);
    driver.linearSelector = 0;
}

uint8_t* VirtualBuffer() { return driver.buffer; }
uint8_t PageCount() { return driver.pageCount; }
int16_t VirtualWidth() { return driver.width; }
int16_t VirtualHeight() { return driver.height; }
int16_t DisplayMaxX() { return driver.displayMaxX; }
int16_t DisplayMaxY() { return driver.displayMaxY; }
int32_t ActivePageLine() { return driver.activePageLine; }
uint16_t LinearSelector() { return driver.linearSelector; }
