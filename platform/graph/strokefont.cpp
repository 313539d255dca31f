// Graph: the stroked font file, read and written (strokefont.h).
//
// Owns nothing. Calls nothing beyond the standard library.
#include "platform/graph/strokefont.h"

#include <utility>

namespace graph::strokefont {

namespace {

// Turns a Font into the file's bytes and back. Each direction checks its input as it goes and
// builds its result in a local, which is moved to the caller's object only after the last check. A
// false return therefore leaves the output as it was and sets only the error text.
constexpr char Magic[4] = {'T', 'S', 'F', '1'};
constexpr size_t HeaderSize = 8, RecordHeaderSize = 3;
constexpr uint8_t LargestCapHeight = 127;
constexpr size_t LargestPointCount = 0xFFFF;

}  // namespace

bool Encode(const Font& font, std::string& bytes, std::string& error) {
    if (font.glyphs.empty()) return error = "the font has no glyphs", false;
    // The empty font has to be refused first: with first 32 and no glyphs this sum would be 31 and
    // pass. From first 32, up to 224 glyphs fit.
    if (font.first + font.glyphs.size() - 1 > 255) return error = "the codes run past 255", false;
    if (font.capHeight < 1 || font.capHeight > LargestCapHeight) return error = "the cap height is not 1 to 127", false;
    std::string out(Magic, sizeof Magic);
    out += static_cast<char>(font.first);
    out += static_cast<char>(font.glyphs.size() - 1);
    out += static_cast<char>(font.capHeight);
    out += static_cast<char>(font.descent);
    for (const Glyph& glyph : font.glyphs) {
        if (glyph.points.size() > LargestPointCount) return error = "a glyph has more than 65535 points", false;
        out += static_cast<char>(glyph.width);
        out += static_cast<char>(glyph.points.size() & 0xFF);
        out += static_cast<char>(glyph.points.size() >> 8);
        for (const Point& p : glyph.points) {
            out += static_cast<char>(p.x);
            // Decode refuses a pen-up mark whose y is not 0, so a stray y is dropped here.
            out += static_cast<char>(p.x == PenUp ? 0 : p.y);
        }
    }
    bytes = std::move(out);
    return true;
}

bool Decode(const std::string& bytes, Font& font, std::string& error) {
    const auto byte = [&](size_t at) { return static_cast<uint8_t>(bytes[at]); };
    if (bytes.size() > LargestFile) return error = "the file is too large for a font", false;
    if (bytes.size() < HeaderSize || bytes.compare(0, sizeof Magic, Magic, sizeof Magic) != 0)
        return error = "not a stroked font (no TSF1 header)", false;
    Font read;
    read.first = byte(4);
    const size_t count = size_t{byte(5)} + 1;
    read.capHeight = byte(6);
    read.descent = byte(7);
    if (read.first + count - 1 > 255) return error = "the codes run past 255", false;
    if (read.capHeight < 1 || read.capHeight > LargestCapHeight) return error = "the cap height is not 1 to 127", false;
    size_t at = HeaderSize;
    read.glyphs.resize(count);
    for (size_t code = 0; code < count; ++code) {
        // The position never passes the end of the bytes, so this subtraction cannot wrap.
        if (bytes.size() - at < RecordHeaderSize) return error = "the file ends inside the glyphs", false;
        Glyph& glyph = read.glyphs[code];
        glyph.width = byte(at);
        const size_t points = byte(at + 1) | size_t{byte(at + 2)} << 8;
        at += RecordHeaderSize;
        // Tested before the resize, so a false count allocates nothing. Halving what is left
        // counts whole points: 5 bytes hold 2 points, and a count of 3 is refused.
        if ((bytes.size() - at) / 2 < points) return error = "the file ends inside the glyphs", false;
        glyph.points.resize(points);
        for (Point& p : glyph.points) {
            // The signed cast brings back negative coordinates: byte 0xF6 is -10.
            p = {static_cast<int8_t>(byte(at)), static_cast<int8_t>(byte(at + 1))};
            if (p.x == PenUp && p.y != 0) return error = "a pen-up mark with a y", false;
            at += 2;
        }
    }
    if (at != bytes.size()) return error = "bytes after the last glyph", false;
    font = std::move(read);
    return true;
}

}  // namespace graph::strokefont
