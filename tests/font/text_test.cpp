// Glyph drawing, the control codes, centring, blocks and the Graph-font captions.
#include <string>
#include <vector>

#include "font_fixture.h"

namespace {

using test::FontTest;

// Writes strings through the text calls and checks the result by reading back screen pixels, the
// cursor TextX/TextY and the current colour. A font has to be loaded before anything is written.
// Many tests first paint the area in colour 7, because a glyph's cell is filled with 0 where it
// has no ink, so a leftover 7 marks a pixel that no text touched. The control codes, centring and
// number formats run from tables of cases, and the last part covers captions drawn with Graph's
// own font.
TEST_F(FontTest, GlyphsAreOpaqueCellsInTheCurrentColourAndTheCursorAdvances) {
    std::string font = test::SyntheticFont();
    // A glyph is CharHeight bytes, one per pixel row with the leftmost pixel in the top bit. 0x81
    // inks only columns 0 and 7, so Q at x 10 must show colour at 10 and 17 and background from 11
    // to 16.
    for (int row = 0; row < CharHeight; ++row) font['Q' * CharHeight + row] = '\x81';
    WriteFile("cours16.fnt", font);
    StartCore();
    LoadFont();
    graph::SetFillStyle(graph::SolidFill, 7);
    graph::Bar(0, 0, 99, 99);
    graph::SetColor(200);

    TextAt(10, 20, "Q\x01z");

    // Three cells of 8 pixels: 10 + 24 = 34. The byte 0x01 takes a cell like any letter.
    EXPECT_EQ(TextX, 34);
    EXPECT_EQ(TextY, 20);
    for (int16_t y = 20; y < 36; ++y) {
        EXPECT_EQ(graph::GetPixel(10, y), 200);
        EXPECT_TRUE(AreaIs(11, y, 16, y, 0)) << "row " << y;
        EXPECT_EQ(graph::GetPixel(17, y), 200);
    }
    EXPECT_TRUE(CellShows(0x01, 18, 20, 200));
    EXPECT_TRUE(CellShows('z', 26, 20, 200));
    EXPECT_TRUE(AreaIs(34, 20, 40, 35, 7)) << "beyond the text";
}

TEST_F(FontTest, CodesAboveTheAsciiRangeAreGlyphsToo) {
    StartWithFont();
    graph::SetColor(9);
    TextAt(0, 0, "\x8F\xFE");  // CP866 capital Pe, and the last glyph before the escape
    EXPECT_TRUE(CellShows(0x8F, 0, 0, 9));
    EXPECT_TRUE(CellShows(0xFE, 8, 0, 9));
}

struct ControlCase {
    const char* name;
    std::string bytes;
    // Net movement in pixels, so a backspace counts -8 and can make the sum negative.
    int16_t advance;   // of TextX
    // The expected colour is Max() minus this. After an escape it is the next byte's code less 48:
    // '3' gives 3. A case that leaves the colour alone has to name the starting colour 100, as 255
    // - 100.
    int colourBelowMax;
    std::vector<uint8_t> drawn;  // the glyphs drawn, from x 40 on
};

class ControlCodes : public FontTest, public testing::WithParamInterface<ControlCase> {};

TEST_P(ControlCodes, MoveTheCursorAndChangeTheColourWithoutDrawing) {
    const ControlCase& c = GetParam();
    StartWithFont();
    graph::SetColor(100);
    graph::SetFillStyle(graph::SolidFill, 7);
    graph::Bar(0, 0, 99, 99);

    TextAt(40, 10, c.bytes);

    EXPECT_EQ(TextX, 40 + c.advance);
    EXPECT_EQ(graph::GetColor(), Max() - c.colourBelowMax);
    // Steps over the drawn cells, so that x ends at the first column after them. With no glyphs x
    // stays 40, and the two area checks below then cover the whole strip from 0 to 99.
    int16_t x = 40;
    for (const uint8_t glyph : c.drawn) {
        EXPECT_TRUE(CellShows(glyph, x, 10, Max() - c.colourBelowMax)) << "glyph " << int(glyph);
        x = static_cast<int16_t>(x + CharWidth);
    }
    EXPECT_TRUE(AreaIs(x, 10, 99, 25, 7)) << "drawn past the text";
    EXPECT_TRUE(AreaIs(0, 10, 39, 25, 7)) << "drawn before the text";
}

// "\xFF" stands apart from the text after it because a hex escape in a literal takes in every hex
// digit that follows; "\xFF3A" would be one oversized character. In the pending case the backspace
// moves 40 to 32 and the '1' after it still becomes the colour. In the doubled escape the second
// 0xFF is the colour byte: 255 - 48 = 207 below the maximum.
INSTANTIATE_TEST_SUITE_P(
    Table, ControlCodes,
    testing::Values(ControlCase{"EscapeThenLetter", "\xFF" "3A", 8, 3, {'A'}},
                    ControlCase{"BackspaceKeepsTheEscapePending", "\xFF\x08" "1", -8, 1, {}},
                    ControlCase{"EscapeDigitNine", "\xFF" "9xy", 16, 9, {'x', 'y'}},
                    ControlCase{"EscapedEscapeIsAColourNotAnEscape", "\xFF\xFF" "B", 8, 255 - 48, {'B'}},
                    ControlCase{"BackspacesMoveBackOverDrawnCells", "AB\x08\x08", 0, 255 - 100, {'A', 'B'}}),
    [](const testing::TestParamInfo<ControlCase>& info) { return std::string(info.param.name); });

TEST_F(FontTest, BackspaceOverwritesWithTheNextGlyph) {
    StartWithFont();
    graph::SetColor(Max());
    // After AB the cursor is at 16 and the backspace takes it to 8. C's opaque cell then replaces
    // B completely, and the cursor ends at 16 again.
    WriteText("AB\x08" "C");
    EXPECT_TRUE(CellShows('A', 0, 0, Max()));
    EXPECT_TRUE(CellShows('C', 8, 0, Max()));
    EXPECT_EQ(TextX, 16);
}

TEST_F(FontTest, AnEscapeAtTheEndOfAStringColoursTheNextString) {
    StartWithFont();
    graph::SetColor(50);
    // The pending escape outlives the call: the colour is still 50 here, and the '2' that opens
    // the next string is taken as its colour byte. Neither byte uses a cell, so B lands directly
    // after A.
    WriteText("A\xFF");
    EXPECT_EQ(graph::GetColor(), 50);
    WriteText("2B");
    EXPECT_EQ(graph::GetColor(), Max() - 2);
    EXPECT_TRUE(CellShows('A', 0, 0, 50));
    EXPECT_TRUE(CellShows('B', 8, 0, Max() - 2));
    EXPECT_EQ(TextX, 16);
}

struct CentringCase {
    const char* name;
    std::string text;
    // The given x less half the width of the counted cells: four letters are 32 pixels wide, so
    // 100 - 16 = 84.
    int16_t startX;
    uint8_t first;  // the first glyph drawn
};

class Centring : public FontTest, public testing::WithParamInterface<CentringCase> {};

TEST_P(Centring, CountsOnlyTheCellsThatAreDrawn) {
    const CentringCase& c = GetParam();
    StartWithFont();
    graph::SetColor(Max());
    graph::SetFillStyle(graph::SolidFill, 7);
    graph::Bar(0, 300, 199, 320);
    TextCentered = true;
    TextAt(100, 300, c.text);
    TextCentered = false;
    // Colour 7 right up to startX shows that nothing was drawn further left, which the check of
    // the first glyph alone would not reveal.
    EXPECT_TRUE(AreaIs(0, 300, static_cast<int16_t>(c.startX - 1), 315, 7));
    EXPECT_TRUE(CellShows(c.first, c.startX, 300, Max()));
}

// An escape and its colour byte count for no cells, so six bytes centre like four letters. The
// lone escape at the end also takes two off the count: "A\xFF" counts as 0 cells and A starts at
// 100 itself, unlike the single letter at 96.
INSTANTIATE_TEST_SUITE_P(
    Table, Centring,
    testing::Values(CentringCase{"FourLetters", "ABCD", 84, 'A'},
                    CentringCase{"FourLettersBehindAnEscapePair", "\xFF" "0ABCD", 84, 'A'},
                    CentringCase{"OneLetter", "A", 96, 'A'},
                    CentringCase{"LetterThenLoneEscape", "A\xFF", 100, 'A'}),
    [](const testing::TestParamInfo<CentringCase>& info) { return std::string(info.param.name); });

// Taking two off a one-byte string would give -1 cells and a start at 104. The expected 100 means
// the shift is held at zero.
TEST_F(FontTest, CentringALoneEscapeNeverMovesTheTextRight) {
    StartWithFont();
    TextCentered = true;
    TextAt(100, 50, "\xFF");
    EXPECT_EQ(TextX, 100);
}

TEST_F(FontTest, ABlockCentresEachLineBetweenItsEnds) {
    StartWithFont();
    graph::SetColor(Max());
    TextCentered = true;
    // A backslash separates lines. The middle of 0 to 100 is 50 and each line is 16 pixels wide,
    // so both start at 42; the second is 16 pixels lower, at 26.
    TextBlock(0, 100, 10, "AB\\CD");
    TextCentered = false;
    EXPECT_TRUE(CellShows('A', 42, 10, Max()));
    EXPECT_TRUE(CellShows('B', 50, 10, Max()));
    EXPECT_TRUE(CellShows('C', 42, 26, Max()));
    EXPECT_TRUE(CellShows('D', 50, 26, Max()));
    EXPECT_EQ(TextX, 58);
    EXPECT_EQ(TextY, 26);
}

TEST_F(FontTest, ABlockCountsEmptyLinesButNoTrailingOne) {
    StartWithFont();
    graph::SetColor(Max());
    graph::SetFillStyle(graph::SolidFill, 7);
    graph::Bar(0, 0, 99, 99);
    TextBlock(20, 300, 5, "\\AB\\\\C\\");
    EXPECT_TRUE(AreaIs(0, 5, 99, 20, 7)) << "an empty first line draws nothing";
    EXPECT_TRUE(CellShows('A', 20, 21, Max()));
    EXPECT_TRUE(CellShows('B', 28, 21, Max()));
    EXPECT_TRUE(AreaIs(0, 37, 99, 52, 7)) << "two backslashes give an empty line";
    EXPECT_TRUE(CellShows('C', 20, 53, Max()));
    EXPECT_TRUE(AreaIs(0, 69, 99, 99, 7)) << "a trailing backslash adds no line";
    EXPECT_EQ(TextY, 53);
}

TEST_F(FontTest, AnEmptyBlockDrawsNothingAndLeavesTheCursor) {
    StartWithFont();
    // Empty text still places the cursor, which gives the empty block a known position to leave
    // untouched.
    TextAt(7, 9, "");
    TextBlock(100, 200, 300, "");
    EXPECT_EQ(TextX, 7);
    EXPECT_EQ(TextY, 9);
}

TEST_F(FontTest, TheNextLineStartsAtTheMarginOfTheLastTextAt) {
    StartWithFont();
    graph::SetColor(Max());
    TextAt(20, 30, "ABC");
    // Goes back to the x given to the last TextAt, not to where the text ended, and one glyph
    // height down: 30 + 16 = 46.
    WriteNextLine("D");
    EXPECT_TRUE(CellShows('D', 20, 46, Max()));
    TextCentered = true;
    TextAt(100, 100, "ABCD");  // drawn from 84, the margin stays 100
    TextCentered = false;
    WriteNextLine("E");
    EXPECT_TRUE(CellShows('E', 100, 116, Max()));
}

TEST_F(FontTest, TextIsCutToAShortString) {
    StartWithFont();
    TextAt(0, 0, std::string(300, 'A'));
    // A short string holds at most 255 characters, so the other 45 neither draw nor advance the
    // cursor.
    EXPECT_EQ(TextX, 255 * CharWidth);
}

TEST_F(FontTest, BarCaptionIsCentredOnItsXAndLeavesTheGraphStateBehind) {
    StartWithFont();
    // Sets the opposite justification first, so that LeftText and TopText at the end can only come
    // from the caption call.
    graph::SetTextJustify(graph::RightText, graph::BottomText);
    BarCaption(100, 50, "Hi");  // 16 x 8 pixels in Graph's font
    const uint8_t bar = static_cast<uint8_t>(graph::GetMaxColor() / 4);
    // The bar's corners are inclusive, (92, 50) to (108, 58), one pixel more each way than the
    // text. Column 108 and row 58 therefore show the bar colour whatever the letters look like.
    EXPECT_EQ(graph::GetPixel(108, 58), bar);
    EXPECT_EQ(graph::GetPixel(92, 58), bar);
    EXPECT_EQ(graph::GetPixel(91, 50), 0);
    EXPECT_EQ(graph::GetPixel(109, 50), 0);
    EXPECT_EQ(graph::GetPixel(100, 59), 0);
    // Any one pixel in the text colour is enough, so the test does not depend on the letter shapes
    // of Graph's font.
    bool ink = false;
    for (int16_t y = 50; y < 58; ++y)
        for (int16_t x = 92; x < 108; ++x) ink = ink || graph::GetPixel(x, y) == Max() - 5;
    EXPECT_TRUE(ink);
    graph::TextSettingsType text;
    graph::GetTextSettings(text);
    EXPECT_EQ(text.horiz, graph::LeftText);
    EXPECT_EQ(text.vert, graph::TopText);
    graph::FillSettingsType fill;
    graph::GetFillSettings(fill);
    EXPECT_EQ(fill.pattern, graph::SolidFill);
    EXPECT_EQ(graph::GetColor(), Max() - 5);
}

TEST_F(FontTest, BarLabelStartsAtItsXCentredOnItsY) {
    StartWithFont();
    BarLabel(100, 50, "Hi");  // bar (100, 46) - (116, 54)
    const uint8_t bar = static_cast<uint8_t>(graph::GetMaxColor() / 4);
    // Column 116 lies just right of the 16-pixel text, so it is plain bar from 46 to 54, which is
    // 50 - 4 to 50 + 4.
    EXPECT_EQ(graph::GetPixel(116, 46), bar);
    EXPECT_EQ(graph::GetPixel(116, 54), bar);
    EXPECT_EQ(graph::GetPixel(99, 50), 0);
    EXPECT_EQ(graph::GetPixel(117, 50), 0);
    EXPECT_EQ(graph::GetPixel(116, 45), 0);
    EXPECT_EQ(graph::GetPixel(116, 55), 0);
    graph::TextSettingsType text;
    graph::GetTextSettings(text);
    EXPECT_EQ(text.horiz, graph::LeftText);
    EXPECT_EQ(text.vert, graph::TopText);
    EXPECT_EQ(graph::GetColor(), Max() - 5);
}

struct RealCase {
    const char* name;
    long double value;
    // NoDecimals selects the exponent form; 0 rounds to a whole number without a point, so 2.75
    // shows as 3.
    uint8_t decimals;
    std::string shown;  // between the two spaces
};

class WriteRealCases : public FontTest, public testing::WithParamInterface<RealCase> {};

TEST_P(WriteRealCases, WriteTheNumberBetweenTwoSpaces) {
    const RealCase& c = GetParam();
    StartWithFont();
    graph::SetColor(Max());
    TextAt(16, 32, "");
    WriteReal(c.value, c.decimals);
    const std::string expected = " " + c.shown + " ";
    // "2.50" with its two spaces is six cells, so the cursor ends at 16 + 48 = 64.
    EXPECT_EQ(TextX, 16 + CharWidth * static_cast<int16_t>(expected.size()));
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_TRUE(CellShows(static_cast<uint8_t>(expected[i]), static_cast<int16_t>(16 + 8 * i), 32, Max()))
            << "cell " << i << " should be '" << expected[i] << "'";
}

INSTANTIATE_TEST_SUITE_P(
    Table, WriteRealCases,
    testing::Values(RealCase{"TwoDecimals", 2.5L, 2, "2.50"},
                    RealCase{"NoDecimals", 2.75L, 0, "3"},
                    RealCase{"Negative", -12.345L, 1, "-12.3"},
                    RealCase{"ExponentForm", 1234.5L, NoDecimals, "1.2345000000000000E+0003"},
                    RealCase{"ExponentFormNegative", -0.05L, NoDecimals, "-5.0000000000000000E-0002"}),
    [](const testing::TestParamInfo<RealCase>& info) { return std::string(info.param.name); });

TEST_F(FontTest, WriteRealShowsANumberWiderThanItsFieldWhole) {
    StartWithFont();
    graph::SetColor(Max());
    WriteReal(0x1p140L, 0);  // 43 digits: 1393796574908163946...
    // The number sits between two spaces as usual: 45 cells, with the digits in cells 1 to 43 and
    // the closing space in cell 44.
    EXPECT_EQ(TextX, (1 + 43 + 1) * CharWidth);
    EXPECT_TRUE(CellShows('1', 8, 0, Max()));
    EXPECT_TRUE(CellShows('3', 16, 0, Max()));
    EXPECT_TRUE(CellShows('9', 24, 0, Max()));
    EXPECT_TRUE(CellShows(' ', 44 * CharWidth, 0, Max()));
}

}  // namespace
