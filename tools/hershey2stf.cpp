// hershey2stf: turns a Hershey vector font (the ".jhf" text form of Debian's hershey-fonts-data) into
// the Graph library's stroked font file (platform/graph/strokefont.h).
//
//   hershey2stf <font.jhf> <out.stf> [--cyrillic <cyrillic.jhf> <cyrilc_1.jhf>]
//
// A .jhf file holds one record per glyph, in code order from the space (20h) on: five columns of glyph
// number, three of vertex count, then the vertices as pairs of characters, each coordinate the
// character's distance from "R" (y grows downwards). The first pair is the glyph's left and right
// edge; a pair " R" lifts the pen. A record longer than a line continues on the next lines.
//
// Every glyph and every vertex is kept: x is counted from the left edge, y from the baseline, which is
// the bottom of the capital H; the cap height is the H's height.
//
// With --cyrillic the font goes on to FFh and takes the Cyrillic letters of code page 866 at their
// places there (80h-AFh, E0h-F1h) from Hershey's one Cyrillic face, which Debian ships in two files:
// "cyrillic.jhf" holds all 64 letters on the ASCII codes in a layout of its own, "cyrilc_1.jhf" the
// first 26 of each case on A-Z and a-z. The letters are measured by their own capital EN (its bottom
// the baseline, its height the cap height) and scaled to the font's cap height, so that they stand on
// the font's baseline at its capitals' height. Where the first file's data is at fault the letter is
// mended from Hershey's strokes: its Й is a copy of its И, so the second file's Й is taken; its э is a
// copy of the capital Э, so э is its с mirrored with the capital's crossbar; neither file has Ё or ё,
// so they are Е and е with two of the face's dots above. The degree sign (F8h) is the one the second
// file keeps on 7Fh. Every other code from 80h on (box drawing, the further letters and signs) is left
// empty: it has the space's width and draws nothing, as a code outside the font does.
//
// A file that cannot be read ends the tool with its message and exit code 255; a malformed one (named,
// with its line number), or an output that cannot be written, with exit code 1; bad arguments with 2.
// The output is put in place by one rename (host/host_files), so whatever was at its path stays whole
// unless the new file is complete.
//
// Owns nothing beyond one run; calls the stroked font format of platform/graph/strokefont.h and the
// host's files of platform/host/host_files.h, and the code page 866 table of platform/rtl/codepage.h.
#include <algorithm>
#include <cstdint>
#include <iostream>
#include <string>
#include <vector>

#include "platform/graph/strokefont.h"
#include "platform/host/host_files.h"
#include "platform/rtl/codepage.h"

namespace {

using graph::strokefont::Font;
using graph::strokefont::Glyph;
using graph::strokefont::PenUp;
using graph::strokefont::Point;

constexpr int MalformedExitCode = 1, UsageExitCode = 2, UnreadableExitCode = 255;
constexpr uint8_t FirstCode = 0x20, FirstCyrillicCode = 0x80;
constexpr size_t CodeCount = 256 - FirstCode;
constexpr uint8_t MeasuredCode = 'H';  // the capital whose height and bottom set the cap line and the baseline

struct FontError {
    std::string message;
};

struct UnreadableSource {
    std::string message;
};

// One glyph as the file gives it: its edges and its vertices, in the source's coordinates.
struct SourceGlyph {
    int left = 0, right = 0;
    std::vector<std::pair<int, int>> vertices;  // {x, y}; {PenUp, 0} lifts the pen
    std::string where;                           // its file and the line its record starts on, for messages
    // The same drawing: the same edges and vertices, wherever it stands.
    bool SameAs(const SourceGlyph& other) const {
        return left == other.left && right == other.right && vertices == other.vertices;
    }
};

// A whole .jhf file: its glyphs from the space on.
struct SourceFont {
    std::string path;
    std::vector<SourceGlyph> glyphs;
};

[[noreturn]] void Fail(const std::string& where, const std::string& what) { throw FontError{where + ": " + what}; }

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
        start = end + 1;
    }
    while (!lines.empty() && lines.back().empty()) lines.pop_back();
    return lines;
}

// The number in columns [from, from + width) of the line, blanks before it allowed.
int Field(const std::string& record, size_t from, size_t width, const std::string& where, const char* what) {
    const std::string text = record.substr(from, width);
    const size_t digits = text.find_first_not_of(' ');
    if (digits == std::string::npos || text.find_first_not_of("0123456789", digits) != std::string::npos)
        Fail(where, std::string("the ") + what + " is not a number: \"" + text + "\"");
    return std::stoi(text.substr(digits));
}

