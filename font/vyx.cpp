// Vyx: the bitmap font and text output. See vyx.h.
#include "font/vyx.h"

#include <algorithm>
#include <array>

#include "core/startup.h"
#include "platform/graph/graph.h"
#include "platform/rtl/datafiles.h"
#include "platform/rtl/exit.h"
#include "platform/rtl/files.h"
#include "services/numconv.h"

// Draws text from a table of glyphs, one byte at a time, and captions in Graph's own font.
// LoadFont fills the table; TextAt, TextBlock, WriteNextLine and WriteReal all reach WriteText,
// which feeds DrawChar. They share the cursor and the pending escape, so each call carries on from
// the state the last one left. BarCaption and BarLabel use none of this, only Graph's state.
int16_t TextX = 0;
int16_t TextY = 0;
bool TextCentered = false;

namespace {

using Glyphs = std::array<std::array<uint8_t, CharHeight>, 256>;
static_assert(sizeof(Glyphs) == FontFileSize);

Glyphs FontData{};
int16_t TextLeft = 0;
bool EscapePending = false;

constexpr char LineSeparator = '\\';

std::string ShortString(const std::string& s) { return s.substr(0, ShortStringWidth); }

bool FileExists(const std::string& name) {
    // With checks on, a failed Reset would end the program; with them off, the failure waits for
    // IOResult. The caller's setting is put back at the end.
    const bool checks = rtl::IOChecks();
    rtl::SetIOChecks(false);
    rtl::File f;
    rtl::Assign(f, name);
    rtl::Reset(f, FontFileSize);
    const bool found = rtl::IOResult() == 0;
    if (found) rtl::Close(f);
    rtl::IOResult();
    rtl::SetIOChecks(checks);
    return found;
}

// A program run from another folder than its own still finds the default font, beside it or where it
// is installed; a configured name is used as configured.
std::string FontFileName() {
    if (FontName != DefaultFontName) return FontName;
    for (const std::string& place : rtl::DataFilePlaces(FontName))
        if (FileExists(place)) return place;
    // Found nowhere: the bare name goes back, so that Reset in LoadFont reports the missing file.
    return FontName;
}

void SetEscapeColour(uint8_t c) {
    graph::SetColor(static_cast<uint16_t>(graph::GetMaxColor() + '0' - c));
}

void DrawGlyph(uint8_t c) {
    const uint16_t ink = graph::GetColor();
    for (int16_t row = 0; row < CharHeight; ++row) {
        uint8_t bits = FontData[c][row];
        const int16_t y = static_cast<int16_t>(TextY + row);
        // Right to left, because each shift brings the next bit to the bottom: 0x80 inks column 0
        // alone, on the eighth pass.
        for (int16_t column = CharWidth - 1; column >= 0; --column) {
            graph::PutPixel(static_cast<int16_t>(TextX + column), y, (bits & 1) ? ink : 0);
            bits >>= 1;
        }
    }
    TextX = static_cast<int16_t>(TextX + CharWidth);
}

// The cells s occupies: an escape and the byte after it take none. A lone escape at the end would
// count as a pair, so the count stops at zero.
int DrawnCells(const std::string& s) {
    // "A", 255, "3", "B" is four bytes with one escape: 4 - 2 = 2 cells.
    const int escapes = static_cast<int>(std::count(s.begin(), s.end(), static_cast<char>(EscapeByte)));
    return std::max(0, static_cast<int>(s.size()) - 2 * escapes);
}

}  // namespace

void LoadFont() {
    rtl::File fontFile;
    rtl::Assign(fontFile, FontFileName());
    rtl::Reset(fontFile, FontFileSize);
    // Read aside and copied only once the record count is checked, so a short file leaves FontData
    // intact.
    Glyphs read{};
    uint32_t records = 0;
    rtl::BlockRead(fontFile, read.data(), 1, &records);
    rtl::Close(fontFile);
    if (records != 1) rtl::RunError(rtl::error::DiskReadError);
    FontData = read;
}

