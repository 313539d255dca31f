// The font file (LoadFont). The input is the file named by FontName. A file of 4096 bytes or more
// loads its first 4096 as the glyphs, which text output then draws bit for bit; a shorter one is read
// error 100 and the glyphs stay those of the font before.
#include <cstdint>
#include <string>

#include "core/startup.h"
#include "font/vyx.h"
#include "platform/graph/graph.h"
#include "platform/rtl/exit.h"
#include "support/harness.h"

namespace {

// The font every input starts from: glyph c's row r is c + 17 r.
fuzz::Bytes KnownFont() {
    fuzz::Bytes font(FontFileSize);
    for (size_t i = 0; i < font.size(); ++i) font[i] = static_cast<uint8_t>(i / 16 + 17 * (i % 16));
    return font;
}

// Draws glyph `code` at the top-left corner and checks its 8 x 16 pixels against the font's bytes.
void RequireGlyphDrawn(uint8_t code, const uint8_t* rows) {
    graph::SetColor(200);
    TextX = 0;
    TextY = 0;
    DrawChar(code);
    const fuzz::Bytes pixels = fuzz::ScreenPixels();
    for (int row = 0; row < CharHeight; ++row) {
        for (int column = 0; column < CharWidth; ++column) {
            const bool ink = (rows[row] >> (7 - column)) & 1;
            fuzz::Require(pixels[row * fuzz::ScreenWidth + column] == (ink ? 200 : 0),
                          "glyph " + std::to_string(code) + " is not drawn as the file has it");
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::EnterScratchFolder();
    fuzz::OpenSmallScreen();
    FontName = "font.fnt";
    const fuzz::Bytes known = KnownFont();
    fuzz::WriteFile("font.fnt", known);
    fuzz::Require(!fuzz::Run(LoadFont).ended, "the known font does not load");

    fuzz::WriteFile("font.fnt", data, size);
    const fuzz::End end = fuzz::Run(LoadFont);
    const bool whole = size >= FontFileSize;
    fuzz::Require(end.ended == !whole, "a font file of " + std::to_string(size) + " bytes " + (end.ended ? "refused" : "taken"));
    if (end.ended) fuzz::Require(end.runTimeError && end.exitCode == rtl::error::DiskReadError, "a short font is not read error 100");
    const uint8_t* glyphs = whole ? data : known.data();
    // A few glyphs chosen by the input, and the two ends.
    for (const uint8_t code : {uint8_t{0}, uint8_t{254}, size > 0 ? data[0] : uint8_t{1}, size > 1 ? data[size / 2] : uint8_t{2}}) {
        if (code == EscapeByte || code == BackspaceByte) continue;
        RequireGlyphDrawn(code, glyphs + code * CharHeight);
    }
    return 0;
}