int Coordinate(char c, const std::string& where) {
    if (c < ' ' || c > '~') Fail(where, "a vertex holds a character that is no coordinate");
    return c - 'R';
}

// Reads the record that starts at lines[index], advancing index past its lines.
SourceGlyph ReadRecord(const std::vector<std::string>& lines, size_t& index, const std::string& path) {
    const std::string where = path + ": line " + std::to_string(index + 1);
    std::string record = lines[index++];
    if (record.size() < 8) Fail(where, "too short for a glyph record");
    Field(record, 0, 5, where, "glyph number");
    const int count = Field(record, 5, 3, where, "vertex count");
    if (count < 1) Fail(where, "a glyph needs its edges");
    const size_t length = 8 + 2 * static_cast<size_t>(count);
    while (record.size() < length && index < lines.size()) record += lines[index++];
    if (record.size() < length) Fail(where, "the file ends inside the glyph's " + std::to_string(count) + " vertices");
    if (record.size() > length) Fail(where, "the record holds more than its " + std::to_string(count) + " vertices");
    SourceGlyph glyph;
    glyph.where = where;
    glyph.left = Coordinate(record[8], where);
    glyph.right = Coordinate(record[9], where);
    if (glyph.right < glyph.left) Fail(where, "the right edge lies left of the left edge");
    for (size_t at = 10; at < length; at += 2) {
        if (record[at] == ' ' && record[at + 1] == 'R') glyph.vertices.push_back({PenUp, 0});
        else glyph.vertices.push_back({Coordinate(record[at], where), Coordinate(record[at + 1], where)});
    }
    return glyph;
}

SourceFont ReadHershey(const std::string& path) {
    std::string text, error;
    if (!host::ReadWholeFile(path, text, error)) throw UnreadableSource{error};
    const std::vector<std::string> lines = Lines(text);
    SourceFont font{path, {}};
    for (size_t index = 0; index < lines.size();) {
        if (font.glyphs.size() == CodeCount)
            Fail(path + ": line " + std::to_string(index + 1), "more glyphs than codes 20h to FFh");
        font.glyphs.push_back(ReadRecord(lines, index, path));
    }
    return font;
}

// --- Measures and scale -------------------------------------------------------------------------------

// The box of a glyph's vertices, in its source's coordinates.
struct Ink {
    int left = 1000, top = 1000, right = -1000, bottom = -1000;
};

Ink InkOf(const SourceGlyph& glyph) {
    Ink ink;
    for (auto [x, y] : glyph.vertices)
        if (x != PenUp)
            ink.left = std::min(ink.left, x), ink.right = std::max(ink.right, x), ink.top = std::min(ink.top, y),
            ink.bottom = std::max(ink.bottom, y);
    return ink;
}

// The cap line and the baseline a capital sets, in its source's coordinates.
struct Metrics {
    int top = 0, baseline = 0;
    int CapHeight() const { return baseline - top; }
};

Metrics Measure(const SourceGlyph& capital, const std::string& path, const std::string& name) {
    const Ink ink = InkOf(capital);
    if (ink.bottom <= ink.top) throw FontError{path + ": the " + name + " has no height to measure"};
    if (ink.bottom - ink.top > 127) throw FontError{path + ": the " + name + " is taller than 127 units"};
    return {ink.top, ink.bottom};
}

// From a source's units to the font's: times `from / to`, rounded half away from zero.
struct Scaling {
    int to = 1, from = 1;
    int operator()(int value) const {
        const int64_t twice = int64_t{2} * value * to;
        return static_cast<int>((twice + (twice < 0 ? -from : from)) / (2 * int64_t{from}));
    }
};

int8_t FontCoordinate(int value, const std::string& where) {
    if (value < -127 || value > 127) Fail(where, "a vertex lies too far from the glyph's edge or baseline");
    return static_cast<int8_t>(value);
}

