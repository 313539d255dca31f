// The status panel: its timers, clock, keyboard picture, memory label, midnight and exit button.
#include <gtest/gtest.h>

#include <algorithm>

#include "core/startup.h"
#include "font/vyx.h"
#include "mouse/events.h"
#include "mouse/mouse.h"
#include "panel_fixture.h"
#include "platform/graph/graph.h"
#include "platform/pc/keyboard_bios.h"
#include "platform/pc/mouse_driver.h"
#include "platform/rtl/heap.h"
#include "services/poll.h"
#include "statuspanel/keystate.h"
#include "statuspanel/panel.h"
#include "statuspanel/trail.h"
#include "vscreen/view.h"

namespace {

using test::PanelTest;

// A tick count of the afternoon: later than the fixture's start time, so not taken for a midnight.
constexpr uint32_t Later = 900'000;

// Compares point by point on both coordinates, so a single moved point makes the trails differ.
bool SameTrail(const std::array<TrailPoint, TrailLength>& a, const std::array<TrailPoint, TrailLength>& b) {
    return std::equal(a.begin(), a.end(), b.begin(),
                      [](const TrailPoint& p, const TrailPoint& q) { return p.X == q.X && p.Y == q.Y; });
}

// --- Start-up -------------------------------------------------------------------------------------

TEST_F(PanelTest, TakesItsColumnsChainsItselfAndDrawsTheButtonAndSeparator) {
    // Starts the parts by hand instead of through StartPanel, because the free column and the poll
    // hook must be read before PanelStartup changes them.
    StartCore();
    const int16_t firstFreeColumn = InfoPanelX;
    // Blank glyphs are enough here, as no text is checked.
    WriteFile("cours16.fnt", std::string(4096, '\0'));
    LoadFont();
    MouseStartup();
    const PollProcedure beforePanel = PollHook;
    PanelStartup();

    // The panel leaves a gap of 5 columns and moves InfoPanelX on by 139. With a first free column
    // of 0 the panel starts at 5 and its separator, at p + 134, stands in column 139, the new
    // InfoPanelX.
    const int16_t p = PanelLeft(), t = InfoPanelY;
    EXPECT_EQ(p, firstFreeColumn + 5);
    EXPECT_EQ(InfoPanelX, firstFreeColumn + 139);
    EXPECT_EQ(PollHook, &PanelPoll);
    EXPECT_NE(beforePanel, &PanelPoll);

    uint8_t state = 0;
    int16_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    CursorProcedure cursor = nullptr;
    // The row's state, rectangle and cursor come back through the reference arguments. The
    // rectangle is in virtual screen coordinates and covers 30 columns and 20 lines beyond its
    // first corner.
    GetMouseEvent(ExitButtonRow(), state, x1, y1, x2, y2, cursor);
    EXPECT_EQ(state, MouseEventActive);
    EXPECT_EQ((std::array<int16_t, 4>{x1, y1, x2, y2}), (std::array<int16_t, 4>{int16_t(p + 99), t, int16_t(p + 129), int16_t(t + 20)}));
    EXPECT_EQ(cursor, &CrossCursor);
    EXPECT_EQ(Pixel(p + 99, t + 10), MaxColor() - 2) << "the button's frame in light red";

    // Samples the top, a point 17 lines down and the last line of the separator; the check after
    // the loop shows that it stops there, 5 lines above the bottom line.
    for (int16_t y : {t, int16_t(t + 17), int16_t(graph::GetMaxY() - 5)}) {
        EXPECT_EQ(Pixel(p + 134, y), MaxColor() - 5) << "separator at y " << y;
    }
    EXPECT_NE(Pixel(p + 134, graph::GetMaxY() - 4), MaxColor() - 5);
}

// --- Timers ---------------------------------------------------------------------------------------

TEST_F(PanelTest, ASlotIsDueAtOnceAfterAResetThenEveryOutWaitStatePlusOneTicks) {
    // TimerDue both asks and re-arms: a true answer sets the next deadline. With a wait of 3 the
    // slot is due at Later, not at Later + 1 to Later + 3, and due again at Later + 4. With a wait
    // of 0 the inner loop does not run and the slot is due on the very next tick.
    StartPanel();
    for (uint8_t wait : {0, 3, 40}) {
        SCOPED_TRACE(testing::Message() << "OutWaitState " << int{wait});
        OutWaitState = wait;
        SetTicks(Later);
        // Each round sets the clock back to Later, so the deadlines armed in the round before have
        // to be dropped first.
        TimerReset();
        EXPECT_TRUE(TimerDue(7));
        EXPECT_FALSE(TimerDue(7)) << "a due slot is re-armed";
        for (uint32_t later = 1; later <= wait; ++later) {
            SetTicks(Later + later);
            EXPECT_FALSE(TimerDue(7)) << later << " ticks on";
        }
        SetTicks(Later + wait + 1u);
        EXPECT_TRUE(TimerDue(7));
        // Slot 30 has not been asked since the reset, so it is still due although slot 7 was
        // re-armed meanwhile.
        EXPECT_TRUE(TimerDue(30)) << "each slot keeps its own deadline";
    }
}

// Slot 31 is the first number past slot 30, which the test above uses as valid. Only the start of
// the message is compared, and the exit code stays 0 even though the program ends.
TEST_F(PanelTest, ASlotOutsideTheTableIsAFatalMessage) {
    StartPanel();
    const test::ProgramEnd end = Run([] { TimerDue(31); });
    EXPECT_TRUE(end.ended);
    EXPECT_EQ(end.exitCode, 0);
    const std::vector<std::string> log = LogMessages();
    EXPECT_TRUE(std::any_of(log.begin(), log.end(),
                            [](const std::string& line) { return line.rfind("Nyra: TimerDue: ", 0) == 0; }));
}

TEST_F(PanelTest, WithOutWaitStateZeroTheTrailStepsOnceEveryTick) {
    StartPanel({"S"}, false);
    OutWaitState = 0;
    SetTicks(Later);
    PanelPoll();   // slot 0's first test after the reset
    auto trail = Trail;
    // The clock has not moved since the last pass, so slot 0 is re-armed but not yet due.
    PanelPoll();
    EXPECT_TRUE(SameTrail(Trail, trail)) << "no second step within the tick";
    for (uint32_t tick = 1; tick <= 3; ++tick) {
        SetTicks(Later + tick);
        PanelPoll();
        EXPECT_FALSE(SameTrail(Trail, trail)) << "tick " << tick;
        // Each step shifts the points towards the end of the array, so the last place now holds
        // what the one before it held. The copy is renewed after each tick, so the comparison is
        // always with the previous step.
        EXPECT_EQ(Trail[TrailLength - 1].X, trail[TrailLength - 2].X) << "the trail moved one place";
        trail = Trail;
    }
}

// --- Clock ----------------------------------------------------------------------------------------

struct ClockCase {
    // Ticks since midnight, and the text the clock must show for them.
    uint32_t ticks;
    const char* shows;
};

// The first case is 5 * 18 + 1 = 91 ticks, one tick into second 5. The last adds 17 ticks to
// 23:59:59, the final tick of that second, which must not yet roll over. TextX and TextY are set
// to odd values before each pass, since drawing the clock must leave them as they were.
TEST_F(PanelTest, TheClockShowsHoursMinutesAndSecondsInGreenAndKeepsTheTextCursor) {
    StartPanel();
    // The framework's clock counts 18 ticks a second, 1092 a minute and 65543 an hour.
    for (const ClockCase& c : {ClockCase{91, "00:00:05"}, ClockCase{9 * 65543 + 7 * 1092 + 2 * 18, "09:07:02"},
                               ClockCase{23 * 65543 + 59 * 1092 + 59 * 18 + 17, "23:59:59"}}) {
        SCOPED_TRACE(c.shows);
        SetTicks(c.ticks);
        TextX = 11;
        TextY = 22;
        PanelPoll();
        EXPECT_TRUE(TextAt(PanelLeft(), InfoPanelY + 5, c.shows, MaxColor() - 1));
        EXPECT_EQ(TextX, 11);
        EXPECT_EQ(TextY, 22);
    }
}

// Colour 3 is painted over the text's area of 8 characters by 8 columns and 16 lines, so any
// redraw shows up as other colours. Ticks 91 and 92 both divide by 18 to 5 and leave the paint
// alone; 109 gives 6 and brings the text back.
TEST_F(PanelTest, TheClockIsRedrawnOnlyWhenItsSecondsChange) {
    StartPanel();
    SetTicks(91);   // 00:00:05
    PanelPoll();
    const int16_t x = PanelLeft(), y = InfoPanelY + 5;
    graph::SetFillStyle(graph::SolidFill, 3);
    graph::Bar(x, y, x + 63, y + 15);
    SetTicks(92);   // still 00:00:05
    PanelPoll();
    EXPECT_EQ(Pixels(x, y, x + 63, y + 15), std::vector<uint8_t>(64 * 16, 3));
    SetTicks(91 + 18);
    PanelPoll();
    EXPECT_TRUE(TextAt(x, y, "00:00:06", MaxColor() - 1));
}

// --- Keyboard picture -----------------------------------------------------------------------------

// The colour of key k's box, or -1 when its pixels differ.
int BoxColour(int16_t p, int16_t t, int k) {
    // X and Y give the centre of the box relative to the picture, and W and H its reach to each
    // side, so the box is 2W + 1 by 2H + 1 pixels. The result of -1 for mixed pixels matches no
    // colour, so a partly drawn box fails the caller's comparison.
    const KeyRecord& key = KeyTable[k];
    const int16_t x = p + 73 + key.X, y = t + 10 + key.Y;
    const auto pixels = test::PanelTest::Pixels(x - key.W, y - key.H, x + key.W, y + key.H);
    return std::all_of(pixels.begin(), pixels.end(), [&](uint8_t v) { return v == pixels[0]; }) ? pixels[0] : -1;
}

// One flags word and the colour expected for each of the ten boxes.
struct KeysCase {
    uint16_t flags;
    const char* keys;   // per key 0..9: r light red (held), g green (lock on), b blue
};

// The clock stands still at Later throughout, so the redraws must come from the changed flags and
// not from a timer slot. The last case returns to flags 0: unlike at the start, the picture now
// has to be drawn, to clear the lit boxes.
TEST_F(PanelTest, TheKeyboardPictureFollowsTheFlagsOnTheNextPass) {
    StartPanel();
    SetTicks(Later);
    const int16_t p = PanelLeft(), t = InfoPanelY;
    const auto before = Pixels(p + 73, t + 10, p + 73 + 23, t + 10 + 27);
    PanelPoll();
    EXPECT_EQ(Pixels(p + 73, t + 10, p + 73 + 23, t + 10 + 27), before) << "flags 0: not drawn yet";

    //                          keys: 0123456789
    for (const KeysCase& c : {KeysCase{0x0040, "bbbbgbbbbb"},    // Caps Lock on
                              KeysCase{0x0042, "bbbbgbbbbr"},    // and left Shift held
                              KeysCase{0x4041, "rbbbrbbbbb"},    // Caps Lock key held, right Shift
                              KeysCase{0x0208, "brbbbbbrbb"},    // left Alt: the Alt box lights too
                              KeysCase{0x0004, "bbrbbbbbbb"},    // right Ctrl
                              KeysCase{0x80B0, "bbbgbgrbbb"},    // Num, Scroll on; Insert on and held
                              KeysCase{0x0000, "bbbbbbbbbb"}}) {
        SCOPED_TRACE(testing::Message() << "flags " << std::hex << c.flags);
        pc::SetKeyboardFlags(c.flags);
        PanelPoll();
        for (int k = 0; k < KeyCount; ++k) {
            // Held wins over locked: with flags 0x4041 Caps Lock is both on and held, and its box
            // is expected in red, not green.
            const int expected = c.keys[k] == 'r' ? MaxColor() - 2 : c.keys[k] == 'g' ? MaxColor() - 1 : MaxColor();
            EXPECT_EQ(BoxColour(p, t, k), expected) << "key " << k;
        }
    }
}

// The picture is painted over with colour 3 between two passes with the same flags. Key 4 is the
// one lit by 0x0040, so a redraw would turn its box green.
TEST_F(PanelTest, UnchangedFlagsDrawNothing) {
    StartPanel();
    SetTicks(Later);
    pc::SetKeyboardFlags(0x0040);
    PanelPoll();
    const int16_t p = PanelLeft(), t = InfoPanelY;
    graph::SetFillStyle(graph::SolidFill, 3);
    graph::Bar(p + 73, t + 10, p + 73 + 23, t + 10 + 27);
    PanelPoll();
    EXPECT_EQ(BoxColour(p, t, 4), 3);
}

// --- Memory ---------------------------------------------------------------------------------------

// The label BarLabel draws for `text` at (x, y): the bar's pixels.
std::vector<uint8_t> LabelPixels(int16_t x, int16_t y, const std::string& text) {
    // TextWidth and TextHeight measure in the current text style, so the label's style is set
    // first. The label is centred vertically on y, hence half the height to each side.
    graph::SetTextStyle(graph::DefaultFont, graph::HorizDir, 1);
    const int16_t w = graph::TextWidth(text), h = graph::TextHeight(text);
    return test::PanelTest::Pixels(x, y - h / 2, x + w, y + h / 2);
}

// 12'345'678 / 1'048'576 is 11.774, shown as 11.77; taking one more mebibyte gives 10.77.
TEST_F(PanelTest, TheMemoryLabelShowsTheFreeHeapInMebibytesOnSlotZero) {
    StartPanel();
    const int16_t x = PanelLeft() + 5, y = InfoPanelY + 30;
    struct Case {
        uint32_t freeBytes;
        const char* label;
    };
    uint32_t tick = Later;
    for (const Case& c : {Case{12'345'678, "11.77 Mb"}, Case{12'345'678 - (1u << 20), "10.77 Mb"}}) {
        SCOPED_TRACE(c.label);
        // Allocates everything above the wanted amount and keeps it, so the free heap can only
        // shrink from case to case. The cases must therefore run from large to small, or the
        // unsigned difference would wrap around. The ASSERT after it catches an allocator that
        // takes more than it was asked for.
        rtl::GetMem(rtl::MemAvail() - c.freeBytes);
        ASSERT_EQ(rtl::MemAvail(), c.freeBytes);
        // The reference: the same label drawn in an empty corner of the virtual screen.
        BarLabel(300, 300, c.label);
        const auto expected = LabelPixels(300, 300, c.label);

        SetTicks(tick);
        PanelPoll();
        EXPECT_EQ(LabelPixels(x, y, c.label), expected);
        // Moves to the first tick on which slot 0 is due again; any earlier the panel would keep
        // the label of the first case.
        tick += OutWaitState + 1;
    }
}

// The first pass draws the label and arms slot 0. Paint over the label then survives a pass at
// OutWaitState ticks and is gone one tick later, which pins the exact boundary.
TEST_F(PanelTest, TheMemoryLabelWaitsForTheNextDueSlot) {
    StartPanel();
    SetTicks(Later);
    PanelPoll();
    const int16_t x = PanelLeft() + 5, y = InfoPanelY + 30;
    graph::SetFillStyle(graph::SolidFill, 3);
    graph::Bar(x, y - 4, x + 63, y + 4);
    SetTicks(Later + OutWaitState);
    PanelPoll();
    EXPECT_EQ(Pixels(x, y - 4, x + 63, y + 4), std::vector<uint8_t>(64 * 9, 3));
    SetTicks(Later + OutWaitState + 1);
    PanelPoll();
    EXPECT_NE(Pixels(x, y - 4, x + 63, y + 4), std::vector<uint8_t>(64 * 9, 3));
}

// --- Midnight -------------------------------------------------------------------------------------

TEST_F(PanelTest, TheFirstPassAfterMidnightResetsTheTimersAndSaysSo) {
    // The clock goes from 40 ticks before midnight to tick 91 of the next day. A deadline from the
    // evening lies far above 91, so without a reset the slots would stay silent for almost the
    // whole new day.
    StartPanel();
    SetTicks(pc::TicksPerDay - 40);
    PanelPoll();
    // The first call only arms the slot and its answer is ignored; the second shows that the
    // deadline is pending before midnight comes.
    TimerDue(1);
    EXPECT_FALSE(TimerDue(1));
    const int16_t x = PanelLeft() + 5, y = InfoPanelY + 30;
    graph::SetFillStyle(graph::SolidFill, 3);
    graph::Bar(x, y - 4, x + 63, y + 4);

    SetTicks(91, test::TestDate.day + 1);   // 00:00:05
    PanelPoll();
    EXPECT_TRUE(TextAt(PanelLeft(), InfoPanelY + 5, "00:00:05", MaxColor() - 1));
    EXPECT_NE(Pixels(x, y - 4, x + 63, y + 4), std::vector<uint8_t>(64 * 9, 3)) << "slot 0 fired";
    EXPECT_TRUE(TimerDue(1)) << "yesterday's deadlines are gone";
    // One more pass on the new day, so that the count below would catch a message repeated on
    // every pass.
    PanelPoll();
    const std::vector<std::string> log = LogMessages();
    EXPECT_EQ(std::count(log.begin(), log.end(), ": Nyra: Midnight detect."), 1);
}

// --- Exit button ----------------------------------------------------------------------------------

class ExitButton : public PanelTest {
protected:
    // Runs after the fixture's own SetUp because the panel's position and the virtual screen's
    // size are only known once the panel has started.
    void SetUp() override {
        PanelTest::SetUp();
        StartPanel();
        SetTicks(Later);
        // The view at the bottom, with the panel in it however long the program's path (which moves
        // the panel right) is.
        ViewX = static_cast<int16_t>(std::max(0, PanelLeft() - 200));
        // Puts the bottom line of the virtual screen on the last line of the display.
        ViewY = graph::GetMaxY() - ScreenMaxY;
    }
    // Moves the pointer so that the cursor box's corner comes to (x, y) of the virtual screen.
    static void PointAt(int16_t x, int16_t y) {
        // The mouse driver takes relative motion, so the target is turned into display coordinates
        // and the last position, raw / 8, is subtracted. With ViewX 100, x 340 and rawX 800 the
        // motion is 340 - 100 - 100 = 140. The distance counts from the last reading, so the test
        // that points twice runs a pass in between.
        const MouseReading last = LastMouseReading();
        pc::AddMouseMotion(x - ViewX - last.rawX / 8, y - ViewY - last.rawY / 8);
    }
    // One column inside the button's left edge at PanelLeft() + 99, and two lines below its top.
    static int16_t ButtonX() { return PanelLeft() + 100; }
    static int16_t ButtonY() { return InfoPanelY + 2; }
    // A user exit is a normal end with code 0, and its message must reach both the log and the
    // console.
    void ExpectUserExit(const test::ProgramEnd& end) {
        EXPECT_TRUE(end.ended);
        EXPECT_EQ(end.exitCode, 0);
        const std::vector<std::string> log = LogMessages();
        EXPECT_NE(std::find(log.begin(), log.end(), "Nyra: user exit."), log.end());
        EXPECT_NE(Console().find("AddLog: Nyra: user exit."), std::string::npos);
    }
};

// Position and button are both set before the single pass, so that pass has to read the mouse and
// act on it at once. The clock must run by then, since the exit report waits for the next tick.
TEST_F(ExitButton, APressOverTheButtonEndsTheProgramOnThatPass) {
    PointAt(ButtonX(), ButtonY());
    pc::SetMouseButtons(LeftButton);
    ClockRunsOnReads();
    ExpectUserExit(Run([] { PollHook(); }));
}

TEST_F(ExitButton, TheCrossShowsOverTheButtonAndOnlyALeftPressThere) {
    PointAt(ButtonX(), ButtonY());
    PollHook();
    ASSERT_TRUE(MouseEventHit(ExitButtonRow()));
    // The cross is the two diagonals of a 16 x 16 box. For d = 7 the points are (7, 7) and (8, 7),
    // next to each other in the middle; 0 and 15 are the four corners.
    for (int d : {0, 7, 15}) {
        EXPECT_EQ(Pixel(MouseX + d, MouseY + d), MaxColor() - 5);
        EXPECT_EQ(Pixel(MouseX + 15 - d, MouseY + d), MaxColor() - 5);
    }
    ClockRunsOnReads();   // so that a wrong end ends rather than waits
    // The pointer stays over the button, so only the kind of press differs: neither the right
    // button nor no button at all may end the program.
    pc::SetMouseButtons(RightButton);
    EXPECT_FALSE(Run([] { PollHook(); }).ended);
    pc::SetMouseButtons(0);
    EXPECT_FALSE(Run([] { PollHook(); }).ended);
}

TEST_F(ExitButton, HoldingTheButtonElsewhereThenMovingOntoItEndsTheProgram) {
    ClockRunsOnReads();
    // This is PanelLeft() + 40. The 16-column cursor box reaches column 55 of the panel, well
    // short of the exit button at 99.
    PointAt(ButtonX() - 60, ButtonY());  // over the clock
    pc::SetMouseButtons(LeftButton);
    EXPECT_FALSE(Run([] { PollHook(); }).ended);
    EXPECT_FALSE(MouseEventHit(ExitButtonRow()));
    // The left button is still down from before. The end depends on the button being held while
    // the pointer is over the exit button, not on a fresh press there.
    PointAt(ButtonX(), ButtonY());
    ExpectUserExit(Run([] { PollHook(); }));
}

}  // namespace
