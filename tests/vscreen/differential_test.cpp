// The differential check: scenes of every Graph operation, the curves, polygons and flood fill among
// them, drawn with Graph's own hooks and with the virtual screen's, give the same pixels. The one place
// the two are meant to differ is named: under a viewport whose top is not 0 the virtual screen takes
// the pattern row from the line plus the viewport's top, Graph's own from the line alone.
#include <functional>
#include <vector>

#include "vscreen_fixture.h"

namespace {

using namespace graph;

const PointType Star[] = {{100, 20}, {130, 110}, {50, 55}, {150, 55}, {70, 110}};
const PointType Concave[] = {{20, 20}, {40, 20}, {40, 80}, {80, 80}, {80, 20}, {100, 20}, {100, 100}, {20, 100}};

void ExistingOperations() {
    SetColor(14);
    Line(0, 0, 639, 479);
    SetLineStyle(DashedLn, 0, ThickWidth);
    Line(20, 400, 600, 30);
    SetLineStyle(UserBitLn, 0xA5F0, NormWidth);
    Rectangle(30, 30, 200, 150);
    SetLineStyle(SolidLn, 0, NormWidth);
    SetWriteMode(XORPut);
    Rectangle(100, 100, 300, 200);
    SetWriteMode(CopyPut);
    Circle(320, 240, 90);
    SetFillStyle(HatchFill, 9);
    Bar3D(400, 380, 500, 450, 15, true);
    SetTextStyle(DefaultFont, HorizDir, 2);
    OutTextXY(200, 420, "Tandrel");
    std::vector<uint8_t> image(ImageSize(0, 0, 63, 47));
    GetImage(0, 0, 63, 47, image.data());
    PutImage(560, 400, image.data(), NormalPut);
    PutImage(40, 40, image.data(), XORPut);
}

void Curves() {
    SetColor(11);
    for (uint16_t r = 0; r < 6; ++r) Arc(60, 60, r * 60, r * 60 + 100, 10 + r * 8);
    Ellipse(200, 80, 0, 360, 90, 35);
    Ellipse(200, 80, 300, 45, 60, 20);
    SetLineStyle(SolidLn, 0, ThickWidth);
    Arc(400, 80, 45, 300, 50);
    Ellipse(560, 80, 350, 10, 60, 70);
    SetLineStyle(DottedLn, 0, NormWidth);  // ignored by curves
    const struct {
        uint16_t start, end;
    } sweeps[] = {{0, 90}, {45, 300}, {350, 10}, {90, 90}, {0, 360}};
    int16_t x = 60;
    for (const auto& s : sweeps) {
        SetFillStyle(LtSlashFill + (x / 120) % 9, 40 + x / 60);
        PieSlice(x, 220, s.start, s.end, 50);
        Sector(x, 340, s.start, s.end, 55, 30);
        x += 120;
    }
    SetFillStyle(SolidFill, 100);
    FillEllipse(320, 430, 200, 40);
    FillEllipse(30, 470, 1, 1);
    Ellipse(60, 470, 0, 360, 0, 5);
    SetViewPort(500, 0, 639, 150, true);  // clipped, with the viewport at the top
    SetFillStyle(InterleaveFill, 7);
    PieSlice(70, 0, 180, 360, 120);
    SetViewPort(0, 0, 639, 479, false);  // clipping off: the surface still stops them
    FillEllipse(639, 479, 80, 60);
    Arc(0, 240, 0, 360, 100);
}

void Polygons() {
    SetColor(13);
    for (uint16_t pattern = EmptyFill; pattern <= CloseDotFill; ++pattern) {
        SetFillStyle(pattern, 20 + pattern);
        std::vector<PointType> shifted;
        for (PointType p : pattern % 2 ? std::vector<PointType>(std::begin(Star), std::end(Star))
                                       : std::vector<PointType>(std::begin(Concave), std::end(Concave)))
            shifted.push_back({static_cast<int16_t>(p.x + (pattern % 6) * 100), static_cast<int16_t>(p.y + (pattern / 6) * 150)});
        FillPoly(static_cast<uint16_t>(shifted.size()), shifted.data());
    }
    SetLineStyle(CenterLn, 0, ThickWidth);
    DrawPoly(5, Star);
    SetLineStyle(SolidLn, 0, NormWidth);
    SetWriteMode(XORPut);
    DrawPoly(8, Concave);
    SetWriteMode(CopyPut);
    const PointType wide[] = {{-300, 320}, {900, 330}, {320, 700}};
    FillPoly(3, wide);  // past the surface's edges
    SetViewPort(400, 0, 639, 200, true);
    SetFillStyle(XHatchFill, 60);
    FillPoly(5, Star);
}

void FloodFills() {
    SetColor(14);
    Rectangle(10, 10, 300, 220);
    for (int16_t i = 0; i < 20; ++i) Line(20 + i * 14, 10, 20 + i * 14, 200 - (i % 3) * 60);
    SetFillStyle(WideDotFill, 33);
    FloodFill(15, 215, 14);
    Line(400, 0, 639, 200);  // an area ending at the screen's edges
    SetFillStyle(BkSlashFill, 44);
    FloodFill(630, 5, 14);
    SetFillStyle(SolidFill, 14);  // the fill in the border colour
    Circle(450, 350, 80);
    FloodFill(450, 350, 14);
    SetViewPort(0, 0, 300, 479, true);  // the limit from a viewport at the top
    SetFillStyle(HatchFill, 55);
    FloodFill(100, 400, 14);
}

std::vector<uint8_t> DisplayContents() {
    const uint8_t* memory = pc::DisplayMemoryView();
    return std::vector<uint8_t>(memory, memory + 640 * 480);
}

// The pixels that differ, and where the first is.
struct Difference {
    int count = 0, firstX = -1, firstY = -1;
};

Difference Compare(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
    Difference d;
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i] != b[i] && d.count++ == 0) d.firstX = int(i % 640), d.firstY = int(i / 640);
    return d;
}

