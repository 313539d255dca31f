// Graph: text, horizontal or vertical, justified around the given point, in the built-in 8 x 8 bitmap
// font (code page 866, sizes 1 to 10) or in a stroked font (fonts 1 to 10 and those InstallUserFont
// adds, at sizes 1 to 10 or the user's size).
//
// Owns the text settings, the user's character size, the table of fonts with the stroked fonts
// loaded since InitGraph, and the driver path InitGraph was given (where the font files are looked for).
//
// Bitmap text: generated at build time from the console font by psf2fnt. Its pixels go through the
// PutPixel hook in the current colour (bitmap text ignores the write mode), clipped to the drawing
// area before the call.
//
// Stroked text: each glyph is a set of polylines (strokefont.h), scaled and drawn as solid thin lines
// in the current colour and write mode, exactly as Line draws them (HLine and VLine for level and
// upright segments, DirectPutPixel for the others), clipped as lines are. Under XORPut the segments
// meet at their ends and glyphs may cross: the pixels are collected and each drawn once, so that
// text in XOR reads as in any other mode and undoes itself.
//
// The text box, for both kinds: TextWidth x TextHeight pixels (turned for vertical text), placed by
// the justification: LeftText puts its left column at x, CenterText its middle (x - W div 2),
// RightText its right column at x - 1; TopText its top row at y, CenterText y - H div 2, BottomText
// its bottom row at y - 1. A stroked font's box runs from the cap line (its first row) to the
// baseline (its last row), and from the first character's origin to the last one's advance:
// capitals stand in it, descenders hang below it, and the side bearings keep the ink inside its width.
//
// Calls the hooks, the drawing state, the outline helpers of graph_internal.h, the font file format
// (strokefont.h), the run-time's files and where data files are looked for (rtl/datafiles.h).
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/graph/graph_internal.h"
#include "platform/graph/strokefont.h"
#include "platform/rtl/datafiles.h"
#include "platform/rtl/files.h"

