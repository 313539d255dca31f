// The stroked font file: what Encode writes Decode reads back whole, and Decode refuses every file
// whose counts or lengths do not fit what it holds, leaving the font it was given alone.
#include <gtest/gtest.h>

#include <string>

#include "platform/graph/strokefont.h"

namespace test {
namespace {

using namespace graph::strokefont;

// The first glyph has strokes, a pen-up mark and negative coordinates, the second no points at
// all, so a round trip passes through both kinds of record. Tests below patch bytes at offsets
// counted from this exact layout.
Font TwoGlyphs() {
    Font font;
    font.first = 'A';
    font.capHeight = 21;
    font.descent = 7;
    font.glyphs = {{20, {{1, -21}, {10, 0}, {PenUp, 0}, {-3, 7}}}, {0, {}}};
    return font;
}

// Gives the tests an encoded file to compare or damage. A refusal is reported with EXPECT_TRUE
// because gtest's ASSERT macros cannot be used in a function that returns a value.
std::string Bytes(const Font& font) {
    std::string bytes, error;
    EXPECT_TRUE(Encode(font, bytes, error)) << error;
    return bytes;
}

TEST(StrokeFontFile, WhatIsWrittenReadsBackWhole) {
    const std::string bytes = Bytes(TwoGlyphs());
    EXPECT_EQ(bytes.substr(0, 8), std::string("TSF1A\x01\x15\x07", 8));
    // An 8-byte header, then per glyph 3 bytes for width and point count and 2 bytes per point: 3
    // + 4 * 2 for the first glyph, 3 for the empty one, 22 in all.
    EXPECT_EQ(bytes.size(), 8u + 3 + 8 + 3);
    Font read;
    std::string error;
    ASSERT_TRUE(Decode(bytes, read, error)) << error;
    EXPECT_EQ(read, TwoGlyphs());
}

// The generated fonts run from 20h to FFh, the last code the format holds.
TEST(StrokeFontFile, AFontUpToFFhReadsBackWholeAndOneCodeMoreIsRefused) {
    Font font = TwoGlyphs();
    font.first = 0x20;
    font.glyphs.resize(256 - 0x20, {6, {}});
    font.glyphs.back() = TwoGlyphs().glyphs.front();
    const std::string bytes = Bytes(font);
    // The header holds the glyph count less one: 224 glyphs are stored as 223, DFh.
    EXPECT_EQ(bytes.substr(4, 2), "\x20\xDF");
    Font read;
    std::string error;
    ASSERT_TRUE(Decode(bytes, read, error)) << error;
    EXPECT_EQ(read, font);
    std::string past = bytes, kept;
    // 20h + 223 is FFh, the last code; starting at 21h, the same 224 glyphs would end at 100h.
    past[4] = 0x21;
    EXPECT_FALSE(Decode(past, read, error));
    EXPECT_EQ(read, font);
    font.first = 0x21;
    EXPECT_FALSE(Encode(font, kept, error));
}

TEST(StrokeFontFile, FontsTheFormatCannotHoldAreNotWritten) {
    Font empty = TwoGlyphs(), pastTheCodes = TwoGlyphs(), flat = TwoGlyphs(), tooManyPoints = TwoGlyphs();
    empty.glyphs.clear();
    // Two glyphs starting at 255 would need code 256.
    pastTheCodes.first = 255;
    flat.capHeight = 0;
    // One more than a two-byte count can hold.
    tooManyPoints.glyphs[1].points.assign(65536, {1, 1});
    for (const Font& font : {empty, pastTheCodes, flat, tooManyPoints}) {
        std::string bytes = "kept", error;
        EXPECT_FALSE(Encode(font, bytes, error));
        EXPECT_FALSE(error.empty());
        EXPECT_EQ(bytes, "kept");
    }
}

TEST(StrokeFontFile, MalformedFilesAreRefusedWithTheirReason) {
    const std::string good = Bytes(TwoGlyphs());
    std::string penUpWithY = good;
    // The points start at byte 11, so the third point has its x at byte 15 and its y at byte 16.
    penUpWithY[8 + 3 + 5] = 1;  // the y of the pen-up mark
    std::string manyPoints = good;
    // A count of 65535 points asks for 131070 bytes where only 11 are left.
    manyPoints[8 + 1] = '\xFF', manyPoints[8 + 2] = '\xFF';
    std::string pastTheCodes = good;
    pastTheCodes[4] = '\xFF';
    std::string noCap = good, tallCap = good;
    noCap[6] = 0, tallCap[6] = '\x80';
    const struct {
        const char* name;
        std::string bytes;
        const char* reason;
    } cases[] = {
        {"empty", "", "not a stroked font"},
        {"other magic", "TSF2" + good.substr(4), "not a stroked font"},
        {"header only", good.substr(0, 8), "ends inside the glyphs"},
        {"cut in a record's count", good.substr(0, 10), "ends inside the glyphs"},
        {"cut in the points", good.substr(0, 16), "ends inside the glyphs"},
        {"a count past the end", manyPoints, "ends inside the glyphs"},
        {"codes past 255", pastTheCodes, "codes run past 255"},
        {"cap height 0", noCap, "cap height"},
        {"cap height 128", tallCap, "cap height"},
        {"pen-up with a y", penUpWithY, "pen-up"},
        {"trailing bytes", good + "x", "after the last glyph"},
        {"too large", good + std::string(LargestFile, '\0'), "too large"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Font font = TwoGlyphs();
        // The good file says 7, so 99 shows whether a failed Decode has already written header
        // fields into the caller's font.
        font.descent = 99;
        std::string error;
        EXPECT_FALSE(Decode(c.bytes, font, error));
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
        EXPECT_EQ(font.descent, 99);  // untouched
    }
}

}  // namespace
}  // namespace test