void DrawChar(uint8_t c) {
    // Tested ahead of EscapePending, so a backspace after 255 moves the cursor and the escape
    // waits for the byte after it.
    if (c == BackspaceByte) {
        TextX = static_cast<int16_t>(TextX - CharWidth);
    } else if (EscapePending) {
        EscapePending = false;
        SetEscapeColour(c);
    } else if (c == EscapeByte) {
        EscapePending = true;
    } else {
        DrawGlyph(c);
    }
}

void WriteText(const std::string& s) {
    for (const char c : ShortString(s)) DrawChar(static_cast<uint8_t>(c));
}

void TextAt(int16_t x, int16_t y, const std::string& s) {
    const std::string text = ShortString(s);
    // Set before centring, so WriteNextLine returns to the x given, not to where the centred text
    // began.
    TextLeft = x;
    // Five cells at x = 100: 5 * 8 / 2 = 20, so the text starts at 80.
    if (TextCentered) x = static_cast<int16_t>(x - DrawnCells(text) * CharWidth / 2);
    TextX = x;
    TextY = y;
    WriteText(text);
}

void TextBlock(int16_t x1, int16_t x2, int16_t y, const std::string& s) {
    const std::string text = ShortString(s);
    const int16_t x = TextCentered ? static_cast<int16_t>(x1 + (x2 - x1) / 2) : x1;
    size_t from = 0;
    // An empty line between two separators still moves y down 16; a separator at the very end adds
    // no line, and empty text draws nothing.
    while (from < text.size()) {
        size_t to = text.find(LineSeparator, from);
        if (to == std::string::npos) to = text.size();
        TextAt(x, y, text.substr(from, to - from));
        y = static_cast<int16_t>(y + CharHeight);
        from = to + 1;
    }
}

void WriteNextLine(const std::string& s) {
    TextX = TextLeft;
    TextY = static_cast<int16_t>(TextY + CharHeight);
    WriteText(s);
}

void WriteReal(long double value, uint8_t decimals) {
    constexpr int fieldWidth = 40;
    const std::string field = decimals == NoDecimals ? RealToText(value, fieldWidth)
                                                     : RealToText(value, fieldWidth, decimals);
    // Drops the blanks that pad the number to the field width. The min turns npos into the length,
    // so an all-blank field gives an empty run instead of an exception from append.
    const size_t from = std::min(field.find_first_not_of(' '), field.size());
    const size_t to = std::min(field.find(' ', from), field.size());
    std::string text(1, ' ');
    text.append(field, from, to - from).push_back(' ');
    WriteText(text);
}

void BarCaption(int16_t x, int16_t y, const std::string& s) {
    // A text 25 pixels wide halves to 12, so the bar runs from x - 12 to x + 12.
    const int16_t halfWidth = static_cast<int16_t>(graph::TextWidth(s) / 2);
    const int16_t height = static_cast<int16_t>(graph::TextHeight(s));
    graph::SetFillStyle(graph::SolidFill, graph::GetMaxColor() / 4);
    graph::Bar(static_cast<int16_t>(x - halfWidth), y, static_cast<int16_t>(x + halfWidth),
               static_cast<int16_t>(y + height));
    graph::SetTextJustify(graph::CenterText, graph::TopText);
    graph::SetColor(graph::GetMaxColor() - 5);
    graph::OutTextXY(x, y, s);
    graph::SetTextJustify(graph::LeftText, graph::TopText);
}

void BarLabel(int16_t x, int16_t y, const std::string& s) {
    const int16_t width = static_cast<int16_t>(graph::TextWidth(s));
    const int16_t halfHeight = static_cast<int16_t>(graph::TextHeight(s) / 2);
    graph::SetFillStyle(graph::SolidFill, graph::GetMaxColor() / 4);
    graph::Bar(x, static_cast<int16_t>(y - halfHeight), static_cast<int16_t>(x + width),
               static_cast<int16_t>(y + halfHeight));
    graph::SetTextJustify(graph::LeftText, graph::CenterText);
    graph::SetColor(graph::GetMaxColor() - 5);
    graph::OutTextXY(x, y, s);
    graph::SetTextJustify(graph::LeftText, graph::TopText);
}

// With the glyphs zeroed, text draws as blank cells of colour 0 until LoadFont runs again.
void ResetFontState() {
    FontData = {};
    TextX = TextY = TextLeft = 0;
    TextCentered = false;
    EscapePending = false;
}
