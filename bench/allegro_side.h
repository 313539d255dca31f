// The other library of the comparison benchmarks: Allegro 4 drawing into memory that belongs to the
// project (the virtual screen, display memory), so both libraries work on the same buffers.
//
// Kept behind this small interface so that Allegro's header, with its global names (screen, font,
// line, ...), is seen by one translation unit only. Owns the Allegro bitmaps that wrap the buffers and
// the font built from the project's glyphs. Calls Allegro 4.
#pragma once

#include <cstdint>

namespace allegro_side {

struct Surface;  // an Allegro memory bitmap whose lines are rows of a buffer it does not own

// Starts Allegro without a display (its "none" system). False when it cannot start.
bool Start();

// A surface of `width` x `height` pixels whose row y starts at pixels + y * pitch.
Surface* Wrap(uint8_t* pixels, int width, int height, int pitch);

// Allegro's drawing mode for the primitives below: solid, or XOR with the pixels there.
void SetXor(bool xorMode);

void Blit(Surface* from, Surface* to, int fromX, int fromY, int width, int height);
// The same to (toX, toY) of `to`.
void BlitTo(Surface* from, Surface* to, int fromX, int fromY, int toX, int toY, int width, int height);
void RectFill(Surface* s, int x1, int y1, int x2, int y2, int colour);
void HLine(Surface* s, int x1, int y, int x2, int colour);
void VLine(Surface* s, int x, int y1, int y2, int colour);
void Line(Surface* s, int x1, int y1, int x2, int y2, int colour);
void PutPixel(Surface* s, int x, int y, int colour);
void Circle(Surface* s, int x, int y, int radius, int colour);
// The arc from `startDegrees` counter-clockwise to `endDegrees`.
void Arc(Surface* s, int x, int y, double startDegrees, double endDegrees, int radius, int colour);
// `points` holds x, y, x, y, ...
void Polygon(Surface* s, int count, const int* points, int colour);
// Fills the 4-connected area of the seed's colour around (x, y).
void FloodFill(Surface* s, int x, int y, int colour);

// A monochrome 8 x 8 font of 256 characters, 8 bytes a character, bit 7 the leftmost pixel, used by
// TextOut (with a transparent background).
void SetFont(const uint8_t* glyphs);
void TextOut(Surface* s, const char* text, int x, int y, int colour);

// Loads an 8-bit BMP file with Allegro's own reader and blits it to (x, y) of `to`, setting Allegro's
// palette from it, as a program that shows a picture does; the loaded bitmap is freed. False when the
// file does not load.
bool LoadBmpAndBlit(const char* path, Surface* to, int x, int y);

}  // namespace allegro_side
