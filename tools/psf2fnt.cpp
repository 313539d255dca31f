// psf2fnt: turns a Linux console font (PSF version 1 or 2 with a Unicode table) into the bitmap fonts
// the platform uses: one glyph per code page 866 code, 256 codes, `height` bytes per glyph, bit 7 the
// leftmost pixel.
//
//   psf2fnt [--verbose] --raw     <font.psf> <height> <out.fnt>   the 256 * height byte font file
//   psf2fnt [--verbose] --include <font.psf> <height> <out.inc>   a C++ initializer list of the same
//
// Each code is looked up through the font's Unicode table as the run-time's code page table pictures
// it (rtl::Cp866Glyph): 20h-FFh as code page 866 has them, 00h-1Fh and 7Fh as the PC's graphic
// symbols (smileys, card suits, arrows, the house). Codes the font has no glyph for get one hollow
// box, the same for all; one line on stderr counts them, and --verbose (or VERBOSE set in the
// environment, as `make VERBOSE=1` and `cmake --build -v` do) lists their codes too: the build shows
// nobody a list they cannot act on.
//
// A font that cannot be read (missing, a folder, a device or a FIFO, more than 64 MB) ends the tool
// with its message and exit code 255; a malformed font, or an output that cannot be written, with
// exit code 1. The output is put in place by one rename (host/host_files), so whatever was at its
// path stays whole unless the new file is complete.
//
// Owns nothing beyond one run; calls the code page table of platform/rtl/codepage.h and the host's
// files of platform/host/host_files.h.
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <iterator>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/host/host_files.h"
#include "platform/rtl/codepage.h"

