// The virtual screen's eight drawing hooks: write modes, clipping, pattern rows and phase, scan lines,
// pages.
#include <string>
#include <vector>

#include "vscreen_fixture.h"

namespace {

using namespace graph;

// Each test starts with an 800 by 600 virtual screen of two pages, both zeroed, so every non-zero
// byte found later was put there by the test itself. Tests that draw in colour 0 would need
// another background for Drawn to notice them.
class Primitives : public VirtualScreenTest {
protected:
    void SetUp() override {
        VirtualScreenTest::SetUp();
        StartGraphics();
        // A failed assertion leaves SetUp here, so the memset below never runs on a buffer that
        // was not installed.
        ASSERT_TRUE(InstallVirtualScreen(800, 600, 2, true));
        std::memset(VirtualBuffer(), 0, 800 * 600 * 2);
    }

    // The x of every pixel of line y that differs from `background`.
    static std::vector<int> Drawn(int y, uint8_t background = 0, int page = 0) {
        std::vector<int> xs;
        for (int x = 0; x < VirtualWidth(); ++x)
            if (VirtualByte(x, y, page) != background) xs.push_back(x);
        return xs;
    }

    // Both ends are included, and a first greater than last gives an empty list.
    static std::vector<int> Range(int first, int last) {
        std::vector<int> xs;
        for (int x = first; x <= last; ++x) xs.push_back(x);
        return xs;
    }
};

// Each horizontal span gets a line of its own, so comparing the whole line also catches pixels
// drawn beyond the ends.
TEST_F(Primitives, SpansCoverBothEndsInEitherOrder) {
    SetColor(9);
    graph::HLine(5, 5, 10);
    EXPECT_EQ(Drawn(10), std::vector<int>{5});
    graph::PatternLine(7, 7, 11);  // the default fill is solid
    EXPECT_EQ(Drawn(11), std::vector<int>{7});
    graph::HLine(10, 2, 12);
    EXPECT_EQ(Drawn(12), Range(2, 10));
    graph::VLine(3, 30, 20);
    // Compares two truths: the pixel is 9 exactly when y lies in 20..30, so 19 and 31 must be
    // blank.
    for (int y = 19; y <= 31; ++y) EXPECT_EQ(VirtualByte(3, y) == 9, y >= 20 && y <= 30) << y;
}

TEST_F(Primitives, SolidBarCoversExactlyItsRectangle) {
    SetFillStyle(SolidFill, 4);
    Bar(0, 0, 9, 9);
    int covered = 0;
    // A pixel inside the rectangle adds 1 and a stray one adds 1000, so strays cannot make up for
    // gaps: 99 inside and one outside give 1099, not 100.
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 20; ++x) covered += VirtualByte(x, y) == 4 ? (x < 10 && y < 10 ? 1 : 1000) : 0;
    EXPECT_EQ(covered, 100);
}

struct WriteModeCase {
    uint8_t mode;
    // The byte in the buffer before drawing, the pen colour, and the byte that must be there
    // afterwards.
    uint8_t stored, colour, expected;
};

class WriteModes : public Primitives, public testing::WithParamInterface<WriteModeCase> {};

TEST_P(WriteModes, CombineColourWithTheStoredPixel) {
    const WriteModeCase c = GetParam();
    SetWriteMode(c.mode);
    // The buffer is seeded directly, past the ends of the spans, so that neighbours such as x 0
    // and 10 show whether a span ran over.
    SetColor(c.colour);
    // HLine over 9 pixels (two 4-pixel groups and one more), VLine, DirectPutPixel.
    for (int x = 0; x < 12; ++x) VirtualBuffer()[20 * 800 + x] = c.stored;
    for (int y = 30; y < 40; ++y) VirtualBuffer()[y * 800 + 50] = c.stored;
    VirtualBuffer()[60 * 800 + 60] = c.stored;
    graph::HLine(1, 9, 20);
    graph::VLine(50, 31, 38);
    graph::DirectPutPixel(60, 60);
    for (int x = 1; x <= 9; ++x) EXPECT_EQ(VirtualByte(x, 20), c.expected) << "HLine x " << x;
    EXPECT_EQ(VirtualByte(0, 20), c.stored);
    EXPECT_EQ(VirtualByte(10, 20), c.stored);
    for (int y = 31; y <= 38; ++y) EXPECT_EQ(VirtualByte(50, y), c.expected) << "VLine y " << y;
    EXPECT_EQ(VirtualByte(50, 30), c.stored);
    EXPECT_EQ(VirtualByte(60, 60), c.expected);
}

