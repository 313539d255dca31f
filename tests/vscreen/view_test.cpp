// The view's origin: scrolling and its clamps.
#include <gtest/gtest.h>

#include "platform/graph/graph.h"
#include "support/test_machine.h"
#include "vscreen/driver.h"
#include "vscreen/view.h"

namespace {

// Checks how far the four scroll calls may move the shared origin in ViewX and ViewY, and that the
// furthest origin can still be presented. Setup enters a 640x480 mode, then copies its limits into
// ScreenMaxX and ScreenMaxY, so InitGraph has to come first. Each test then decides whether to
// install a virtual screen before it scrolls.
class View : public test::MachineTest {
protected:
    void SetUp() override {
        MachineTest::SetUp();
        graph::StartGraphUnit();
        int16_t driver = graph::D8bit, mode = graph::m640x480;
        graph::InitGraph(driver, mode, "");
        ScreenMaxX = graph::GetMaxX();
        ScreenMaxY = graph::GetMaxY();
        ViewX = ViewY = 0;
    }
    void TearDown() override {
        RemoveVirtualScreen();
        graph::CloseGraph();
        MachineTest::TearDown();
    }
};

TEST_F(View, ScrollsAreClampedToTheOriginsThatCanBePresented) {
    ASSERT_TRUE(InstallVirtualScreen(2000, 2000, 1, false));
    struct Case {
        void (*scroll)(int16_t);
        int16_t start, steps, expected;
        bool horizontal;
    };
    // The largest origin is the virtual size less the display size: 2000 - 640 = 1360 across and
    // 2000 - 480 = 1520 down. A negative step scrolls the opposite way, so ScrollLeft by -4 takes
    // 10 to 14.
    const Case cases[] = {
        {ScrollRight, 0, 5000, 1360, true},
        {ScrollLeft, 3, 5, 0, true},
        {ScrollRight, 10, -4, 6, true},
        {ScrollLeft, 10, -4, 14, true},
        {ScrollDown, 0, 5000, 1520, false},
        {ScrollUp, 700, 700, 0, false},
        {ScrollDown, 1500, 30, 1520, false},
        {ScrollUp, 5, -32000, 1520, false},
        // Sums beyond 16 bits stop at the edge they push toward.
        {ScrollRight, 700, 32767, 1360, true},
        {ScrollLeft, 700, -32768, 1360, true},
        {ScrollDown, 1500, 32767, 1520, false},
        {ScrollUp, 1500, -32768, 1520, false},
        {ScrollLeft, 700, 32767, 0, true},
        {ScrollUp, 5, 32767, 0, false},
    };
    for (const Case& c : cases) {
        int16_t& origin = c.horizontal ? ViewX : ViewY;
        // Setting the start directly keeps each case independent of where the previous one ended.
        origin = c.start;
        c.scroll(c.steps);
        EXPECT_EQ(origin, c.expected) << c.start << " by " << c.steps;
    }
}

TEST_F(View, TheLargestOriginPresentsTheLastColumns) {
    ASSERT_TRUE(InstallVirtualScreen(2000, 2000, 1, false));
    graph::PutPixel(1999, 0, 42);
    ScrollRight(5000);
    PresentScreen(ViewX, ViewY, 0);
    // With the origin clamped to 1360, virtual column 1999 lands on display column 1999 - 1360 =
    // 639.
    EXPECT_EQ(DisplayByte(639), 42);
}

TEST_F(View, WithoutAVirtualScreenEveryScrollLeavesTheOriginAtZero) {
    for (void (*scroll)(int16_t) : {ScrollLeft, ScrollRight, ScrollUp, ScrollDown}) {
        scroll(100);
        scroll(-100);
        EXPECT_EQ(ViewX, 0);
        EXPECT_EQ(ViewY, 0);
    }
}

}  // namespace
