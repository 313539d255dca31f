// Arcs, ellipses, pie slices and sectors with the library's own display driver: angles, end points,
// sweeps through 0, radii 0 and 1, thickness, fills, clipping and the aspect ratio.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <numbers>
#include <random>
#include <vector>

#include <functional>

#include "graph_fixture.h"

namespace test {
namespace {

using namespace graph;

constexpr uint8_t Outline = 14, FillColour = 9;

class CurvesTest : public GraphTest {
protected:
    void SetUp() override {
        GraphTest::SetUp();
        Open(D8bit, m640x480);
        SetColor(Outline);
        SetFillStyle(SolidFill, FillColour);
    }

    // The pixels of `value` inside the box around (cx, cy) reaching `reach` each way (faster than the
    // whole screen).
    PointSet PixelsNear(int cx, int cy, int reach, uint8_t value) const {
        PointSet found;
        for (int y = std::max(0, cy - reach); y <= std::min<int>(GetMaxY(), cy + reach); ++y)
            for (int x = std::max(0, cx - reach); x <= std::min<int>(GetMaxX(), cx + reach); ++x)
                if (Pixel(x, y) == value) found.insert({x, y});
        return found;
    }

    // The point at `angle` degrees and `distance` from (cx, cy), y down.
    static Point At(int cx, int cy, double angle, double distance) {
        const double radians = angle * std::numbers::pi / 180;
        return {cx + static_cast<int>(std::lround(distance * std::cos(radians))),
                cy - static_cast<int>(std::lround(distance * std::sin(radians)))};
    }
};

TEST_F(CurvesTest, ArcEndPointsAtTheAxisAnglesAreOnTheAxesAndDrawn) {
    const struct {
        uint16_t start, end;
        Point first, last;
    } arcs[] = {{0, 90, {130, 100}, {100, 70}},   {90, 180, {100, 70}, {70, 100}},
                {180, 270, {70, 100}, {100, 130}}, {270, 360, {100, 130}, {130, 100}},
                {0, 360, {130, 100}, {130, 100}},  {270, 90, {100, 130}, {100, 70}}};
    for (const auto& a : arcs) {
        SCOPED_TRACE(testing::Message() << a.start << "-" << a.end);
        ClearDevice();
        Arc(100, 100, a.start, a.end, 30);
        ArcCoordsType coords{};
        GetArcCoords(coords);
        EXPECT_EQ(coords.x, 100);
        EXPECT_EQ(coords.y, 100);
        EXPECT_EQ(Point(coords.xStart, coords.yStart), a.first);
        EXPECT_EQ(Point(coords.xEnd, coords.yEnd), a.last);
        EXPECT_EQ(Pixel(a.first.first, a.first.second), Outline);
        EXPECT_EQ(Pixel(a.last.first, a.last.second), Outline);
    }
}

TEST_F(CurvesTest, TheSweepRunsCounterClockwiseFromStartToEndAndMayPassThroughZero) {
    const struct {
        uint16_t start, end;
        double inside, outside;  // angles of a point on the arc drawn, and of one left out
    } sweeps[] = {{0, 90, 45, 135}, {45, 300, 180, 350}, {350, 10, 0, 20}, {300, 45, 10, 100}};
    for (const auto& s : sweeps) {
        SCOPED_TRACE(testing::Message() << s.start << "-" << s.end);
        ClearDevice();
        Arc(200, 200, s.start, s.end, 60);
        // The arc passes within a pixel of the exact point.
        const Point in = At(200, 200, s.inside, 60), out = At(200, 200, s.outside, 60);
        EXPECT_FALSE(PixelsNear(in.first, in.second, 1, Outline).empty());
        EXPECT_TRUE(PixelsNear(out.first, out.second, 1, Outline).empty());
    }
    ClearDevice();
    Arc(200, 200, 90, 90, 60);  // equal angles: the start point alone
    EXPECT_EQ(PixelsNear(200, 200, 70, Outline), PointSet({{200, 140}}));
}

// Sweeps whose ends lie on the borders of the eight 45-degree octants: an octant the sweep holds whole
// is drawn whole, one apart from it not at all, the pixels on the borders by their angle. The parts
// are known exactly in whole numbers: (x, y) is the pixel's direction on the circle the ellipse is
// stretched from (x right, y up, each times the other radius). Thick outlines only for circles,
// whose three radii share one such circle.
TEST_F(CurvesTest, SweepsEndingOnOctantBordersTakeTheirOctantsWholeBordersIncluded) {
    const struct {
        uint16_t start, end;
        bool (*holds)(long x, long y);
    } sweeps[] = {
        {0, 90, [](long x, long y) { return x >= 0 && y >= 0; }},
        {45, 135, [](long x, long y) { return y >= std::abs(x); }},
        {315, 45, [](long x, long y) { return x >= std::abs(y); }},   // through 0
        {90, 45, [](long x, long y) { return !(x > 0 && y > x); }},  // all but one octant
        {135, 315, [](long x, long y) { return y <= -x; }},           // a half turn
        {180, 180, [](long x, long y) { return y == 0 && x < 0; }},  // the start alone
    };
    const struct {
        uint16_t rx, ry;
    } radii[] = {{1, 1}, {2, 2}, {7, 7}, {50, 50}, {150, 150}, {60, 30}, {30, 60}, {41, 17}};
    constexpr int cx = 300, cy = 240;
    for (const uint16_t thickness : {NormWidth, ThickWidth}) {
        SetLineStyle(SolidLn, 0, thickness);
        for (const auto& [rx, ry] : radii) {
            if (thickness == ThickWidth && rx != ry) continue;
            const int reach = std::max(rx, ry) + 1;
            ClearDevice();
            Ellipse(cx, cy, 0, 360, rx, ry);
            const PointSet whole = PixelsNear(cx, cy, reach, Outline);
            for (const auto& s : sweeps) {
                SCOPED_TRACE(testing::Message() << s.start << "-" << s.end << " radii " << rx << "," << ry << " width "
                                                << thickness);
                ClearDevice();
                Ellipse(cx, cy, s.start, s.end, rx, ry);
                ArcCoordsType ends;
                GetArcCoords(ends);
                PointSet expected = {{ends.xStart, ends.yStart}, {ends.xEnd, ends.yEnd}};
                for (auto [x, y] : whole)
                    if (s.holds(long(x - cx) * ry, long(cy - y) * rx)) expected.insert({x, y});
                EXPECT_EQ(PixelsNear(cx, cy, reach, Outline), expected);
            }
        }
    }
}

TEST_F(CurvesTest, AWholeArcIsTheCircleOfItsRadiusThinAndThick) {
    for (uint16_t thickness : {NormWidth, ThickWidth}) {
        for (uint16_t radius : {1, 2, 17, 40}) {
            SCOPED_TRACE(testing::Message() << "radius " << radius << " width " << thickness);
            SetLineStyle(SolidLn, 0, thickness);
            ClearDevice();
            Circle(100, 100, radius);
            const PointSet circle = PixelsNear(100, 100, 45, Outline);
            ClearDevice();
            Arc(100, 100, 0, 360, radius);
            EXPECT_EQ(PixelsNear(100, 100, 45, Outline), circle);
        }
    }
}

TEST_F(CurvesTest, EllipsesOfRadiusZeroAndOne) {
    const struct {
        uint16_t rx, ry;
        PointSet pixels, inside;  // inside: what FillEllipse fills within the outline
    } ellipses[] = {{0, 0, {}, {}},
                    {1, 1, {{49, 50}, {51, 50}, {50, 49}, {50, 51}}, {{50, 50}}},
                    {1, 0, {{49, 50}, {50, 50}, {51, 50}}, {}},
                    {0, 1, {{50, 49}, {50, 50}, {50, 51}}, {}},
                    {3, 0, Block(47, 50, 7, 1), {}},
                    {0, 2, Block(50, 48, 1, 5), {}}};
    for (const auto& e : ellipses) {
        SCOPED_TRACE(testing::Message() << e.rx << " x " << e.ry);
        ClearDevice();
        Ellipse(50, 50, 0, 360, e.rx, e.ry);
        EXPECT_EQ(PixelsNear(50, 50, 10, Outline), e.pixels);
        ClearDevice();
        FillEllipse(50, 50, e.rx, e.ry);  // a flat ellipse has no inside: the outline alone
        EXPECT_EQ(PixelsNear(50, 50, 10, Outline), e.pixels);
        EXPECT_EQ(PixelsNear(50, 50, 10, FillColour), e.inside);
    }
}

TEST_F(CurvesTest, AnEllipseReachesItsRadiiOnTheAxesAndStaysInsideThem) {
    Ellipse(300, 200, 0, 360, 80, 30);
    const PointSet pixels = PixelsNear(300, 200, 90, Outline);
    for (Point p : {Point{380, 200}, Point{220, 200}, Point{300, 170}, Point{300, 230}}) EXPECT_TRUE(pixels.count(p));
    for (auto [x, y] : pixels) {
        const double dx = (x - 300) / 80.0, dy = (y - 200) / 30.0;
        EXPECT_NEAR(dx * dx + dy * dy, 1.0, 0.1) << x << "," << y;
    }
}

TEST_F(CurvesTest, PieSlicesAndSectorsFillTheirSweepAndOutlineItWithTheRadii) {
    const struct {
        uint16_t start, end;
        double inside, outside;
    } sweeps[] = {{0, 90, 45, 180}, {45, 300, 180, 0}, {350, 10, 0, 90}};
    for (const auto& s : sweeps) {
        for (bool elliptic : {false, true}) {
            SCOPED_TRACE(testing::Message() << s.start << "-" << s.end << (elliptic ? " sector" : " pie slice"));
            ClearDevice();
            const int rx = 80, ry = elliptic ? 50 : 80;
            if (elliptic) Sector(300, 240, s.start, s.end, rx, ry);
            else PieSlice(300, 240, s.start, s.end, rx);
            const auto point = [&](double angle, double part) {
                const double radians = angle * std::numbers::pi / 180;
                return Point{300 + static_cast<int>(std::lround(part * rx * std::cos(radians))),
                             240 - static_cast<int>(std::lround(part * ry * std::sin(radians)))};
            };
            const auto at = [&](double angle, double part) {
                const Point p = point(angle, part);
                return Pixel(p.first, p.second);
            };
            // Lines and arcs pass within a pixel of the exact point.
            const auto outlineNear = [&](double angle, double part) {
                const Point p = point(angle, part);
                return !PixelsNear(p.first, p.second, 1, Outline).empty();
            };
            EXPECT_EQ(at(s.inside, 0.6), FillColour);
            EXPECT_EQ(at(s.outside, 0.6), 0);
            EXPECT_TRUE(outlineNear(s.start, 0.5));  // the radius to the start
            EXPECT_TRUE(outlineNear(s.end, 0.5));    // and to the end
            EXPECT_FALSE(outlineNear(s.outside, 0.5));
            EXPECT_EQ(Pixel(300, 240), Outline);
            EXPECT_TRUE(outlineNear(s.inside, 1.0));
            EXPECT_EQ(at(s.inside, 1.2), 0);  // nothing beyond the arc
            EXPECT_EQ(at(s.outside, 1.0), 0);
        }
    }
}

TEST_F(CurvesTest, AWholeSectorIsAFilledEllipseWithoutRadii) {
    Sector(200, 200, 0, 360, 50, 30);
    const PointSet outline = PixelsNear(200, 200, 60, Outline), inside = PixelsNear(200, 200, 60, FillColour);
    ClearDevice();
    FillEllipse(200, 200, 50, 30);
    EXPECT_EQ(PixelsNear(200, 200, 60, Outline), outline);
    EXPECT_EQ(PixelsNear(200, 200, 60, FillColour), inside);
    EXPECT_EQ(Pixel(200, 200), FillColour);
    ClearDevice();
    Ellipse(200, 200, 0, 360, 50, 30);
    EXPECT_EQ(PixelsNear(200, 200, 60, Outline), outline);
    EXPECT_GT(inside.size(), 4000u);  // about pi * 49 * 29
}

TEST_F(CurvesTest, PatternedFillsTakeTheFillColourAndBackgroundThroughThePattern) {
    SetBkColor(3);
    SetFillStyle(LineFill, FillColour);  // rows 0, 1, 4, 5 set, 2, 3, 6, 7 clear
    FillEllipse(100, 100, 40, 40);
    EXPECT_EQ(Pixel(100, 96), FillColour);
    EXPECT_EQ(Pixel(100, 98), 3);
    EXPECT_EQ(Pixel(100, 140), Outline);
}

TEST_F(CurvesTest, CurvesIgnoreTheLineStyleAndTheWriteMode) {
    Arc(100, 100, 0, 360, 30);
    const PointSet solid = PixelsNear(100, 100, 35, Outline);
    ClearDevice();
    SetLineStyle(DottedLn, 0, NormWidth);
    SetWriteMode(XORPut);
    Arc(100, 100, 0, 360, 30);
    Arc(100, 100, 0, 360, 30);  // copy mode: the second does not undo the first
    EXPECT_EQ(PixelsNear(100, 100, 35, Outline), solid);
    PieSlice(300, 100, 0, 90, 30);
    EXPECT_EQ(Pixel(315, 100), Outline);  // the radius is solid too
    EXPECT_EQ(Pixel(316, 100), Outline);
}

TEST_F(CurvesTest, CurvesAreRelativeToTheViewportAndClippedToIt) {
    SetViewPort(100, 100, 199, 199, true);
    SetFillStyle(SolidFill, FillColour);
    FillEllipse(0, 0, 40, 40);  // three quarters outside
    ArcCoordsType coords{};
    GetArcCoords(coords);
    EXPECT_EQ(coords.x, 0);
    EXPECT_EQ(coords.xStart, 40);
    EXPECT_EQ(Pixel(140, 100), Outline);
    EXPECT_EQ(Pixel(110, 110), FillColour);
    for (auto [x, y] : Union({PixelsOf(Outline), PixelsOf(FillColour)})) {
        EXPECT_GE(x, 100);
        EXPECT_GE(y, 100);
    }
}

TEST_F(CurvesTest, ThickArcsAndSlicesAddTheRadiiOneLessAndOneMore) {
    SetLineStyle(SolidLn, 0, ThickWidth);
    Arc(100, 100, 0, 90, 30);
    for (int x : {129, 130, 131}) EXPECT_EQ(Pixel(x, 100), Outline) << x;
    EXPECT_NE(Pixel(132, 100), Outline);
    PieSlice(300, 100, 0, 90, 30);
    for (int y : {99, 100, 101}) EXPECT_EQ(Pixel(315, y), Outline) << y;  // a thick radius
}

TEST_F(CurvesTest, HugeRadiiFillWhatTheViewportShowsAndNoMore) {
    SetViewPort(100, 100, 199, 149, true);
    PieSlice(0, 49, 0, 90, 65535);  // a quarter whose centre is the viewport's bottom left corner
    EXPECT_EQ(PixelsOf(FillColour), Block(101, 100, 99, 49));  // the radius along the bottom, up the left
    EXPECT_EQ(PixelsOf(Outline), Union({Block(100, 100, 1, 50), Block(100, 149, 100, 1)}));
    SetAspectRatio(65535, 1);  // a y radius past 16 bits is held at 65535
    Sector(0, 0, 180, 270, 60000, 60000);
    PieSlice(0, 0, 180, 270, 60000);
    SetAspectRatio(10000, 10000);
    EXPECT_EQ(GraphResult(), grOk);
}

TEST_F(CurvesTest, GraphicsClosedDrawsNothingAndSaysSo) {
    CloseGraph();
    GraphResult();
    Arc(10, 10, 0, 90, 5);
    EXPECT_EQ(GraphResult(), grNoInitGraph);
    FillEllipse(10, 10, 5, 5);
    EXPECT_EQ(GraphResult(), grNoInitGraph);
}

// --- Each pixel once, and which pixels -----------------------------------------------------------------

// Hooks that note each absolute pixel drawn in the outline colour (fills, in another colour, aside), as
// y << 16 | x, in the order drawn.
std::vector<uint32_t> noted;

void Note(int x, int y) {
    if (CurrentColor() == Outline) noted.push_back(uint32_t(y) << 16 | uint32_t(x));
}
void NoteDirectPutPixel(int16_t x, int16_t y) { Note(x, y); }
void NoteHLine(int16_t x1, int16_t x2, int16_t y) {
    const ViewPortType& v = CurrentViewPort();
    for (int x = std::min(x1, x2); x <= std::max(x1, x2); ++x) Note(x + v.x1, y + v.y1);
}
void NoteVLine(int16_t x, int16_t y1, int16_t y2) {
    const ViewPortType& v = CurrentViewPort();
    for (int y = std::min(y1, y2); y <= std::max(y1, y2); ++y) Note(x + v.x1, y + v.y1);
}

// The angle rule of the sweep by the pixel's angle in degrees, taken with the arc tangent on the
// circle the ellipse is stretched from, ends included (a billionth of a degree of rounding allowed).
// The centre lies in every sweep but an empty one.
bool InSweepByAngle(int start, int end, int dx, int dy, int rx, int ry) {
    start %= 360;
    const int turn = end > start && (end - start) % 360 == 0 ? 360 : ((end - start) % 360 + 360) % 360;
    if (dx == 0 && dy == 0) return turn > 0;
    if (turn >= 360) return true;
    const double angle = std::atan2(-double(dy) * std::max(rx, 1), double(dx) * std::max(ry, 1)) * 180 / std::numbers::pi;
    double fromStart = std::fmod(angle - start + 720, 360);
    if (fromStart > 360 - 1e-9) fromStart = 0;
    return fromStart <= turn + 1e-9;
}

class OutlinePixelsTest : public CurvesTest {
protected:
    static constexpr int cx = 320, cy = 240;

