// What the display shows at this moment. See display_view.h.
#include "platform/host/display_view.h"

#include "platform/pc/display_memory.h"
#include "platform/pc/vga.h"
#include "platform/pc/video_bios.h"

namespace host {

DisplayView CurrentDisplayView() {
    DisplayView view;
    const pc::VideoModeState& mode = pc::CurrentVideoMode();
    if (mode.text) return view;  // blank: black at the default size
    view.graphics = true;
    view.width = mode.width;
    view.height = mode.height;
    view.bytesPerLine = mode.bytesPerScanLine;
    view.pixels = pc::DisplayMemoryView();
    for (int value = 0; value < 256; ++value) view.colours[value] = pc::DisplayColour(static_cast<uint8_t>(value));
    return view;
}

void ConvertToArgb(const DisplayView& view, uint32_t* destination, size_t pitch) {
    if (!view.graphics) return;
    uint32_t argb[256];
    for (int i = 0; i < 256; ++i) {
        const Rgb& c = view.colours[i];
        argb[i] = 0xFF000000u | uint32_t{c.r} << 16 | uint32_t{c.g} << 8 | c.b;
    }
    for (uint32_t y = 0; y < view.height; ++y) {
        const uint8_t* source = view.pixels + size_t{y} * view.bytesPerLine;
        uint32_t* row = destination + y * pitch;
        for (uint32_t x = 0; x < view.width; ++x) row[x] = argb[source[x]];
    }
}

}  // namespace host
