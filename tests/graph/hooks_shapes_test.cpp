// The driver hooks under the curves, polygons, flood fill and palette: each draws and reads only
// through the hooks, fills through PatternLine (HLine when solid) in the fill colour and copy mode,
// and never hands a hook a point off the surface, clipping on or off.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "graph_fixture.h"

namespace test {
namespace {

using namespace graph;

// The meaning of a, b and c depends on the hook: x1, x2, y for HLine, PatternLine and GetScanLine;
// x, y1, y2 for VLine; x, y for the pixel hooks, with the colour in c for PutPixel; the page in a
// for SetActivePage.
struct HookCall {
    std::string hook;
    int a, b, c;
    uint8_t color, writeMode;
};

// The hooks are plain functions with no object behind them, so they share this list. It outlives a
// test, so it has to be cleared before the operation being examined.
std::vector<HookCall> seen;

// Reads the pen while the hook is running, so a colour or mode set only for the length of a fill
// is caught before it is put back.
void Record(const char* hook, int a, int b, int c) {
    seen.push_back({hook, a, b, c, CurrentColor(), CurrentWriteMode()});
}

// Reads as a frame of colour 14 around the 320 x 200 surface, 0 inside: FloodFill has a border.
uint16_t FramedPixel(int16_t x, int16_t y) {
    // Hook coordinates are relative to the viewport, while the frame is fixed to the surface. With
    // the viewport at 20, 20 a relative x of -15 is absolute 5, the frame's inner edge on the
    // left.
    const ViewPortType& v = CurrentViewPort();
    const int ax = x + v.x1, ay = y + v.y1;
    // Six pixels on each side: 0..5 and 314..319 across, 0..5 and 194..199 down.
    return ax <= 5 || ay <= 5 || ax >= 314 || ay >= 194 ? 14 : 0;
}

void RecordDirectPutPixel(int16_t x, int16_t y) { Record("DirectPutPixel", x, y, 0); }
void RecordPutPixel(int16_t x, int16_t y, uint16_t color) { Record("PutPixel", x, y, color); }
// The answer is computed rather than read from the screen, so what a fill has drawn does not show
// in its later reads.
uint16_t RecordGetPixel(int16_t x, int16_t y) {
    Record("GetPixel", x, y, 0);
    return FramedPixel(x, y);
}
void RecordHLine(int16_t x1, int16_t x2, int16_t y) { Record("HLine", x1, x2, y); }
void RecordVLine(int16_t x, int16_t y1, int16_t y2) { Record("VLine", x, y1, y2); }
void RecordPatternLine(int16_t x1, int16_t x2, int16_t y) { Record("PatternLine", x1, x2, y); }
void RecordGetScanLine(int16_t x1, int16_t x2, int16_t y, uint16_t* data) {
    Record("GetScanLine", x1, x2, y);
    // Stores x2 - x1 + 1 values, both ends included, in agreement with what FramedPixel gives for
    // single pixels.
    for (int x = x1; x <= x2; ++x) *data++ = FramedPixel(static_cast<int16_t>(x), y);
}
void RecordSetActivePage(uint16_t page) { Record("SetActivePage", page, 0, 0); }

size_t CountOf(const std::string& hook) {
    size_t count = 0;
    for (const HookCall& call : seen) count += call.hook == hook;
    return count;
}

// The recorders draw nothing, so once they are installed the screen must stay equal to `before`.
class ShapeHooksTest : public GraphTest {
protected:
    void SetUp() override {
        GraphTest::SetUp();
        Open(D8bit, m320x200);
        SetFillStyle(SolidFill, 0x5A);
        Bar(0, 0, 319, 199);  // something on the screen that a stray write would change
        // Taken after the bar but before SetHooks: the bar has to be drawn by the library's own
        // routines to reach the screen.
        before = Screen();
        // The order is that of the structure's fields. HLine, VLine and PatternLine have the same
        // signature, so the compiler would not notice two of them exchanged.
        SetHooks({RecordDirectPutPixel, RecordGetPixel, RecordPutPixel, RecordSetActivePage, RecordGetScanLine,
                  RecordPatternLine, RecordHLine, RecordVLine});
        seen.clear();
    }

