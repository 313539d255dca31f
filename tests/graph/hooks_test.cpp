// The driver hooks: every higher operation draws and reads only through them, the library's own
// HLine, VLine, PatternLine and GetScanLine are built on DirectPutPixel and GetPixel, and the own
// routines keep their contracts (coordinates, clipping, colour, pattern phase).
#include <gtest/gtest.h>

#include <cstring>

#include <functional>
#include <string>
#include <vector>

#include "graph_fixture.h"

namespace test {
namespace {

using namespace graph;

// What the recording hooks saw: one entry per call, with the pen in force at the call.
struct HookCall {
    std::string hook;
    // For HLine, PatternLine and GetScanLine these are x1, x2, y; for VLine x, y1, y2; for the
    // pixel hooks x, y, with c the colour in PutPixel and 0 otherwise; for SetActivePage a is the
    // page.
    int a, b, c;
    uint8_t color, writeMode;
    // A copy taken during the call, since an operation may change the viewport for its own use and
    // put it back before it returns.
    ViewPortType viewPort;
};

// Shared by the recorders, which are plain functions without an object. SetUp empties it, and a
// test empties it again between operations it counts separately.
std::vector<HookCall> seen;

void Record(const char* hook, int a, int b, int c) {
    seen.push_back({hook, a, b, c, CurrentColor(), CurrentWriteMode(), CurrentViewPort()});
}

void RecordDirectPutPixel(int16_t x, int16_t y) { Record("DirectPutPixel", x, y, 0); }
void RecordPutPixel(int16_t x, int16_t y, uint16_t color) { Record("PutPixel", x, y, color); }
// The sum tells which pixel a value came from, as long as the row is known: on row 7 a value of 9
// means x 2.
uint16_t RecordGetPixel(int16_t x, int16_t y) {
    Record("GetPixel", x, y, 0);
    return static_cast<uint16_t>(x + y);
}
void RecordHLine(int16_t x1, int16_t x2, int16_t y) { Record("HLine", x1, x2, y); }
void RecordVLine(int16_t x, int16_t y1, int16_t y2) { Record("VLine", x, y1, y2); }
void RecordPatternLine(int16_t x1, int16_t x2, int16_t y) { Record("PatternLine", x1, x2, y); }
// Fills the x2 - x1 + 1 values with 0, so an image fetched through this hook has rows of a single
// colour.
void RecordGetScanLine(int16_t x1, int16_t x2, int16_t y, uint16_t* data) {
    Record("GetScanLine", x1, x2, y);
    for (int x = x1; x <= x2; ++x) *data++ = 0;
}
void RecordSetActivePage(uint16_t page) { Record("SetActivePage", page, 0, 0); }

size_t CountOf(const std::string& hook) {
    size_t count = 0;
    for (const HookCall& call : seen) count += call.hook == hook;
    return count;
}

// Starts each test with the library's own routines in place, put there by StartGraphUnit in the
// base SetUp; a test then replaces just the hooks it wants to watch.
class HooksTest : public GraphTest {
protected:
    void SetUp() override {
        GraphTest::SetUp();
        Open(D8bit, m320x200);
        seen.clear();
    }