// The glyph in font units: x from its left edge, y from the source's baseline, both scaled; `descent`
// grows to the lowest point.
Glyph ToGlyph(const SourceGlyph& s, int baseline, Scaling scale, int& descent) {
    Glyph glyph;
    const int width = scale(s.right - s.left);
    if (width > 255) Fail(s.where, "the glyph is wider than 255 units");
    glyph.width = static_cast<uint8_t>(width);
    for (auto [x, y] : s.vertices) {
        if (x == PenUp) {
            glyph.points.push_back({PenUp, 0});
            continue;
        }
        const int down = scale(y - baseline);
        glyph.points.push_back({FontCoordinate(scale(x - s.left), s.where), FontCoordinate(down, s.where)});
        descent = std::max(descent, down);
    }
    return glyph;
}

Font Convert(const SourceFont& source) {
    if (source.glyphs.size() <= MeasuredCode - FirstCode) throw FontError{source.path + ": the font has no capital H to measure"};
    const Metrics metrics = Measure(source.glyphs[MeasuredCode - FirstCode], source.path, "capital H");
    Font font;
    font.first = FirstCode;
    font.capHeight = static_cast<uint8_t>(metrics.CapHeight());
    int descent = 0;
    for (const SourceGlyph& s : source.glyphs) font.glyphs.push_back(ToGlyph(s, metrics.baseline, {}, descent));
    font.descent = static_cast<uint8_t>(std::min(descent, 255));
    return font;
}

// --- The Cyrillic letters -----------------------------------------------------------------------------

constexpr char32_t CapitalA = U'\u0410', SmallYa = U'\u044F';
constexpr char32_t CapitalI = U'\u0418', CapitalShortI = U'\u0419', CapitalEn = U'\u041D', CapitalE = U'\u0415',
                   CapitalReversedE = U'\u042D', SmallE = U'\u0435', SmallEs = U'\u0441', SmallReversedE = U'\u044D',
                   CapitalYo = U'\u0401', SmallYo = U'\u0451', Degree = U'\u00B0';

// Where cyrillic.jhf keeps each letter, А to Я then а to я (U+0410 to U+044F), as the ASCII code of its
// record.
constexpr char PhoneticPlaces[] = "ABVGD[HZIEKLMNOPRSTYFX`JQW]$_CU^abvgd{hzieklmnoprstyfx%jqw|&~cu}";
static_assert(sizeof PhoneticPlaces - 1 == SmallYa - CapitalA + 1);

std::string Named(char32_t letter) { return rtl::EncodeUtf8(letter); }

const SourceGlyph& At(const SourceFont& set, char place, char32_t letter) {
    const size_t index = static_cast<uint8_t>(place) - FirstCode;
    if (index >= set.glyphs.size()) {
        static const char Hex[] = "0123456789ABCDEF";
        const std::string code{Hex[static_cast<uint8_t>(place) >> 4], Hex[place & 15]};
        throw FontError{set.path + ": the Cyrillic set ends before its " + Named(letter) + " (code " + code + "h)"};
    }
    return set.glyphs[index];
}

const SourceGlyph& Phonetic(const SourceFont& set, char32_t letter) {
    return At(set, PhoneticPlaces[letter - CapitalA], letter);
}

// cyrilc_1.jhf holds А to Щ on A to Z.
const SourceGlyph& Alphabetical(const SourceFont& set, char32_t letter) {
    return At(set, static_cast<char>('A' + (letter - CapitalA)), letter);
}

int FloorHalf(int value) { return value >= 0 ? value / 2 : -((1 - value) / 2); }

// с turned into э: mirrored between its edges, with the capital Э's crossbar, which runs at mid-height
// from two units left of the middle to one inside the bowl.
SourceGlyph ReversedE(const SourceGlyph& es) {
    SourceGlyph glyph = es;
    for (auto& [x, y] : glyph.vertices)
        if (x != PenUp) x = es.left + es.right - x;
    const Ink ink = InkOf(glyph);
    const int y = FloorHalf(ink.top + ink.bottom);
    glyph.vertices.insert(glyph.vertices.end(), {{PenUp, 0}, {FloorHalf(ink.left + ink.right) - 2, y}, {ink.right - 1, y}});
    return glyph;
}

// The letter with a diaeresis: two of the face's dots, four units above its ink, a quarter of its ink's
// width either side of its middle.
SourceGlyph WithDots(const SourceGlyph& letter, const SourceGlyph& dot) {
    SourceGlyph glyph = letter;
    const Ink ink = InkOf(letter), dotInk = InkOf(dot);
    const int middle = FloorHalf(ink.left + ink.right), spread = (ink.right - ink.left + 2) / 4;
    const int dx = FloorHalf(dotInk.left + dotInk.right), dy = FloorHalf(dotInk.top + dotInk.bottom);
    for (int x : {middle - spread, middle + spread}) {
        glyph.vertices.push_back({PenUp, 0});
        for (auto [px, py] : dot.vertices)
            glyph.vertices.push_back(px == PenUp ? std::pair<int, int>{PenUp, 0} : std::pair<int, int>{px - dx + x, py - dy + ink.top - 4});
    }
    return glyph;
}