class Differential : public VirtualScreenTest {
protected:
    std::vector<uint8_t> DrawnDirectly(const std::function<void()>& scene) {
        StartGraphics();
        ClearDevice();
        scene();
        std::vector<uint8_t> shown = DisplayContents();
        CloseGraph();
        ResetMachine();
        return shown;
    }

    std::vector<uint8_t> DrawnThroughTheVirtualScreen(const std::function<void()>& scene) {
        StartGraphics();
        EXPECT_TRUE(InstallVirtualScreen(640, 480, 1, false));
        ClearDevice();
        scene();
        PresentScreen(0, 0, 0);
        std::vector<uint8_t> shown = DisplayContents();
        RemoveVirtualScreen();
        CloseGraph();
        ResetMachine();
        return shown;
    }
};

TEST_F(Differential, EveryOperationGivesTheSamePixelsThroughBothHookSets) {
    const struct {
        const char* name;
        void (*scene)();
    } scenes[] = {{"existing operations", ExistingOperations},
                  {"curves", Curves},
                  {"polygons", Polygons},
                  {"flood fills", FloodFills}};
    for (const auto& s : scenes) {
        SCOPED_TRACE(s.name);
        const std::vector<uint8_t> direct = DrawnDirectly(s.scene);
        const std::vector<uint8_t> presented = DrawnThroughTheVirtualScreen(s.scene);
        const Difference d = Compare(direct, presented);
        EXPECT_EQ(d.count, 0) << "first at x " << d.firstX << ", y " << d.firstY;
        int drawn = 0;
        for (uint8_t b : direct) drawn += b != 0;
        EXPECT_GT(drawn, 5000);  // the scene is not empty
    }
}

// Patterned fills of every kind under a viewport whose top is 3, with the user pattern's rows turned
// by `turn`.
void PatternedUnderALowerViewport(int turn) {
    const FillPatternType rows = {0x01, 0xF0, 0x02, 0x04, 0xC3, 0x10, 0x20, 0x40};
    FillPatternType turned{};
    for (int r = 0; r < 8; ++r) turned[r] = rows[(r + turn) % 8];
    SetViewPort(20, 3, 620, 470, true);
    SetColor(12);
    SetFillPattern(turned, 77);
    Bar(0, 0, 120, 100);
    PieSlice(250, 60, 45, 300, 55);
    Sector(450, 60, 350, 10, 80, 50);
    FillEllipse(100, 250, 80, 50);
    FillPoly(5, Star);
    Rectangle(300, 200, 500, 400);
    FloodFill(400, 300, 12);
}

TEST_F(Differential, UnderAViewportWhoseTopIsNotZeroThePatternRowsDifferByThatTop) {
    const std::vector<uint8_t> presented = DrawnThroughTheVirtualScreen([] { PatternedUnderALowerViewport(0); });
    const std::vector<uint8_t> direct = DrawnDirectly([] { PatternedUnderALowerViewport(0); });
    EXPECT_GT(Compare(direct, presented).count, 1000);  // the named difference is there
    // Graph's own, with the pattern turned by the viewport's top, draws what the virtual screen draws.
    const std::vector<uint8_t> directTurned = DrawnDirectly([] { PatternedUnderALowerViewport(3); });
    const Difference d = Compare(directTurned, presented);
    EXPECT_EQ(d.count, 0) << "first at x " << d.firstX << ", y " << d.firstY;
}

}  // namespace