    void SetUp() override {
        CurvesTest::SetUp();
        DriverHooks hooks = CurrentHooks();
        hooks.directPutPixel = NoteDirectPutPixel;
        hooks.hLine = NoteHLine;
        hooks.vLine = NoteVLine;
        SetHooks(hooks);
    }

    // The pixels `draw` gives the hooks in the outline colour, sorted; each must come once.
    static std::vector<uint32_t> DrawnOnce(const std::function<void()>& draw) {
        noted.clear();
        draw();
        std::vector<uint32_t> pixels = noted;
        std::sort(pixels.begin(), pixels.end());
        EXPECT_EQ(std::adjacent_find(pixels.begin(), pixels.end()), pixels.end()) << "a pixel drawn twice";
        return pixels;
    }

    // The outline of the sweep as the whole curve's pixels that the angle rule keeps, with the ends.
    static std::vector<uint32_t> SweepOfWhole(const std::vector<uint32_t>& whole, int start, int end, int rx, int ry) {
        std::vector<uint32_t> expected;
        for (uint32_t key : whole)
            if (InSweepByAngle(start, end, int(key & 0xFFFF) - cx, int(key >> 16) - cy, rx, ry)) expected.push_back(key);
        ArcCoordsType ends{};
        GetArcCoords(ends);
        if (start % 360 != end % 360 || start == end || end < start)  // not a whole turn: the ends belong to it
            for (auto [x, y] : {Point{ends.xStart, ends.yStart}, Point{ends.xEnd, ends.yEnd}})
                expected.push_back(uint32_t(y) << 16 | uint32_t(x));
        std::sort(expected.begin(), expected.end());
        expected.erase(std::unique(expected.begin(), expected.end()), expected.end());
        return expected;
    }
};

std::vector<std::pair<uint16_t, uint16_t>> AnglePairs() {
    std::vector<std::pair<uint16_t, uint16_t>> pairs = {
        {30, 300}, {0, 360}, {350, 10}, {90, 90}, {0, 0},    {45, 135}, {44, 46},  {1, 359},
        {359, 1},  {30, 400}, {300, 30}, {180, 181}, {400, 30}, {10, 730}, {135, 315}, {270, 269}};
    std::mt19937 random(2024);
    std::uniform_int_distribution<int> angle(0, 719);
    for (int i = 0; i < 40; ++i) pairs.push_back({uint16_t(angle(random)), uint16_t(angle(random))});
    return pairs;
}

// The sweep decided in whole numbers against the angle rule, thin and thick, over circles and
// ellipses of many radii and many angle pairs (through 0, equal, whole turns and past them).
TEST_F(OutlinePixelsTest, PartialOutlinesAreTheWholeCurveCutByTheAngleRule) {
    const struct {
        uint16_t rx, ry;
    } radii[] = {{1, 1},   {2, 2},   {3, 3},   {5, 5},   {7, 7},   {10, 10}, {16, 16}, {25, 25},
                 {40, 40}, {63, 63}, {100, 100}, {151, 151}, {230, 230}, {60, 30}, {30, 60}, {41, 17},
                 {200, 7}, {3, 90}};
    const auto pairs = AnglePairs();
    for (const uint16_t thickness : {NormWidth, ThickWidth}) {
        SetLineStyle(SolidLn, 0, thickness);
        for (const auto& [rx, ry] : radii) {
            const auto whole = DrawnOnce([&] { Ellipse(cx, cy, 0, 360, rx, ry); });
            for (const auto& [start, end] : pairs) {
                SCOPED_TRACE(testing::Message() << start << "-" << end << " radii " << rx << "," << ry << " width "
                                                << thickness);
                const auto drawn = DrawnOnce([&] {
                    if (rx == ry) Arc(cx, cy, start, end, rx);
                    else Ellipse(cx, cy, start, end, rx, ry);
                });
                ASSERT_EQ(drawn, SweepOfWhole(whole, start, end, rx, ry));
            }
        }
    }
}

// The thin circle of `radius` around (x, y) by the midpoint method, written out plainly: the octant
// from the top towards the diagonal and its eight mirror images.
std::vector<uint32_t> MidpointCircle(int x0, int y0, int radius, int left, int top, int right, int bottom) {
    std::vector<uint32_t> pixels;
    int x = 0, y = radius, decision = 1 - radius;
    while (x <= y) {
        for (const auto& [dx, dy] : {Point{x, y}, {-x, y}, {x, -y}, {-x, -y}, {y, x}, {-y, x}, {y, -x}, {-y, -x}})
            if (x0 + dx >= left && x0 + dx <= right && y0 + dy >= top && y0 + dy <= bottom)
                pixels.push_back(uint32_t(y0 + dy) << 16 | uint32_t(x0 + dx));
        if (decision < 0) decision += 2 * x + 3;
        else decision += 2 * (x - y) + 5, --y;
        ++x;
    }
    std::sort(pixels.begin(), pixels.end());
    pixels.erase(std::unique(pixels.begin(), pixels.end()), pixels.end());
    return pixels;
}

// The thin circle is the midpoint circle's pixels, each once, inside the drawing area and cut by it
// (the viewport's edges through the circle, its corner elsewhere than the screen's); an arc of it is
// those the angle rule keeps, with its ends where the area holds them.
TEST_F(OutlinePixelsTest, AThinCircleIsTheMidpointCircleEachPixelOnceWholeOrCut) {
    std::vector<int> radii;
    for (int r = 1; r <= 90; ++r) radii.push_back(r);
    for (int r : {127, 150, 199, 230}) radii.push_back(r);
    const struct {
        int left, top, right, bottom;
    } areas[] = {{0, 0, 639, 479}, {250, 170, 400, 300}, {320, 0, 639, 240}, {10, 235, 330, 479}};
    for (const auto& a : areas) {
        SetViewPort(int16_t(a.left), int16_t(a.top), int16_t(a.right), int16_t(a.bottom), true);
        for (int r : radii) {
            SCOPED_TRACE(testing::Message() << "radius " << r << " viewport " << a.left << "," << a.top);
            const auto whole = MidpointCircle(cx, cy, r, a.left, a.top, a.right, a.bottom);
            ASSERT_EQ(DrawnOnce([&] { Circle(int16_t(cx - a.left), int16_t(cy - a.top), uint16_t(r)); }), whole);
            for (const auto& [start, end] : {std::pair{30, 300}, {100, 110}, {350, 10}}) {
                const auto arc = DrawnOnce([&] { Arc(int16_t(cx - a.left), int16_t(cy - a.top), uint16_t(start), uint16_t(end), uint16_t(r)); });
                ArcCoordsType ends{};
                GetArcCoords(ends);
                std::vector<uint32_t> expected;
                for (uint32_t key : whole)
                    if (InSweepByAngle(start, end, int(key & 0xFFFF) - cx, int(key >> 16) - cy, r, r)) expected.push_back(key);
                for (auto [x, y] : {Point{ends.xStart + a.left, ends.yStart + a.top}, Point{ends.xEnd + a.left, ends.yEnd + a.top}})
                    if (x >= a.left && x <= a.right && y >= a.top && y <= a.bottom) expected.push_back(uint32_t(y) << 16 | uint32_t(x));
                std::sort(expected.begin(), expected.end());
                expected.erase(std::unique(expected.begin(), expected.end()), expected.end());
                ASSERT_EQ(arc, expected) << start << "-" << end;
            }
        }
    }
}

// Thick: the pixel centres within 1.5 of the ideal curve, each once, for circles and their arcs of
// radii 1 to 60; for ellipses, between the ellipses of radii 1.5 less and 1.5 more.
TEST_F(OutlinePixelsTest, ThickOutlinesAreTheBandWithinOneAndAHalfOfTheCurveWithoutHoles) {
    SetLineStyle(SolidLn, 0, ThickWidth);
    const auto band = [](int rx, int ry) {
        std::vector<uint32_t> pixels;
        const double outerX = rx + 1.5, outerY = ry + 1.5, innerX = rx - 1.5, innerY = ry - 1.5;
        for (int y = cy - ry - 3; y <= cy + ry + 3; ++y)
            for (int x = cx - rx - 3; x <= cx + rx + 3; ++x) {
                const double dx = x - cx, dy = y - cy;
                const bool insideOuter = dx * dx / (outerX * outerX) + dy * dy / (outerY * outerY) <= 1;
                const bool insideInner = innerX > 0 && innerY > 0 && dx * dx / (innerX * innerX) + dy * dy / (innerY * innerY) < 1;
                if (insideOuter && !insideInner) pixels.push_back(uint32_t(y) << 16 | uint32_t(x));
            }
        return pixels;
    };
    for (int r = 1; r <= 60; ++r) {
        SCOPED_TRACE(testing::Message() << "radius " << r);
        const auto ring = band(r, r);
        for (const auto& [x, y] : {Point{cx + r + 1, cy}, Point{cx + r - 1, cy}})  // the band's width on the axis
            EXPECT_TRUE(std::binary_search(ring.begin(), ring.end(), uint32_t(y) << 16 | uint32_t(x)));
        ASSERT_EQ(DrawnOnce([&] { Circle(cx, cy, uint16_t(r)); }), ring);
        for (const auto& [start, end] : {std::pair{30, 300}, {350, 10}, {100, 260}}) {
            const auto arc = DrawnOnce([&] { Arc(cx, cy, uint16_t(start), uint16_t(end), uint16_t(r)); });
            ASSERT_EQ(arc, SweepOfWhole(ring, start, end, r, r)) << start << "-" << end;
        }
    }
    for (const auto& [rx, ry] : {std::pair{60, 30}, {30, 60}, {5, 40}, {1, 20}, {0, 10}, {120, 2}}) {
        SCOPED_TRACE(testing::Message() << "radii " << rx << "," << ry);
        ASSERT_EQ(DrawnOnce([&] { Ellipse(cx, cy, 0, 360, uint16_t(rx), uint16_t(ry)); }), band(rx, ry));
    }
}

// A pie slice's or a sector's outline is its arc and the two radii to the arc's ends, each pixel
// once where they meet, thin and thick.
TEST_F(OutlinePixelsTest, SliceOutlinesAreTheirArcAndRadiiEachPixelOnce) {
    const struct {
        uint16_t start, end;
    } sweeps[] = {{0, 90}, {45, 300}, {350, 10}, {90, 90}, {200, 560}};
    for (const uint16_t thickness : {NormWidth, ThickWidth}) {
        SetLineStyle(SolidLn, 0, thickness);
        for (const auto& [rx, ry] : {std::pair{50, 50}, {3, 3}, {70, 35}}) {
            for (const auto& s : sweeps) {
                SCOPED_TRACE(testing::Message() << s.start << "-" << s.end << " radii " << rx << "," << ry << " width "
                                                << thickness);
                const auto arc = DrawnOnce([&] { Ellipse(cx, cy, s.start, s.end, uint16_t(rx), uint16_t(ry)); });
                ArcCoordsType ends{};
                GetArcCoords(ends);
                const auto radius1 = DrawnOnce([&] { Line(cx, cy, ends.xStart, ends.yStart); });
                const auto radius2 = DrawnOnce([&] { Line(cx, cy, ends.xEnd, ends.yEnd); });
                std::vector<uint32_t> expected = arc;
                expected.insert(expected.end(), radius1.begin(), radius1.end());
                expected.insert(expected.end(), radius2.begin(), radius2.end());
                std::sort(expected.begin(), expected.end());
                expected.erase(std::unique(expected.begin(), expected.end()), expected.end());
                const auto slice = DrawnOnce([&] {
                    if (rx == ry) PieSlice(cx, cy, s.start, s.end, uint16_t(rx));
                    else Sector(cx, cy, s.start, s.end, uint16_t(rx), uint16_t(ry));
                });
                if (s.end - s.start == 360) EXPECT_EQ(slice, arc);  // a whole turn has no radii
                else EXPECT_EQ(slice, expected);
            }
        }
    }
}

// --- The aspect ratio -------------------------------------------------------------------------------

TEST_F(CurvesTest, TheAspectRatioIsSquareExceptInTheModesShownAtFourToThree) {
    const struct {
        int16_t mode;
        uint16_t xAsp;
    } modes[] = {{m640x480, 10000}, {m800x600, 10000}, {m320x256, 10000}, {m320x200, 8333},
                 {m640x200, 4167},  {m640x350, 7292},  {m640x400, 8333},  {m320x400, 16667}};
    for (const auto& m : modes) {
        SCOPED_TRACE(m.mode);
        Open(D8bit, m.mode);
        uint16_t xAsp = 0, yAsp = 0;
        GetAspectRatio(xAsp, yAsp);
        EXPECT_EQ(xAsp, m.xAsp);
        EXPECT_EQ(yAsp, 10000);
    }
}

TEST_F(CurvesTest, CircularArcsTakeTheYRadiusFromTheAspectRatio) {
    Open(D8bit, m320x200);  // Xasp 8333: a y radius of 30 * 0.8333 = 25
    SetColor(Outline);
    Arc(100, 100, 0, 360, 30);
    EXPECT_EQ(Pixel(100, 75), Outline);
    EXPECT_EQ(Pixel(130, 100), Outline);
    EXPECT_NE(Pixel(100, 70), Outline);
    ArcCoordsType coords{};
    PieSlice(200, 100, 90, 180, 30);
    GetArcCoords(coords);
    EXPECT_EQ(coords.yStart, 75);

    Open(D8bit, m640x480);
    SetAspectRatio(10000, 5000);  // the program's own: y radius twice the x radius
    SetColor(Outline);
    Arc(100, 100, 90, 90, 20);
    GetArcCoords(coords);
    EXPECT_EQ(coords.yStart, 60);
    uint16_t xAsp = 0, yAsp = 0;
    GetAspectRatio(xAsp, yAsp);
    EXPECT_EQ(xAsp, 10000);
    EXPECT_EQ(yAsp, 5000);
    SetAspectRatio(0, 10000);
    EXPECT_EQ(GraphResult(), grError);
    GetAspectRatio(xAsp, yAsp);
    EXPECT_EQ(yAsp, 5000);  // refused: unchanged
    Open(D8bit, m320x200);  // another size: the mode's own again
    GetAspectRatio(xAsp, yAsp);
    EXPECT_EQ(xAsp, 8333);
    Open(D8bit, m640x480);
    SetAspectRatio(10000, 10000);  // the later tests' square pixels
}

}  // namespace
}  // namespace test
