// The mouse tests' fixture: the core started (Graph in 640x480x256 with the 2000x2000 virtual
// screen), then the mouse module's start-up, with the emulated driver steered through int 33h and
// the mouse's test controls.
#pragma once

#include <cstdint>
#include <vector>

#include "core/startup.h"
#include "mouse/events.h"
#include "mouse/mouse.h"
#include "platform/graph/graph.h"
#include "platform/pc/mouse_driver.h"
#include "support/framework_test.h"
#include "vscreen/driver.h"
#include "vscreen/view.h"

namespace test {

class MouseTest : public FrameworkTest {
protected:
    // The core, then the mouse. `windows` is what the core found out about Windows.
    void Start(std::vector<const char*> arguments = {}, bool windows = false) {
        StartCore(std::move(arguments));
        UnderWindows = windows;
        MouseStartup();
    }

    // Puts the pointer at driver coordinates (x, y) without motion counts (int 33h 0004h).
    void PlacePointer(uint16_t x, uint16_t y) {
        pc::Registers regs;
        regs.cx = x;
        regs.dx = y;
        Call(0x33, 0x0004, regs);
    }

    static std::vector<uint8_t> VirtualScreen() {
        const uint8_t* buffer = VirtualBuffer();
        return {buffer, buffer + size_t(VirtualWidth()) * size_t(VirtualHeight())};
    }

    static uint8_t Pixel(int x, int y) { return VirtualBuffer()[size_t(y) * size_t(VirtualWidth()) + size_t(x)]; }

    // A pattern of every colour over a square, so that a restore that misses a pixel shows.
    static void PaintPattern(int16_t x1, int16_t y1, int16_t x2, int16_t y2) {
        for (int16_t y = y1; y <= y2; ++y) {
            for (int16_t x = x1; x <= x2; ++x) graph::PutPixel(x, y, uint16_t((x * 7 + y * 13) & 0xFF));
        }
    }

    static uint8_t MaxColor() { return uint8_t(graph::GetMaxColor()); }
};

}  // namespace test
