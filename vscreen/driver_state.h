// The virtual screen driver's state, shared by the driver (driver.cpp) and its drawing routines
// (primitives.cpp) and by nothing else: the rest of the system reads it through driver.h.
#pragma once

#include <cstdint>

#include "platform/graph/graph.h"

namespace vscreen {

// The installed virtual screen, shared by the driver's own files (driver, presentation, view).
struct DriverState {
    uint8_t* buffer = nullptr;  // nullptr: not installed
    // The buffer's size: pageCount pages of width x height bytes.
    uint32_t bufferBytes = 0;
    // Pages of the virtual screen (SetActivePage selects one).
    uint8_t pageCount = 0;
    // The display's largest x and y, the size of a presented view.
    int16_t displayMaxX = 0;
    // (see displayMaxX)
    int16_t displayMaxY = 0;
    int16_t width = 0;   // VirtualWidth
    int16_t height = 0;  // VirtualHeight
    int32_t activePageLine = 0;  // wider than a coordinate: page * height may pass 32767
    // The DPMI selector of the linear frame buffer; 0 when the presentation goes through the bank window.
    uint16_t linearSelector = 0;
    uint32_t bytesPerLine = 0;  // of the display, taken at installation
};

// The one virtual screen of the program.
extern DriverState driver;

// The byte of absolute point (x, y) on the active page.
inline uint8_t* PixelAddress(int x, int y) {
    return driver.buffer + (static_cast<int32_t>(y) + driver.activePageLine) * driver.width + x;
}

// The eight hook routines of the virtual screen.
graph::DriverHooks VirtualScreenHooks();

// The active page as Graph may reach it a row at a time while those hooks are installed.
graph::PageMemoryType ActivePageMemory();

}  // namespace vscreen
