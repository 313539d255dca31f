// hershey2stf: turns a Hershey vector font (the ".jhf" text form of Debian's hershey-fonts-data) into
// the Graph library's stroked font file (platform/graph/strokefont.h).
//
//   hershey2stf <font.jhf> <out.stf>
//
// A .jhf file holds one record per glyph, in code order from the space (20h) on: five columns of glyph
// number, three of vertex count, then the vertices as pairs of characters, each coordinate the
// character's distance from "R" (y grows downwards). The first pair is the glyph's left and right
// edge; a pair " R" lifts the pen. A record longer than a line continues on the next lines.
//
// Every glyph and every vertex is kept: x is counted from the left edge, y from the baseline, which is
// the bottom of the capital H; the cap height is the H's height. A file that cannot be read ends the
// tool with its message and exit code 255; a malformed one (with its line number), or an output that
// cannot be written, with exit code 1; bad arguments with 2. The output is put in place by one rename
// (host/host_files), so whatever was at its path stays whole unless the new file is complete.
//
// Owns nothing beyond one run; calls the stroked font format of platform/graph/strokefont.h and the
// host's files of platform/host/host_files.h.
#include <algorithm>
#include <cstdint>
#include <iostream>
#include <string>
#include <vector>

#include "platform/graph/strokefont.h"
#include "platform/host/host_files.h"

namespace {

using graph::strokefont::Font;
using graph::strokefont::Glyph;
using graph::strokefont::PenUp;
using graph::strokefont::Point;

constexpr int MalformedExitCode = 1, UsageExitCode = 2, UnreadableExitCode = 255;
constexpr uint8_t FirstCode = 0x20;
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
    size_t line = 0;                             // where its record starts, for messages
};

[[noreturn]] void Fail(size_t line, const std::string& what) {
    throw FontError{"line " + std::to_string(line) + ": " + what};
}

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
int Field(const std::string& record, size_t from, size_t width, size_t line, const char* what) {
    const std::string text = record.substr(from, width);
    const size_t digits = text.find_first_not_of(' ');
    if (digits == std::string::npos || text.find_first_not_of("0123456789", digits) != std::string::npos)
        Fail(line, std::string("the ") + what + " is not a number: \"" + text + "\"");
    return std::stoi(text.substr(digits));
}

int Coordinate(char c, size_t line) {
    if (c < ' ' || c > '~') Fail(line, "a vertex holds a character that is no coordinate");
    return c - 'R';
}

// Reads the record that starts at lines[index], advancing index past its lines.
SourceGlyph ReadRecord(const std::vector<std::string>& lines, size_t& index) {
    const size_t line = index + 1;
    std::string record = lines[index++];
    if (record.size() < 8) Fail(line, "too short for a glyph record");
    Field(record, 0, 5, line, "glyph number");
    const int count = Field(record, 5, 3, line, "vertex count");
    if (count < 1) Fail(line, "a glyph needs its edges");
    const size_t length = 8 + 2 * static_cast<size_t>(count);
    while (record.size() < length && index < lines.size()) record += lines[index++];
    if (record.size() < length) Fail(line, "the file ends inside the glyph's " + std::to_string(count) + " vertices");
    if (record.size() > length) Fail(line, "the record holds more than its " + std::to_string(count) + " vertices");
    SourceGlyph glyph;
    glyph.line = line;
    glyph.left = Coordinate(record[8], line);
    glyph.right = Coordinate(record[9], line);
    if (glyph.right < glyph.left) Fail(line, "the right edge lies left of the left edge");
    for (size_t at = 10; at < length; at += 2) {
        if (record[at] == ' ' && record[at + 1] == 'R') glyph.vertices.push_back({PenUp, 0});
        else glyph.vertices.push_back({Coordinate(record[at], line), Coordinate(record[at + 1], line)});
    }
    return glyph;
}

std::vector<SourceGlyph> ReadHershey(const std::string& path) {
    std::string text, error;
    if (!host::ReadWholeFile(path, text, error)) throw UnreadableSource{error};
    const std::vector<std::string> lines = Lines(text);
    std::vector<SourceGlyph> glyphs;
    for (size_t index = 0; index < lines.size();) {
        if (glyphs.size() == 256u - FirstCode) Fail(index + 1, "more glyphs than codes 20h to FFh");
        glyphs.push_back(ReadRecord(lines, index));
    }
    if (glyphs.size() <= MeasuredCode - FirstCode) throw FontError{"the font has no capital H to measure"};
    return glyphs;
}

int8_t FontCoordinate(int value, size_t line) {
    if (value < -127 || value > 127) Fail(line, "a vertex lies too far from the glyph's edge or baseline");
    return static_cast<int8_t>(value);
}

Font Convert(const std::vector<SourceGlyph>& source) {
    const SourceGlyph& measured = source[MeasuredCode - FirstCode];
    int top = 1000, baseline = -1000;
    for (auto [x, y] : measured.vertices)
        if (x != PenUp) top = std::min(top, y), baseline = std::max(baseline, y);
    if (baseline < top || baseline == top) throw FontError{"the capital H has no height to measure"};
    if (baseline - top > 127) throw FontError{"the capital H is taller than 127 units"};
    Font font;
    font.first = FirstCode;
    font.capHeight = static_cast<uint8_t>(baseline - top);
    int descent = 0;
    for (const SourceGlyph& s : source) {
        Glyph glyph;
        if (s.right - s.left > 255) Fail(s.line, "the glyph is wider than 255 units");
        glyph.width = static_cast<uint8_t>(s.right - s.left);
        for (auto [x, y] : s.vertices) {
            if (x == PenUp) {
                glyph.points.push_back({PenUp, 0});
                continue;
            }
            glyph.points.push_back({FontCoordinate(x - s.left, s.line), FontCoordinate(y - baseline, s.line)});
            descent = std::max(descent, y - baseline);
        }
        font.glyphs.push_back(std::move(glyph));
    }
    font.descent = static_cast<uint8_t>(std::min(descent, 255));
    return font;
}

int Usage() {
    std::cerr << "usage: hershey2stf <font.jhf> <out.stf>\n";
    return UsageExitCode;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) return Usage();
    const std::string input = argv[1], output = argv[2];
    try {
        std::string bytes, error;
        if (!graph::strokefont::Encode(Convert(ReadHershey(input)), bytes, error)) throw FontError{error};
        if (!host::ReplaceFile(output, bytes.data(), bytes.size(), error)) {
            std::cerr << "hershey2stf: cannot write " << error << "\n";
            return MalformedExitCode;
        }
    } catch (const UnreadableSource& error) {
        std::cerr << "hershey2stf: " << error.message << "\n";
        return UnreadableExitCode;
    } catch (const FontError& error) {
        std::cerr << "hershey2stf: " << input << ": " << error.message << "\n";
        return MalformedExitCode;
    }
    return 0;
}
