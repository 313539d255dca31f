// Code page 866 <-> UTF-8.
#include "platform/rtl/codepage.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Converts strings between code page 866 and UTF-8 in both directions, and single characters to
// and from Unicode. Pair holds the two spellings of one text; the round-trip table uses it both
// ways, the replacement cases only from UTF-8.
struct Pair {
    const char* cp866;
    const char* utf8;
};

// Texts that convert both ways unchanged.
const Pair RoundTrips[] = {
    {"Hello, world!", "Hello, world!"},
    {"\x8F\xE0\xA8\xA2\xA5\xE2", "Привет"},                            // 80h-AFh, E0h-EFh
    {"\x80\x9F\xA0\xAF\xE0\xEF", "АЯапря"},                            // the letters' edges
    {"\xF0\xF1\xF2\xF3\xF4\xF5\xF6\xF7", "ЁёЄєЇїЎў"},
    {"\xF8\xF9\xFA\xFB\xFC\xFD\xFE\xFF", "°∙·√№¤■\u00A0"},
    {"\xC9\xCD\xBB\xBA\xC8\xBC\xB3\xC4\xC5", "╔═╗║╚╝│─┼"},              // box drawing
    {"\xB0\xB1\xB2\xDB\xDC\xDD\xDE\xDF", "░▒▓█▄▌▐▀"},
    {"\x01\x02\x03\x0B\x0C\x0E\x1A\x1F\x7F", "☺☻♥♂♀♫→▼⌂"},             // the PC's symbols
    {"a\r\nb\tc\x07\x08", "a\r\nb\tc\x07\x08"},                        // controls stay controls
};

TEST(CodePageTest, ConvertsBothWays) {
    for (const Pair& p : RoundTrips) {
        EXPECT_EQ(rtl::Cp866ToUtf8(p.cp866), p.utf8) << p.utf8;
        EXPECT_EQ(rtl::Utf8ToCp866(p.utf8), p.cp866) << p.utf8;
    }
}

TEST(CodePageTest, EveryByteComesBackUnchanged) {
    std::string all;
    for (int b = 1; b < 256; ++b) all += char(b);
    // Zero is appended as a character, since the string carries its length; the conversion must
    // not stop at it.
    all += '\0';
    EXPECT_EQ(rtl::Utf8ToCp866(rtl::Cp866ToUtf8(all)), all);
}

TEST(CodePageTest, WhatTheCodePageLacksOrWhatIsNotUtf8BecomesQuestionMarks) {
    // A valid character the page lacks costs one mark, however many bytes it has: the four-byte
    // emoji gives one. Malformed input costs one mark per byte here, so the surrogate's three
    // bytes give three.
    const Pair cases[] = {
        {"?", "€"},         {"??", "日本"},     {"caf?", "café"},   {"?", "\xF0\x9F\x98\x80"},  // emoji
        {"?", "\xFF"},      {"?", "\x80"},      {"a?", "a\xC3"},    // stray bytes, a cut sequence
        {"??", "\xC0\x80"}, {"???", "\xED\xA0\x80"},               // overlong, surrogate
        {"??b", "\xE2\x94" "b"},                                   // cut before an ASCII byte
    };
    for (const Pair& p : cases) EXPECT_EQ(rtl::Utf8ToCp866(p.utf8), p.cp866) << p.cp866;
}

TEST(CodePageTest, ControlBytesHaveFontSymbols) {
    EXPECT_EQ(rtl::Cp866ToUnicode(0x0A), U'\n');
    // The same byte has two readings: a line feed as text, a drawn symbol as a glyph.
    // UnicodeToCp866 maps that symbol back to 0Ah.
    EXPECT_EQ(rtl::Cp866Glyph(0x0A), U'◙');
    EXPECT_EQ(rtl::Cp866Glyph(0x07), U'•');
    EXPECT_EQ(rtl::Cp866Glyph(0x0D), U'♪');
    EXPECT_EQ(rtl::Cp866Glyph(0x00), U' ') << "a blank in the font";
    EXPECT_EQ(rtl::Cp866Glyph(0x8F), U'П');
    EXPECT_EQ(rtl::UnicodeToCp866(U'◙'), 0x0A);
    EXPECT_EQ(rtl::UnicodeToCp866(U' '), 0x20);
    // Minus one marks a character without a code, which no byte value can be mistaken for.
    EXPECT_EQ(rtl::UnicodeToCp866(U'€'), -1);
}

}  // namespace
