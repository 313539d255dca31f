// The mouse event table: allocation, the region test, save and restore, the cursor of the region
// under the pointer, refused row numbers, and screen buttons.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "font/vyx.h"
#include "mouse_fixture.h"
#include "services/poll.h"

namespace {

using MouseEvents = test::MouseTest;

// The full-table message in UTF-8, as the captured console shows it.
const std::string TableFullUtf8 =
    "Tandrel: NewMouseEvent: \xD0\xBD\xD0\xB5\xD1\x82 \xD1\x81\xD0\xB2\xD0\xBE\xD0\xB1\xD0\xBE\xD0\xB4"
    "\xD0\xBD\xD1\x8B\xD1\x85 \xD1\x81\xD1\x82\xD1\x80\xD0\xBE\xD0\xBA \xD0\xB4\xD0\xBB\xD1\x8F "
    "\xD0\xBD\xD0\xBE\xD0\xB2\xD0\xBE\xD0\xB3\xD0\xBE \xD1\x81\xD0\xBE\xD0\xB1\xD1\x8B\xD1\x82\xD0\xB8"
    "\xD1\x8F \xD0\xBC\xD1\x8B\xD1\x88\xD0\xB8.";

// The two markers stand in for real cursor drawers. Each puts a single pixel at the same offset
// from the pointer but in a different colour, 10 or 20, so reading that one pixel tells which
// drawer ran. The colours must stay different from each other and from the black background.
void MarkLow() { graph::PutPixel(int16_t(MouseX + 8), int16_t(MouseY + 8), 10); }
void MarkHigh() { graph::PutPixel(int16_t(MouseX + 8), int16_t(MouseY + 8), 20); }

TEST_F(MouseEvents, AllocationTakesTheLowestFreeRowAndKeepsTheRectangle) {
    Start();
    DefaultCursor = MarkHigh;  // allocation gives the arrow itself, whatever the default
    // 999 is no valid row number, so a call that failed to set its argument would show up in the
    // checks.
    uint16_t a = 999, b = 999, c = 999;
    NewMouseEvent(a);
    NewMouseEvent(b);
    NewMouseEvent(c);
    EXPECT_EQ(a, 0);
    EXPECT_EQ(b, 1);
    EXPECT_EQ(c, 2);

    // Freeing row 1 while rows 0 and 2 stay taken leaves a gap. The next allocation must fill it
    // and not go on to row 3. The rectangle 5, 6, 7, 8 is stored along with the free state so that
    // it can be looked for afterwards.
    SetMouseEvent(1, MouseEventFree, 5, 6, 7, 8, MarkLow);
    uint16_t again = 999;
    NewMouseEvent(again);
    EXPECT_EQ(again, 1);
    uint8_t state = 0;
    int16_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    CursorProcedure cursor = nullptr;
    GetMouseEvent(1, state, x1, y1, x2, y2, cursor);
    EXPECT_EQ(state, MouseEventActive);
    EXPECT_EQ((std::vector<int16_t>{x1, y1, x2, y2}), (std::vector<int16_t>{5, 6, 7, 8}));
    // The row last held MarkLow and the default is MarkHigh, so finding the arrow here proves that
    // allocation writes the drawer itself while leaving the rectangle alone.
    EXPECT_EQ(cursor, ArrowCursor);

    // A suspended row is not free.
    SetMouseEvent(3, MouseEventSuspended, 0, 0, 0, 0, ArrowCursor);
    // Rows 0 to 2 are active and row 3 is suspended, which makes 4 the lowest free row.
    uint16_t next = 999;
    NewMouseEvent(next);
    EXPECT_EQ(next, 4);
}

TEST_F(MouseEvents, TheStartUpFreesEveryRow) {
    Start();
    uint16_t row = 0;
    // Rows 0 to 9 are taken here; without the reset the next allocation would give 10.
    for (int i = 0; i < 10; ++i) NewMouseEvent(row);
    MouseStartup();
    NewMouseEvent(row);
    EXPECT_EQ(row, 0);
}

TEST_F(MouseEvents, TheRowAfterTheLastEndsTheProgramWithTheTableFullMessage) {
    Start();
    uint16_t row = 0;
    for (int i = 0; i < MouseEventRows; ++i) NewMouseEvent(row);
    // Numbering starts at 0, so a last row of 400 means 401 rows. The rest of the test needs a
    // full table, hence the assertion.
    ASSERT_EQ(row, 400);
    // The value must survive the refused call: the program ends before the argument is assigned.
    uint16_t untouched = 12345;
    const test::ProgramEnd end = Run([&] { NewMouseEvent(untouched); });
    EXPECT_TRUE(end.ended);
    // A full table ends the program through a logged message, not a run-time error, so the exit
    // code stays 0.
    EXPECT_EQ(end.exitCode, 0);
    EXPECT_EQ(untouched, 12345);
    const std::vector<std::string> log = LogMessages();
    // The log keeps the message in the program's own single-byte code page, while the console
    // output is compared in UTF-8. The same text is therefore needed in two encodings, and a
    // change to the wording must be made in both.
    const std::string cp866Message =
        "Tandrel: NewMouseEvent: \xAD\xA5\xE2 \xE1\xA2\xAE\xA1\xAE\xA4\xAD\xEB\xE5 \xE1\xE2\xE0\xAE\xAA "
        "\xA4\xAB\xEF \xAD\xAE\xA2\xAE\xA3\xAE \xE1\xAE\xA1\xEB\xE2\xA8\xEF \xAC\xEB\xE8\xA8.";
    EXPECT_NE(std::find(log.begin(), log.end(), cp866Message), log.end());
    EXPECT_NE(Console().find("AddLog: " + TableFullUtf8), std::string::npos);
}

// Wraps calls with different signatures behind one that takes only the row, so a single test body
// serves them. The operation is the name expected inside the message; the other name only labels
// the test.
struct BadRow {
    const char* name;
    void (*call)(uint16_t row);
    const char* operation;
};

class RefusedRow : public test::MouseTest, public ::testing::WithParamInterface<std::tuple<BadRow, uint16_t>> {};

// The expected text is built from the parameters: SetMouseEvent with row 401 must log "Tandrel:
// SetMouseEvent: row number 401 out of range."
TEST_P(RefusedRow, EndsTheProgramBeforeTheTable) {
    const auto& [bad, row] = GetParam();
    Start();
    const test::ProgramEnd end = Run([&] { bad.call(row); });
    EXPECT_TRUE(end.ended);
    EXPECT_EQ(end.exitCode, 0);
    const std::string message = std::string("Tandrel: ") + bad.operation + ": row number " + std::to_string(row) +
                                " out of range.";
    const std::vector<std::string> log = LogMessages();
    EXPECT_NE(std::find(log.begin(), log.end(), message), log.end());
    EXPECT_NE(Console().find("AddLog: " + message), std::string::npos);
}

// Three calls times two rows give six tests. 401 is the first number past the last row, 400, and
// 65535 is the largest a uint16_t can hold.
INSTANTIATE_TEST_SUITE_P(
    MouseEvents, RefusedRow,
    ::testing::Combine(
        ::testing::Values(
            BadRow{"Set", [](uint16_t r) { SetMouseEvent(r, MouseEventActive, 0, 0, 9, 9, ArrowCursor); },
                   "SetMouseEvent"},
            BadRow{"Get",
                   [](uint16_t r) {
                       uint8_t s;
                       int16_t a, b, c, d;
                       CursorProcedure p;
                       GetMouseEvent(r, s, a, b, c, d, p);
                   },
                   "GetMouseEvent"},
            BadRow{"Hit", [](uint16_t r) { MouseEventHit(r); }, "MouseEventHit"}),
        ::testing::Values(uint16_t{401}, uint16_t{65535})),
    [](const auto& info) {
        // Gives names such as Set401. GoogleTest needs them unique within the suite and free of
        // spaces and punctuation.
        return std::string(std::get<0>(info.param).name) + std::to_string(std::get<1>(info.param));
    });

// The region test against the inner square (102, 102)-(114, 114) of the box at (100, 100): without a
// driver the box stays there.
struct HitCase {
    const char* name;
    uint8_t state;
    int16_t x1, y1, x2, y2;
    bool hit;
};

class RegionTest : public test::MouseTest, public ::testing::WithParamInterface<HitCase> {};

TEST_P(RegionTest, TestsTheInnerSquareOfTheCursorBox) {
    const HitCase& c = GetParam();
    // Comes before Start so that the program starts without a driver and the box keeps its fixed
    // place.
    pc::SetMousePresent(false);
    Start();
    SetMouseEvent(7, c.state, c.x1, c.y1, c.x2, c.y2, ArrowCursor);
    EXPECT_EQ(MouseEventHit(7), c.hit);
}

// Touching is enough, and edges count as inside: a region hits when x1 <= 114 and x2 >= 102, and
// likewise for y. A right edge of 101 misses by one pixel, 102 hits. The Free and Suspended
// rectangles cover the whole square, so only their state can make them miss.
INSTANTIATE_TEST_SUITE_P(MouseEvents, RegionTest,
                         ::testing::Values(HitCase{"RightEdge101", 1, 0, 0, 101, 200, false},
                                           HitCase{"RightEdge102", 1, 0, 0, 102, 200, true},
                                           HitCase{"LeftEdge114", 1, 114, 0, 300, 200, true},
                                           HitCase{"LeftEdge115", 1, 115, 0, 300, 200, false},
                                           HitCase{"BottomEdge101", 1, 0, 0, 200, 101, false},
                                           HitCase{"BottomEdge102", 1, 0, 0, 200, 102, true},
                                           HitCase{"TopEdge114", 1, 0, 114, 200, 300, true},
                                           HitCase{"TopEdge115", 1, 0, 115, 200, 300, false},
                                           HitCase{"OnePixel", 1, 114, 114, 114, 114, true},
                                           HitCase{"Free", 0, 0, 0, 200, 200, false},
                                           HitCase{"Suspended", 2, 0, 0, 200, 200, false}),
                         [](const ::testing::TestParamInfo<HitCase>& info) { return std::string(info.param.name); });

TEST_F(MouseEvents, SaveSuspendsEveryRegionAndRestoreBringsTheTableBack) {
    pc::SetMousePresent(false);
    Start();
    uint16_t a = 0, b = 0;
    NewMouseEvent(a);
    NewMouseEvent(b);
    SetMouseEvent(a, MouseEventActive, 0, 0, 200, 200, MarkLow);
    SetMouseEvent(b, MouseEventActive, 100, 100, 120, 120, MarkHigh);
    MouseEventTable saved{};
    SaveMouseEvents(saved);
    EXPECT_FALSE(MouseEventHit(a));
    EXPECT_FALSE(MouseEventHit(b));
    uint16_t modal = 0;
    NewMouseEvent(modal);
    EXPECT_EQ(modal, 2);  // the suspended rows are not reused
    SetMouseEvent(modal, MouseEventActive, 0, 0, 300, 300, ArrowCursor);
    EXPECT_TRUE(MouseEventHit(modal));

    // The whole table is replaced, so row 2, active a moment ago, becomes free again and is the
    // next one handed out.
    RestoreMouseEvents(saved);
    EXPECT_TRUE(MouseEventHit(a));
    EXPECT_TRUE(MouseEventHit(b));
    EXPECT_FALSE(MouseEventHit(modal));  // rows taken in between are lost
    uint16_t next = 0;
    NewMouseEvent(next);
    EXPECT_EQ(next, 2);
    uint8_t state = 0;
    int16_t x1, y1, x2, y2;
    CursorProcedure cursor = nullptr;
    GetMouseEvent(b, state, x1, y1, x2, y2, cursor);
    EXPECT_EQ(cursor, MarkHigh);
    // The saved copy holds the state from before the suspension. If it held the suspended state,
    // restoring would leave the regions dead.
    EXPECT_EQ(saved[a].State, MouseEventActive);
}

// --- The cursor of the region under the pointer ---------------------------------------------------

TEST_F(MouseEvents, TheCursorChangesOverARegionAndTheLowestRowWins) {
    Start();
    // The pointer starts at (40, 30); the regions lie to its right.
    SetMouseEvent(5, MouseEventActive, 200, 0, 300, 100, MarkHigh);
    // Overlaps row 5 from x 250 to 300 and is set after it, so the row number, not the order of
    // the calls, has to decide.
    SetMouseEvent(3, MouseEventActive, 250, 0, 400, 100, MarkLow);
    SetMouseEvent(4, MouseEventActive, 500, 0, 600, 100, nullptr);  // no drawer of its own
    const auto centre = [] { return Pixel(MouseX + 8, MouseY + 8); };
    // Looks at a pixel that neither marker draws, so it tells the arrow from both of them.
    const auto arrowShown = [] { return Pixel(MouseX + 5, MouseY + 5) == MaxColor() - 4; };
    ASSERT_TRUE(arrowShown());

    // The inner square runs from 2 to 14 pixels past the pointer, here x 222 to 234: inside row 5
    // and still left of row 3, which begins at 250.
    pc::AddMouseMotion(180, 0);  // x 220: row 5 only
    PollHook();
    EXPECT_EQ(centre(), 20);
    EXPECT_FALSE(arrowShown());

    pc::AddMouseMotion(60, 0);  // x 280: rows 3 and 5, the lower number wins
    PollHook();
    EXPECT_EQ(centre(), 10);

    pc::AddMouseMotion(260, 0);  // x 540: a row without a drawer gets the default
    PollHook();
    EXPECT_TRUE(arrowShown());

    // Row 5 uses MarkHigh too, but at x 40 the pointer is left of every region, so colour 20 can
    // only come from the default.
    DefaultCursor = MarkHigh;
    pc::AddMouseMotion(-500, 0);  // back to x 40: no region, the default drawer
    PollHook();
    EXPECT_EQ(centre(), 20);
    EXPECT_EQ(Pixel(280 + 8, 30 + 8), 0);  // what the cursor covered on the way is back
}

// --- Screen buttons -------------------------------------------------------------------------------

TEST_F(MouseEvents, AButtonIsARowAPatternedFramedBoxAndACentredCaption) {
    Start();
    // A font whose every glyph is one line of ink along its top row.
    std::string font(FontFileSize, '\0');
    // A glyph takes 16 bytes, one per pixel row, so 'A' (65) has its ink at byte 1040. The other
    // 15 rows stay empty.
    for (uint32_t c = 0; c < 256; ++c) font[c * 16] = '\xFF';
    WriteFile("cours16.fnt", font);
    LoadFont();
    uint16_t first = 0;
    // Takes row 0 first, so the button's index of 1 shows that it went through the ordinary
    // allocation.
    NewMouseEvent(first);
    const uint8_t colour = MaxColor() - 2;
    uint16_t index = 999;
    // The caption holds one backslash, which splits it into the lines AB and CD.
    MakeButton(200, 300, 300, 350, index, colour, "AB\\CD", MarkLow);
    EXPECT_EQ(index, 1);
    uint8_t state = 0;
    int16_t x1, y1, x2, y2;
    CursorProcedure cursor = nullptr;
    GetMouseEvent(index, state, x1, y1, x2, y2, cursor);
    EXPECT_EQ(state, MouseEventActive);
    EXPECT_EQ((std::vector<int16_t>{x1, y1, x2, y2}), (std::vector<int16_t>{200, 300, 300, 350}));
    EXPECT_EQ(cursor, MarkLow);
    EXPECT_FALSE(TextCentered);

    // The frame.
    for (auto [x, y] : {std::pair{200, 300}, {300, 350}, {250, 300}, {200, 325}, {300, 325}, {250, 350}})
        EXPECT_EQ(Pixel(x, y), colour) << x << "," << y;
    // The interleaved fill in GetMaxColor div 2, on the background colour.
    int filled = 0;
    // Row 340 lies below both caption lines, whose cells end at y 333, so only the fill is
    // sampled. Half of the 80 pixels must be set.
    for (int x = 210; x < 290; ++x) {
        const uint8_t p = Pixel(x, 340);
        EXPECT_TRUE(p == MaxColor() / 2 || p == 0) << x;
        filled += p == MaxColor() / 2;
    }
    EXPECT_EQ(filled, 40);
    // Two centred lines of two cells (242 .. 257), the first at y 302, the second 16 lower, on black.
    for (int y : {302, 318}) {
        // Two cells of 8 pixels centred on x 250 begin at 250 - 8 = 242 and end at 257.
        for (int x = 242; x <= 257; ++x) EXPECT_EQ(Pixel(x, y), colour) << x << "," << y;
        EXPECT_NE(Pixel(241, y), colour);
        EXPECT_NE(Pixel(258, y), colour);
        EXPECT_EQ(Pixel(250, y + 1), 0);
    }
    // A third line would start at 318 + 16 = 334.
    EXPECT_NE(Pixel(250, 334), colour);  // no third line
}

TEST_F(MouseEvents, AButtonIsPressedWhenThePointerIsOverItAndTheLeftButtonIsDown) {
    Start();
    uint16_t index = 0;
    // The pointer at (40, 30) lies within the button. The cursor is hidden while drawing, since a
    // visible one would later put back the old background it covered.
    HideMouse();
    MakeButton(20, 10, 80, 60, index, MaxColor() - 2, "X", MarkLow);
    ShowMouse();
    EXPECT_TRUE(MouseEventHit(index));  // the pointer at (40, 30)
    EXPECT_FALSE(ButtonDown(LeftButton));
    pc::SetMouseButtons(LeftButton);
    PollHook();
    EXPECT_TRUE(MouseEventHit(index) && ButtonDown(LeftButton));
    // At x 240 the pointer is past the right edge, 80. The button is still held, so the hit
    // depends on position alone.
    pc::AddMouseMotion(200, 0);
    PollHook();
    EXPECT_FALSE(MouseEventHit(index));
}

}  // namespace
