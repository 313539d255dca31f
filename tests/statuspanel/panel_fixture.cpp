// The status panel tests' fixture (see panel_fixture.h).
#include "panel_fixture.h"

#include "font/vyx.h"
#include "mouse/mouse.h"
#include "platform/graph/graph.h"
#include "platform/pc/clock.h"
#include "platform/pc/mouse_driver.h"
#include "statuspanel/panel.h"

namespace test {

// Builds a font of 256 glyphs with 16 row bytes each, 4096 bytes in all, and starts the parts in
// the order they depend on each other. The font file has to be written before LoadFont, and the
// mouse's presence set before MouseStartup.
void PanelTest::StartPanel(std::vector<const char*> arguments, bool withMouse) {
    std::string font;
    for (int c = 0; c < 256; ++c) {
        for (int row = 0; row < 16; ++row) font += static_cast<char>(GlyphRow(static_cast<uint8_t>(c), row));
    }
    WriteFile("cours16.fnt", font);
    StartCore(std::move(arguments));
    LoadFont();
    pc::SetMousePresent(withMouse);
    MouseStartup();
    PanelStartup();
}

// Casting to 128 bits comes before the multiplication because 900'000 ticks times 1e9 is already
// 9e14, so any divisor above about 10'000 would overflow int64.
void PanelTest::SetTicks(uint32_t ticks, int day) {
    // The first nanosecond of the tick: floor(ns * PitHz / (TickDivisor * 1e9)) is then `ticks`.
    const __int128 scaled = static_cast<__int128>(ticks) * pc::TickDivisor * 1'000'000'000;
    // Adding PitHz - 1 makes the division round up. Rounding down could give a time just short of
    // the tick, and the count would read one too low.
    const auto nanoseconds = static_cast<int64_t>((scaled + pc::PitHz - 1) / pc::PitHz);
    constexpr int64_t NanosecondsPerSecond = 1'000'000'000;
    const int64_t seconds = nanoseconds / NanosecondsPerSecond;
    const pc::ClockTime time{static_cast<int>(seconds / 3600), static_cast<int>(seconds / 60 % 60),
                             static_cast<int>(seconds % 60), nanoseconds % NanosecondsPerSecond};
    pc::UseManualClock({TestDate.year, TestDate.month, day}, time);
    // A failed ASSERT here returns from SetTicks only, so the calling test is marked failed but
    // runs on.
    ASSERT_EQ(pc::CurrentTickCount(), ticks);
}

void PanelTest::ClockRunsOnReads() { pc::SetManualClockReadStep(OneTickNanoseconds); }

// 37 is odd, so within any one row the 256 characters all get different bytes modulo 256, and a
// wrong character cannot pass for the right one. For '0' in row 0, 48 * 37 + 5 = 1781, which is
// 245 as a byte.
uint8_t PanelTest::GlyphRow(uint8_t c, int row) { return static_cast<uint8_t>(c * 37 + row * 11 + 5); }

::testing::AssertionResult PanelTest::TextAt(int16_t x, int16_t y, const std::string& text, uint8_t colour) {
    for (size_t i = 0; i < text.size(); ++i) {
        for (int row = 0; row < 16; ++row) {
            const uint8_t bits = GlyphRow(static_cast<uint8_t>(text[i]), row);
            for (int column = 0; column < 8; ++column) {
                const bool ink = (bits & (0x80 >> column)) != 0;
                const auto px = static_cast<int16_t>(x + 8 * i + column), py = static_cast<int16_t>(y + row);
                // Background pixels are compared too, so ink left over from an earlier text fails
                // the check.
                const uint8_t expected = ink ? colour : 0;
                if (Pixel(px, py) != expected) {
                    return ::testing::AssertionFailure()
                           << "character " << i << " ('" << text[i] << "') of \"" << text << "\": pixel ("
                           << px << ", " << py << ") is " << int{Pixel(px, py)} << ", not " << int{expected};
                }
            }
        }
    }
    return ::testing::AssertionSuccess();
}

uint8_t PanelTest::Pixel(int16_t x, int16_t y) { return static_cast<uint8_t>(graph::GetPixel(x, y)); }

std::vector<uint8_t> PanelTest::Pixels(int16_t x1, int16_t y1, int16_t x2, int16_t y2) {
    std::vector<uint8_t> pixels;
    for (int16_t y = y1; y <= y2; ++y) {
        for (int16_t x = x1; x <= x2; ++x) pixels.push_back(Pixel(x, y));
    }
    return pixels;
}

uint8_t PanelTest::MaxColor() { return static_cast<uint8_t>(graph::GetMaxColor()); }

}  // namespace test
