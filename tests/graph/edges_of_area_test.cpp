// Lines, circles and polygons at the edges of the drawing area: a shape wholly inside it is drawn
// without a clip test per pixel, one that crosses an edge is tested pixel by pixel, and both must give
// the same pixels where they overlap. Shapes are compared with the same shape drawn well inside the
// screen and moved back (a shape moved by whole pixels is the same shape moved), cut to the area.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include "graph_fixture.h"

namespace test {
namespace {

using namespace graph;

constexpr uint8_t Ink = 14, FillColour = 9;

struct Box {
    int left, top, right, bottom;
};

PointSet CutTo(const PointSet& points, const Box& box) {
    PointSet inside;
    for (auto [x, y] : points)
        if (x >= box.left && x <= box.right && y >= box.top && y <= box.bottom) inside.insert({x, y});
    return inside;
}

class EdgesOfAreaTest : public GraphTest {
protected:
    void SetUp() override {
        GraphTest::SetUp();
        Open(D8bit, m320x200);
        SetColor(Ink);
        SetFillStyle(SolidFill, FillColour);
    }

    static constexpr Box Surface{0, 0, 319, 199};

    // The absolute pixels of `value`, read in one pass over the page.
    PointSet Drawn(uint8_t value) const {
        const std::vector<uint8_t> screen = GraphTest::Screen();
        PointSet found;
        for (int y = 0; y <= Surface.bottom; ++y)
            for (int x = 0; x <= Surface.right; ++x)
                if (screen[size_t(y) * 320 + x] == value) found.insert({x, y});
        return found;
    }

