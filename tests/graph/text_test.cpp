// Text in the built-in 8 x 8 font: bit order, sizes, the vertical direction, justification, the current
// point, clipping, the code page, and the refused settings.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>

#include "graph_fixture.h"

namespace test {
namespace {

using namespace graph;

// Block characters that fill a whole or half 8 x 8 cell, so the expected drawings can be written
// as plain rectangles.
constexpr char FullBlock = '\xDB', LowerHalf = '\xDC', LeftHalf = '\xDD', UpperHalf = '\xDF';

class TextTest : public GraphTest {
protected:
    void SetUp() override {
        GraphTest::SetUp();
        // Text is drawn in colour 1, which is the colour DrawnBox and PixelsOf(1) look for; a test
        // that sets another colour has to search for that one instead.
        Open(D8bit, m320x200);
        SetColor(1);
    }

    // The bounding box of the pixels in colour 1: left, top, right, bottom.
    std::array<int, 4> DrawnBox() const {
        // Starts inverted and beyond the 320 x 200 screen, so the first pixel found sets all four
        // sides. With nothing drawn it stays {1000, 1000, -1, -1}, which matches no expected box.
        std::array<int, 4> box{1000, 1000, -1, -1};
        for (auto [x, y] : PixelsOf(1)) {
            box[0] = std::min(box[0], x), box[1] = std::min(box[1], y);
            box[2] = std::max(box[2], x), box[3] = std::max(box[3], y);
        }
        return box;
    }
};

// Block takes left, top, width and height. The left half block is 4 x 8 at size 1 and 12 x 24 at
// size 3. Turned at size 2, its cell is 16 x 16 from (10, 10) and the left half becomes the lower
// eight rows, 18 to 25.
TEST_F(TextTest, GlyphsAreDrawnBitSevenLeftmostAndScaledBySize) {
    const struct {
        char glyph;
        uint16_t direction, size;
        PointSet expected;  // the character drawn with its box at (10, 10)
    } cases[] = {
        {LeftHalf, HorizDir, 1, Block(10, 10, 4, 8)},
        {LowerHalf, HorizDir, 1, Block(10, 14, 8, 4)},
        {LeftHalf, HorizDir, 3, Block(10, 10, 12, 24)},
        {FullBlock, HorizDir, 10, Block(10, 10, 80, 80)},
        // turned a quarter counter-clockwise: the glyph's left lies at the bottom, its top at the left
        {LeftHalf, VertDir, 1, Block(10, 14, 8, 4)},
        {UpperHalf, VertDir, 1, Block(10, 10, 4, 8)},
        {LeftHalf, VertDir, 2, Block(10, 18, 16, 8)},
    };
    for (const auto& c : cases) {
        // The glyph codes lie past 7Fh, where a signed char would print as a negative number.
        SCOPED_TRACE(std::to_string(static_cast<uint8_t>(c.glyph)) + " dir " + std::to_string(c.direction) +
                     " size " + std::to_string(c.size));
        ClearDevice();
        SetTextStyle(DefaultFont, c.direction, c.size);
        OutTextXY(10, 10, std::string(1, c.glyph));
        EXPECT_EQ(PixelsOf(1), c.expected);
    }
}

TEST_F(TextTest, VerticalTextReadsUpwardsFromTheBottomOfItsBox) {
    SetTextStyle(DefaultFont, VertDir, 1);
    OutTextXY(10, 10, std::string{FullBlock, ' ', LeftHalf});  // 24 pixels tall: 10..33
    // The first character takes the lowest cell, rows 26 to 33, the space rows 18 to 25 and the
    // last character rows 10 to 17. Its left half is turned to the bottom of that cell, leaving
    // rows 14 to 17.
    EXPECT_EQ(PixelsOf(1), Union({Block(10, 26, 8, 8), Block(10, 14, 8, 4)}));
}

TEST_F(TextTest, TheCodePageDecidesTheGlyph) {
    OutTextXY(0, 0, "A\x80p\xE0");  // Latin A, Cyrillic А, Latin p, Cyrillic р
    // Each character has a cell 8 pixels wide, so the letters that look alike lie side by side and
    // are compared pixel by pixel, 8 columns apart.
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) {
            EXPECT_EQ(Pixel(x, y), Pixel(x + 8, y));
            EXPECT_EQ(Pixel(x + 16, y), Pixel(x + 24, y));
        }
    // Four blank cells would also compare equal, so something must have been drawn.
    EXPECT_FALSE(PixelsOf(1).empty());
    ClearDevice();
    OutTextXY(0, 0, "\x7F\x01");  // the house and the smiley are pictures, not blanks
    EXPECT_GT(PixelsOf(1).size(), 10u);
}

TEST_F(TextTest, JustificationPlacesTheBoxAroundThePoint) {
    const struct {
        uint16_t direction, horiz, vert;
        int left, top;  // of "██" at size 2 (32 x 16, or 16 x 32 vertical) justified at (100, 100)
    } cases[] = {
        {HorizDir, LeftText, TopText, 100, 100},   {HorizDir, CenterText, CenterText, 84, 92},
        {HorizDir, RightText, BottomText, 68, 84}, {VertDir, LeftText, BottomText, 100, 68},
        {VertDir, CenterText, TopText, 92, 100},   {VertDir, RightText, CenterText, 84, 84},
    };
    // Centring moves the box back by half its size and right or bottom justification by all of it.
    // The 32 x 16 box centred at (100, 100) starts at (100 - 16, 100 - 8) = (84, 92); right and
    // bottom justified it starts at (68, 84).
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.direction) + std::to_string(c.horiz) + std::to_string(c.vert));
        ClearDevice();
        SetTextStyle(DefaultFont, c.direction, 2);
        SetTextJustify(c.horiz, c.vert);
        OutTextXY(100, 100, std::string(2, FullBlock));
        // Vertical text swaps the sides of the box. DrawnBox gives the last pixel inside, hence
        // the - 1 below: left 84 and width 32 end at 115.
        const int width = c.direction == HorizDir ? 32 : 16, height = c.direction == HorizDir ? 16 : 32;
        EXPECT_EQ(DrawnBox(), (std::array<int, 4>{c.left, c.top, c.left + width - 1, c.top + height - 1}));
    }
}

