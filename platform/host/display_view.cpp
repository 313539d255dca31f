// What the display shows at this moment. See display_view.h.
#include "platform/host/display_view.h"

#include <cstring>

#include "platform/pc/display_memory.h"
#include "platform/pc/vga.h"
#include "platform/pc/video_bios.h"

namespace host {
namespace {

// The video BIOS keeps the shown frame inside display memory; a start that would let the frame run
// past the end is shown from 0 rather than read out of bounds.
uint32_t ShownFrameStart(const pc::VideoModeState& mode) {
    const uint64_t frameBytes = uint64_t{mode.bytesPerScanLine} * mode.height;
    const uint32_t start = pc::DisplayStart();
    return start + frameBytes <= pc::DisplayMemorySize ? start : 0;
}

}  // namespace

DisplayView CurrentDisplayView() {
    DisplayView view;
    const pc::VideoModeState& mode = pc::CurrentVideoMode();
    if (mode.text) return view;  // blank: black at the default size
    view.graphics = true;
    view.width = mode.width;
    view.height = mode.height;
    view.bytesPerLine = mode.bytesPerScanLine;
    view.pixels = pc::DisplayMemoryView() + ShownFrameStart(mode);
    view.colours = pc::DisplayColours();
    return view;
}

void PackPixels(const DisplayView& view, uint8_t* destination) {
    const size_t width = view.width;
    if (!view.graphics) {
        std::memset(destination, 0, width * view.height);
        return;
    }
    for (uint32_t y = 0; y < view.height; ++y)
        std::memcpy(destination + y * width, view.pixels + size_t{y} * view.bytesPerLine, width);
}

namespace {

// One row through the colour table, eight pixels a step (the loop the window's frame spends its time in).
void ConvertRow(const uint8_t* __restrict source, uint32_t* __restrict destination, uint32_t width,
                const uint32_t* __restrict argb) {
    uint32_t x = 0;
    for (; x + 8 <= width; x += 8) {
        const uint64_t eight = uint64_t(source[x]) | uint64_t(source[x + 1]) << 8 | uint64_t(source[x + 2]) << 16 |
                               uint64_t(source[x + 3]) << 24 | uint64_t(source[x + 4]) << 32 |
                               uint64_t(source[x + 5]) << 40 | uint64_t(source[x + 6]) << 48 |
                               uint64_t(source[x + 7]) << 56;
        for (int i = 0; i < 8; ++i) destination[x + i] = argb[(eight >> (8 * i)) & 0xFF];
    }
    for (; x < width; ++x) destination[x] = argb[source[x]];
}

}  // namespace

void ConvertToArgb(const DisplayView& view, uint32_t* destination, size_t pitch) {
    uint32_t argb[256];
    for (int i = 0; i < 256; ++i) {
        const Rgb& c = view.colours[i];
        argb[i] = 0xFF000000u | uint32_t{c.r} << 16 | uint32_t{c.g} << 8 | c.b;
    }
    ConvertThroughTable(view, argb, destination, pitch);
}

void ConvertThroughTable(const DisplayView& view, const uint32_t* table, uint32_t* destination, size_t pitch) {
    if (!view.graphics) return;
    const uint32_t* argb = table;
    const uint32_t width = view.width, height = view.height;
    const size_t bytesPerLine = view.bytesPerLine;
    const uint8_t* source = view.pixels;
    for (uint32_t y = 0; y < height; ++y, source += bytesPerLine, destination += pitch)
        ConvertRow(source, destination, width, argb);
}

}  // namespace host