namespace graph {

namespace {

constexpr int GlyphSize = 8;
constexpr uint8_t Font8x8[256 * GlyphSize] =
#include "default_font8x8.inc"
    ;

constexpr uint16_t LargestCharSize = 10;
constexpr uint16_t LargestFontNumber = 20;  // fonts 11 .. 20 are InstallUserFont's
// Size 4 is a stroked font's own size: its capitals are 28 pixels tall there, 7 per size step (as the
// bitmap font's capitals take 7 of its 8 rows).
constexpr int64_t NativeSize = 4, NativeCapPixels = 28;
constexpr uint16_t LargestUserScale = 64;  // SetUserCharSize's factors are held to 1/divisor .. 64

// The files of fonts 1 .. 10, generated from the Hershey fonts (tools/hershey2stf).
constexpr const char* StrokedFontFiles[] = {"triplex.stf", "small.stf",    "sansserf.stf", "gothic.stf",
                                            "script.stf",  "simplex.stf",  "triplscr.stf", "complex.stf",
                                            "european.stf", "bold.stf"};

struct FontSlot {
    std::string fileName;  // empty for the bitmap font
    bool loaded = false;
    strokefont::Font font;
};

std::vector<FontSlot> MakeFontTable() {
    std::vector<FontSlot> table(1);
    for (const char* name : StrokedFontFiles) table.push_back({name, false, {}});
    return table;
}

std::vector<FontSlot> fonts = MakeFontTable();
std::string driverPath;

struct UserCharSizeType {
    uint16_t multX = 1, divX = 1, multY = 1, divY = 1;
};
UserCharSizeType userSize;

TextSettingsType settings{DefaultFont, HorizDir, 1, LeftText, TopText};

const strokefont::Font* StrokedFont() {
    return settings.font == DefaultFont ? nullptr : &fonts[settings.font].font;
}

// --- Finding and reading font files -----------------------------------------------------------------

// Where a font file is looked for, in order: a name with a folder where it says; a bare name in the
// driver path, then where the framework's data files are looked for (the current folder, beside the
// program, the installed data folders).
std::vector<std::string> Candidates(const std::string& name) {
    std::vector<std::string> places = rtl::DataFilePlaces(name);
    if (!rtl::NamesFolder(name) && !driverPath.empty()) {
        const char last = driverPath.back();
        const bool endsInSeparator = last == '\\' || last == '/' || last == ':';
        places.insert(places.begin(), driverPath + (endsInSeparator ? "" : "\\") + name);
    }
    return places;
}

enum class ReadOutcome { Read, Missing, TooLarge, Unreadable };

// The bytes of the open file `f`, whole.
ReadOutcome ReadOpenFile(rtl::File& f, std::string& bytes) {
    const uint32_t size = rtl::FileSize(f);
    if (rtl::IOResult() != 0) return ReadOutcome::Unreadable;
    if (size > strokefont::LargestFile) return ReadOutcome::TooLarge;
    bytes.assign(size, '\0');
    uint32_t done = 0;
    if (size > 0) rtl::BlockRead(f, bytes.data(), size, &done);
    return rtl::IOResult() == 0 && done == size ? ReadOutcome::Read : ReadOutcome::Unreadable;
}

// Reads the whole file through the run-time's files, with its I/O checking off for the time.
ReadOutcome ReadFontFile(const std::string& name, std::string& bytes) {
    const bool checks = rtl::IOChecks();
    rtl::SetIOChecks(false);
    rtl::IOResult();
    rtl::File f;
    rtl::Assign(f, name);
    rtl::Reset(f, 1);
    ReadOutcome outcome = ReadOutcome::Missing;
    if (rtl::IOResult() == 0) {
        outcome = ReadOpenFile(f, bytes);
        rtl::Close(f);
        rtl::IOResult();
    }
    rtl::SetIOChecks(checks);
    return outcome;
}

// grOk when the font is in memory (it stays there for the run), else why it is not.
int16_t LoadFont(FontSlot& slot) {
    if (slot.loaded) return grOk;
    for (const std::string& place : Candidates(slot.fileName)) {
        std::string bytes, error;
        const ReadOutcome outcome = ReadFontFile(place, bytes);
        if (outcome == ReadOutcome::Missing) continue;
        if (outcome == ReadOutcome::Unreadable) return grIOerror;
        if (outcome == ReadOutcome::TooLarge) return grInvalidFont;
        if (!strokefont::Decode(bytes, slot.font, error)) return grInvalidFont;
        slot.loaded = true;
        return grOk;
    }
    return grFontNotFound;
}

// --- Layout -----------------------------------------------------------------------------------------

// value * num / den (num, den > 0) rounded to the nearest whole number, halves away from zero: a
// glyph's points above and below the baseline scale alike, so the cap line lands on the box's top.
int64_t Scaled(int64_t value, int64_t num, int64_t den) {
    const int64_t magnitude = (2 * (value < 0 ? -value : value) * num + den) / (2 * den);
    return value < 0 ? -magnitude : magnitude;
}

// Pixels per font unit along the text (the glyphs' x) and across it (their y), as fractions.
struct Scale {
    int64_t alongNum, alongDen, acrossNum, acrossDen;
};

Scale StrokedScale(const strokefont::Font& font) {
    const int64_t cap = font.capHeight;
    if (settings.charSize != UserCharSize) {
        const int64_t num = NativeCapPixels * settings.charSize, den = NativeSize * cap;
        return {num, den, num, den};
    }
    return {NativeCapPixels * userSize.multX, cap * userSize.divX, NativeCapPixels * userSize.multY,
            cap * userSize.divY};
}

const strokefont::Glyph* GlyphOf(const strokefont::Font& font, uint8_t code) {
    if (code < font.first || code - font.first >= static_cast<int>(font.glyphs.size())) return nullptr;
    return &font.glyphs[code - font.first];
}

// A code the font lacks takes the space's width and draws nothing.
int64_t AdvanceOf(const strokefont::Font& font, uint8_t code) {
    const strokefont::Glyph* glyph = GlyphOf(font, code);
    if (!glyph) glyph = GlyphOf(font, ' ');
    return glyph ? glyph->width : 0;
}

// The box's extent along the text and across it, in pixels.
int64_t AlongLength(const std::string& text) {
    const strokefont::Font* font = StrokedFont();
    if (!font) return int64_t{GlyphSize} * settings.charSize * static_cast<int64_t>(text.size());
    int64_t units = 0;
    for (char c : text) units += AdvanceOf(*font, static_cast<uint8_t>(c));
    const Scale s = StrokedScale(*font);
    return Scaled(units, s.alongNum, s.alongDen);
}

int64_t AcrossLength() {
    const strokefont::Font* font = StrokedFont();
    if (!font) return int64_t{GlyphSize} * settings.charSize;
    const Scale s = StrokedScale(*font);
    return Scaled(font->capHeight, s.acrossNum, s.acrossDen) + 1;  // cap line and baseline both included
}

// The text's box (absolute) when the justification point is (x, y).
struct Box {
    int64_t left, top, width, height;
};

Box TextBox(int32_t x, int32_t y, int64_t along, int64_t across) {
    const bool horizontal = settings.direction == HorizDir;
    Box box{0, 0, horizontal ? along : across, horizontal ? across : along};
    box.left = x - box.width * settings.horiz / 2;       // LeftText 0, CenterText 1, RightText 2
    box.top = y - box.height * (2 - settings.vert) / 2;  // BottomText 0, CenterText 1, TopText 2
    return box;
}

uint16_t Saturated(int64_t length) { return static_cast<uint16_t>(std::clamp<int64_t>(length, 0, 0xFFFF)); }

// --- Stroked text -----------------------------------------------------------------------------------

// Calls `visit(x1, y1, x2, y2)` (absolute) for every segment of the text in the stroked font laid
// out in `box`, glyph by glyph, stroke by stroke; a stroke of one point is a segment from it to itself.
template <typename Visit>
void ForEachSegment(const strokefont::Font& font, const Box& box, const std::string& text, Visit visit) {
    const Scale s = StrokedScale(font);
    const int64_t baseline = AcrossLength() - 1;  // from the cap line
    const bool horizontal = settings.direction == HorizDir;
    struct At {
        int64_t x, y;
    };
    const auto place = [&](int64_t alongUnits, int64_t acrossUnits) {
        const int64_t along = Scaled(alongUnits, s.alongNum, s.alongDen);
        const int64_t across = baseline + Scaled(acrossUnits, s.acrossNum, s.acrossDen);
        // turned a quarter counter-clockwise: the text reads upwards from the box's bottom
        return horizontal ? At{box.left + along, box.top + across} : At{box.left + across, box.top + box.height - 1 - along};
    };
    int64_t origin = 0;
    for (char c : text) {
        const strokefont::Glyph* glyph = GlyphOf(font, static_cast<uint8_t>(c));
        if (glyph) {
            At previous{};
            int strokePoints = 0;
            const auto endStroke = [&] {
                if (strokePoints == 1) visit(previous.x, previous.y, previous.x, previous.y);
                strokePoints = 0;
            };
            for (const strokefont::Point& p : glyph->points) {
                if (p.x == strokefont::PenUp) {
                    endStroke();
                    continue;
                }
                const At here = place(origin + p.x, p.y);
                if (strokePoints++ > 0) visit(previous.x, previous.y, here.x, here.y);
                previous = here;
            }
            endStroke();
        }
        origin += AdvanceOf(font, static_cast<uint8_t>(c));
    }
}

// Coordinates far outside any surface are held where they still clip away: the lines stay lines.
int32_t Held(int64_t value) { return static_cast<int32_t>(std::clamp<int64_t>(value, -(1 << 28), 1 << 28)); }

// The pixels of the segments, each drawn once in drawing order with DirectPutPixel (for XORPut):
// one bit per pixel of the area the segments span inside the drawing area says whether it is drawn.
// An area too large for its bits (a huge user size over a huge surface) sorts the pixels instead.
void DrawEachPixelOnce(const std::vector<TextSegmentType>& segments, const detail::ClipBox& clip) {
    constexpr int64_t LargestMarkedArea = int64_t{1} << 26;
    detail::ClipBox area{clip.right + 1, clip.bottom + 1, clip.left - 1, clip.top - 1};
    for (const TextSegmentType& s : segments) {
        area.left = std::min({area.left, s.x1, s.x2}), area.right = std::max({area.right, s.x1, s.x2});
        area.top = std::min({area.top, s.y1, s.y2}), area.bottom = std::max({area.bottom, s.y1, s.y2});
    }
    area = {std::max(area.left, clip.left), std::max(area.top, clip.top), std::min(area.right, clip.right),
            std::min(area.bottom, clip.bottom)};
    if (area.left > area.right || area.top > area.bottom) return;
    const int64_t width = area.right - area.left + 1, pixels = width * (area.bottom - area.top + 1);
    if (pixels > LargestMarkedArea) {
        detail::OutlinePixels collected;
        for (const TextSegmentType& s : segments)
            detail::ForEachLinePixel(s.x1, s.y1, s.x2, s.y2, [&](int32_t, int32_t x, int32_t y) { collected.Add(x, y); });
        return detail::PlotOnce(collected);
    }
    static std::vector<uint64_t> drawn;
    drawn.assign(static_cast<size_t>((pixels + 63) / 64), 0);
    const DirectPutPixelProc plot = DirectPutPixel;
    for (const TextSegmentType& s : segments)
        detail::ForEachLinePixel(s.x1, s.y1, s.x2, s.y2, [&](int32_t, int32_t x, int32_t y) {
            if (!area.Contains(x, y)) return;
            const auto bit = static_cast<uint64_t>((y - area.top) * width + (x - area.left));
            uint64_t& word = drawn[bit >> 6];
            const uint64_t mask = uint64_t{1} << (bit & 63);
            if (word & mask) return;
            word |= mask;
            plot(detail::Short(x), detail::Short(y));
        });
}

// Whether the segment may have a pixel inside the area: a line lies within the box of its ends, so one
// whose box misses the area is passed over without walking its pixels (large text far outside costs
// nothing).
bool MayReach(const detail::ClipBox& area, int64_t x1, int64_t y1, int64_t x2, int64_t y2) {
    return std::max(x1, x2) >= area.left && std::min(x1, x2) <= area.right && std::max(y1, y2) >= area.top &&
           std::min(y1, y2) <= area.bottom;
}

void DrawStroked(const strokefont::Font& font, const Box& box, const std::string& text) {
    const detail::ClipBox clip = detail::DrawingClip();
    if (CurrentWriteMode() != XORPut) {
        ForEachSegment(font, box, text, [&](int64_t x1, int64_t y1, int64_t x2, int64_t y2) {
            if (MayReach(clip, x1, y1, x2, y2)) detail::SolidLine(clip, Held(x1), Held(y1), Held(x2), Held(y2));
        });
        return;
    }
    static std::vector<TextSegmentType> segments;  // absolute; kept for its room
    segments.clear();
    ForEachSegment(font, box, text, [&](int64_t x1, int64_t y1, int64_t x2, int64_t y2) {
        if (MayReach(clip, x1, y1, x2, y2)) segments.push_back({Held(x1), Held(y1), Held(x2), Held(y2)});
    });
    DrawEachPixelOnce(segments, clip);
}

// --- Bitmap text ------------------------------------------------------------------------------------

// The top-left corner (absolute) of the size x size block of glyph pixel (column, row) of the character
// at `index`.
struct Corner {
    int32_t x, y;
};

Corner FontPixelCorner(const Box& box, int32_t index, int32_t column, int32_t row) {
    const int32_t size = settings.charSize;
    const auto left = static_cast<int32_t>(box.left), top = static_cast<int32_t>(box.top);
    if (settings.direction == HorizDir) return {left + (index * GlyphSize + column) * size, top + row * size};
    // turned a quarter counter-clockwise: the text reads upwards from the box's bottom
    return {left + row * size, top + static_cast<int32_t>(box.height) - (index * GlyphSize + column + 1) * size};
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

void DrawBitmap(const Box& box, const std::string& text) {
    const ViewPortType& v = CurrentViewPort();
    const detail::ClipBox clip = detail::DrawingClip();
    const uint16_t colour = CurrentColor();
    for (size_t index = 0; index < text.size(); ++index)
        DrawCharacter(box, static_cast<int32_t>(index), &Font8x8[static_cast<uint8_t>(text[index]) * GlyphSize], clip, v,
                      colour);
}

Box BoxAt(int16_t x, int16_t y, const std::string& text) {
    const ViewPortType& v = CurrentViewPort();
    return TextBox(x + v.x1, y + v.y1, AlongLength(text), AcrossLength());
}

}  // namespace

void detail::ResetTextSettings() { settings = {DefaultFont, HorizDir, 1, LeftText, TopText}; }

// A new InitGraph reads the fonts anew, from its own driver path.
void detail::SetFontPath(const std::string& path) {
    driverPath = path;
    for (FontSlot& slot : fonts) slot.loaded = false;
    settings.font = DefaultFont;
}

// A stroked font is read from its file the first time it is chosen and kept until the next InitGraph. A size of 0
// takes the user's size for a stroked font and 1 for the bitmap one; sizes past 10 are 10.
void SetTextStyle(uint16_t font, uint16_t direction, uint16_t charSize) {
    if (font > LargestFontNumber || font >= fonts.size()) {
        detail::SetResult(grInvalidFontNum);
        return;
    }
    if (direction != HorizDir && direction != VertDir) {
        detail::SetResult(grError);
        return;
    }
    if (font != DefaultFont) {
        const int16_t loaded = LoadFont(fonts[font]);
        if (loaded != grOk) {
            detail::SetResult(loaded);
            return;
        }
    }
    settings.font = font;
    settings.direction = direction;
    settings.charSize = std::min(charSize, LargestCharSize);
    if (font == DefaultFont) settings.charSize = std::max<uint16_t>(settings.charSize, 1);
}

void SetUserCharSize(uint16_t multX, uint16_t divX, uint16_t multY, uint16_t divY) {
    if (multX == 0 || divX == 0 || multY == 0 || divY == 0) {
        detail::SetResult(grError);
        return;
    }
    const auto held = [](uint16_t mult, uint16_t div) {
        return static_cast<uint16_t>(std::min<uint32_t>(mult, uint32_t{LargestUserScale} * div));
    };
    userSize = {held(multX, divX), divX, held(multY, divY), divY};
}

int16_t InstallUserFont(const std::string& fileName) {
    for (size_t number = 1; number < fonts.size(); ++number)
        if (fonts[number].fileName == fileName) return static_cast<int16_t>(number);
    if (fonts.size() > LargestFontNumber) {
        detail::SetResult(grError);
        return grError;
    }
    fonts.push_back({fileName, false, {}});
    return static_cast<int16_t>(fonts.size() - 1);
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
    const Box box = BoxAt(x, y, text);
    if (const strokefont::Font* font = StrokedFont()) return DrawStroked(*font, box, text);
    DrawBitmap(box, text);
}

std::vector<TextSegmentType> TextSegments(int16_t x, int16_t y, const std::string& text) {
    std::vector<TextSegmentType> segments;
    const strokefont::Font* font = StrokedFont();
    if (!font) return segments;
    const ViewPortType& v = CurrentViewPort();
    ForEachSegment(*font, BoxAt(x, y, text), text, [&](int64_t x1, int64_t y1, int64_t x2, int64_t y2) {
        segments.push_back({Held(x1 - v.x1), Held(y1 - v.y1), Held(x2 - v.x1), Held(y2 - v.y1)});
    });
    return segments;
}

// Moves the current point past the text only for horizontal left-justified text.
void OutText(const std::string& text) {
    OutTextXY(GetX(), GetY(), text);
    if (settings.direction == HorizDir && settings.horiz == LeftText)
        MoveTo(static_cast<int16_t>(GetX() + TextWidth(text)), GetY());
}

uint16_t TextWidth(const std::string& text) { return Saturated(AlongLength(text)); }

uint16_t TextHeight(const std::string& /*text*/) { return Saturated(AcrossLength()); }

}  // namespace graph