namespace {

// Characters that fonts commonly use in place of the PC symbol's own one (the console fonts draw the
// pointers of 10h and 11h as the "black pointing triangles").
constexpr std::pair<char32_t, char32_t> AlternativeCharacters[] = {
    {0x25BA, 0x25B6},  // black right-pointing pointer -> triangle
    {0x25C4, 0x25C0},  // black left-pointing pointer -> triangle
};

// --- The font file ----------------------------------------------------------------------------------

struct FontError {
    std::string message;
};

// A source that cannot be read at all, as against one that reads but is no font.
struct UnreadableSource {
    std::string message;
};

constexpr int MalformedExitCode = 1, UsageExitCode = 2, UnreadableExitCode = 255;

struct PsfFont {
    uint32_t glyphCount = 0;
    uint32_t height = 0;
    uint32_t width = 0;
    uint32_t bytesPerGlyph = 0;
    std::vector<uint8_t> glyphs;                      // glyphCount * bytesPerGlyph
    std::unordered_map<char32_t, uint32_t> glyphOf;  // the first glyph listed for each character
};

constexpr uint8_t Psf1Magic[2] = {0x36, 0x04};
constexpr uint8_t Psf1Mode512 = 0x01, Psf1ModeHasTable = 0x02, Psf1ModeHasSequences = 0x04;
constexpr uint16_t Psf1Separator = 0xFFFF, Psf1SequenceStart = 0xFFFE;
constexpr uint8_t Psf2Magic[4] = {0x72, 0xB5, 0x4A, 0x86};
constexpr uint32_t Psf2FlagHasTable = 0x01;
constexpr uint8_t Psf2Separator = 0xFF, Psf2SequenceStart = 0xFE;
constexpr uint32_t Psf2HeaderSize = 32;

uint16_t ReadLe16(const std::vector<uint8_t>& bytes, size_t at) {
    return static_cast<uint16_t>(bytes[at] | bytes[at + 1] << 8);
}

uint32_t ReadLe32(const std::vector<uint8_t>& bytes, size_t at) {
    return uint32_t{bytes[at]} | uint32_t{bytes[at + 1]} << 8 | uint32_t{bytes[at + 2]} << 16 |
           uint32_t{bytes[at + 3]} << 24;
}

// Copies the glyph block that starts at `offset`, after checking that the file holds all of it.
void TakeGlyphs(const std::vector<uint8_t>& file, size_t offset, PsfFont& font) {
    const uint64_t size = uint64_t{font.glyphCount} * font.bytesPerGlyph;
    if (font.glyphCount == 0 || font.bytesPerGlyph == 0) throw FontError{"the font declares no glyphs"};
    if (offset + size > file.size()) throw FontError{"the file ends inside the glyph data"};
    font.glyphs.assign(file.begin() + static_cast<std::ptrdiff_t>(offset),
                       file.begin() + static_cast<std::ptrdiff_t>(offset + size));
}

// Remembers that `glyph` shows `character`, unless an earlier glyph already does.
void MapCharacter(PsfFont& font, char32_t character, uint32_t glyph) {
    font.glyphOf.emplace(character, glyph);
}

// PSF1 table: per glyph, 16-bit characters up to FFFFh; FFFEh starts sequences (combining forms),
// which a one-glyph-per-code font cannot use and are skipped.
void ReadPsf1Table(const std::vector<uint8_t>& file, size_t at, PsfFont& font) {
    for (uint32_t glyph = 0; glyph < font.glyphCount; ++glyph) {
        bool inSequences = false;
        for (;;) {
            if (at + 2 > file.size()) throw FontError{"the Unicode table ends before its last glyph"};
            const uint16_t value = ReadLe16(file, at);
            at += 2;
            if (value == Psf1Separator) break;
            if (value == Psf1SequenceStart) inSequences = true;
            else if (!inSequences) MapCharacter(font, value, glyph);
        }
    }
}

void ReadPsf1(const std::vector<uint8_t>& file, PsfFont& font) {
    if (file.size() < 4) throw FontError{"the file is too short for a PSF header"};
    const uint8_t mode = file[2];
    if (mode & ~(Psf1Mode512 | Psf1ModeHasTable | Psf1ModeHasSequences))
        throw FontError{"unknown PSF1 mode bits"};
    if (!(mode & (Psf1ModeHasTable | Psf1ModeHasSequences))) throw FontError{"the font has no Unicode table"};
    font.glyphCount = (mode & Psf1Mode512) ? 512 : 256;
    font.height = file[3];
    font.width = 8;
    font.bytesPerGlyph = font.height;
    TakeGlyphs(file, 4, font);
    ReadPsf1Table(file, 4 + font.glyphs.size(), font);
}

// Decodes one UTF-8 character of the PSF2 table at `at`, advancing `at`.
char32_t ReadUtf8(const std::vector<uint8_t>& file, size_t& at) {
    const uint8_t lead = file[at++];
    int continuation = 0;
    char32_t value = 0;
    if (lead < 0x80) return lead;
    if ((lead & 0xE0) == 0xC0) continuation = 1, value = lead & 0x1F;
    else if ((lead & 0xF0) == 0xE0) continuation = 2, value = lead & 0x0F;
    else if ((lead & 0xF8) == 0xF0) continuation = 3, value = lead & 0x07;
    else throw FontError{"invalid UTF-8 in the Unicode table"};
    for (int i = 0; i < continuation; ++i) {
        if (at >= file.size() || (file[at] & 0xC0) != 0x80) throw FontError{"invalid UTF-8 in the Unicode table"};
        value = value << 6 | (file[at++] & 0x3F);
    }
    return value;
}

// PSF2 table: per glyph, UTF-8 characters up to FFh; FEh starts sequences, skipped as in PSF1.
void ReadPsf2Table(const std::vector<uint8_t>& file, size_t at, PsfFont& font) {
    for (uint32_t glyph = 0; glyph < font.glyphCount; ++glyph) {
        bool inSequences = false;
        for (;;) {
            if (at >= file.size()) throw FontError{"the Unicode table ends before its last glyph"};
            if (file[at] == Psf2Separator) {
                ++at;
                break;
            }
            if (file[at] == Psf2SequenceStart) {
                inSequences = true;
                ++at;
                continue;
            }
            const char32_t character = ReadUtf8(file, at);
            if (!inSequences) MapCharacter(font, character, glyph);
        }
    }
}

void ReadPsf2(const std::vector<uint8_t>& file, PsfFont& font) {
    if (file.size() < Psf2HeaderSize) throw FontError{"the file is too short for a PSF2 header"};
    const uint32_t headerSize = ReadLe32(file, 8);
    const uint32_t flags = ReadLe32(file, 12);
    font.glyphCount = ReadLe32(file, 16);
    font.bytesPerGlyph = ReadLe32(file, 20);
    font.height = ReadLe32(file, 24);
    font.width = ReadLe32(file, 28);
    if (headerSize < Psf2HeaderSize || headerSize > file.size()) throw FontError{"bad PSF2 header size"};
    if (!(flags & Psf2FlagHasTable)) throw FontError{"the font has no Unicode table"};
    if (font.glyphCount > 0x10000) throw FontError{"implausible glyph count"};
    if (font.width == 0 || uint64_t{font.height} * ((font.width + 7) / 8) != font.bytesPerGlyph)
        throw FontError{"glyph size does not match width and height"};
    TakeGlyphs(file, headerSize, font);
    ReadPsf2Table(file, headerSize + font.glyphs.size(), font);
}

std::vector<uint8_t> ReadSource(const std::string& path) {
    std::string bytes, error;
    if (!host::ReadWholeFile(path, bytes, error)) throw UnreadableSource{error};
    return std::vector<uint8_t>(bytes.begin(), bytes.end());
}

PsfFont ReadPsfFont(const std::string& path) {
    const std::vector<uint8_t> file = ReadSource(path);
    PsfFont font;
    if (file.size() >= 2 && file[0] == Psf1Magic[0] && file[1] == Psf1Magic[1]) ReadPsf1(file, font);
    else if (file.size() >= 4 && std::equal(std::begin(Psf2Magic), std::end(Psf2Magic), file.begin()))
        ReadPsf2(file, font);
    else throw FontError{"not a PSF font (bad magic number)"};
    return font;
}

// --- The code page font -------------------------------------------------------------------------------

// The glyph for codes the font lacks: a hollow box one pixel inside the cell.
std::vector<uint8_t> ReplacementGlyph(uint32_t height) {
    std::vector<uint8_t> rows(height, 0x42);
    rows.front() = rows.back() = 0x00;
    if (height > 2) rows[1] = rows[height - 2] = 0x7E;
    return rows;
}

// The glyph that shows `character`, or one of its usual stand-ins.
std::optional<uint32_t> GlyphOf(const PsfFont& font, char32_t character) {
    auto found = font.glyphOf.find(character);
    for (const auto& [original, alternative] : AlternativeCharacters)
        if (found == font.glyphOf.end() && original == character) found = font.glyphOf.find(alternative);
    if (found == font.glyphOf.end()) return std::nullopt;
    return found->second;
}

struct CodePageFont {
    std::vector<uint8_t> bytes;     // 256 * height
    std::vector<int> replacedCodes;  // codes that got the replacement glyph
};

CodePageFont BuildCodePageFont(const PsfFont& font, uint32_t height) {
    if (font.height != height)
        throw FontError{"the font is " + std::to_string(font.height) + " pixels high, " + std::to_string(height) +
                        " were asked for"};
    if (font.width > 8) throw FontError{"the font is wider than 8 pixels"};
    CodePageFont result;
    const std::vector<uint8_t> replacement = ReplacementGlyph(height);
    for (int code = 0; code < 256; ++code) {
        const std::optional<uint32_t> glyph = GlyphOf(font, rtl::Cp866Glyph(static_cast<uint8_t>(code)));
        if (!glyph) {
            result.bytes.insert(result.bytes.end(), replacement.begin(), replacement.end());
            result.replacedCodes.push_back(code);
            continue;
        }
        const auto first = font.glyphs.begin() + static_cast<std::ptrdiff_t>(*glyph * font.bytesPerGlyph);
        result.bytes.insert(result.bytes.end(), first, first + height);
    }
    return result;
}

// --- Output -------------------------------------------------------------------------------------------

std::string AsInitializerList(const std::vector<uint8_t>& bytes, uint32_t height, const std::string& source) {
    std::ostringstream out;
    out << "// Generated by psf2fnt from " << source << ": 256 code page 866 glyphs of " << height
        << " rows, bit 7 the leftmost pixel. Do not edit.\n{\n";
    char hex[8];
    for (size_t code = 0; code < 256; ++code) {
        out << "   ";
        for (uint32_t row = 0; row < height; ++row) {
            std::snprintf(hex, sizeof hex, " 0x%02X,", bytes[code * height + row]);
            out << hex;
        }
        std::snprintf(hex, sizeof hex, "%02zXh", code);
        out << "  // " << hex << "\n";
    }
    out << "}\n";
    return out.str();
}

void WriteWholeFile(const std::string& path, const std::string& contents) {
    std::string error;
    if (!host::ReplaceFile(path, contents.data(), contents.size(), error)) throw FontError{"cannot write " + error};
}

void ReportReplacements(const std::string& input, const std::vector<int>& codes, bool listCodes) {
    if (codes.empty()) return;
    std::cerr << "psf2fnt: " << input << ": " << codes.size() << " of 256 codes got the replacement glyph";
    if (!listCodes) {
        std::cerr << " (--verbose or VERBOSE=1 lists them)\n";
        return;
    }
    char hex[8];
    for (size_t i = 0; i < codes.size(); ++i) {
        std::snprintf(hex, sizeof hex, "%02Xh", codes[i]);
        std::cerr << (i == 0 ? ": " : " ") << hex;
    }
    std::cerr << "\n";
}

bool VerboseBuild() {
    const char* verbose = std::getenv("VERBOSE");
    return verbose && *verbose && std::string(verbose) != "0";
}

int Usage() {
    std::cerr << "usage: psf2fnt [--verbose] --raw|--include <font.psf> <height> <output>\n";
    return UsageExitCode;
}

}  // namespace

