// Graph: the stroked font file, read and written.
//
// A stroked font holds, for a run of consecutive character codes, each glyph's advance width and its
// strokes: polylines in font units, x from the glyph's left edge, y down from the baseline (negative
// above it). The file (little-endian, ".stf"):
//
//   offset 0  4 bytes  "TSF1"
//          4  1 byte   the first code
//          5  1 byte   the number of codes minus one (first + count - 1 <= 255)
//          6  1 byte   the cap height: the capitals' height above the baseline, 1 .. 127
//          7  1 byte   the descent: how far the lowest strokes reach below the baseline
//          8  then one record per code, in code order:
//                1 byte   the advance width
//                2 bytes  the number of points n
//                2n bytes the points, x then y, each a signed byte; x = -128 lifts the pen (its y
//                         is 0): the next point starts a new stroke
//
// The file ends with the last record. Decode reads files from outside, so it checks every count and
// length against what the file holds before it reads, and refuses anything else.
//
// Built into the Graph library and into the converter of tools/ (hershey2stf). Owns nothing.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace graph::strokefont {

// The pen-up mark in a point's x.
constexpr int8_t PenUp = -128;
// Larger files are refused unread: a whole font of 256 glyphs of 65535 points stays far below.
constexpr size_t LargestFile = size_t{1} << 25;

// One point of a glyph; x == PenUp lifts the pen.
struct Point {
    int8_t x, y;                                     // font units: from the left edge, down from the baseline
    bool operator==(const Point&) const = default;  // the same coordinates
};

// One glyph: its advance width and its strokes' points.
struct Glyph {
    uint8_t width = 0;                               // the advance, in font units
    std::vector<Point> points;                       // the strokes, pen-up marks between them
    bool operator==(const Glyph&) const = default;  // the same width and points
};

// A font: the glyphs of codes first .. first + glyphs.size() - 1.
struct Font {
    uint8_t first = 0;                              // the code of glyphs[0]
    uint8_t capHeight = 1;                          // the capitals' height above the baseline, font units
    uint8_t descent = 0;                            // how far the strokes reach below the baseline
    std::vector<Glyph> glyphs;                      // one per code from `first` on
    bool operator==(const Font&) const = default;  // the same header and glyphs
};

// The file's bytes for `font`; false with the reason in `error` when it cannot be written in this
// format (no glyphs, codes past 255, a cap height outside 1 .. 127, more than 65535 points).
bool Encode(const Font& font, std::string& bytes, std::string& error);

// Reads a font from the file's bytes; false with the reason in `error` (font untouched).
bool Decode(const std::string& bytes, Font& font, std::string& error);

}  // namespace graph::strokefont
