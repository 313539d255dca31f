// The status panel tests' fixture: the framework started as far as the status panel (core, a font of
// known glyphs, the mouse, the panel), the machine's clock set to exact BIOS tick counts, and the
// virtual screen's pixels read back.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "support/framework_test.h"

namespace test {

class PanelTest : public FrameworkTest {
public:
    // StartCore with `arguments`, then the font, the mouse (or none) and the panel.
    void StartPanel(std::vector<const char*> arguments = {}, bool withMouse = true);

    // The machine's clock at `ticks` after midnight of `day` of TestDate's month, standing still (no
    // step on reads). The tick count then reads exactly `ticks`.
    static void SetTicks(uint32_t ticks, int day = TestDate.day);
    // Back to one tick per read of the count, which a program end needs (the exit report waits for
    // the next tick).
    static void ClockRunsOnReads();

    // The glyph row byte of the fixture's font.
    static uint8_t GlyphRow(uint8_t c, int row);
    // Whether `text` stands in font cells from (x, y) on: ink in `colour`, background 0.
    static ::testing::AssertionResult TextAt(int16_t x, int16_t y, const std::string& text, uint8_t colour);

    static uint8_t Pixel(int16_t x, int16_t y);
    // The pixels of a rectangle, row by row, both corners included.
    static std::vector<uint8_t> Pixels(int16_t x1, int16_t y1, int16_t x2, int16_t y2);

    static uint8_t MaxColor();
};

}  // namespace test
