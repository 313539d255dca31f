// Code page 866 <-> Unicode and UTF-8. See codepage.h.
//
// Owns the 256-entry table of the code page (as the PC's font pictures it) and the reverse index
// built from it on first use. Calls nothing outside the standard library.
#include "platform/rtl/codepage.h"

#include <array>
#include <unordered_map>

namespace rtl {

namespace {

// The picture of each byte in the PC's font.
constexpr std::array<char16_t, 256> GlyphTable = {
    // 00h-1Fh: the PC's graphic symbols (00h blank)
    0x0020, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022,
    0x25D8, 0x25CB, 0x25D9, 0x2642, 0x2640, 0x266A, 0x266B, 0x263C,
    0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7, 0x25AC, 0x21A8,
    0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC,
    // 20h-7Eh: ASCII
    0x0020, 0x0021, 0x0022, 0x0023, 0x0024, 0x0025, 0x0026, 0x0027,
    0x0028, 0x0029, 0x002A, 0x002B, 0x002C, 0x002D, 0x002E, 0x002F,
    0x0030, 0x0031, 0x0032, 0x0033, 0x0034, 0x0035, 0x0036, 0x0037,
    0x0038, 0x0039, 0x003A, 0x003B, 0x003C, 0x003D, 0x003E, 0x003F,
    0x0040, 0x0041, 0x0042, 0x0043, 0x0044, 0x0045, 0x0046, 0x0047,
    0x0048, 0x0049, 0x004A, 0x004B, 0x004C, 0x004D, 0x004E, 0x004F,
    0x0050, 0x0051, 0x0052, 0x0053, 0x0054, 0x0055, 0x0056, 0x0057,
    0x0058, 0x0059, 0x005A, 0x005B, 0x005C, 0x005D, 0x005E, 0x005F,
    0x0060, 0x0061, 0x0062, 0x0063, 0x0064, 0x0065, 0x0066, 0x0067,
    0x0068, 0x0069, 0x006A, 0x006B, 0x006C, 0x006D, 0x006E, 0x006F,
    0x0070, 0x0071, 0x0072, 0x0073, 0x0074, 0x0075, 0x0076, 0x0077,
    0x0078, 0x0079, 0x007A, 0x007B, 0x007C, 0x007D, 0x007E,
    // 7Fh: the house
    0x2302,
    // 80h-9Fh: А-Я
    0x0410, 0x0411, 0x0412, 0x0413, 0x0414, 0x0415, 0x0416, 0x0417,
    0x0418, 0x0419, 0x041A, 0x041B, 0x041C, 0x041D, 0x041E, 0x041F,
    0x0420, 0x0421, 0x0422, 0x0423, 0x0424, 0x0425, 0x0426, 0x0427,
    0x0428, 0x0429, 0x042A, 0x042B, 0x042C, 0x042D, 0x042E, 0x042F,
    // A0h-AFh: а-п
    0x0430, 0x0431, 0x0432, 0x0433, 0x0434, 0x0435, 0x0436, 0x0437,
    0x0438, 0x0439, 0x043A, 0x043B, 0x043C, 0x043D, 0x043E, 0x043F,
    // B0h-DFh: shades, box drawing, blocks
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556,
    0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567,
    0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,
    // E0h-EFh: р-я
    0x0440, 0x0441, 0x0442, 0x0443, 0x0444, 0x0445, 0x0446, 0x0447,
    0x0448, 0x0449, 0x044A, 0x044B, 0x044C, 0x044D, 0x044E, 0x044F,
    // F0h-FFh: Ё ё Є є Ї ї Ў ў ° ∙ · √ № ¤ ■ no-break space
    0x0401, 0x0451, 0x0404, 0x0454, 0x0407, 0x0457, 0x040E, 0x045E,
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x2116, 0x00A4, 0x25A0, 0x00A0,
};

// The bytes that text keeps as controls rather than as their font symbols.
bool IsTextControl(uint8_t byte) {
    return byte == 0x00 || byte == 0x07 || byte == 0x08 || byte == 0x09 || byte == 0x0A ||
           byte == 0x0D;
}

using ReverseIndex = std::unordered_map<char32_t, uint8_t>;

ReverseIndex BuildReverseIndex() {
    ReverseIndex index;
    for (int b = 0; b < 256; ++b) index.emplace(Cp866ToUnicode(uint8_t(b)), uint8_t(b));
    // The symbols of the controls, so that "◙" typed on the host still finds its byte. The blank of
    // 00h is left out: a space is 20h.
    for (int b = 1; b < 0x20; ++b) index.emplace(Cp866Glyph(uint8_t(b)), uint8_t(b));
    return index;
}

const ReverseIndex& Reverse() {
    static const ReverseIndex index = BuildReverseIndex();
    return index;
}

constexpr char Replacement = '?';

// Decodes one UTF-8 sequence at `at`; returns false (and advances by one byte) when it is malformed:
// a stray continuation byte, a cut sequence, an overlong form, a surrogate or a value past U+10FFFF.
bool DecodeUtf8(const std::string& text, size_t& at, char32_t& character) {
    const auto byte = [&](size_t i) { return static_cast<uint8_t>(text[i]); };
    const uint8_t lead = byte(at);
    int length = 0;
    char32_t value = 0;
    if (lead < 0x80) { character = lead; ++at; return true; }
    if ((lead & 0xE0) == 0xC0) { length = 2; value = lead & 0x1F; }
    else if ((lead & 0xF0) == 0xE0) { length = 3; value = lead & 0x0F; }
    else if ((lead & 0xF8) == 0xF0) { length = 4; value = lead & 0x07; }
    else { ++at; return false; }
    if (at + length > text.size()) { ++at; return false; }
    for (int i = 1; i < length; ++i) {
        if ((byte(at + i) & 0xC0) != 0x80) { ++at; return false; }
        value = (value << 6) | (byte(at + i) & 0x3F);
    }
    constexpr char32_t smallest[] = {0, 0, 0x80, 0x800, 0x10000};
    if (value < smallest[length] || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) {
        ++at;
        return false;
    }
    at += length;
    character = value;
    return true;
}

}  // namespace

char32_t Cp866Glyph(uint8_t byte) { return GlyphTable[byte]; }

char32_t Cp866ToUnicode(uint8_t byte) { return IsTextControl(byte) ? char32_t{byte} : GlyphTable[byte]; }

int UnicodeToCp866(char32_t character) {
    const auto found = Reverse().find(character);
    return found == Reverse().end() ? -1 : found->second;
}

std::string EncodeUtf8(char32_t c) {
    std::string out;
    if (c < 0x80) {
        out += char(c);
    } else if (c < 0x800) {
        out += char(0xC0 | (c >> 6));
        out += char(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += char(0xE0 | (c >> 12));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    } else {
        out += char(0xF0 | (c >> 18));
        out += char(0x80 | ((c >> 12) & 0x3F));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    }
    return out;
}

std::string Cp866ToUtf8(const std::string& cp866) {
    std::string out;
    out.reserve(cp866.size() * 2);
    for (const char c : cp866) out += EncodeUtf8(Cp866ToUnicode(static_cast<uint8_t>(c)));
    return out;
}

std::string Utf8ToCp866(const std::string& utf8) {
    std::string out;
    out.reserve(utf8.size());
    size_t at = 0;
    while (at < utf8.size()) {
        char32_t character = 0;
        if (!DecodeUtf8(utf8, at, character)) { out += Replacement; continue; }
        const int byte = UnicodeToCp866(character);
        out += byte < 0 ? Replacement : char(byte);
    }
    return out;
}

}  // namespace rtl