int main(int argc, char** argv) {
    const bool verbose = argc > 1 && std::string(argv[1]) == "--verbose";
    if (verbose) {
        --argc;
        ++argv;
    }
    if (argc != 5) return Usage();
    const std::string format = argv[1], input = argv[2], heightText = argv[3], output = argv[4];
    if (format != "--raw" && format != "--include") return Usage();
    uint32_t height = 0;
    try {
        size_t used = 0;
        const unsigned long value = std::stoul(heightText, &used);
        if (used != heightText.size() || value < 1 || value > 32) throw std::invalid_argument("height");
        height = static_cast<uint32_t>(value);
    } catch (const std::exception&) {
        std::cerr << "psf2fnt: the height must be a number from 1 to 32, not \"" << heightText << "\"\n";
        return UsageExitCode;
    }
    try {
        const CodePageFont font = BuildCodePageFont(ReadPsfFont(input), height);
        const std::string contents = format == "--raw" ? std::string(font.bytes.begin(), font.bytes.end())
                                                       : AsInitializerList(font.bytes, height, input);
        WriteWholeFile(output, contents);
        ReportReplacements(input, font.replacedCodes, verbose || VerboseBuild());
    } catch (const UnreadableSource& error) {
        std::cerr << "psf2fnt: " << error.message << "\n";
        return UnreadableExitCode;
    } catch (const FontError& error) {
        std::cerr << "psf2fnt: " << input << ": " << error.message << "\n";
        return MalformedExitCode;
    }
    return 0;
}
