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
#include <cstring>

#include "vscreen/driver_state.h"

namespace vscreen {

DriverState driver;

namespace {

// Stores `count` pixels from `first`, `step` bytes apart, `colour` combined by `writeMode`. A mode that
// does not read the stored pixels stores one value everywhere: a span of them is a plain fill.
void CombineRun(uint8_t* first, int32_t count, int32_t step, uint8_t colour, uint8_t writeMode) {
    if (!graph::WriteModeReadsPixel(writeMode)) {
        const uint8_t value = graph::ApplyWriteMode(0, colour, writeMode);
        if (step == 1) {
            std::memset(first, value, count);
            return;
        }
        for (int32_t i = 0; i < count; ++i, first += step) *first = value;
        return;
    }
    for (int32_t i = 0; i < count; ++i, first += step) *first = graph::ApplyWriteMode(*first, colour, writeMode);
}

// ---- The hooks ------------------------------------------------------------------------------------

void VirtualDirectPutPixel(int16_t x, int16_t y) {
    uint8_t* pixel = PixelAddress(x, y);
    *pixel = graph::ApplyWriteMode(*pixel, graph::CurrentColor(), graph::CurrentWriteMode());
}

void VirtualPutPixel(int16_t x, int16_t y, uint16_t colour) {
    const graph::ViewPortType& vp = graph::CurrentViewPort();
    const int ax = x + vp.x1, ay = y + vp.y1;
    if (vp.clip && (ax < vp.x1 || ax > vp.x2 || ay < vp.y1 || ay > vp.y2)) return;
    *PixelAddress(ax, ay) = static_cast<uint8_t>(colour);  // the write mode does not apply
}

uint16_t VirtualGetPixel(int16_t x, int16_t y) {
    const graph::ViewPortType& vp = graph::CurrentViewPort();
    return *PixelAddress(x + vp.x1, y + vp.y1);
}

void VirtualGetScanLine(int16_t x1, int16_t x2, int16_t y, uint16_t* data) {
    const graph::ViewPortType& vp = graph::CurrentViewPort();
    if (x1 > x2) return;  // the ends are not reordered
    const uint8_t* pixel = PixelAddress(x1 + vp.x1, y + vp.y1);
    for (int x = x1; x <= x2; ++x) *data++ = *pixel++;
}

void VirtualHLine(int16_t x1, int16_t x2, int16_t y) {
    graph::SpanType span;
    if (!graph::ClipHorizontalSpan(x1, x2, y, span)) return;
    CombineRun(PixelAddress(span.from, span.at), span.to - span.from + 1, 1, graph::CurrentColor(),
               graph::CurrentWriteMode());
}

void VirtualVLine(int16_t x, int16_t y1, int16_t y2) {
    graph::SpanType span;
    if (!graph::ClipVerticalSpan(x, y1, y2, span)) return;
    CombineRun(PixelAddress(span.at, span.from), span.to - span.from + 1, driver.width, graph::CurrentColor(),
               graph::CurrentWriteMode());
}

// Fills a span with the current fill pattern. The pattern row counts the viewport's top twice (the
// absolute line plus the top): with a viewport at the top of the screen it is the absolute line
// mod 8. The horizontal phase starts at the span's first (clipped) pixel. Always copied.
void VirtualPatternLine(int16_t x1, int16_t x2, int16_t y) {
    graph::SpanType span;
    if (!graph::ClipHorizontalSpan(x1, x2, y, span)) return;
    const int row = (span.at + graph::CurrentViewPort().y1) & 7;
    const uint8_t bits = graph::CurrentFillPattern()[row];
    uint8_t colours[8];
    for (int j = 0; j < 8; ++j)
        colours[j] = (bits & (0x80 >> j)) ? graph::CurrentColor() : graph::CurrentBkColor();

    uint8_t* pixel = PixelAddress(span.from, span.at);
    int32_t count = span.to - span.from + 1;
    for (; count >= 8; count -= 8, pixel += 8) std::memcpy(pixel, colours, 8);
    std::memcpy(pixel, colours, count);
}

// Pages past the last are refused: the product would address memory outside the buffer.
void VirtualSetActivePage(uint16_t page) {
    if (page >= driver.pageCount) return;
    driver.activePageLine = int32_t{page} * driver.height;
}

}  // namespace

graph::DriverHooks VirtualScreenHooks() {
    return {VirtualDirectPutPixel, VirtualGetPixel,    VirtualPutPixel, VirtualSetActivePage,
            VirtualGetScanLine,    VirtualPatternLine, VirtualHLine,    VirtualVLine};
}

}  // namespace vscreen
