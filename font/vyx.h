// Vyx: the 8x16 bitmap font and text output.
//
// The font is 256 glyphs of 16 row bytes (bit 7 the leftmost pixel, a 1 bit ink), read once at
// start-up from the 4096-byte file named by FontName. Text is drawn cell by cell through Graph's
// PutPixel, so it lands in the virtual screen like any other drawing; every cell is opaque (ink in
// Graph's current colour, background colour 0).
//
// The text cursor (TextX, TextY) is the top-left corner of the next 8x16 cell. Two bytes are control
// codes: 8 moves the cursor one cell left, and 255 is the colour escape: the next byte C selects
// colour GetMaxColor + 48 - C ("0" .. "9" give GetMaxColor .. GetMaxColor - 9) and takes no cell.
// The colour change outlasts the string, and an escape at the end of one string applies to the
// first byte of the next.
//
// Owns the glyphs, the text cursor, the left margin of WriteNextLine, TextCentered and the pending
// escape. Calls the run-time (files, ParamStr), the number conversions (WriteReal) and Graph.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

extern int16_t TextX, TextY;  // the text cursor
extern bool TextCentered;     // TextAt and TextBlock centre their text on the x they are given

// The module's start-up: loads the font named by FontName. A configured name is used as it stands;
// the default name, when the current folder has no such file, is also looked for beside the running
// program and then in the installed data folders (platform/rtl/datafiles.h). A missing file is run-time error 2, one shorter than 4096 bytes run-time error 100 (the
// font is then left as it was).
void LoadFont();

// One byte at the text cursor: a glyph (the cursor moves one cell right) or a control code.
void DrawChar(uint8_t c);
void WriteText(const std::string& s);
// Sets the left margin to x, places the cursor at (x, y), or centred on x when TextCentered (the
// cells of escape pairs not counted), and writes s.
void TextAt(int16_t x, int16_t y, const std::string& s);
// The lines of s, separated by "\", one every 16 pixels from y down: from x1, or centred between x1
// and x2 when TextCentered.
void TextBlock(int16_t x1, int16_t x2, int16_t y, const std::string& s);
// The next line at the left margin of the last TextAt.
void WriteNextLine(const std::string& s);
// The number between two spaces at the text cursor: `decimals` digits after the point, or the
// exponent form when decimals is NoDecimals.
void WriteReal(long double value, uint8_t decimals);

// Graph-font captions on a solid bar of colour GetMaxColor div 4, in colour GetMaxColor - 5: centred
// on x with its top at y (BarCaption), or from x and centred vertically on y (BarLabel). Both leave
// the colour, a solid fill and left/top justification behind.
void BarCaption(int16_t x, int16_t y, const std::string& s);
void BarLabel(int16_t x, int16_t y, const std::string& s);

// A glyph cell: 8 pixels wide, 16 high.
constexpr int16_t CharWidth = 8;
constexpr int16_t CharHeight = 16;
// Control codes of DrawChar: EscapeByte starts a pair whose second byte sets the text colour;
// BackspaceByte moves the cursor one cell left.
constexpr uint8_t EscapeByte = 255;
// (see EscapeByte)
constexpr uint8_t BackspaceByte = 8;
constexpr uint8_t NoDecimals = 32;      // WriteReal: the exponent form
// The font file: 256 glyphs of 16 rows, one byte a row, bit 7 the leftmost pixel.
constexpr uint32_t FontFileSize = 4096;
constexpr size_t ShortStringWidth = 255;  // texts are cut to this many characters

// --- For tests ------------------------------------------------------------------------------------

// The glyphs empty, the cursor and margin at 0, no centring, no pending escape.
void ResetFontState();