// Three characters of 8 pixels at size 2 are 48 wide, so the point goes from 10 to 58. In the
// other cases it stays where MoveTo put it.
TEST_F(TextTest, OnlyHorizontalLeftJustifiedOutTextMovesTheCurrentPoint) {
    const struct {
        uint16_t direction, horiz;
        int16_t x;  // after OutText("abc") at size 2 from x = 10
    } cases[] = {{HorizDir, LeftText, 58}, {HorizDir, CenterText, 10}, {HorizDir, RightText, 10}, {VertDir, LeftText, 10}};
    for (const auto& c : cases) {
        SetTextStyle(DefaultFont, c.direction, 2);
        SetTextJustify(c.horiz, TopText);
        MoveTo(10, 20);
        OutText("abc");
        EXPECT_EQ(GetX(), c.x);
        EXPECT_EQ(GetY(), 20);
        // OutTextXY takes its own position and leaves the current point alone, even with the
        // settings under which OutText moves it.
        OutTextXY(50, 60, "abc");
        EXPECT_EQ(GetX(), c.x);
        EXPECT_EQ(GetY(), 20);
    }
}

// Width is measured along the text and height across it, so turning the text does not swap them: 4
// * 8 * 3 = 96 and 8 * 3 = 24 both times.
TEST_F(TextTest, TextWidthAndHeightFollowTheSizeInEitherDirection) {
    for (uint16_t direction : {HorizDir, VertDir}) {
        SetTextStyle(DefaultFont, direction, 3);
        EXPECT_EQ(TextWidth("abcd"), 96);
        EXPECT_EQ(TextHeight("abcd"), 24);
        EXPECT_EQ(TextWidth(""), 0);
    }
}