    // What `draw(dx, dy)` draws with the whole screen as the area, shifted by (dx, dy), then moved back.
    template <typename Draw>
    PointSet DrawnInside(int dx, int dy, Draw draw) {
        ClearDevice();
        SetViewPort(0, 0, 319, 199, true);
        draw(dx, dy);
        return Shifted(Drawn(Ink), -dx, -dy);
    }
};

// Lines of both major axes and both directions with one end on an edge of the area or one pixel past
// it, on each side, with the viewport's clip on and with the surface as the area (clip off).
TEST_F(EdgesOfAreaTest, LinesWithAnEndOnOrJustPastAnEdgeDrawWhatTheWholeLineHasThere) {
    const Box viewport{100, 50, 199, 149};
    struct Ends {
        int x1, y1, x2, y2;  // absolute
    };
    // Around a box: one end at `edge` + `past` on the side named, the other end inside, near it.
    const auto around = [](const Box& b, int past) {
        const int midX = (b.left + b.right) / 2, midY = (b.top + b.bottom) / 2;
        return std::vector<Ends>{
            {b.left - past, midY, b.left + 7, midY + 3},   {b.left - past, midY, b.left + 2, midY - 7},
            {b.right + past, midY, b.right - 7, midY - 2}, {b.right + past, midY, b.right - 3, midY + 7},
            {midX, b.top - past, midX + 3, b.top + 7},     {midX, b.top - past, midX - 7, b.top + 2},
            {midX, b.bottom + past, midX - 2, b.bottom - 7}, {midX, b.bottom + past, midX + 7, b.bottom - 3},
            {b.left - past, b.top - past, b.left + 5, b.top + 4},  // a corner
            {b.right - 4, b.bottom - 5, b.right + past, b.bottom + past},
        };
    };
    for (const bool clip : {true, false}) {
        const Box area = clip ? viewport : Surface;
        for (const int past : {0, 1}) {
            for (const Ends& e : around(area, past)) {
                SCOPED_TRACE(testing::Message() << "clip " << clip << " line " << e.x1 << "," << e.y1 << " - " << e.x2
                                                << "," << e.y2);
                // Moved towards the screen's middle, where every pixel of the line is on the screen.
                const int dx = e.x1 < 40 || e.x2 < 40 ? 40 : e.x1 > 280 || e.x2 > 280 ? -40 : 0;
                const int dy = e.y1 < 40 || e.y2 < 40 ? 40 : e.y1 > 160 || e.y2 > 160 ? -40 : 0;
                const PointSet whole = DrawnInside(dx, dy, [&](int sx, int sy) {
                    Line(int16_t(e.x1 + sx), int16_t(e.y1 + sy), int16_t(e.x2 + sx), int16_t(e.y2 + sy));
                });
                ClearDevice();
                SetViewPort(int16_t(viewport.left), int16_t(viewport.top), int16_t(viewport.right),
                            int16_t(viewport.bottom), clip);
                Line(int16_t(e.x1 - viewport.left), int16_t(e.y1 - viewport.top), int16_t(e.x2 - viewport.left),
                     int16_t(e.y2 - viewport.top));
                const PointSet drawn = Drawn(Ink);
                EXPECT_EQ(drawn, CutTo(whole, area));
                EXPECT_FALSE(drawn.empty());
            }
        }
    }
}

// The area a line is cut to follows every change of it: the viewport, the one ClearViewPort borrows,
// the largest coordinates, the line style and the graphics being closed.
TEST_F(EdgesOfAreaTest, LinesFollowEveryChangeOfTheArea) {
    SetViewPort(100, 50, 199, 149, false);
    ClearViewPort();  // clears through a viewport of its own, clipped, then puts the caller's back
    Line(-20, 10, 30, 20);  // absolute (80, 60) - (130, 70): clipping off, drawn past the viewport
    EXPECT_EQ(Drawn(Ink).size(), 51u);

    ClearDevice();
    SetViewPort(0, 0, 319, 199, false);
    SetMaxCoordinates(149, 99);  // the surface, and so the area with clipping off, shrinks
    Line(100, 60, 180, 120);
    ASSERT_FALSE(Drawn(Ink).empty());
    for (auto [x, y] : Drawn(Ink)) EXPECT_TRUE(x <= 149 && y <= 99) << x << "," << y;
    SetMaxCoordinates(319, 199);

    ClearDevice();
    SetViewPort(0, 0, 319, 199, true);
    SetLineStyle(DottedLn, 0, NormWidth);  // 1100 1100 ...
    Line(10, 10, 17, 13);
    EXPECT_EQ(Drawn(Ink).size(), 4u);
    SetLineStyle(SolidLn, 0, NormWidth);
    Line(10, 30, 17, 33);
    EXPECT_EQ(CutTo(Drawn(Ink), {0, 25, 319, 40}).size(), 8u);

    const std::vector<uint8_t> before = GraphTest::Screen();
    CloseGraph();
    GraphResult();
    Line(10, 50, 17, 53);
    EXPECT_EQ(GraphResult(), grNoInitGraph);
    EXPECT_EQ(DisplayBytes(0, 64000), before);
}

// Circles whose box touches the area's edges (drawn whole) and circles cut by one pixel on each side
// (drawn pixel by pixel), thin and thick: the same pixels where both lie.
TEST_F(EdgesOfAreaTest, CirclesTouchingOrCrossingAnEdgeDrawWhatTheWholeCircleHasThere) {
    constexpr int cx = 160, cy = 100;
    SetAspectRatio(10000, 10000);  // round: the 200-line mode's own ratio would make them ellipses
    for (const uint16_t thickness : {NormWidth, ThickWidth}) {
        SetLineStyle(SolidLn, 0, thickness);
        for (const int radius : {1, 2, 3, 5, 17, 60}) {
            const PointSet whole = DrawnInside(0, 0, [&](int, int) { Circle(cx, cy, uint16_t(radius)); });
            const int reach = radius + (thickness == ThickWidth ? 1 : 0);
            const Box touching{cx - reach, cy - reach, cx + reach, cy + reach};
            const Box cuts[] = {touching,
                                {touching.left + 1, touching.top, touching.right, touching.bottom},
                                {touching.left, touching.top + 1, touching.right, touching.bottom},
                                {touching.left, touching.top, touching.right - 1, touching.bottom},
                                {touching.left, touching.top, touching.right, touching.bottom - 1}};
            for (const Box& b : cuts) {
                SCOPED_TRACE(testing::Message() << "radius " << radius << " width " << thickness << " box " << b.left
                                                << "," << b.top << " - " << b.right << "," << b.bottom);
                ClearDevice();
                SetViewPort(int16_t(b.left), int16_t(b.top), int16_t(b.right), int16_t(b.bottom), true);
                Circle(int16_t(cx - b.left), int16_t(cy - b.top), uint16_t(radius));
                EXPECT_EQ(Drawn(Ink), CutTo(whole, b));
            }
            EXPECT_EQ(CutTo(whole, touching), whole);
        }
    }
}

// The even-odd rule by its definition: the pixel centres between the first and second crossing of a
// row with the edges (in order of x), the third and fourth, and so on; an edge crosses the rows from
// its upper end to just above its lower end.
PointSet EvenOddInside(const std::vector<PointType>& points, int originX, int originY) {
    PointSet inside;
    for (int y = -400; y <= 600; ++y) {
        std::vector<double> crossings;
        for (size_t i = 0; i < points.size(); ++i) {
            const PointType a = points[i], b = points[(i + 1) % points.size()];
            const int ay = a.y + originY, by = b.y + originY, ax = a.x + originX, bx = b.x + originX;
            if (y < std::min(ay, by) || y >= std::max(ay, by)) continue;
            crossings.push_back(ax + double(y - ay) * (bx - ax) / (by - ay));
        }
        std::sort(crossings.begin(), crossings.end());
        for (size_t i = 0; i + 1 < crossings.size(); i += 2)
            for (int x = int(std::ceil(crossings[i])); x <= int(std::floor(crossings[i + 1])); ++x) inside.insert({x, y});
    }
    return inside;
}

// The fill's own spans, seen at the HLine hook before the outline covers their ends: solid fills go
// through HLine in the fill colour, the outline in the current colour.
HLineProc drawingHLine = nullptr;
PointSet fillPixels;

void RecordFillSpan(int16_t x1, int16_t x2, int16_t y) {
    if (CurrentColor() == FillColour) {
        const ViewPortType& v = CurrentViewPort();
        for (int x = std::min(x1, x2); x <= std::max(x1, x2); ++x) fillPixels.insert({x + v.x1, y + v.y1});
    }
    drawingHLine(x1, x2, y);
}

// Random polygons, many self-crossing, with slanted edges of every slope and corners off the viewport:
// the fill is exactly the rule's, and the outline is the closed DrawPoly's.
TEST_F(EdgesOfAreaTest, FilledPolygonsFollowTheEvenOddRuleAndTheirOutlineIsTheClosedDrawPoly) {
    std::mt19937 random(20261220);
    const auto between = [&](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };
    const Box viewport{30, 20, 289, 179};
    const DriverHooks own = CurrentHooks();
    DriverHooks recording = own;
    recording.hLine = RecordFillSpan;
    drawingHLine = own.hLine;
    for (int round = 0; round < 120; ++round) {
        std::vector<PointType> points(size_t(between(3, 9)));
        for (PointType& p : points) p = {int16_t(between(-60, 300)), int16_t(between(-50, 200))};
        SCOPED_TRACE(testing::Message() << "polygon " << round);
        SetViewPort(int16_t(viewport.left), int16_t(viewport.top), int16_t(viewport.right), int16_t(viewport.bottom), true);

        ClearDevice();
        fillPixels.clear();
        SetHooks(recording);
        FillPoly(uint16_t(points.size()), points.data());
        SetHooks(own);
        EXPECT_EQ(fillPixels, CutTo(EvenOddInside(points, viewport.left, viewport.top), viewport));
        const PointSet outline = Drawn(Ink);

        std::vector<PointType> closed = points;
        closed.push_back(points.front());
        ClearDevice();
        DrawPoly(uint16_t(closed.size()), closed.data());
        EXPECT_EQ(outline, Drawn(Ink));
    }
}

}  // namespace
}  // namespace test
