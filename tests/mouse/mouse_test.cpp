// The polled driver, the edge pushes, the cursor and its background, the paint trail, no driver.
#include <gtest/gtest.h>

#include "core/keyboard.h"
#include "mouse_fixture.h"
#include "services/poll.h"

namespace {

using Mouse = test::MouseTest;

// Runs the mouse module against the emulated int 33h driver and compares the module's globals and
// the bytes of the virtual screen with expected values. A test starts the core and then the mouse,
// feeds motion or buttons to the driver, and lets PollHook, ReadMouse or ShowMouse take them in;
// until such a read the module still holds the old state. Positions are in virtual-screen
// coordinates, the driver's position plus the view's origin. Most drawing checks take a snapshot
// with the cursor hidden and expect the same bytes once it is hidden again.
struct DriverCall {
    uint16_t ax, cx, dx;
    bool operator==(const DriverCall&) const = default;
};

// Keeps the input AX, CX and DX of each recorded call, so that one vector comparison checks the
// values, the number and the order of the calls together. The other registers go unchecked.
std::vector<DriverCall> DriverCalls(const std::vector<pc::InterruptCall>& calls) {
    std::vector<DriverCall> result;
    for (const pc::InterruptCall& call : calls) result.push_back({call.in.ax, call.in.cx, call.in.dx});
    return result;
}

// --- Start-up -------------------------------------------------------------------------------------

struct StartupCase {
    bool windows;
    // The upper bounds expected in DX for functions 0007h and 0008h, in the driver's units: pixels
    // under Windows, eighths of a pixel otherwise.
    uint16_t horizontalLimit, verticalLimit;
    uint16_t mouseX, mouseY;   // the driver's centre after reset, (320, 240), as read
};

class MouseStartupTable : public test::MouseTest, public ::testing::WithParamInterface<StartupCase> {};

TEST_P(MouseStartupTable, SetsTheDriverUpDrawsTheCursorAndJoinsTheChain) {
    const StartupCase c = GetParam();
    // StartCore rather than the fixture's Start, because the record of calls has to be cleared
    // between the core's start and the mouse's.
    StartCore();
    // Set after the core has started and before MouseStartup, whose limits, coordinate scale and
    // arrow colour depend on it.
    UnderWindows = c.windows;
    pc::ClearRecordedInterruptCalls();
    MouseStartup();
    // Reset, horizontal range, motion ratio, vertical range, hide the driver's own cursor, read
    // position and buttons, read the motion counters. An extra, missing or reordered call fails
    // the comparison.
    EXPECT_EQ(DriverCalls(CallsOf(0x33)), (std::vector<DriverCall>{{0x0000, 0, 0},
                                                                   {0x0007, 0, c.horizontalLimit},
                                                                   {0x000F, 1, 1},
                                                                   {0x0008, 0, c.verticalLimit},
                                                                   {0x0002, 0, 0},
                                                                   {0x0003, 0, 0},
                                                                   {0x000B, 0, 0}}));
    EXPECT_EQ(MouseButtons, 0);
    EXPECT_TRUE(MousePresent());
    EXPECT_TRUE(CursorShown);
    EXPECT_EQ(MouseX, c.mouseX);
    EXPECT_EQ(MouseY, c.mouseY);
    EXPECT_EQ(PollHook, MousePoll);
    // A point on the arrow's diagonal, so this shows that start-up has drawn the cursor as well as
    // set CursorShown.
    EXPECT_EQ(Pixel(MouseX + 5, MouseY + 5), MaxColor() - (c.windows ? 2 : 4));
}

// 623 and 463 are 640 - 17 and 480 - 17: at the limit the cursor's 17 by 17 box still ends on the
// last screen pixel, 623 + 16 = 639. Outside Windows the centre (320, 240) is divided by 8, giving
// (40, 30).
INSTANTIATE_TEST_SUITE_P(Mouse, MouseStartupTable,
                         ::testing::Values(StartupCase{false, 623 * 8, 463 * 8, 40, 30},
                                           StartupCase{true, 623, 463, 320, 240}));

TEST_F(Mouse, WithoutADriverEverythingIsInertAndTheChainIsUnchanged) {
    // Has to precede MouseStartup, whose reset call is what finds out whether a driver is there.
    pc::SetMousePresent(false);
    StartCore();
    const std::vector<uint8_t> before = VirtualScreen();
    pc::ClearRecordedInterruptCalls();
    MouseStartup();
    EXPECT_EQ(MouseButtons, NoMouse);
    EXPECT_EQ(PollHook, DefaultPoll);
    ShowMouse();
    DrawCursor();
    EXPECT_FALSE(CursorShown);
    HideMouse();
    uint16_t x = 0, y = 0;
    ReadMouse(x, y);
    EXPECT_EQ(x, 100);
    EXPECT_EQ(y, 100);
    EXPECT_EQ(MouseX, 100);
    EXPECT_EQ(MouseY, 100);
    EXPECT_FALSE(ButtonDown(LeftButton));
    // With every bit of the mask set the answer is still no, so the NoMouse marker in MouseButtons
    // is not taken for pressed buttons.
    EXPECT_FALSE(ButtonDown(0xFF));
    EXPECT_EQ(CallsOf(0x33).size(), 1u);  // the reset that found no driver
    EXPECT_TRUE(VirtualScreen() == before);

    // The event table works against the fixed position.
    uint16_t row = 999;
    // The 999 is overwritten with 0, the first row, which shows that start-up leaves the table
    // empty even without a driver.
    NewMouseEvent(row);
    EXPECT_EQ(row, 0);
    // The fixed position (100, 100) lies outside this rectangle, yet a hit is expected, so the hit
    // test is not a plain check of MouseX and MouseY against the corners.
    SetMouseEvent(row, MouseEventActive, 110, 110, 120, 120, ArrowCursor);
    EXPECT_TRUE(MouseEventHit(row));
}

// --- ReadMouse: edge pushes -----------------------------------------------------------------------

struct EdgeCase {
    const char* name;
    bool windows;
    int16_t viewX, viewY;       // origin before the read
    uint16_t rawX, rawY;        // pointer placed here, then moved by the motion
    int motionX, motionY;
    int16_t newViewX, newViewY;
    uint16_t readX, readY;      // ReadMouse's result: screen position + the origin before the read
};

class EdgePush : public test::MouseTest, public ::testing::WithParamInterface<EdgeCase> {};

// The driver stops the pointer at its limits but still counts the motion, and ReadMouse hands
// those counts to the view. In "Right", 4984 / 8 = 623 is the edge, the motion of 5 takes ViewX
// from 100 to 105, and the read returns 623 + 100 = 723.
TEST_P(EdgePush, PassesTheStoppedMotionToTheView) {
    const EdgeCase c = GetParam();
    Start({}, c.windows);
    ViewX = c.viewX;
    ViewY = c.viewY;
    // Placing the pointer adds no motion counts, so the read below finds just the motion added on
    // the next line.
    PlacePointer(c.rawX, c.rawY);
    pc::AddMouseMotion(c.motionX, c.motionY);
    uint16_t x = 0, y = 0;
    ReadMouse(x, y);
    EXPECT_EQ(ViewX, c.newViewX);
    EXPECT_EQ(ViewY, c.newViewY);
    EXPECT_EQ(x, c.readX);
    EXPECT_EQ(y, c.readY);
    // The snap fields keep the origin the position was computed with, which after a push differs
    // from ViewX and ViewY.
    EXPECT_EQ(LastMouseReading().snapX, uint16_t(c.viewX));
    EXPECT_EQ(LastMouseReading().snapY, uint16_t(c.viewY));
}

// The origin stops at 2000 - 640 = 1360 across and 2000 - 480 = 1520 down. One motion count moves
// the pointer 8 driver units: a pixel outside Windows, so 100 + 5 + 100 = 205, but 8 pixels under
// Windows, so 100 + 8 + 100 = 208.
INSTANTIATE_TEST_SUITE_P(
    Mouse, EdgePush,
    ::testing::Values(
        // Outside Windows the driver counts eighths of a pixel: 4984 is x 623, the right edge.
        EdgeCase{"Right", false, 100, 100, 4984, 800, 5, 0, 105, 100, 723, 200},
        EdgeCase{"RightClampedAtTheMaximum", false, 1358, 0, 4984, 800, 5, 0, 1360, 0, 623 + 1358, 100},
        EdgeCase{"Left", false, 100, 100, 0, 800, -7, 0, 93, 100, 100, 200},
        EdgeCase{"LeftClampedAtZero", false, 3, 0, 0, 800, -7, 0, 0, 0, 3, 100},
        EdgeCase{"Top", false, 100, 100, 800, 0, 0, -3, 100, 97, 200, 100},
        EdgeCase{"Bottom", false, 100, 100, 800, 3704, 0, 4, 100, 104, 200, 563},
        EdgeCase{"NoEdgeNoScroll", false, 100, 100, 800, 800, 5, 5, 100, 100, 205, 205},
        EdgeCase{"MotionIntoTheEdgeOnly", false, 100, 100, 4984, 0, 5, 0, 105, 100, 723, 100},
        // Pushes beyond the 16-bit range of a sum stop at the edge pushed against.
        EdgeCase{"HugePushRight", false, 700, 100, 4984, 800, 32767, 0, 1360, 100, 623 + 700, 200},
        EdgeCase{"HugePushBottom", false, 100, 700, 800, 3704, 0, 32767, 100, 1520, 200, 463 + 700},
        EdgeCase{"HugePushLeft", false, 700, 100, 0, 800, -32768, 0, 0, 100, 700, 200},
        EdgeCase{"HugePushTop", false, 100, 700, 800, 0, 0, -32768, 100, 0, 200, 700},
        // Under Windows the driver's coordinates are pixels.
        EdgeCase{"WindowsRight", true, 100, 100, 623, 100, 5, 0, 105, 100, 723, 200},
        EdgeCase{"WindowsBottom", true, 100, 100, 100, 463, 0, 2, 100, 102, 200, 563},
        EdgeCase{"WindowsNoEdge", true, 100, 100, 100, 100, 1, 1, 100, 100, 208, 208}),
    [](const ::testing::TestParamInfo<EdgeCase>& info) { return std::string(info.param.name); });

// --- MousePoll ------------------------------------------------------------------------------------

TEST_F(Mouse, APollWithoutMotionOrScrollLeavesTheVirtualScreenUntouched) {
    Start();
    // Taken with the cursor shown. The comparison is of the final bytes, so a redraw that ended in
    // the same picture would pass too.
    const std::vector<uint8_t> before = VirtualScreen();
    PollHook();
    PollHook();
    EXPECT_TRUE(VirtualScreen() == before);
}

TEST_F(Mouse, APollMovesTheCursorAndRestoresWhatWasUnderIt) {
    Start();
    // Hidden while the pattern is painted; otherwise the next hide would put the older background
    // back over the pattern.
    HideMouse();
    PaintPattern(20, 20, 200, 100);
    const std::vector<uint8_t> painted = VirtualScreen();
    ShowMouse();
    EXPECT_FALSE(VirtualScreen() == painted);
    const uint16_t oldX = MouseX, oldY = MouseY;
    // From (40, 30) to (100, 50): both boxes lie inside the pattern, and they don't overlap.
    pc::AddMouseMotion(60, 20);
    PollHook();
    EXPECT_EQ(MouseX, oldX + 60);
    EXPECT_EQ(MouseY, oldY + 20);
    EXPECT_EQ(LastMouseReading().trailX, oldX);
    EXPECT_EQ(LastMouseReading().trailY, oldY);
    EXPECT_EQ(Pixel(MouseX + 5, MouseY + 5), MaxColor() - 4);
    HideMouse();
    // Equality over the whole screen covers both places: the poll restored the old box and this
    // hide the new one.
    EXPECT_TRUE(VirtualScreen() == painted);
}

TEST_F(Mouse, APollAtAnEdgeScrollsAndTheNextPollFollowsTheNewOrigin) {
    Start();
    PlacePointer(4984, 800);
    PollHook();
    ASSERT_EQ(MouseX, 623);
    pc::AddMouseMotion(5, 0);
    PollHook();
    EXPECT_EQ(ViewX, 5);
    EXPECT_EQ(MouseX, 623);  // relative to the origin before this poll's scroll
    EXPECT_EQ(LastMouseReading().trailX, 623);  // a scroll alone redraws the cursor too
    // No new motion, but the origin is now 5, so the same screen position 623 becomes 628.
    PollHook();
    EXPECT_EQ(MouseX, 628);
    EXPECT_EQ(Pixel(628 + 5, MouseY + 5), MaxColor() - 4);
    EXPECT_NE(Pixel(623 + 1, MouseY + 1), MaxColor() - 4);  // the old cursor's corner is gone
}

TEST_F(Mouse, APollAfterOtherCodeMovedTheOriginRedrawsTheCursorThere) {
    Start();
    const uint16_t oldX = MouseX, oldY = MouseY;
    // The origin moves without any motion counts. The pointer stays at the same screen position,
    // so its virtual position must shift by the same (50, 20).
    ScrollRight(50);
    ScrollDown(20);
    PollHook();
    EXPECT_EQ(MouseX, oldX + 50);
    EXPECT_EQ(MouseY, oldY + 20);
    EXPECT_EQ(Pixel(MouseX + 5, MouseY + 5), MaxColor() - 4);
    EXPECT_EQ(Pixel(oldX + 5, oldY + 5), 0);
}

TEST_F(Mouse, APollDoesNotFollowAHiddenCursor) {
    Start();
    HideMouse();
    const uint16_t oldX = MouseX;
    pc::AddMouseMotion(30, 0);
    PollHook();
    EXPECT_EQ(MouseX, oldX);
    EXPECT_FALSE(CursorShown);
    ShowMouse();  // reads again: the cursor appears where the pointer is now
    EXPECT_EQ(MouseX, oldX + 30);
}

// --- The cursor's background ----------------------------------------------------------------------

TEST_F(Mouse, ShowAndHideRestoreTheVirtualScreenByteForByte) {
    Start();
    HideMouse();
    PaintPattern(0, 0, 100, 100);
    const std::vector<uint8_t> painted = VirtualScreen();
    ShowMouse();
    ShowMouse();  // already shown: nothing is saved over the cursor
    // One hide undoes two shows: the calls don't nest as the driver's own show and hide counter
    // does.
    HideMouse();
    EXPECT_TRUE(VirtualScreen() == painted);

    // A second hide must not put a stale background back over newer drawing.
    graph::SetFillStyle(graph::SolidFill, 9);
    graph::Bar(int16_t(MouseX), int16_t(MouseY), int16_t(MouseX + 16), int16_t(MouseY + 16));
    const std::vector<uint8_t> drawn = VirtualScreen();
    HideMouse();
    EXPECT_TRUE(VirtualScreen() == drawn);
}

// A cursor routine for DefaultCursor that paints the full 17 by 17 box, both corners included,
// where the arrow leaves parts of it untouched.
void FillWholeBox() {
    graph::SetFillStyle(graph::SolidFill, 77);
    graph::Bar(int16_t(MouseX), int16_t(MouseY), int16_t(MouseX + 16), int16_t(MouseY + 16));
}

TEST_F(Mouse, TheWhole17By17BoxIsRestored) {
    Start();
    HideMouse();
    PaintPattern(0, 0, 100, 100);
    const std::vector<uint8_t> painted = VirtualScreen();
    DefaultCursor = FillWholeBox;
    ShowMouse();
    // The pattern holds 222 here, the low byte of 56 * 7 + 46 * 13 = 990, so 77 can only come from
    // the cursor routine.
    EXPECT_EQ(Pixel(MouseX + 16, MouseY + 16), 77);
    HideMouse();
    EXPECT_TRUE(VirtualScreen() == painted);
}

TEST_F(Mouse, TheCursorStaysInsideItsBox) {
    Start();
    HideMouse();
    PaintPattern(0, 0, 100, 100);
    const std::vector<uint8_t> painted = VirtualScreen();
    ShowMouse();
    const std::vector<uint8_t> shown = VirtualScreen();
    for (size_t i = 0; i < shown.size(); ++i) {
        const int x = int(i % size_t(VirtualWidth())), y = int(i / size_t(VirtualWidth()));
        const bool inBox = x >= MouseX && x <= MouseX + 16 && y >= MouseY && y <= MouseY + 16;
        if (!inBox) {
            // ASSERT ends the test at the first stray pixel; the screen has four million of them
            // to report otherwise.
            ASSERT_EQ(shown[i], painted[i]) << x << "," << y;
        }
    }
}

struct ArrowCase {
    bool windows;
    // How far the body colour lies below the highest colour: 4 outside Windows, 2 under it.
    uint8_t bodyBelowMax;
};

class ArrowColours : public test::MouseTest, public ::testing::WithParamInterface<ArrowCase> {};

TEST_P(ArrowColours, BodyByWindowsHighlightsAlwaysTheSame) {
    Start({}, GetParam().windows);
    const int x = MouseX, y = MouseY;
    const uint8_t body = MaxColor() - GetParam().bodyBelowMax;
    // Both ends of the diagonal, then a point on each arm of the head.
    EXPECT_EQ(Pixel(x + 1, y + 1), body);
    EXPECT_EQ(Pixel(x + 14, y + 14), body);
    EXPECT_EQ(Pixel(x + 6, y + 1), body);
    EXPECT_EQ(Pixel(x + 1, y + 6), body);
    // The highlights mirror each other across the diagonal but differ in colour: 1 below the
    // maximum on the horizontal arm, 3 below on the vertical one, whatever the body colour is.
    for (auto [dx, dy] : {std::pair{7, 0}, {8, 0}, {7, 1}}) EXPECT_EQ(Pixel(x + dx, y + dy), MaxColor() - 1);
    for (auto [dx, dy] : {std::pair{0, 7}, {0, 8}, {1, 7}}) EXPECT_EQ(Pixel(x + dx, y + dy), MaxColor() - 3);
    // These two corners belong to the saved box but not to the arrow, so the background shows
    // through.
    EXPECT_EQ(Pixel(x + 16, y), 0);
    EXPECT_EQ(Pixel(x, y + 16), 0);
    // Drawing the cursor must leave thin solid lines set, or later drawing by other code would
    // inherit the arrow's line style.
    graph::LineSettingsType line{};
    graph::GetLineSettings(line);
    EXPECT_EQ(line.thickness, graph::NormWidth);
    EXPECT_EQ(line.lineStyle, graph::SolidLn);
}

INSTANTIATE_TEST_SUITE_P(Mouse, ArrowColours, ::testing::Values(ArrowCase{false, 4}, ArrowCase{true, 2}));

// --- Buttons and the paint trail ------------------------------------------------------------------

TEST_F(Mouse, ButtonDownUsesTheLastRead) {
    Start();
    pc::SetMouseButtons(RightButton);
    EXPECT_FALSE(ButtonDown(RightButton));  // not read yet
    PollHook();  // no motion: the read still takes the buttons
    EXPECT_TRUE(ButtonDown(RightButton));
    // Only the right button is held, so a mask matches when any of its buttons is down, not just
    // when all are.
    EXPECT_TRUE(ButtonDown(LeftButton | RightButton));
    EXPECT_FALSE(ButtonDown(LeftButton));
}

struct TrailCase {
    const char* name;
    std::vector<const char*> arguments;
    uint8_t buttons;
    bool trail;
};

class PaintTrail : public test::MouseTest, public ::testing::WithParamInterface<TrailCase> {};

TEST_P(PaintTrail, DrawsOnlyWithPAndTheLeftButtonAlone) {
    const TrailCase& c = GetParam();
    Start(c.arguments);
    const uint16_t x0 = MouseX, y0 = MouseY;
    // The first poll, with no button down, leaves x0 behind as the trail position. The second then
    // has a segment to draw, from x0 to x0 + 100, while the cursor moves on to x0 + 200.
    pc::AddMouseMotion(100, 0);
    PollHook();
    pc::SetMouseButtons(c.buttons);
    pc::AddMouseMotion(100, 0);
    PollHook();
    // The segment joins the two positions before the current one, in the arrow's colour left current.
    const uint8_t expected = c.trail ? MaxColor() - 4 : 0;
    EXPECT_EQ(Pixel(x0 + 50, y0), expected);
    // The last pixel before the box the cursor occupied at x0 + 100, so restoring that box can't
    // have touched it.
    EXPECT_EQ(Pixel(x0 + 99, y0), expected);
    EXPECT_EQ(Pixel(x0 + 50, y0 + 1), 0);  // thin: the arrow put the line width back
}

// The trail needs an upper-case P as the second argument and the left button with no other.
INSTANTIATE_TEST_SUITE_P(Mouse, PaintTrail,
                         ::testing::Values(TrailCase{"P", {"S", "P"}, LeftButton, true},
                                           TrailCase{"LowerCaseP", {"S", "p"}, LeftButton, false},
                                           TrailCase{"PAsFirstArgument", {"P"}, LeftButton, false},
                                           TrailCase{"LeftAndRight", {"S", "P"}, LeftButton | RightButton, false},
                                           TrailCase{"NoButton", {"S", "P"}, 0, false}),
                         [](const ::testing::TestParamInfo<TrailCase>& info) { return std::string(info.param.name); });

}  // namespace