    std::vector<uint8_t> before;
};

// Each edge skips a corner of the pentagon, so the edges cross one another; the first point is not
// repeated at the end.
const PointType Star[] = {{100, 20}, {130, 110}, {50, 55}, {150, 55}, {70, 110}};

TEST_F(ShapeHooksTest, TheNewOperationsDrawAndReadOnlyThroughTheHooks) {
    SetViewPort(20, 20, 300, 180, true);
    SetColor(7);
    // The entries run in order and share the fill style: the sector and the patterned polygon use
    // the HatchFill set for the pie slice, and the first flood fill the SolidFill set for the
    // polygon before it.
    const struct {
        const char* name;
        std::function<void()> operation;
        const char* hook;
    } operations[] = {
        {"arc", [] { Arc(100, 80, 30, 200, 40); }, "DirectPutPixel"},
        {"ellipse", [] { Ellipse(100, 80, 0, 360, 50, 20); }, "DirectPutPixel"},
        {"solid fill ellipse", [] { SetFillStyle(SolidFill, 3); FillEllipse(100, 80, 50, 20); }, "HLine"},
        {"patterned pie slice", [] { SetFillStyle(HatchFill, 3); PieSlice(100, 80, 45, 300, 40); }, "PatternLine"},
        {"patterned sector", [] { Sector(100, 80, 350, 10, 60, 30); }, "PatternLine"},
        {"draw poly", [] { DrawPoly(5, Star); }, "DirectPutPixel"},
        {"patterned fill poly", [] { FillPoly(5, Star); }, "PatternLine"},
        {"solid fill poly", [] { SetFillStyle(SolidFill, 3); FillPoly(5, Star); }, "HLine"},
        {"flood fill reads", [] { FloodFill(100, 100, 14); }, "GetPixel"},
        {"flood fill fills", [] { SetFillStyle(XHatchFill, 3); FloodFill(100, 100, 14); }, "PatternLine"},
    };
    for (const auto& o : operations) {
        seen.clear();
        o.operation();
        EXPECT_GT(CountOf(o.hook), 0u) << o.name;
    }
    // Screen reads display memory and not the GetPixel hook, so the recorders' answers cannot hide
    // a stray write.
    EXPECT_EQ(Screen(), before);
}

TEST_F(ShapeHooksTest, FillsGoOutInTheFillColourAndCopyModeAndThePenComesBack) {
    // Pen 7 with XORPut against fill colour 3 and CopyPut: a fill that used the pen's settings, or
    // left its own behind, would show.
    SetColor(7);
    SetWriteMode(XORPut);
    SetFillStyle(HatchFill, 3);
    const std::function<void()> fills[] = {[] { FillEllipse(100, 80, 50, 20); }, [] { PieSlice(100, 80, 0, 90, 40); },
                                           [] { FillPoly(5, Star); }, [] { FloodFill(100, 100, 14); }};
    for (const auto& fill : fills) {
        seen.clear();
        fill();
        ASSERT_GT(CountOf("PatternLine"), 0u);
        for (const HookCall& call : seen) {
            // Reads and other calls are passed over; what remains is the fill's spans, expected in
            // 3, and the outline's pixels, expected in the pen's 7.
            if (call.hook != "PatternLine" && call.hook != "DirectPutPixel") continue;
            EXPECT_EQ(call.color, call.hook == "PatternLine" ? 3 : 7) << call.hook;
            EXPECT_EQ(call.writeMode, CopyPut) << call.hook;
        }
        EXPECT_EQ(CurrentColor(), 7);
        EXPECT_EQ(CurrentWriteMode(), XORPut);
    }
    seen.clear();
    DrawPoly(5, Star);  // the one new operation that keeps the write mode
    ASSERT_GT(CountOf("DirectPutPixel"), 0u);
    for (const HookCall& call : seen) EXPECT_EQ(call.writeMode, XORPut);
}

TEST_F(ShapeHooksTest, HooksOnlyEverGetCoordinatesInsideTheSurface) {
    // With the viewport's origin at 0, 0 the recorded coordinates are also absolute, so they can
    // be compared with the surface's limits directly.
    SetViewPort(0, 0, 319, 199, false);  // clipping off: the library still stops at the surface
    SetFillStyle(HatchFill, 2);
    SetLineStyle(SolidLn, 0, ThickWidth);
    Arc(0, 0, 0, 360, 300);
    Ellipse(310, 190, 0, 360, 500, 40);
    PieSlice(-10, -10, 270, 90, 100);
    Sector(330, 100, 90, 270, 60, 150);
    FillEllipse(160, 100, 400, 400);
    const PointType wide[] = {{-500, -300}, {900, 50}, {160, 700}, {-20, 100}};
    DrawPoly(4, wide);
    FillPoly(4, wide);
    FloodFill(3, 3, 99);  // nothing of colour 99: the whole surface
    // Without any calls the loop below would pass without checking anything.
    ASSERT_FALSE(seen.empty());
    const auto inside = [](int x, int y) { return x >= 0 && x <= 319 && y >= 0 && y <= 199; };
    for (const HookCall& call : seen) {
        if (call.hook == "HLine" || call.hook == "PatternLine" || call.hook == "GetScanLine")
            ASSERT_TRUE(inside(call.a, call.c) && inside(call.b, call.c)) << call.hook << " " << call.a << ".." << call.b;
        else ASSERT_TRUE(inside(call.a, call.b)) << call.hook << " " << call.a << "," << call.b;
    }
}

// Relies on SetUp having emptied the record, since one recorded call of any hook fails it.
TEST_F(ShapeHooksTest, ThePaletteAndTheVisualPageTouchNoPixel) {
    PaletteType palette{};
    GetPalette(palette);
    SetAllPalette(palette);
    SetPalette(1, 2);
    SetRGBPalette(3, 4, 5, 6);
    GetDefaultPalette(palette);
    SetVisualPage(0);
    EXPECT_TRUE(seen.empty());
    EXPECT_EQ(Screen(), before);
}

}  // namespace
}  // namespace test
