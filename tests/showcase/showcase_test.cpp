// showcase's main program in-process: the drawing before the loop, one pass of the loop, its end.
#include <gtest/gtest.h>

#include <algorithm>

#include "core/keyboard.h"
#include "platform/graph/graph.h"
#include "platform/pc/display_memory.h"
#include "platform/pc/keyboard_bios.h"
#include "platform/rtl/random.h"
#include "programs/showcase/showcase.h"
#include "support/framework_test.h"
#include "vscreen/driver.h"
#include "vscreen/view.h"

namespace {

constexpr uint16_t RightShift = 0x0001, LeftShift = 0x0002, AnyAlt = 0x0008, LeftAlt = 0x0200;

class Showcase : public test::FrameworkTest {
protected:
    void SetUp() override {
        FrameworkTest::SetUp();
        StartCore();
        LineCountdown = 0;
    }
    static std::vector<uint8_t> Page() {
        return std::vector<uint8_t>(VirtualBuffer(), VirtualBuffer() + VirtualWidth() * VirtualHeight());
    }
};

TEST_F(Showcase, TheCornersAreLabelledAndTheDiagonalsDrawnInColour255) {
    DrawCornersAndDiagonals();
    const uint8_t* v = VirtualBuffer();
    const int w = VirtualWidth();
    EXPECT_EQ(v[1000 * w + 1000], 255);   // both diagonals cross in the middle
    EXPECT_EQ(v[1999 * w + 0], 255);
    auto litIn = [&](int x0, int y0) {
        int lit = 0;
        for (int y = y0; y < y0 + 32; ++y) {
            for (int x = x0; x < x0 + 32; ++x) lit += v[y * w + x] == 255;
        }
        return lit;
    };
    EXPECT_GT(litIn(0 + 8, 0), 40);                 // "L" of "Left Up", size 4: 32 x 32 cells
    EXPECT_GT(litIn(0 + 8, 1999 - 80), 40);         // "L" of "Left Down", 80 lines above the bottom
    EXPECT_GT(litIn(2000 - 32, 1999 - 80), 40);     // the "n" of "Right Down" ends at the right edge
    EXPECT_GT(litIn(2000 - 32 - 8, 0), 20);         // the "p" of "Right Up"
}

TEST_F(Showcase, TheFirstPassDrawsALineAndThenEvery201stPass) {
    rtl::RandSeed = 12345;  // a seed whose first colour is not the background
    const std::vector<uint8_t> before = Page();
    ShowcasePass();
    EXPECT_NE(Page(), before);
    EXPECT_EQ(LineCountdown, 200);
    // A line takes five random numbers (colour and two points); the passes between take none.
    const uint32_t seed = rtl::RandSeed;
    for (int pass = 0; pass < 200; ++pass) ShowcasePass();
    EXPECT_EQ(rtl::RandSeed, seed);
    EXPECT_EQ(LineCountdown, 0);
    ShowcasePass();
    EXPECT_NE(rtl::RandSeed, seed);
    EXPECT_EQ(LineCountdown, 200);
}

TEST_F(Showcase, HeldKeysScrollBeforeTheSamePassPresents) {
    graph::PutPixel(5, 300, 99);
    struct Case {
        uint16_t flags;
        int16_t startX, startY, x, y;
    };
    const Case cases[] = {
        {RightShift, 0, 0, 1, 0},
        {LeftShift, 10, 0, 9, 0},
        {RightShift | LeftShift, 10, 0, 10, 0},  // both cancel out
        {RightShift, 1360, 0, 1360, 0},          // clamped at the right end
        {AnyAlt, 4, 700, 4, 0},                  // right Alt: back to the top line
        {AnyAlt | LeftAlt, 4, 700, 4, 700},      // left Alt does nothing
    };
    for (const Case& c : cases) {
        ViewX = c.startX;
        ViewY = c.startY;
        pc::SetKeyboardFlags(c.flags);
        ShowcasePass();
        EXPECT_EQ(ViewX, c.x) << std::hex << c.flags;
        EXPECT_EQ(ViewY, c.y) << std::hex << c.flags;
    }
    pc::SetKeyboardFlags(0);
    ViewX = 4;
    ViewY = 0;
    pc::SetKeyboardFlags(RightShift);
    ShowcasePass();
    EXPECT_EQ(pc::DisplayMemoryView()[300 * 640 + 0], 99);  // column 5 at the display's left edge
}

TEST_F(Showcase, EscapeOnTheFirstPassWritesTheBitmapAndClosesGraphics) {
    pc::EnqueueKey(0x011B);
    const test::ProgramEnd end = Run([] { ShowcaseProgram(); });
    EXPECT_FALSE(end.ended);  // the program's own end (its report) follows in main
    EXPECT_EQ(ReadFile("rr.bmp").size(), 1433278u);
    EXPECT_FALSE(graph::GraphIsOpen());
}

TEST_F(Showcase, AnyKeyWithCharacter27EndsTheLoopAndOtherKeysStayInLastKey) {
    pc::EnqueueKey(0x1E61);  // "a"
    pc::EnqueueKey(0x1A1B);  // Ctrl + [ : character 27
    const test::ProgramEnd end = Run([] { ShowcaseProgram(); });
    EXPECT_FALSE(end.ended);
    EXPECT_EQ(LastKey, 0x1A1B);
    EXPECT_TRUE(FileExists("rr.bmp"));
}

}  // namespace
