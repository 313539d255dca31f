// Graph: text in the built-in 8 x 8 bitmap font (code page 866), horizontal or vertical, sizes 1 to
// 10, justified around the given point.
//
// Owns the text settings. The font is generated at build time from the console font by psf2fnt.
// Text pixels go through the PutPixel hook in the current colour (bitmap text ignores the write mode),
// clipped to the drawing area before the call. Calls the hooks and the drawing state.
#include <algorithm>
#include <cstdint>
#include <string>

#include "platform/graph/graph_internal.h"

namespace graph {

namespace {

constexpr int GlyphSize = 8;
constexpr uint8_t Font8x8[256 * GlyphSize] =
#include "default_font8x8.inc"
    ;

constexpr uint16_t LargestStrokedFontNumber = 10;  // font numbers of the BGI stroked fonts
constexpr uint16_t LargestCharSize = 10;

TextSettingsType settings{DefaultFont, HorizDir, 1, LeftText, TopText};

// Where the text's bounding box starts (absolute) when the justification point is (x, y).
struct Box {
    int32_t left, top, width, height;
};

Box TextBox(int32_t x, int32_t y, int32_t length) {
    const int32_t along = GlyphSize * settings.charSize * length, across = GlyphSize * settings.charSize;
    const bool horizontal = settings.direction == HorizDir;
    Box box{0, 0, horizontal ? along : across, horizontal ? across : along};
    box.left = x - box.width * settings.horiz / 2;    // LeftText 0, CenterText 1, RightText 2
    box.top = y - box.height * (2 - settings.vert) / 2;  // BottomText 0, CenterText 1, TopText 2
    return box;
}

// The top-left corner (absolute) of the size x size block of glyph pixel (column, row) of the character
// at `index`.
struct Corner {
    int32_t x, y;
};

Corner FontPixelCorner(const Box& box, int32_t index, int32_t column, int32_t row) {
    const int32_t size = settings.charSize;
    if (settings.direction == HorizDir) return {box.left + (index * GlyphSize + column) * size, box.top + row * size};
    // turned a quarter counter-clockwise: the text reads upwards from the box's bottom
    return {box.left + row * size, box.top + box.height - (index * GlyphSize + column + 1) * size};
}

// Draws the character at `index` through the PutPixel hook, pixel block by pixel block, row by row.
// The cell is tested against the drawing area once: a cell wholly inside needs no test per pixel.
void DrawCharacter(const Box& box, int32_t index, const uint8_t* glyph, const detail::ClipBox& clip,
                   const ViewPortType& v, uint16_t colour) {
    const int32_t size = settings.charSize, cell = GlyphSize * size;
    const Corner first = FontPixelCorner(box, index, 0, 0), last = FontPixelCorner(box, index, GlyphSize - 1, GlyphSize - 1);
    const int32_t left = std::min(first.x, last.x), top = std::min(first.y, last.y);
    const bool inside = clip.Contains(left, top) && clip.Contains(left + cell - 1, top + cell - 1);
    const PutPixelProc put = PutPixel;
    if (inside && size == 1 && settings.direction == HorizDir) {  // the common case, one call per set bit
        const auto x0 = static_cast<int16_t>(left - v.x1), y0 = static_cast<int16_t>(top - v.y1);
        for (int16_t row = 0; row < GlyphSize; ++row)
            for (uint32_t bits = glyph[row], column = 0; bits != 0; bits = (bits << 1) & 0xFF, ++column)
                if (bits & 0x80) put(static_cast<int16_t>(x0 + column), static_cast<int16_t>(y0 + row), colour);
        return;
    }
    for (int32_t row = 0; row < GlyphSize; ++row) {
        const uint8_t bits = glyph[row];
        for (int32_t column = 0; bits != 0 && column < GlyphSize; ++column) {
            if (!(bits & (0x80 >> column))) continue;
            const Corner c = FontPixelCorner(box, index, column, row);
            for (int32_t y = c.y; y < c.y + size; ++y)
                for (int32_t x = c.x; x < c.x + size; ++x)
                    if (inside || clip.Contains(x, y)) put(static_cast<int16_t>(x - v.x1), static_cast<int16_t>(y - v.y1), colour);
        }
    }
}

}  // namespace

void detail::ResetTextSettings() { settings = {DefaultFont, HorizDir, 1, LeftText, TopText}; }

// Only the bitmap font is built in; the stroked fonts' numbers report that their files are missing.
// Sizes are held to 1..10.
void SetTextStyle(uint16_t font, uint16_t direction, uint16_t charSize) {
    if (font != DefaultFont) {
        detail::SetResult(font <= LargestStrokedFontNumber ? grFontNotFound : grInvalidFontNum);
        return;
    }
    if (direction != HorizDir && direction != VertDir) {
        detail::SetResult(grError);
        return;
    }
    settings.font = font;
    settings.direction = direction;
    settings.charSize = std::clamp<uint16_t>(charSize, 1, LargestCharSize);
}

void SetTextJustify(uint16_t horiz, uint16_t vert) {
    if (horiz > RightText || vert > TopText) {
        detail::SetResult(grError);
        return;
    }
    settings.horiz = horiz;
    settings.vert = vert;
}

void GetTextSettings(TextSettingsType& current) { current = settings; }

void OutTextXY(int16_t x, int16_t y, const std::string& text) {
    if (!detail::RequireOpen()) return;
    const ViewPortType& v = CurrentViewPort();
    const Box box = TextBox(x + v.x1, y + v.y1, static_cast<int32_t>(text.size()));
    const detail::ClipBox clip = detail::DrawingClip();
    const uint16_t colour = CurrentColor();
    for (size_t index = 0; index < text.size(); ++index)
        DrawCharacter(box, static_cast<int32_t>(index), &Font8x8[static_cast<uint8_t>(text[index]) * GlyphSize], clip, v,
                      colour);
}

// Moves the current point past the text only for horizontal left-justified text.
void OutText(const std::string& text) {
    OutTextXY(GetX(), GetY(), text);
    if (settings.direction == HorizDir && settings.horiz == LeftText)
        MoveTo(static_cast<int16_t>(GetX() + TextWidth(text)), GetY());
}

uint16_t TextWidth(const std::string& text) {
    return static_cast<uint16_t>(GlyphSize * settings.charSize * text.size());
}

uint16_t TextHeight(const std::string& /*text*/) { return static_cast<uint16_t>(GlyphSize * settings.charSize); }

}  // namespace graph