    // Replaces all eight hooks, after which nothing drawn through them reaches the screen.
    // Anything a test wants on the screen must be drawn before this call.
    static void RecordAllHooks() {
        DirectPutPixel = RecordDirectPutPixel;
        PutPixel = RecordPutPixel;
        GetPixel = RecordGetPixel;
        HLine = RecordHLine;
        VLine = RecordVLine;
        PatternLine = RecordPatternLine;
        GetScanLine = RecordGetScanLine;
        SetActivePage = RecordSetActivePage;
    }
};

TEST_F(HooksTest, EveryHigherOperationDrawsAndReadsOnlyThroughTheHooks) {
    SetFillStyle(SolidFill, 0x5A);
    Bar(0, 0, 319, 199);  // something on the screen that a stray write would change
    const std::vector<uint8_t> before = Screen();
    RecordAllHooks();
    SetViewPort(20, 20, 300, 180, true);
    // Room for 10 x 10 pixels, as both corners are included. The bytes start as zero and GetImage
    // fills the buffer further down.
    std::vector<uint8_t> image(ImageSize(0, 0, 9, 9));
    // Pixels alternating along the rows go one by one; a row of one colour goes as a span.
    std::vector<uint8_t> striped(image.size());
    // The header holds the last column and row, 9 and 9, rather than the counts, and takes the
    // first 12 bytes.
    const uint32_t header[3] = {9, 9, 0};
    std::memcpy(striped.data(), header, sizeof header);
    // Pixels are two bytes wide and only the low byte is set. Byte 12 gives 4 (12 / 2 is even),
    // byte 14 gives 3, and so on, so no two neighbours in a row are equal.
    for (size_t i = 12; i < striped.size(); i += 2) striped[i] = (i / 2) % 2 ? 3 : 4;

    // The order matters, as entries inherit settings: the vertical line and first rectangle use
    // the solid thin style of the horizontal line, Bar3D the HatchFill of the patterned bar. The
    // last two entries put the image that "get image" fetched, whose pixels the recorder left at
    // 0.
    const struct {
        const char* name;
        std::function<void()> operation;
        const char* hook;  // a hook the operation must have gone through
    } operations[] = {
        {"dotted line", [] { SetLineStyle(DottedLn, 0, NormWidth); Line(0, 0, 100, 60); }, "DirectPutPixel"},
        {"thick line", [] { SetLineStyle(SolidLn, 0, ThickWidth); Line(0, 0, 100, 60); }, "DirectPutPixel"},
        {"horizontal line", [] { SetLineStyle(SolidLn, 0, NormWidth); Line(0, 5, 100, 5); }, "HLine"},
        {"vertical line", [] { Line(5, 0, 5, 100); }, "VLine"},
        {"rectangle", [] { Rectangle(10, 10, 50, 50); }, "VLine"},
        {"dashed rectangle", [] { SetLineStyle(DashedLn, 0, NormWidth); Rectangle(10, 10, 50, 50); }, "DirectPutPixel"},
        {"circle", [] { Circle(100, 80, 30); }, "DirectPutPixel"},
        {"solid bar", [] { SetFillStyle(SolidFill, 3); Bar(0, 0, 40, 40); }, "HLine"},
        {"patterned bar", [] { SetFillStyle(HatchFill, 3); Bar(0, 0, 40, 40); }, "PatternLine"},
        {"bar 3D", [] { Bar3D(10, 30, 40, 60, 8, true); }, "PatternLine"},
        {"text", [] { OutTextXY(3, 3, "Hooks"); }, "PutPixel"},
        {"clear device", [] { ClearDevice(); }, "HLine"},
        {"clear viewport", [] { ClearViewPort(); }, "HLine"},
        {"get image", [&image] { GetImage(0, 0, 9, 9, image.data()); }, "GetScanLine"},
        {"put image", [&striped] { PutImage(50, 50, striped.data(), NormalPut); }, "PutPixel"},
        {"xor image", [&striped] { PutImage(50, 50, striped.data(), XORPut); }, "DirectPutPixel"},
        {"put image of one colour", [&image] { PutImage(50, 50, image.data(), NormalPut); }, "HLine"},
        {"xor image of one colour", [&image] { PutImage(50, 50, image.data(), XORPut); }, "HLine"},
    };
    for (const auto& o : operations) {
        seen.clear();
        // The record was emptied just before, so the count below belongs to this operation alone.
        o.operation();
        EXPECT_GT(CountOf(o.hook), 0u) << o.name;
    }
    EXPECT_EQ(Screen(), before);
}

TEST_F(HooksTest, ClearDeviceCoversTheEnlargedSurfaceInTheBackgroundColour) {
    RecordAllHooks();
    // Makes the surface 1000 x 800, larger than the 320 x 200 mode. The recorders are already in
    // place, so the rows are only noted down.
    SetMaxCoordinates(999, 799);
    // A small viewport, a pen of another colour and XORPut: each would spoil the clearing if
    // ClearDevice did not set it aside.
    SetViewPort(10, 10, 50, 50, true);
    SetBkColor(6);
    SetColor(2);
    SetWriteMode(XORPut);
    ClearDevice();
    // One HLine for each of rows 0 to 799 and no call of any other hook.
    ASSERT_EQ(seen.size(), 800u);
    for (int y = 0; y < 800; ++y) {
        const HookCall& call = seen[y];
        ASSERT_EQ(call.hook, "HLine");
        ASSERT_EQ(call.a, 0);
        ASSERT_EQ(call.b, 999);
        ASSERT_EQ(call.c, y);
        ASSERT_EQ(call.color, 6);
        ASSERT_EQ(call.writeMode, CopyPut);
        // While clearing, the viewport has to reach the surface's last corner, not the 50, 50 set
        // above.
        ASSERT_EQ(call.viewPort.x2, 999);
        ASSERT_EQ(call.viewPort.y2, 799);
    }
    // The caller's viewport, colour and write mode are back once the clearing is done.
    EXPECT_EQ(CurrentViewPort().x1, 10);
    EXPECT_EQ(CurrentColor(), 2);
    EXPECT_EQ(CurrentWriteMode(), XORPut);
}

TEST_F(HooksTest, HooksOnlyEverGetCoordinatesInsideTheSurface) {
    RecordAllHooks();
    SetViewPort(0, 0, 319, 199, false);  // clipping off: the library still stops at the surface
    SetLineStyle(DottedLn, 0, NormWidth);
    // Both ends lie outside, so the line has to be cut at two edges; the dotted style sends it out
    // by single pixels, the solid horizontal one below as a span.
    Line(-500, -300, 900, 700);
    SetLineStyle(SolidLn, 0, NormWidth);
    Line(-500, 10, 900, 10);
    Circle(0, 0, 300);
    SetFillStyle(HatchFill, 2);
    Bar(-100, -100, 500, 500);
    // Four characters of 8 pixels from x 310 would reach 341, and 8 rows from y 195 would reach
    // 202, so the text is cut on the right and below.
    OutTextXY(310, 195, "edge");
    // A 41 x 41 image of which only columns and rows 0 to 20 lie on the surface. Put back at 300,
    // 190 it would run to 340, 230, over the opposite edges.
    std::vector<uint8_t> image(ImageSize(-20, -20, 20, 20));
    GetImage(-20, -20, 20, 20, image.data());
    PutImage(300, 190, image.data(), XORPut);
    ASSERT_FALSE(seen.empty());
    const auto inside = [](int x, int y) { return x >= 0 && x <= 319 && y >= 0 && y <= 199; };
    for (const HookCall& call : seen) {
        // Spans along a row have two x values and one y, VLine one x and two y values, the rest a
        // single point or a page number, so the three layouts are checked apart.
        if (call.hook == "HLine" || call.hook == "PatternLine" || call.hook == "GetScanLine")
            ASSERT_TRUE(inside(call.a, call.c) && inside(call.b, call.c)) << call.hook << " " << call.a << ".." << call.b;
        else if (call.hook == "VLine")
            ASSERT_TRUE(inside(call.a, call.b) && inside(call.a, call.c)) << call.hook << " " << call.b << ".." << call.c;
        else ASSERT_TRUE(inside(call.a, call.b)) << call.hook << " " << call.a << "," << call.b;
    }
}

TEST_F(HooksTest, TheOwnSpanRoutinesCallDirectPutPixelOncePerPixel) {
    // Only this hook is replaced; HLine, VLine and PatternLine remain the library's own, so the
    // record shows what they are built on.
    DirectPutPixel = RecordDirectPutPixel;
    SetColor(4);
    SetWriteMode(XORPut);
    HLine(9, 0, 5);  // ends in any order
    ASSERT_EQ(seen.size(), 10u);
    // The reversed ends are put in order first: the pixels come from left to right, 0 to 9.
    for (int i = 0; i < 10; ++i) EXPECT_EQ(seen[i].a, i);
    EXPECT_EQ(seen[0].writeMode, XORPut);  // HLine applies the write mode

    seen.clear();
    VLine(3, 7, 2);
    ASSERT_EQ(seen.size(), 6u);
    EXPECT_EQ(seen[0].a, 3);
    // Likewise for VLine: 7 and 2 give six pixels starting from the top one, row 2.
    EXPECT_EQ(seen[0].b, 2);

    seen.clear();
    SetBkColor(1);
    SetFillStyle(InterleaveFill, 9);  // row 0 is CCh: 1100 1100; set bits take the current colour
    PatternLine(0, 7, 0);
    ASSERT_EQ(seen.size(), 8u);
    // CCh read from bit 7 down is 1, 1, 0, 0 and again: set bits give the current colour 4, clear
    // bits the background 1. The fill colour 9 does not appear, as choosing it is left to the
    // caller of PatternLine.
    const uint8_t colours[8] = {4, 4, 1, 1, 4, 4, 1, 1};
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(seen[i].color, colours[i]) << i;
        EXPECT_EQ(seen[i].writeMode, CopyPut) << i;
    }
    // PatternLine changes the colour and mode for its pixels, so it must restore both; XORPut was
    // still set from the top of the test.
    EXPECT_EQ(CurrentColor(), 4);
    EXPECT_EQ(CurrentWriteMode(), XORPut);
}

TEST_F(HooksTest, TheOwnGetScanLineReadsThroughGetPixel) {
    GetPixel = RecordGetPixel;  // returns x + y
    // A filler that x + y cannot give here, so an element that was not written can be told from
    // one that was.
    uint16_t data[6] = {0xAAAA, 0xAAAA, 0xAAAA, 0xAAAA, 0xAAAA, 0xAAAA};
    GetScanLine(2, 5, 7, data);
    EXPECT_EQ(CountOf("GetPixel"), 4u);
    // Columns 2 to 5 on row 7 give 9, 10, 11, 12, and the element after them must keep its filler.
    EXPECT_EQ(data[0], 9);
    EXPECT_EQ(data[3], 12);
    EXPECT_EQ(data[4], 0xAAAA);
    // Ends in reverse order are an empty range here, not exchanged as in HLine, so the buffer is
    // not touched.
    GetScanLine(3, 1, 7, data + 5);
    EXPECT_EQ(data[5], 0xAAAA);
}

// --- The own routines' contracts, against display memory --------------------------------------------

TEST_F(HooksTest, OwnPutPixelStoresTheLowByteIgnoringTheWriteModeAndClipsWhenAsked) {
    SetWriteMode(XORPut);
    SetViewPort(10, 10, 19, 19, true);
    PutPixel(0, 0, 0x1FF);
    // The second write separates storing from XOR: under XOR the pixel would return to 0, while
    // storing leaves the low byte of 1FFh, FFh.
    PutPixel(0, 0, 0x1FF);
    EXPECT_EQ(Pixel(10, 10), 0xFF);
    PutPixel(10, 0, 5);  // just right of the viewport
    EXPECT_EQ(Pixel(20, 10), 0);
    SetViewPort(10, 10, 19, 19, false);
    PutPixel(10, 0, 5);
    EXPECT_EQ(Pixel(20, 10), 5);
    // Relative -10 from the origin at 10 is absolute 0, outside the viewport and still readable.
    EXPECT_EQ(GetPixel(-10, -10), Pixel(0, 0));  // GetPixel is relative but never clipped
    EXPECT_EQ(GetPixel(10, 0), 5);
}

TEST_F(HooksTest, OwnSpansAreCutToTheViewportWhenClipping) {
    SetViewPort(10, 10, 19, 19, true);
    SetColor(3);
    // Absolute columns 5 to 110 on row 13, of which 10 to 19 remain.
    HLine(-5, 100, 3);
    HLine(0, 9, 10);  // one line below the viewport
    // Absolute rows -40 to 60 in column 14, again cut to 10 to 19.
    VLine(4, -50, 50);
    VLine(-1, 0, 9);  // one column left of it
    // The calls on row 10 and in column -1 fall just outside and must add nothing, so the picture
    // is one row and one column crossing at 14, 13.
    PointSet expected = Union({Block(10, 13, 10, 1), Block(14, 10, 1, 10)});
    EXPECT_EQ(PixelsOf(3), expected);
}

TEST_F(HooksTest, OwnPatternLineTakesTheAbsoluteRowAndStartsThePhaseAtTheClippedFirstPixel) {
    const FillPatternType rows = {0x01, 0xF0, 0x02, 0x04, 0xC3, 0x10, 0x20, 0x40};
    SetFillPattern(rows, 9);
    SetColor(7);
    SetBkColor(2);
    SetViewPort(10, 3, 100, 100, true);
    // Relative -3 is absolute 7 and is cut to 10, where the pattern's bit 7 goes: 10 to 13 take
    // colour 7, 14 to 17 the background 2, 18 and 19 colour 7 again. Counting from the unclipped
    // start or from absolute x 0 would shift this.
    PatternLine(-3, 9, 6);  // absolute line 9: row 1 (F0h), first pixel at absolute 10
    for (int x = 10; x <= 19; ++x) EXPECT_EQ(Pixel(x, 9), ((x - 10) % 8) < 4 ? 7 : 2) << x;
    EXPECT_EQ(Pixel(9, 9), 0);
    PatternLine(5, 5, 1);  // a single pixel: bit 7 of row 4 (C3h)
    EXPECT_EQ(Pixel(15, 4), 7);
    EXPECT_EQ(Pixel(16, 4), 0);
}

TEST_F(HooksTest, AReplacementHookCanChainToTheValueItFound) {
    // Static because a lambda with captures could not be assigned to the hook, which is a plain
    // function pointer; statics can be used without a capture. Both are set anew below, as they
    // keep their values if the test is repeated.
    static PutPixelProc previous;
    static int calls;
    previous = PutPixel;
    calls = 0;
    PutPixel = [](int16_t x, int16_t y, uint16_t color) {
        ++calls;
        previous(x, y, color);
    };
    OutTextXY(0, 0, "\xDB");
    // Character DBh is a full 8 x 8 block, so each of its 64 pixels passes through the replacement
    // once.
    EXPECT_EQ(calls, 64);
    // The last pixel reached the screen, which shows that the replacement passed the call on as
    // well as counting it.
    EXPECT_EQ(Pixel(7, 7), GetMaxColor());
    StartGraphUnit();  // puts the library's own routines back
    EXPECT_EQ(PutPixel, previous);
}

}  // namespace
}  // namespace test
