// FloodFill with the library's own display driver, against a plain breadth-first fill of the screen as
// it was: a one-pixel spiral corridor (deep enough to overflow any per-pixel recursion), an area
// ending at the screen's edge, patterned fills, viewports and seeds that fill nothing.
#include <gtest/gtest.h>

#include <deque>
#include <vector>

#include "graph_fixture.h"

namespace test {
namespace {

using namespace graph;

constexpr uint8_t Border = 14, FillColour = 9;

class FloodFillTest : public GraphTest {
protected:
    void SetUp() override {
        GraphTest::SetUp();
        Open(D8bit, m640x480);
        SetColor(Border);
        SetFillStyle(SolidFill, FillColour);
    }

    // The 4-connected pixels around the seed that are not `border`, inside the box (absolute), on the
    // screen as it is now.
    PointSet Reachable(int x, int y, uint8_t border, int left, int top, int right, int bottom) const {
        const std::vector<uint8_t> screen = Screen();
        const auto open = [&](int px, int py) {
            return px >= left && px <= right && py >= top && py <= bottom && screen[py * 640 + px] != border;
        };
        PointSet reached;
        std::deque<Point> waiting;
        if (open(x, y)) waiting.push_back({x, y}), reached.insert({x, y});
        while (!waiting.empty()) {
            const auto [px, py] = waiting.front();
            waiting.pop_front();
            for (Point next : {Point{px + 1, py}, Point{px - 1, py}, Point{px, py + 1}, Point{px, py - 1}})
                if (open(next.first, next.second) && reached.insert(next).second) waiting.push_back(next);
        }
        return reached;
    }

    // A square spiral wall of `Border` winding in from (left, top), two pixels between its rings so
    // that a one-pixel corridor runs from the middle out, inside a frame two pixels around it.
    static void DrawSpiral(int left, int top, int right, int bottom) {
        Rectangle(static_cast<int16_t>(left - 2), static_cast<int16_t>(top - 2), static_cast<int16_t>(right + 2),
                  static_cast<int16_t>(bottom + 2));
        MoveTo(static_cast<int16_t>(left), static_cast<int16_t>(top));
        for (int inset = 0; right - left - 2 * inset > 4 && bottom - top - 2 * inset > 4; inset += 2) {
            LineTo(static_cast<int16_t>(right - inset), static_cast<int16_t>(top + inset));
            LineTo(static_cast<int16_t>(right - inset), static_cast<int16_t>(bottom - inset));
            LineTo(static_cast<int16_t>(left + inset + 2), static_cast<int16_t>(bottom - inset));
            LineTo(static_cast<int16_t>(left + inset + 2), static_cast<int16_t>(top + inset + 2));
        }
    }
};

TEST_F(FloodFillTest, ASpiralCorridorIsFilledToItsEndWithoutRecursion) {
    DrawSpiral(20, 20, 619, 459);
    const PointSet expected = Reachable(320, 240, Border, 0, 0, 639, 479);
    ASSERT_GT(expected.size(), 50000u);
    FloodFill(320, 240, Border);
    EXPECT_EQ(GraphResult(), grOk);
    EXPECT_EQ(PixelsOf(FillColour), expected);
}

TEST_F(FloodFillTest, AnAreaTouchingTheScreenEdgeStopsThere) {
    Line(0, 100, 100, 0);  // cuts off the top left corner
    Line(600, 479, 639, 440);  // and the bottom right
    const struct {
        int x, y;
    } seeds[] = {{5, 5}, {635, 475}, {300, 300}};
    for (const auto& s : seeds) {
        SCOPED_TRACE(testing::Message() << s.x << "," << s.y);
        SetFillStyle(SolidFill, FillColour);
        Bar(0, 0, 639, 479);
        SetFillStyle(SolidFill, 0);
        Bar(0, 0, 639, 479);
        SetColor(Border);
        Line(0, 100, 100, 0);
        Line(600, 479, 639, 440);
        const PointSet expected = Reachable(s.x, s.y, Border, 0, 0, 639, 479);
        SetFillStyle(SolidFill, FillColour);
        FloodFill(static_cast<int16_t>(s.x), static_cast<int16_t>(s.y), Border);
        EXPECT_EQ(PixelsOf(FillColour), expected);
    }
}

TEST_F(FloodFillTest, APatternedFillEndsAndLeavesItsPatternOverTheArea) {
    Rectangle(10, 10, 60, 40);
    SetBkColor(3);
    SetFillStyle(HatchFill, FillColour);  // rows FFh, 88h, ...: fill colour and background
    FloodFill(30, 30, Border);
    PointSet filled = Union({PixelsOf(FillColour), PixelsOf(3)});
    EXPECT_EQ(filled, Block(11, 11, 49, 29));
    EXPECT_EQ(Pixel(20, 16), FillColour);  // row 0 of the pattern, all set
    EXPECT_EQ(Pixel(20, 17), 3);
}

TEST_F(FloodFillTest, AFillInTheBorderColourAndAFillOverOtherColours) {
    SetFillStyle(SolidFill, 200);
    Bar(100, 100, 140, 140);  // something of another colour inside the area is filled over
    Rectangle(90, 90, 150, 150);
    SetFillStyle(SolidFill, Border);
    FloodFill(120, 120, Border);
    EXPECT_EQ(PixelsOf(Border), Block(90, 90, 61, 61));
}

TEST_F(FloodFillTest, TheViewportIsTheSeedsCoordinatesAndTheFillsLimit) {
    Rectangle(0, 0, 639, 479);
    SetViewPort(100, 100, 199, 149, true);
    FloodFill(10, 10, Border);
    EXPECT_EQ(PixelsOf(FillColour), Block(100, 100, 100, 50));
    SetViewPort(100, 100, 199, 149, false);  // clipping off: the whole surface is the limit
    SetFillStyle(SolidFill, 7);
    FloodFill(10, 10, Border);
    EXPECT_EQ(PixelsOf(7), Block(1, 1, 638, 478));
}

TEST_F(FloodFillTest, ASeedOnTheBorderOrOutsideTheAreaFillsNothing) {
    Rectangle(10, 10, 60, 40);
    const std::vector<uint8_t> before = Screen();
    FloodFill(10, 20, Border);  // on the border
    SetViewPort(100, 100, 199, 199, true);
    FloodFill(-50, 5, Border);  // left of the viewport
    FloodFill(100, 5, Border);  // right of it
    EXPECT_EQ(Screen(), before);
    EXPECT_EQ(GraphResult(), grOk);
}

// Scattered border pixels make runs that begin and end anywhere in the rows, across the fill's 64-pixel
// reads, inside a viewport whose edges fall between them.
TEST_F(FloodFillTest, ScatteredBordersAreFilledAroundAsTheBreadthFirstFillFindsThem) {
    uint32_t noise = 12345;
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x) {
            noise = noise * 1103515245u + 12345u;
            if ((noise >> 16) % 100 < 35) PutPixel(int16_t(x), int16_t(y), Border);
        }
    PutPixel(300, 200, 0);
    const PointSet expected = Reachable(300, 200, Border, 37, 11, 600, 470);
    ASSERT_GT(expected.size(), 1000u);  // the seed reaches well past one read
    SetViewPort(37, 11, 600, 470, true);
    FloodFill(300 - 37, 200 - 11, Border);
    EXPECT_EQ(PixelsOf(FillColour), expected);
}

}  // namespace
}  // namespace test
