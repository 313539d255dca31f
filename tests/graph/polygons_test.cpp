// DrawPoly and FillPoly with the library's own display driver: the even-odd rule on a star and a
// concave polygon, the outline's style and write mode, clipping and refusals.
#include <gtest/gtest.h>

#include <vector>

#include "graph_fixture.h"

namespace test {
namespace {

using namespace graph;

constexpr uint8_t Outline = 14, FillColour = 9;

class PolygonsTest : public GraphTest {
protected:
    void SetUp() override {
        GraphTest::SetUp();
        Open(D8bit, m320x200);
        SetColor(Outline);
        SetFillStyle(SolidFill, FillColour);
    }
};

struct Probe {
    int x, y;
    uint8_t value;
};

TEST_F(PolygonsTest, FillPolyFillsByTheEvenOddRule) {
    const struct {
        const char* name;
        std::vector<PointType> points;
        std::vector<Probe> probes;
    } polygons[] = {
        // A five-pointed star drawn in one stroke: its middle is crossed twice, so it stays empty.
        {"star",
         {{100, 20}, {130, 110}, {50, 55}, {150, 55}, {70, 110}},
         {{100, 70, 0}, {100, 35, FillColour}, {60, 57, FillColour}, {140, 57, FillColour},
          {75, 104, FillColour}, {125, 104, FillColour}, {100, 20, Outline}, {100, 5, 0}}},
        // A U: the notch between the arms is outside.
        {"concave",
         {{20, 20}, {40, 20}, {40, 80}, {80, 80}, {80, 20}, {100, 20}, {100, 100}, {20, 100}},
         {{60, 50, 0}, {30, 50, FillColour}, {90, 50, FillColour}, {60, 90, FillColour}, {40, 50, Outline},
          {60, 80, Outline}, {10, 50, 0}}},
        // Two squares overlapping in one outline: the overlap is crossed twice.
        {"self-overlapping",
         {{10, 10}, {50, 10}, {50, 50}, {30, 50}, {30, 30}, {70, 30}, {70, 70}, {10, 70}},
         {{40, 40, 0}, {20, 20, FillColour}, {60, 60, FillColour}, {20, 60, FillColour}}},
    };
    for (const auto& p : polygons) {
        SCOPED_TRACE(p.name);
        ClearDevice();
        FillPoly(static_cast<uint16_t>(p.points.size()), p.points.data());
        for (const Probe& probe : p.probes)
            EXPECT_EQ(Pixel(probe.x, probe.y), probe.value) << probe.x << "," << probe.y;
    }
}

TEST_F(PolygonsTest, AFilledSquareCoversExactlyItsCornersAndInside) {
    const PointType square[] = {{10, 10}, {20, 10}, {20, 20}, {10, 20}};
    FillPoly(4, square);
    EXPECT_EQ(Union({PixelsOf(Outline), PixelsOf(FillColour)}), Block(10, 10, 11, 11));
    EXPECT_EQ(PixelsOf(FillColour), Block(11, 11, 9, 9));
}

TEST_F(PolygonsTest, DrawPolyDrawsTheEdgesAsLinesWithoutClosing) {
    const struct {
        uint16_t style, thickness;
    } styles[] = {{SolidLn, NormWidth}, {DashedLn, NormWidth}, {SolidLn, ThickWidth}};
    const PointType open[] = {{10, 10}, {120, 40}, {30, 90}};
    for (const auto& s : styles) {
        SCOPED_TRACE(testing::Message() << s.style << " " << s.thickness);
        SetLineStyle(s.style, 0, s.thickness);
        ClearDevice();
        Line(10, 10, 120, 40);
        Line(120, 40, 30, 90);
        const PointSet lines = PixelsOf(Outline);
        ClearDevice();
        DrawPoly(3, open);
        EXPECT_EQ(PixelsOf(Outline), lines);
    }
}

TEST_F(PolygonsTest, XorPolygonsShowEveryVertexAndUndoThemselves) {
    SetFillStyle(SolidFill, 0x5A);
    Bar(0, 0, 319, 199);
    const std::vector<uint8_t> before = Screen();
    const PointType closed[] = {{10, 10}, {100, 10}, {60, 80}, {10, 10}};
    SetWriteMode(XORPut);
    SetColor(0xFF);
    DrawPoly(4, closed);
    for (auto [x, y] : {Point{10, 10}, Point{100, 10}, Point{60, 80}}) EXPECT_EQ(Pixel(x, y), 0xA5) << x << "," << y;
    DrawPoly(4, closed);
    EXPECT_EQ(Screen(), before);
}

TEST_F(PolygonsTest, FillPolyOutlinesInTheLineStyleButInCopyMode) {
    const PointType triangle[] = {{10, 10}, {100, 10}, {60, 80}};
    SetWriteMode(XORPut);
    SetLineStyle(DottedLn, 0, NormWidth);  // 1100 1100 ...
    FillPoly(3, triangle);
    FillPoly(3, triangle);  // copy mode: the second leaves the first as it was
    EXPECT_EQ(Pixel(10, 10), Outline);
    EXPECT_EQ(Pixel(11, 10), Outline);
    EXPECT_EQ(Pixel(12, 10), FillColour);  // a gap of the dotted top edge shows the fill under it
    EXPECT_EQ(Pixel(60, 30), FillColour);
}

TEST_F(PolygonsTest, PolygonsAreRelativeToTheViewportAndClippedToIt) {
    SetViewPort(50, 50, 149, 149, true);
    const PointType big[] = {{-40, -40}, {200, -40}, {200, 200}, {-40, 200}};
    FillPoly(4, big);
    EXPECT_EQ(PixelsOf(FillColour), Block(50, 50, 100, 100));
    ClearDevice();
    const PointType small[] = {{0, 0}, {10, 0}, {10, 10}};
    DrawPoly(3, small);
    EXPECT_EQ(Pixel(50, 50), Outline);
    EXPECT_EQ(Pixel(60, 60), Outline);
}

TEST_F(PolygonsTest, MissingPointsAreRefusedAndFewPointsDrawWhatThereIs) {
    FillPoly(3, nullptr);
    EXPECT_EQ(GraphResult(), grError);
    DrawPoly(2, nullptr);
    EXPECT_EQ(GraphResult(), grError);
    const PointType one[] = {{30, 30}};
    DrawPoly(1, one);  // no edge
    EXPECT_TRUE(PixelsOf(Outline).empty());
    FillPoly(1, one);  // the outline closes on itself
    EXPECT_EQ(PixelsOf(Outline), PointSet({{30, 30}}));
    const PointType two[] = {{40, 40}, {50, 40}};
    FillPoly(2, two);
    EXPECT_EQ(PixelsOf(Outline), Union({PointSet({{30, 30}}), Block(40, 40, 11, 1)}));
    EXPECT_TRUE(PixelsOf(FillColour).empty());
    EXPECT_EQ(GraphResult(), grOk);
}

}  // namespace
}  // namespace test