// F0h and 3Ch pair up all four combinations of a stored and a pen bit, so the five named modes
// give five different results. NotPut stores the inverted pen alone: ~3Ch is C3h, whatever was
// there.
INSTANTIATE_TEST_SUITE_P(Modes, WriteModes,
                         testing::Values(WriteModeCase{CopyPut, 0xF0, 0x3C, 0x3C},
                                         WriteModeCase{XORPut, 0xF0, 0x3C, 0xCC},
                                         WriteModeCase{OrPut, 0xF0, 0x3C, 0xFC},
                                         WriteModeCase{AndPut, 0xF0, 0x3C, 0x30},
                                         WriteModeCase{NotPut, 0xF0, 0x3C, 0xC3},
                                         WriteModeCase{7, 0xF0, 0x3C, 0x3C}),  // unknown: copy
                         [](const auto& info) { return "Mode" + std::to_string(info.param.mode); });

// Pixel 3 goes from 03h to A6h and back to 03h. The second span runs the other way, so an end
// missed in just one direction would stay changed.
TEST_F(Primitives, XorTwiceRestoresThePixels) {
    for (int x = 0; x < 100; ++x) VirtualBuffer()[5 * 800 + x] = static_cast<uint8_t>(x);
    SetWriteMode(XORPut);
    SetColor(0xA5);
    graph::HLine(3, 77, 5);
    graph::HLine(77, 3, 5);
    for (int x = 0; x < 100; ++x) EXPECT_EQ(VirtualByte(x, 5), x);
}

// 1FFh is cut to FFh. Had XORPut applied, 0Fh would have become F0h instead.
TEST_F(Primitives, PutPixelStoresTheLowByteWhateverTheWriteMode) {
    VirtualBuffer()[7 * 800 + 7] = 0x0F;
    SetWriteMode(XORPut);
    graph::PutPixel(7, 7, 0x1FF);
    EXPECT_EQ(VirtualByte(7, 7), 0xFF);
    EXPECT_EQ(graph::GetPixel(7, 7), 0xFF);
}

TEST_F(Primitives, ClippingCutsToTheViewportOnlyWhenItsFlagIsOn) {
    SetColor(1);
    SetViewPort(100, 50, 199, 149, true);  // relative x 0..99, y 0..99
    graph::HLine(0, 50, 100);               // one line below the viewport
    graph::PatternLine(0, 50, 100);
    graph::VLine(100, 0, 50);               // one column right of it
    graph::PutPixel(-1, 0, 1);
    EXPECT_TRUE(Drawn(150).empty());
    EXPECT_EQ(VirtualByte(200, 60), 0);
    EXPECT_EQ(VirtualByte(99, 50), 0);

    graph::HLine(-500, 500, 10);  // past both edges: exactly the viewport's width
    EXPECT_EQ(Drawn(60), Range(100, 199));
    graph::PatternLine(-500, 500, 11);
    EXPECT_EQ(Drawn(61), Range(100, 199));
    graph::VLine(5, -500, 500);
    int column = 0;
    for (int y = 0; y < 600; ++y) column += VirtualByte(105, y) == 1;
    EXPECT_EQ(column, 100);

    SetViewPort(100, 50, 199, 149, false);
    graph::PutPixel(-50, -20, 3);  // outside the viewport, inside the virtual screen
    EXPECT_EQ(VirtualByte(50, 30), 3);
    graph::HLine(-10, -5, -45);
    EXPECT_EQ(Drawn(5), Range(90, 95));
}

// The row is (absolute line + viewport top) mod 8: 9 + 0 gives row 1, while 9 + 3 = 12 gives row
// 4.
TEST_F(Primitives, PatternRowCountsTheViewportTopTwice) {
    // Rows of a pattern whose row r has only bit (7 - r) set: the pixel drawn tells the row used.
    const FillPatternType diagonal = {0x80, 0x40, 0x20, 0x10, 0x08, 0x04, 0x02, 0x01};
    SetFillPattern(diagonal, 15);
    SetColor(15);
    graph::PatternLine(0, 7, 9);  // viewport top 0: line 9 uses row 1
    EXPECT_EQ(Drawn(9), std::vector<int>{1});

    std::memset(VirtualBuffer() + 9 * 800, 0, 800);
    SetViewPort(0, 3, 799, 599, true);
    graph::PatternLine(0, 7, 6);  // absolute line 9, plus top 3 again: row 4
    EXPECT_EQ(Drawn(9), std::vector<int>{4});
}

