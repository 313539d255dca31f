// The Allegro 4 side of the comparison benchmarks. See allegro_side.h.
#define ALLEGRO_NO_MAGIC_MAIN
#include "allegro_side.h"

#include <allegro.h>
#include <allegro/internal/aintern.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace allegro_side {

struct Surface {
    BITMAP* bitmap;
};

namespace {

FONT* ownFont = nullptr;

}  // namespace

bool Start() {
    set_uformat(U_ASCII);  // 8-bit texts, one byte a character
    return install_allegro(SYSTEM_NONE, &errno, std::atexit) == 0;
}

// Allegro's memory bitmaps reach their pixels only through their line table: pointing it at the
// caller's rows makes every drawing call land there.
Surface* Wrap(uint8_t* pixels, int width, int height, int pitch) {
    BITMAP* bitmap = create_bitmap_ex(8, width, height);
    if (bitmap == nullptr) return nullptr;
    for (int y = 0; y < height; ++y) bitmap->line[y] = pixels + static_cast<size_t>(y) * pitch;
    return new Surface{bitmap};
}

void SetXor(bool xorMode) { drawing_mode(xorMode ? DRAW_MODE_XOR : DRAW_MODE_SOLID, nullptr, 0, 0); }

void Blit(Surface* from, Surface* to, int fromX, int fromY, int width, int height) {
    blit(from->bitmap, to->bitmap, fromX, fromY, 0, 0, width, height);
}

void BlitTo(Surface* from, Surface* to, int fromX, int fromY, int toX, int toY, int width, int height) {
    blit(from->bitmap, to->bitmap, fromX, fromY, toX, toY, width, height);
}

void RectFill(Surface* s, int x1, int y1, int x2, int y2, int colour) { rectfill(s->bitmap, x1, y1, x2, y2, colour); }
void HLine(Surface* s, int x1, int y, int x2, int colour) { hline(s->bitmap, x1, y, x2, colour); }
void VLine(Surface* s, int x, int y1, int y2, int colour) { vline(s->bitmap, x, y1, y2, colour); }
void Line(Surface* s, int x1, int y1, int x2, int y2, int colour) { line(s->bitmap, x1, y1, x2, y2, colour); }
void PutPixel(Surface* s, int x, int y, int colour) { putpixel(s->bitmap, x, y, colour); }
void Circle(Surface* s, int x, int y, int radius, int colour) { circle(s->bitmap, x, y, radius, colour); }
// Allegro's angles are fixed-point, a whole turn 256.
void Arc(Surface* s, int x, int y, double startDegrees, double endDegrees, int radius, int colour) {
    arc(s->bitmap, x, y, ftofix(startDegrees * 256 / 360), ftofix(endDegrees * 256 / 360), radius, colour);
}
void Polygon(Surface* s, int count, const int* points, int colour) { polygon(s->bitmap, count, points, colour); }
void FloodFill(Surface* s, int x, int y, int colour) { floodfill(s->bitmap, x, y, colour); }

// A mono font of one range, 0 to 255: each glyph is a FONT_GLYPH of 8 x 8 with one byte a row.
void SetFont(const uint8_t* glyphs) {
    auto* data = new FONT_MONO_DATA{0, 256, new FONT_GLYPH*[256], nullptr};
    for (int c = 0; c < 256; ++c) {
        auto* glyph = static_cast<FONT_GLYPH*>(std::malloc(sizeof(FONT_GLYPH) + 8));
        glyph->w = glyph->h = 8;
        std::memcpy(glyph->dat, glyphs + c * 8, 8);
        data->glyphs[c] = glyph;
    }
    ownFont = new FONT{data, 8, font_vtable_mono};
}

void TextOut(Surface* s, const char* text, int x, int y, int colour) { textout_ex(s->bitmap, ownFont, text, x, y, colour, -1); }

}  // namespace allegro_side

namespace allegro_side {

bool LoadBmpAndBlit(const char* path, Surface* to, int x, int y) {
    PALETTE palette;
    BITMAP* picture = load_bmp(path, palette);
    if (picture == nullptr) return false;
    set_palette(palette);
    blit(picture, to->bitmap, 0, 0, x, y, picture->w, picture->h);
    destroy_bitmap(picture);
    return true;
}

}  // namespace allegro_side
