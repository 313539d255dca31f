// The font tests' fixture: the framework fixture with a synthetic font whose glyphs are known.
//
// Glyph c, row r of the synthetic font is FontRow(c, r): every row differs from the same row of every
// other glyph, so even the top row of a cell tells which character was drawn (GlyphOfTopRow).
#pragma once

#include <cstdint>
#include <string>

#include "font/vyx.h"
#include "platform/graph/graph.h"
#include "support/framework_test.h"

namespace test {

inline uint8_t FontRow(uint8_t c, int row) { return static_cast<uint8_t>(c * 37 + row * 11); }

// The character whose glyph has `bits` as its top row (37 * 173 = 1 modulo 256).
inline uint8_t GlyphOfTopRow(uint8_t bits) { return static_cast<uint8_t>(bits * 173); }

inline std::string SyntheticFont() {
    std::string bytes(FontFileSize, '\0');
    for (int c = 0; c < 256; ++c)
        for (int row = 0; row < CharHeight; ++row) bytes[c * CharHeight + row] = static_cast<char>(FontRow(c, row));
    return bytes;
}

class FontTest : public FrameworkTest {
protected:
    void SetUp() override {
        FrameworkTest::SetUp();
        ResetFontState();
    }
    void TearDown() override {
        ResetFontState();
        FrameworkTest::TearDown();
    }

    // The core started and the synthetic font loaded from the working folder.
    static void StartWithFont() {
        WriteFile("cours16.fnt", SyntheticFont());
        StartCore();
        LoadFont();
    }

    // Whether the 8x16 cell at (x, y) shows glyph c in `ink` on colour 0, every pixel of it.
    static bool CellShows(uint8_t c, int16_t x, int16_t y, uint8_t ink) {
        for (int row = 0; row < CharHeight; ++row)
            for (int column = 0; column < CharWidth; ++column) {
                const bool set = (FontRow(c, row) >> (7 - column)) & 1;
                const uint16_t pixel = graph::GetPixel(static_cast<int16_t>(x + column), static_cast<int16_t>(y + row));
                if (pixel != (set ? ink : 0)) return false;
            }
        return true;
    }

    // Whether every pixel of the rectangle has colour `colour`.
    static bool AreaIs(int16_t x1, int16_t y1, int16_t x2, int16_t y2, uint8_t colour) {
        for (int16_t y = y1; y <= y2; ++y)
            for (int16_t x = x1; x <= x2; ++x)
                if (graph::GetPixel(x, y) != colour) return false;
        return true;
    }

    static uint8_t Max() { return static_cast<uint8_t>(graph::GetMaxColor()); }
};

}  // namespace test
