// The virtual screen's drawing routines: the eight Graph driver hooks, writing and reading the buffer
// in main memory.
//
// Every pixel Graph draws or reads while the virtual screen is installed passes through here. The
// routines read Graph's state (viewport, colour, write mode, background colour, fill pattern) and keep
// none of their own except the active page. Graph sets the current colour to the fill colour around
// the PatternLine calls of its fills, so PatternLine paints set bits in the current colour.
//
// They write the buffer directly and call no other hook:
// Graph's own defaults call DirectPutPixel once per pixel, which is what makes a large virtual screen
// slow without them. They never touch display memory.
//
// Whatever coordinates reach them, they stay inside the active page, as Graph's own routines stay
// inside the display: a point off the page is not written and reads as 0, a span is cut to the page
// once before its loop (with clipping off nothing else keeps a program's coordinates in bounds).
//
// The buffer's active page is also declared to Graph (ActivePageMemory), so that GetImage and
// PutImage move whole rows of it while these hooks are installed: what they do to a pixel must stay
// what those operations do to it (PutPixel stores the low byte, the others apply the write mode).
#include <algorithm>
#include <cstring>

#include "vscreen/driver_state.h"

namespace vscreen {

DriverState driver;

namespace {

// Graph's viewport and pen: one object each for the whole run, read on every call without calling
// the library.
const graph::ViewPortType& viewPort = graph::CurrentViewPort();
const graph::PenType& pen = graph::CurrentPen();

// One unsigned compare per axis: negative coordinates wrap to large values.
bool OnPage(int32_t x, int32_t y) {
    return static_cast<uint32_t>(x) < static_cast<uint32_t>(driver.width) &&
           static_cast<uint32_t>(y) < static_cast<uint32_t>(driver.height);
}

// Cuts an absolute span (`from`..`to` along an axis of `length` pixels, `at` across one of `across`)
// to the page. False when nothing of it is on the page.
bool CutToPage(graph::SpanType& span, int32_t length, int32_t across) {
    if (static_cast<uint32_t>(span.at) >= static_cast<uint32_t>(across)) return false;
    span.from = std::max<int32_t>(span.from, 0);
    span.to = std::min<int32_t>(span.to, length - 1);
    return span.from <= span.to;
}

// The write modes that read the stored pixels, for spans that choose the mode once, not per pixel.
enum class Combine { Xor, Or, And };

template <Combine mode, typename Bytes>
void CombineInto(Bytes& stored, const Bytes& colour) {
    if constexpr (mode == Combine::Xor) stored ^= colour;
    else if constexpr (mode == Combine::Or) stored |= colour;
    else stored &= colour;
}

// Combines the `count` pixels of a row from `first` with `colour` by `mode`, 64 pixels at a time as
// two vectors, then 32, then the tail one by one. Built for AVX2 too where the processor has it, chosen once at
// load time: a span of these is then as fast as a plain fill.
using Bytes32 = uint8_t __attribute__((vector_size(32)));

template <Combine mode>
void CombineRow(uint8_t* first, int32_t count, uint8_t colour) {
    Bytes32 wide;
    std::memset(&wide, colour, sizeof wide);
    for (; count >= 64; count -= 64, first += 64) {
        Bytes32 low, high;
        std::memcpy(&low, first, 32);
        std::memcpy(&high, first + 32, 32);
        CombineInto<mode>(low, wide);
        CombineInto<mode>(high, wide);
        std::memcpy(first, &low, 32);
        std::memcpy(first + 32, &high, 32);
    }
    if (count >= 32) {
        Bytes32 stored;
        std::memcpy(&stored, first, 32);
        CombineInto<mode>(stored, wide);
        std::memcpy(first, &stored, 32);
        count -= 32, first += 32;
    }
    for (; count > 0; --count, ++first) CombineInto<mode>(*first, colour);
}

#if defined(__x86_64__) || defined(__i386__)
#define TANDREL_CLONES_FOR_AVX2 __attribute__((target_clones("avx2", "default")))
#else
#define TANDREL_CLONES_FOR_AVX2
#endif

TANDREL_CLONES_FOR_AVX2 void CombineRow(uint8_t* first, int32_t count, uint8_t colour,
                                                                    Combine mode) {
    switch (mode) {
        case Combine::Xor: return CombineRow<Combine::Xor>(first, count, colour);
        case Combine::Or: return CombineRow<Combine::Or>(first, count, colour);
        case Combine::And: return CombineRow<Combine::And>(first, count, colour);
    }
}

// The same down a column, `step` bytes apart.
template <Combine mode>
void CombineColumn(uint8_t* first, int32_t count, int32_t step, uint8_t colour) {
    for (int32_t i = 0; i < count; ++i, first += step) CombineInto<mode>(*first, colour);
}

void CombineRun(uint8_t* first, int32_t count, int32_t step, uint8_t colour, Combine mode) {
    if (step == 1) return CombineRow(first, count, colour, mode);
    switch (mode) {
        case Combine::Xor: return CombineColumn<Combine::Xor>(first, count, step, colour);
        case Combine::Or: return CombineColumn<Combine::Or>(first, count, step, colour);
        case Combine::And: return CombineColumn<Combine::And>(first, count, step, colour);
    }
}

// Stores `count` pixels from `first`, `step` bytes apart, `colour` combined by `writeMode`. A mode that
// does not read the stored pixels stores one value everywhere: a span of them is a plain fill.
void WriteRun(uint8_t* first, int32_t count, int32_t step, uint8_t colour, uint8_t writeMode) {
    switch (writeMode) {
        case graph::XORPut: return CombineRun(first, count, step, colour, Combine::Xor);
        case graph::OrPut: return CombineRun(first, count, step, colour, Combine::Or);
        case graph::AndPut: return CombineRun(first, count, step, colour, Combine::And);
        default: break;
    }
    const uint8_t value = graph::ApplyWriteMode(0, colour, writeMode);
    if (step == 1) {
        std::memset(first, value, static_cast<size_t>(count));
        return;
    }
    for (int32_t i = 0; i < count; ++i, first += step) *first = value;
}

// ---- The hooks ------------------------------------------------------------------------------------

void VirtualDirectPutPixel(int16_t x, int16_t y) {
    if (!OnPage(x, y)) return;
    uint8_t* pixel = PixelAddress(x, y);
    if (pen.writeMode == graph::CopyPut) *pixel = pen.color;  // lines and curves, mostly: no table
    else *pixel = graph::ApplyWriteMode(*pixel, pen.color, pen.writeMode);
}

// With clipping on, one unsigned compare per axis against the viewport's size; the page check after
// it costs nothing more where the viewport lies inside the page, as it always does.
void VirtualPutPixel(int16_t x, int16_t y, uint16_t colour) {
    const graph::ViewPortType& vp = viewPort;
    if (vp.clip && (static_cast<uint32_t>(x) > static_cast<uint32_t>(vp.x2 - vp.x1) ||
                    static_cast<uint32_t>(y) > static_cast<uint32_t>(vp.y2 - vp.y1)))
        return;
    const int32_t ax = x + vp.x1, ay = y + vp.y1;
    if (!OnPage(ax, ay)) return;
    *PixelAddress(ax, ay) = static_cast<uint8_t>(colour);  // the write mode does not apply
}

uint16_t VirtualGetPixel(int16_t x, int16_t y) {
    const graph::ViewPortType& vp = viewPort;
    const int32_t ax = x + vp.x1, ay = y + vp.y1;
    return OnPage(ax, ay) ? *PixelAddress(ax, ay) : 0;
}

// Pixels off the page read as 0; the part on the page is copied in one loop.
void VirtualGetScanLine(int16_t x1, int16_t x2, int16_t y, uint16_t* data) {
    if (x1 > x2) return;  // the ends are not reordered
    const graph::ViewPortType& vp = viewPort;
    graph::SpanType span{x1 + vp.x1, x2 + vp.x1, y + vp.y1};
    const int32_t first = span.from, count = span.to - span.from + 1;
    if (!CutToPage(span, driver.width, driver.height)) {
        std::fill(data, data + count, uint16_t{0});
        return;
    }
    std::fill(data, data + (span.from - first), uint16_t{0});
    uint16_t* out = data + (span.from - first);
    const uint8_t* pixel = PixelAddress(span.from, span.at);
    for (int32_t x = span.from; x <= span.to; ++x) *out++ = *pixel++;
    std::fill(out, data + count, uint16_t{0});
}

void VirtualHLine(int16_t x1, int16_t x2, int16_t y) {
    graph::SpanType span;
    if (!graph::ClipSpan(viewPort, true, x1, x2, y, span) || !CutToPage(span, driver.width, driver.height)) return;
    WriteRun(PixelAddress(span.from, span.at), span.to - span.from + 1, 1, pen.color, pen.writeMode);
}

void VirtualVLine(int16_t x, int16_t y1, int16_t y2) {
    graph::SpanType span;
    if (!graph::ClipSpan(viewPort, false, y1, y2, x, span) || !CutToPage(span, driver.height, driver.width)) return;
    WriteRun(PixelAddress(span.at, span.from), span.to - span.from + 1, driver.width, pen.color, pen.writeMode);
}

// Fills a span with the current fill pattern. The pattern row counts the viewport's top twice (the
// absolute line plus the top): with a viewport at the top of the screen it is the absolute line
// mod 8. The horizontal phase starts at the span's first (clipped) pixel; a span cut at the page's
// edge keeps the phase it had, as if the pixels off the page had been drawn. Always copied.
void VirtualPatternLine(int16_t x1, int16_t x2, int16_t y) {
    graph::SpanType span;
    if (!graph::ClipSpan(viewPort, true, x1, x2, y, span)) return;
    const int32_t phaseStart = span.from;
    if (!CutToPage(span, driver.width, driver.height)) return;
    const int row = (span.at + viewPort.y1) & 7;
    const uint8_t bits = graph::CurrentFillPattern()[row];
    const int phase = (span.from - phaseStart) & 7;
    uint8_t colours[8];
    for (int j = 0; j < 8; ++j)
        colours[j] = (bits & (0x80 >> ((j + phase) & 7))) ? pen.color : graph::CurrentBkColor();

    uint8_t* pixel = PixelAddress(span.from, span.at);
    int32_t count = span.to - span.from + 1;
    for (; count >= 8; count -= 8, pixel += 8) std::memcpy(pixel, colours, 8);
    std::memcpy(pixel, colours, static_cast<size_t>(count));
}

// Pages past the last are refused: the product would address memory outside the buffer.
void VirtualSetActivePage(uint16_t page) {
    if (page >= driver.pageCount) return;
    driver.activePageLine = int32_t{page} * driver.height;
}

}  // namespace

graph::PageMemoryType ActivePageMemory() { return {PixelAddress(0, 0), driver.width, driver.width, driver.height}; }

graph::DriverHooks VirtualScreenHooks() {
    return {VirtualDirectPutPixel, VirtualGetPixel,    VirtualPutPixel, VirtualSetActivePage,
            VirtualGetScanLine,    VirtualPatternLine, VirtualHLine,    VirtualVLine};
}

}  // namespace vscreen