// Every Cyrillic letter of code page 866 with its glyph, mended where the first file is at fault, and
// the degree sign.
std::vector<std::pair<char32_t, SourceGlyph>> CyrillicGlyphs(const SourceFont& phonetic, const SourceFont& alphabetical) {
    std::vector<std::pair<char32_t, SourceGlyph>> letters;
    for (char32_t letter = CapitalA; letter <= SmallYa; ++letter) letters.push_back({letter, Phonetic(phonetic, letter)});
    const auto glyph = [&](char32_t letter) -> SourceGlyph& { return letters[letter - CapitalA].second; };
    if (glyph(CapitalShortI).SameAs(glyph(CapitalI))) {
        if (!Alphabetical(alphabetical, CapitalI).SameAs(glyph(CapitalI)))
            throw FontError{alphabetical.path + ": its " + Named(CapitalI) + " is not the one of " + phonetic.path +
                            ": not the other half of the same Cyrillic face"};
        glyph(CapitalShortI) = Alphabetical(alphabetical, CapitalShortI);
    }
    if (glyph(SmallReversedE).SameAs(glyph(CapitalReversedE))) glyph(SmallReversedE) = ReversedE(glyph(SmallEs));
    const SourceGlyph& dot = At(phonetic, '.', U'.');
    letters.push_back({CapitalYo, WithDots(glyph(CapitalE), dot)});
    letters.push_back({SmallYo, WithDots(glyph(SmallE), dot)});
    letters.push_back({Degree, At(alphabetical, 0x7F, Degree)});
    return letters;
}

// Takes the font on to FFh: the Cyrillic letters and the degree sign at their code page 866 codes,
// every other new code empty with the space's width.
void AddCyrillic(Font& font, const std::string& path, const SourceFont& phonetic, const SourceFont& alphabetical) {
    if (font.glyphs.size() > FirstCyrillicCode - FirstCode)
        throw FontError{path + ": the font has glyphs of its own from 80h on, where the Cyrillic letters go"};
    const Metrics metrics = Measure(Phonetic(phonetic, CapitalEn), phonetic.path, "Cyrillic capital " + Named(CapitalEn));
    const Scaling scale{font.capHeight, metrics.CapHeight()};
    const Glyph empty{font.glyphs.front().width, {}};
    font.glyphs.resize(CodeCount, empty);
    int descent = font.descent;
    for (const auto& [letter, source] : CyrillicGlyphs(phonetic, alphabetical))
        font.glyphs[rtl::UnicodeToCp866(letter) - FirstCode] = ToGlyph(source, metrics.baseline, scale, descent);
    font.descent = static_cast<uint8_t>(std::min(descent, 255));
}

int Usage() {
    std::cerr << "usage: hershey2stf <font.jhf> <out.stf> [--cyrillic <cyrillic.jhf> <cyrilc_1.jhf>]\n";
    return UsageExitCode;
}

}  // namespace

int main(int argc, char** argv) {
    const bool cyrillic = argc == 6 && std::string(argv[3]) == "--cyrillic";
    if (argc != 3 && !cyrillic) return Usage();
    const std::string input = argv[1], output = argv[2];
    try {
        Font font = Convert(ReadHershey(input));
        if (cyrillic) AddCyrillic(font, input, ReadHershey(argv[4]), ReadHershey(argv[5]));
        std::string bytes, error;
        if (!graph::strokefont::Encode(font, bytes, error)) throw FontError{input + ": " + error};
        if (!host::ReplaceFile(output, bytes.data(), bytes.size(), error)) {
            std::cerr << "hershey2stf: cannot write " << error << "\n";
            return MalformedExitCode;
        }
    } catch (const UnreadableSource& error) {
        std::cerr << "hershey2stf: " << error.message << "\n";
        return UnreadableExitCode;
    } catch (const FontError& error) {
        std::cerr << "hershey2stf: " << error.message << "\n";
        return MalformedExitCode;
    }
    return 0;
}