TEST_F(TextTest, TextIsClippedPixelByPixel) {
    SetViewPort(50, 50, 60, 60, true);
    // Coordinates count from the viewport's corner, so the block covers 46 to 53 on the screen in
    // both axes; clipping keeps 50 to 53.
    OutTextXY(-4, -4, std::string(1, FullBlock));
    EXPECT_EQ(PixelsOf(1), Block(50, 50, 4, 4));

    ClearDevice();
    SetViewPort(50, 50, 60, 60, false);
    OutTextXY(-4, -4, std::string(1, FullBlock));
    EXPECT_EQ(PixelsOf(1), Block(46, 46, 8, 8));

    ClearDevice();  // clipping off still stops at the surface: no wrap into the next line
    SetViewPort(0, 0, 319, 199, false);
    OutTextXY(316, 10, std::string(1, FullBlock));
    EXPECT_EQ(PixelsOf(1), Block(316, 10, 4, 8));
}

// The bar lies under the whole character. An XOR would leave 5Ah xor 0Fh = 55h and no pixel of
// 0Fh, so finding the full block shows that the bitmap font overwrites, unlike the stroked fonts.
TEST_F(TextTest, TextDrawsInTheCurrentColourWhateverTheWriteMode) {
    SetFillStyle(SolidFill, 0x5A);
    Bar(0, 0, 50, 50);
    SetColor(0x0F);
    SetWriteMode(XORPut);
    OutTextXY(10, 10, std::string(1, FullBlock));
    EXPECT_EQ(PixelsOf(0x0F), Block(10, 10, 8, 8));
}

TEST_F(TextTest, RefusedStylesChangeNothingAndSizesAreHeldToOneToTen) {
    // The accepted style that every refusal below must leave in place.
    SetTextStyle(DefaultFont, VertDir, 4);
    SetTextStyle(TriplexFont, HorizDir, 2);  // no driver path, and no font file here or beside the tests
    EXPECT_EQ(GraphResult(), grFontNotFound);
    SetTextStyle(21, HorizDir, 2);
    EXPECT_EQ(GraphResult(), grInvalidFontNum);
    SetTextStyle(DefaultFont, 2, 2);
    EXPECT_EQ(GraphResult(), grError);
    // Each call has one bad argument and one good one. The settings read below show that neither
    // axis was changed.
    SetTextJustify(3, TopText);
    SetTextJustify(LeftText, 3);
    EXPECT_EQ(GraphResult(), grError);
    TextSettingsType settings{};
    GetTextSettings(settings);
    EXPECT_EQ(settings.direction, VertDir);
    EXPECT_EQ(settings.charSize, 4);
    EXPECT_EQ(settings.horiz, LeftText);
    EXPECT_EQ(settings.vert, TopText);

    // Unlike a bad font or direction, a size out of range is not refused but moved to the nearest
    // limit: 0 gives 1 * 8 pixels, 20 gives 10 * 8.
    SetTextStyle(DefaultFont, HorizDir, 0);
    EXPECT_EQ(TextHeight("x"), 8);
    SetTextStyle(DefaultFont, HorizDir, 20);
    EXPECT_EQ(TextHeight("x"), 80);
}

TEST_F(TextTest, GraphDefaultsRestoresTheTextSettings) {
    // Direction, size and both justifications all differ from the defaults, so a setting that
    // GraphDefaults left alone would show.
    SetTextStyle(DefaultFont, VertDir, 5);
    SetTextJustify(RightText, BottomText);
    GraphDefaults();
    TextSettingsType settings{};
    GetTextSettings(settings);
    EXPECT_EQ(settings.direction, HorizDir);
    EXPECT_EQ(settings.charSize, 1);
    EXPECT_EQ(settings.horiz, LeftText);
    EXPECT_EQ(settings.vert, TopText);
}

}  // namespace
}  // namespace test
