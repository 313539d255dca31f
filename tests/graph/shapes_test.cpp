// Lines, rectangles, circles and bars with the library's own display driver: line styles and widths,
// write modes, clipping, the viewport and the current point, ClearDevice, pages.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "graph_fixture.h"

namespace test {
namespace {

using namespace graph;

constexpr uint8_t Background = 0x5A;

class ShapesTest : public GraphTest {
protected:
    void SetUp() override {
        GraphTest::SetUp();
        Open(D8bit, m320x200);
    }

    // Covers the screen with `value`, then restores the fill and colour settings.
    void Paint(uint8_t value) {
        SetFillStyle(SolidFill, value);
        Bar(0, 0, GetMaxX(), GetMaxY());
        SetFillStyle(SolidFill, GetMaxColor());
    }

    // The pixels that differ from `value`.
    PointSet PixelsNot(uint8_t value) const {
        PointSet found;
        for (int y = 0; y <= GetMaxY(); ++y)
            for (int x = 0; x <= GetMaxX(); ++x)
                if (Pixel(x, y) != value) found.insert({x, y});
        return found;
    }
};

// --- Lines ----------------------------------------------------------------------------------------

TEST_F(ShapesTest, LinePatternsRunFromEachLinesFirstPixelBit15First) {
    const struct {
        uint16_t style, userBits, bits;
    } styles[] = {{SolidLn, 0, 0xFFFF},
                  {DottedLn, 0, 0xCCCC},
                  {CenterLn, 0, 0xFC78},
                  {DashedLn, 0, 0xF8F8},
                  {UserBitLn, 0x8001, 0x8001}};
    for (const auto& s : styles) {
        SCOPED_TRACE(s.style);
        ClearDevice();
        SetLineStyle(s.style, s.userBits, NormWidth);
        LineSettingsType settings{};
        GetLineSettings(settings);
        EXPECT_EQ(settings.pattern, s.bits);
        SetColor(1);
        Line(10, 20, 41, 20);    // left to right
        Line(41, 22, 10, 22);    // right to left: the pattern starts at x = 41
        Line(100, 0, 131, 31);   // diagonal
        Line(200, 10, 200, 41);  // vertical
        for (int i = 0; i < 32; ++i) {
            const uint8_t expected = (s.bits & (0x8000 >> (i % 16))) ? 1 : 0;
            EXPECT_EQ(Pixel(10 + i, 20), expected) << i;
            EXPECT_EQ(Pixel(41 - i, 22), expected) << i;
            EXPECT_EQ(Pixel(100 + i, i), expected) << i;
            EXPECT_EQ(Pixel(200, 10 + i), expected) << i;
        }
    }
}

TEST_F(ShapesTest, EachLineCallRestartsThePattern) {
    SetLineStyle(CenterLn, 0, NormWidth);  // FC78h: pixel 8 is off, pixel 0 on
    SetColor(1);
    MoveTo(10, 30);
    LineTo(17, 30);
    LineTo(25, 30);  // starts again at x = 17 with bit 15
    EXPECT_EQ(Pixel(17, 30), 1);
    EXPECT_EQ(Pixel(18, 30), 1);  // would be bit 6 (off) if the pattern ran on
    EXPECT_EQ(GetX(), 25);
}

TEST_F(ShapesTest, AThickLineAddsOnePixelOnEachSideAcrossItsMajorAxis) {
    const struct {
        int x1, y1, x2, y2;
        int dx, dy;  // the side offset
    } lines[] = {{10, 10, 60, 25, 0, 1}, {100, 10, 110, 80, 1, 0}, {150, 50, 250, 50, 0, 1}, {20, 150, 20, 190, 1, 0}};
    for (const auto& l : lines) {
        SCOPED_TRACE(std::to_string(l.x1) + "," + std::to_string(l.y1));
        ClearDevice();
        SetLineStyle(DottedLn, 0, NormWidth);
        SetColor(1);
        Line(l.x1, l.y1, l.x2, l.y2);
        const PointSet thin = PixelsOf(1);
        ClearDevice();
        SetLineStyle(DottedLn, 0, ThickWidth);
        Line(l.x1, l.y1, l.x2, l.y2);
        EXPECT_EQ(PixelsOf(1), Union({thin, Shifted(thin, l.dx, l.dy), Shifted(thin, -l.dx, -l.dy)}));
    }
}

TEST_F(ShapesTest, WidthsOtherThanNormAndThickAreRefused) {
    SetLineStyle(DashedLn, 0, ThickWidth);
    for (uint16_t width : {0, 2, 4}) {
        SetLineStyle(SolidLn, 0, width);
        EXPECT_EQ(GraphResult(), grError) << width;
    }
    SetLineStyle(5, 0, NormWidth);
    EXPECT_EQ(GraphResult(), grError);
    LineSettingsType settings{};
    GetLineSettings(settings);
    EXPECT_EQ(settings.lineStyle, DashedLn);
    EXPECT_EQ(settings.thickness, ThickWidth);
}

TEST_F(ShapesTest, LinesAndRectanglesCombineTheColourByTheWriteMode) {
    const struct {
        uint16_t mode;
        uint8_t result;  // of colour 0Fh over 5Ah
    } modes[] = {{CopyPut, 0x0F}, {XORPut, 0x55}, {OrPut, 0x5F}, {AndPut, 0x0A}, {NotPut, 0xF0}, {7, 0x0F}};
    for (const auto& m : modes) {
        SCOPED_TRACE(m.mode);
        Paint(Background);
        SetColor(0x0F);
        SetWriteMode(m.mode);
        Line(10, 10, 50, 30);       // plotted pixel by pixel
        Line(10, 60, 50, 60);       // through HLine
        Line(70, 10, 70, 50);       // through VLine
        Rectangle(100, 100, 140, 130);
        SetWriteMode(CopyPut);
        EXPECT_EQ(Pixel(30, 20), m.result);
        EXPECT_EQ(Pixel(50, 30), m.result);
        EXPECT_EQ(Pixel(30, 60), m.result);
        EXPECT_EQ(Pixel(70, 50), m.result);
        EXPECT_EQ(Pixel(100, 100), m.result);
        EXPECT_EQ(Pixel(140, 115), m.result);
        EXPECT_EQ(Pixel(120, 115), Background);
    }
}

// --- Clipping -------------------------------------------------------------------------------------

TEST_F(ShapesTest, WithClippingOnNothingIsDrawnOutsideTheViewport) {
    Paint(Background);
    SetViewPort(100, 50, 199, 149, true);
    SetColor(1);
    SetFillStyle(HatchFill, 1);
    Line(-100, 10, 400, 10);
    SetLineStyle(DottedLn, 0, ThickWidth);
    Line(-30, -30, 150, 150);
    Rectangle(-10, -10, 50, 50);
    Circle(0, 0, 40);
    Bar(90, 90, 300, 300);
    Bar3D(-20, 60, 50, 80, 30, true);
    OutTextXY(80, 20, "clipped");
    const PointSet drawn = PixelsNot(Background);
    ASSERT_FALSE(drawn.empty());
    for (auto [x, y] : drawn) ASSERT_TRUE(x >= 100 && x <= 199 && y >= 50 && y <= 149) << x << "," << y;
    for (int x = 100; x <= 199; ++x) EXPECT_EQ(Pixel(x, 60), 1);  // the long line fills the width
}

TEST_F(ShapesTest, WithClippingOffShapesReachPastTheViewportButNeverPastTheSurface) {
    Paint(0);
    SetViewPort(100, 50, 199, 149, false);
    SetColor(1);
    SetFillStyle(SolidFill, 2);
    Bar(-50, 60, 400, 70);       // absolute 50..500: cut at the right edge, no wrap into the next line
    Line(-200, 100, 1000, 100);  // absolute -100..1100 on line 150
    Circle(0, 0, 120);
    EXPECT_EQ(Pixel(50, 110), 2);
    EXPECT_EQ(Pixel(319, 110), 2);
    EXPECT_EQ(Pixel(49, 110), 0);
    EXPECT_EQ(Pixel(0, 111), 0);  // where a run past x = 319 would have wrapped
    EXPECT_EQ(Pixel(0, 150), 1);
    EXPECT_EQ(Pixel(319, 150), 1);
    EXPECT_EQ(Pixel(220, 50), 1);  // the circle's right end, outside the viewport
}

// --- Rectangles -----------------------------------------------------------------------------------

TEST_F(ShapesTest, RectanglesDrawNoPixelTwiceSoXorRectanglesUndoThemselves) {
    const struct {
        uint16_t style, width;
    } styles[] = {{SolidLn, NormWidth}, {DottedLn, NormWidth}, {SolidLn, ThickWidth}, {CenterLn, ThickWidth}};
    const struct {
        int16_t x1, y1, x2, y2;
    } rectangles[] = {{20, 20, 80, 60}, {90, 10, 91, 11}, {100, 20, 100, 60}, {110, 20, 150, 20},
                      {160, 30, 190, 32}, {5, 5, 5, 5}, {250, 150, 200, 100}};
    SetColor(0x0F);
    for (const auto& s : styles) {
        SetLineStyle(s.style, 0, s.width);
        for (const auto& r : rectangles) {
            SCOPED_TRACE(std::to_string(s.style) + "/" + std::to_string(s.width) + " " + std::to_string(r.x1));
            Paint(Background);
            SetWriteMode(CopyPut);
            Rectangle(r.x1, r.y1, r.x2, r.y2);
            const PointSet covered = PixelsNot(Background);
            ASSERT_FALSE(covered.empty());

            Paint(Background);
            const std::vector<uint8_t> before = Screen();
            SetWriteMode(XORPut);
            Rectangle(r.x1, r.y1, r.x2, r.y2);
            ASSERT_EQ(PixelsOf(Background ^ 0x0F), covered);  // every pixel drawn exactly once
            ASSERT_EQ(PixelsNot(Background), covered);
            Rectangle(r.x1, r.y1, r.x2, r.y2);
            ASSERT_EQ(Screen(), before);
        }
    }
}

TEST_F(ShapesTest, ASolidRectangleIsItsFourEdges) {
    SetColor(3);
    Rectangle(30, 40, 10, 20);  // corners in any order
    PointSet expected;
    for (int x = 10; x <= 30; ++x) expected.insert({x, 20}), expected.insert({x, 40});
    for (int y = 20; y <= 40; ++y) expected.insert({10, y}), expected.insert({30, y});
    EXPECT_EQ(PixelsOf(3), expected);
}

// --- Circles --------------------------------------------------------------------------------------

// 320 x 200 is shown at 4:3 (Xasp 8333): the y radius is 30 * 0.8333 = 25.
TEST_F(ShapesTest, CirclesIgnoreTheLineStyleAndWriteMode) {
    SetColor(7);
    Circle(160, 100, 30);
    const PointSet solid = PixelsOf(7);
    EXPECT_TRUE(solid.count({190, 100}) && solid.count({130, 100}) && solid.count({160, 75}) &&
                solid.count({160, 125}));

    Paint(Background);
    SetColor(0x0F);
    SetLineStyle(DottedLn, 0, NormWidth);
    SetWriteMode(XORPut);
    Circle(160, 100, 30);
    EXPECT_EQ(PixelsOf(0x0F), solid);
    EXPECT_EQ(PixelsNot(Background), solid);
    EXPECT_EQ(CurrentWriteMode(), XORPut);  // put back after the circle
}

// Circle is the whole Arc of its radius, thin and thick, in square and in 4:3 pixels.
TEST_F(ShapesTest, ACircleIsTheWholeArcOfItsRadiusWhateverTheAspectRatio) {
    const struct {
        int16_t mode;
        uint16_t thickness;
        int yRadius;  // of radius 20
    } cases[] = {{m320x200, NormWidth, 17}, {m320x200, ThickWidth, 17}, {m640x350, ThickWidth, 15},
                 {m640x480, NormWidth, 20}, {m640x480, ThickWidth, 20}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        SCOPED_TRACE(c.thickness);
        Open(D8bit, c.mode);
        SetLineStyle(SolidLn, 0, c.thickness);
        SetColor(1);
        Circle(100, 100, 20);
        const PointSet circle = PixelsOf(1);
        EXPECT_TRUE(circle.count({100, 100 - c.yRadius}) && circle.count({120, 100}));
        ClearDevice();
        Arc(100, 100, 0, 360, 20);
        EXPECT_EQ(PixelsOf(1), circle);
    }
}

// A thick circle is the thick ellipse of its two radii, and it holds the three thin ellipses around
// them: the band around the curve leaves none of their pixels out.
TEST_F(ShapesTest, ThickCirclesAreTheThickEllipseOfTheirRadiiAndHoldTheThinOnesAround) {
    SetColor(1);
    for (int k : {-1, 0, 1}) Ellipse(100, 100, 0, 360, uint16_t(20 + k), uint16_t(17 + k));
    const PointSet three = PixelsOf(1);
    ClearDevice();
    SetLineStyle(SolidLn, 0, ThickWidth);
    Ellipse(100, 100, 0, 360, 20, 17);
    const PointSet ellipse = PixelsOf(1);
    ClearDevice();
    Circle(100, 100, 20);
    EXPECT_EQ(PixelsOf(1), ellipse);
    EXPECT_TRUE(std::includes(ellipse.begin(), ellipse.end(), three.begin(), three.end()));
    EXPECT_GT(ellipse.size(), three.size());  // the holes between them filled
}

// A program's own aspect ratio lasts until the next InitGraph, even of a mode of the same size.
TEST_F(ShapesTest, InitGraphPutsBackTheModesOwnAspectRatio) {
    SetAspectRatio(10000, 10000);
    SetColor(1);
    Circle(100, 100, 30);
    EXPECT_EQ(Pixel(100, 70), 1);  // round at the program's square ratio
    Open(D8bit, m320x200);
    uint16_t xAsp = 0, yAsp = 0;
    GetAspectRatio(xAsp, yAsp);
    EXPECT_EQ(xAsp, 8333);
    EXPECT_EQ(yAsp, 10000);
    SetColor(1);
    Circle(100, 100, 30);
    EXPECT_EQ(Pixel(100, 75), 1);
    EXPECT_NE(Pixel(100, 70), 1);
}

TEST_F(ShapesTest, RadiusZeroDrawsNothing) {
    SetColor(1);
    Circle(100, 100, 0);
    SetLineStyle(SolidLn, 0, ThickWidth);
    Circle(50, 50, 0);
    EXPECT_TRUE(PixelsOf(1).empty());
    Circle(50, 50, 1);  // thick radius 1: the centre lies within 1.5 of the curve
    EXPECT_EQ(PixelsOf(1).count({50, 50}), 1u);
}

// --- Bars -----------------------------------------------------------------------------------------

TEST_F(ShapesTest, ABarFillsOnlyInCopyModeWithCornersInAnyOrder) {
    Paint(Background);
    SetColor(1);
    SetWriteMode(XORPut);
    SetFillStyle(SolidFill, 2);
    Bar(19, 19, 10, 10);
    PointSet square;
    for (int y = 10; y <= 19; ++y)
        for (int x = 10; x <= 19; ++x) square.insert({x, y});
    EXPECT_EQ(PixelsOf(2), square);
    EXPECT_EQ(PixelsNot(Background), square);
    EXPECT_EQ(GetColor(), 1);
    EXPECT_EQ(CurrentWriteMode(), XORPut);
}

TEST_F(ShapesTest, EmptyFillPaintsTheBackgroundColour) {
    Paint(Background);
    SetBkColor(7);
    SetFillStyle(EmptyFill, 3);
    Bar(0, 0, 9, 9);
    for (int y = 0; y <= 9; ++y)
        for (int x = 0; x <= 9; ++x) ASSERT_EQ(Pixel(x, y), 7);
    EXPECT_EQ(Pixel(10, 10), Background);
}

TEST_F(ShapesTest, PatternedBarsTakeTheRowFromTheAbsoluteLineAndThePhaseFromTheFirstPixel) {
    const FillPatternType hatch = {0xFF, 0x88, 0x88, 0x88, 0xFF, 0x88, 0x88, 0x88};
    const FillPatternType user = {0x80, 0x40, 0x20, 0x10, 0x08, 0x04, 0x02, 0x01};
    for (const bool userPattern : {false, true}) {
        const FillPatternType& rows = userPattern ? user : hatch;
        Paint(Background);
        SetBkColor(6);
        if (userPattern) SetFillPattern(user, 4);
        else SetFillStyle(HatchFill, 4);
        SetViewPort(0, 2, 319, 199, true);  // a viewport top that is not a multiple of 8
        Bar(3, 3, 18, 20);                  // absolute lines 5..22
        EXPECT_EQ(CurrentFillPattern(), rows);
        for (int y = 5; y <= 22; ++y)
            for (int x = 3; x <= 18; ++x)
                ASSERT_EQ(Pixel(x, y), rows[y % 8] & (0x80 >> ((x - 3) % 8)) ? 4 : 6) << x << "," << y;
        SetViewPort(0, 0, 319, 199, true);
    }
}

TEST_F(ShapesTest, FillStylesOutsideTheTableAreRefused) {
    SetFillStyle(LtSlashFill, 5);
    SetFillStyle(13, 9);
    EXPECT_EQ(GraphResult(), grError);
    FillSettingsType fill{};
    GetFillSettings(fill);
    EXPECT_EQ(fill.pattern, LtSlashFill);
    EXPECT_EQ(fill.color, 5);
}

TEST_F(ShapesTest, Bar3DIsABarWithItsOutlineAndDepthEdgesAndLeavesTheCurrentPoint) {
    for (const bool top : {true, false}) {
        SCOPED_TRACE(top);
        ClearDevice();
        MoveTo(7, 8);
        SetColor(1);
        SetFillStyle(SolidFill, 2);
        Bar3D(50, 50, 80, 90, 10, top);
        EXPECT_EQ(GetX(), 7);
        EXPECT_EQ(GetY(), 8);
        EXPECT_EQ(Pixel(65, 70), 2);                           // inside
        EXPECT_EQ(Pixel(50, 70), 1);                           // outline
        EXPECT_EQ(Pixel(65, 50), 1);
        EXPECT_EQ(Pixel(85, 85), 1);                           // from the bottom right corner back
        EXPECT_EQ(Pixel(90, 60), 1);                           // the back edge
        EXPECT_EQ(Pixel(90, 40), 1);
        EXPECT_EQ(Pixel(55, 45), top ? 1 : 0);                 // from the top left corner back
        EXPECT_EQ(Pixel(70, 40), top ? 1 : 0);                 // the top's back edge
        EXPECT_EQ(Pixel(85, 45), top ? 1 : 0);                 // from the top right corner back
        EXPECT_EQ(Pixel(85, 60), 0);                           // the side face is not filled
    }
}

// Under XORPut the bar's outline and depth edges are one outline, each pixel drawn once, and the fill
// keeps inside it: a fill that matches the screen leaves only the outline changed, and the same bar
// again gives the screen back. The first case lost its four corners and the back corner of the top
// when the edges were drawn one by one.
TEST_F(ShapesTest, Bar3DInXorDrawsEachOutlinePixelOnceSoASecondBarUndoesIt) {
    const struct {
        uint16_t style, width;
        int16_t x1, y1, x2, y2;
        uint16_t depth;
        bool top;
    } bars[] = {{SolidLn, NormWidth, 100, 100, 160, 160, 10, true}, {SolidLn, NormWidth, 100, 100, 160, 160, 10, false},
                {SolidLn, NormWidth, 60, 40, 20, 90, 0, true},      {DashedLn, NormWidth, 20, 20, 90, 70, 25, true},
                {SolidLn, ThickWidth, 100, 100, 160, 160, 10, true}, {CenterLn, ThickWidth, 30, 50, 33, 53, 5, true},
                {SolidLn, NormWidth, 200, 20, 200, 80, 40, true}};
    SetColor(0x0F);
    for (const auto& b : bars) {
        SCOPED_TRACE(testing::Message() << b.style << "/" << b.width << " " << b.x1 << "," << b.y1 << " depth " << b.depth);
        SetLineStyle(b.style, 0, b.width);
        Paint(Background);
        SetFillStyle(SolidFill, Background);  // a fill the screen already shows
        SetWriteMode(CopyPut);
        Bar3D(b.x1, b.y1, b.x2, b.y2, b.depth, b.top);
        const PointSet outline = PixelsNot(Background);
        ASSERT_FALSE(outline.empty());

        Paint(Background);
        SetFillStyle(SolidFill, Background);
        const std::vector<uint8_t> before = Screen();
        SetWriteMode(XORPut);
        Bar3D(b.x1, b.y1, b.x2, b.y2, b.depth, b.top);
        EXPECT_EQ(PixelsOf(Background ^ 0x0F), outline);  // each outline pixel exactly once
        EXPECT_EQ(PixelsNot(Background), outline);
        Bar3D(b.x1, b.y1, b.x2, b.y2, b.depth, b.top);
        EXPECT_EQ(Screen(), before);
    }
    SetWriteMode(CopyPut);
}

// --- Viewport, current point, ClearDevice ------------------------------------------------------------

TEST_F(ShapesTest, SetViewPortTakesAbsoluteCornersAndMovesTheCurrentPointToItsOrigin) {
    MoveTo(5, 5);
    SetViewPort(10, 20, 100, 120, true);
    EXPECT_EQ(GetX(), 0);
    EXPECT_EQ(GetY(), 0);
    PutPixel(0, 0, 3);
    EXPECT_EQ(Pixel(10, 20), 3);
    ViewPortType v{};
    GetViewSettings(v);
    EXPECT_EQ(v.x1, 10);
    EXPECT_EQ(v.y2, 120);
}

TEST_F(ShapesTest, ViewportsOutsideTheSurfaceOrReversedAreRefused) {
    SetViewPort(10, 20, 100, 120, true);
    MoveTo(4, 4);
    const struct {
        int16_t x1, y1, x2, y2;
    } refused[] = {{-1, 0, 10, 10}, {0, -1, 10, 10}, {0, 0, 320, 10}, {0, 0, 10, 200}, {10, 0, 9, 10}, {0, 10, 10, 9}};
    for (const auto& r : refused) {
        SetViewPort(r.x1, r.y1, r.x2, r.y2, false);
        EXPECT_EQ(GraphResult(), grError);
        ViewPortType v{};
        GetViewSettings(v);
        EXPECT_EQ(v.x1, 10);
        EXPECT_EQ(v.y1, 20);
        EXPECT_EQ(v.x2, 100);
        EXPECT_EQ(v.y2, 120);
        EXPECT_TRUE(v.clip);
        EXPECT_EQ(GetX(), 4);
    }
    SetViewPort(0, 0, 319, 199, false);  // the whole surface is fine
    EXPECT_EQ(GraphResult(), grOk);
}

TEST_F(ShapesTest, ClearDeviceClearsTheWholeSurfaceAndKeepsTheViewport) {
    Paint(Background);
    SetViewPort(10, 20, 100, 120, true);
    SetBkColor(6);
    SetColor(1);
    SetWriteMode(XORPut);
    MoveTo(3, 3);
    ClearDevice();
    EXPECT_EQ(Screen(), std::vector<uint8_t>(64000, 6));
    ViewPortType v{};
    GetViewSettings(v);
    EXPECT_EQ(v.x1, 10);
    EXPECT_EQ(v.y2, 120);
    EXPECT_EQ(GetX(), 0);
    EXPECT_EQ(GetY(), 0);
    EXPECT_EQ(GetColor(), 1);
    EXPECT_EQ(CurrentWriteMode(), XORPut);
}

TEST_F(ShapesTest, ClearViewPortClearsOnlyTheViewport) {
    Paint(Background);
    SetViewPort(10, 20, 100, 120, false);
    SetBkColor(6);
    ClearViewPort();
    EXPECT_EQ(PixelsNot(Background).size(), 91u * 101u);
    EXPECT_EQ(Pixel(10, 20), 6);
    EXPECT_EQ(Pixel(100, 120), 6);
    EXPECT_EQ(Pixel(101, 120), Background);
}

TEST_F(ShapesTest, LineToAndLineRelMoveTheCurrentPointAndLineDoesNot) {
    SetColor(1);
    MoveTo(10, 10);
    Line(0, 0, 50, 50);
    EXPECT_EQ(GetX(), 10);
    LineTo(20, 10);
    LineRel(0, 15);
    MoveRel(5, 5);
    EXPECT_EQ(GetX(), 25);
    EXPECT_EQ(GetY(), 30);
    EXPECT_EQ(Pixel(15, 10), 1);
    EXPECT_EQ(Pixel(20, 25), 1);
}

// --- Pages and largest coordinates ------------------------------------------------------------------

TEST_F(ShapesTest, TheOwnSetActivePageMovesDrawingToPagesThatFitDisplayMemory) {
    SetActivePage(1);
    PutPixel(0, 0, 9);
    EXPECT_EQ(DisplayByte(64000), 9);
    EXPECT_EQ(DisplayByte(0), 0);
    EXPECT_EQ(GetPixel(0, 0), 9);

    SetActivePage(64);  // 64 * 64000 + 64000 bytes still fit 4 MB
    EXPECT_EQ(GraphResult(), grOk);
    SetActivePage(65);  // does not
    EXPECT_EQ(GraphResult(), grError);
    PutPixel(1, 0, 8);
    EXPECT_EQ(DisplayByte(64 * 64000 + 1), 8);
}

TEST_F(ShapesTest, SetMaxCoordinatesChangesWhatViewportsAndGetMaxReport) {
    SetMaxCoordinates(999, 799);
    EXPECT_EQ(GetMaxX(), 999);
    EXPECT_EQ(GetMaxY(), 799);
    SetViewPort(0, 0, 999, 799, true);
    EXPECT_EQ(GraphResult(), grOk);
    SetViewPort(0, 0, 1000, 799, true);
    EXPECT_EQ(GraphResult(), grError);
}

}  // namespace
}  // namespace test