TEST_F(Primitives, PatternPhaseStartsAtTheSpansFirstClippedPixel) {
    const FillPatternType leftHalf = {0xF0, 0xF0, 0xF0, 0xF0, 0xF0, 0xF0, 0xF0, 0xF0};
    SetFillPattern(leftHalf, 2);
    SetColor(2);
    SetBkColor(7);
    // Clear pattern bits are painted in the background colour, and x 3 takes the leftmost bit
    // although it is no multiple of eight.
    graph::PatternLine(3, 22, 0);  // 20 pixels: two groups of eight and four more
    std::vector<uint8_t> row;
    for (int x = 3; x <= 22; ++x) row.push_back(VirtualByte(x, 0));
    EXPECT_EQ(row, (std::vector<uint8_t>{2, 2, 2, 2, 7, 7, 7, 7, 2, 2, 2, 2, 7, 7, 7, 7, 2, 2, 2, 2}));

    SetViewPort(10, 0, 799, 599, true);
    graph::PatternLine(-5, 3, 1);  // clipped to absolute 10..13: the phase starts at 10
    // The two pixels rule out other phases: counted from the unclipped start at 5, pixel 10 would
    // be background; counted from absolute 0, pixel 13 would be.
    EXPECT_EQ(VirtualByte(10, 1), 2);
    EXPECT_EQ(VirtualByte(13, 1), 2);
    EXPECT_EQ(VirtualByte(9, 1), 0);
}

// XOR would leave F0h here; the pen colour itself shows a plain store.
TEST_F(Primitives, PatternLineIgnoresTheWriteMode) {
    VirtualBuffer()[0] = 0xFF;
    SetWriteMode(XORPut);
    SetColor(0x0F);
    graph::PatternLine(0, 0, 0);
    EXPECT_EQ(VirtualByte(0, 0), 0x0F);
}

TEST_F(Primitives, ScanLinesReadViewportRelativeWithoutReordering) {
    for (int x = 0; x < 10; ++x) VirtualBuffer()[41 * 800 + 20 + x] = static_cast<uint8_t>(100 + x);
    SetViewPort(20, 40, 799, 599, true);
    uint16_t data[4] = {9, 9, 9, 9};
    graph::GetScanLine(1, 3, 1, data);
    EXPECT_EQ(data[0], 101);
    EXPECT_EQ(data[1], 102);
    EXPECT_EQ(data[2], 103);
    EXPECT_EQ(data[3], 9);
    uint16_t untouched[3] = {7, 7, 7};
    // With the ends reversed nothing is stored, unlike HLine, which accepts either order.
    graph::GetScanLine(3, 1, 1, untouched);
    EXPECT_EQ(untouched[0], 7);
}

TEST_F(Primitives, ActivePageRedirectsDrawingAndReading) {
    SetColor(6);
    graph::SetActivePage(1);
    EXPECT_EQ(ActivePageLine(), 600);
    graph::HLine(0, 9, 0);
    EXPECT_EQ(graph::GetPixel(0, 0), 6);
    EXPECT_EQ(VirtualByte(0, 0, 1), 6);
    EXPECT_EQ(VirtualByte(0, 0, 0), 0);
    // PresentScreen takes its page as an argument, independently of the active page that drawing
    // and reading use.
    PresentScreen(0, 0, 0);  // page 0 stays presentable
    EXPECT_EQ(ShownPixel(0, 0), 0);
    PresentScreen(0, 0, 1);
    EXPECT_EQ(ShownPixel(0, 0), 6);

    graph::SetActivePage(2);  // past the last page: refused, drawing stays on page 1
    EXPECT_EQ(ActivePageLine(), 600);
    graph::SetActivePage(0);
    EXPECT_EQ(ActivePageLine(), 0);
}

TEST_F(Primitives, NeverTouchDisplayMemory) {
    // The marker differs from the colours 3 and 5 drawn below, so such a write reaching the
    // display would show. PresentScreen must stay out of this test, since it changes the display
    // by design.
    pc::FillDisplayMemory(0, 800 * 600, 0x77);
    SetColor(3);
    graph::HLine(0, 799, 0);
    graph::VLine(0, 0, 599);
    graph::PatternLine(0, 799, 1);
    graph::PutPixel(5, 5, 5);
    graph::DirectPutPixel(6, 6);
    Line(0, 0, 799, 599);
    Circle(300, 300, 100);
    OutTextXY(10, 10, "text");
    ClearDevice();
    // FAIL leaves the test at the first changed byte, so a stray fill reports one place rather
    // than up to 480,000.
    for (uint32_t i = 0; i < 800 * 600; ++i)
        if (pc::DisplayMemoryView()[i] != 0x77) FAIL() << "display memory changed at " << i;
}

}  // namespace
