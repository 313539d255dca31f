// The trail: its switch, the walk over background only and away from the pointer, the brake, the
// colours, the tail end, and a screen without background.
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "mouse/mouse.h"
#include "panel_fixture.h"
#include "platform/graph/graph.h"
#include "platform/rtl/args.h"
#include "platform/rtl/random.h"
#include "statuspanel/trail.h"

namespace {

using TrailWalk = test::PanelTest;

// Halves go to the even neighbour in the default rounding mode, so 10.5 gives 10 and 11.5 gives
// 12. This has to match the rule PlotPoint is tested for at the end, or the tests would read the
// pixel beside the plotted one.
int16_t Rounded(float v) { return static_cast<int16_t>(std::nearbyint(v)); }

// Every point of the trail at (x + dx * i, y).
void LayTrail(float x, float y, float dx) {
    for (int i = 0; i < TrailLength; ++i) Trail[i] = {x + dx * i, y};
}

TEST_F(TrailWalk, StartsAtRandomPointsOfTheVirtualScreen) {
    rtl::RandSeed = 99;
    StartPanel();
    std::set<std::pair<int, int>> places;
    for (const TrailPoint& p : Trail) {
        EXPECT_TRUE(p.X >= 0 && p.X < graph::GetMaxX() && p.Y >= 0 && p.Y < graph::GetMaxY());
        EXPECT_EQ(p.X, std::floor(p.X));
        places.insert({int(p.X), int(p.Y)});
    }
    // Random points may coincide, so the set only has to hold more than 90 different places, not
    // one for each point.
    EXPECT_GT(places.size(), 90u);
    EXPECT_EQ(HuePos, 15.0f);
    EXPECT_EQ(HeadVX, 1.0f);
}

TEST_F(TrailWalk, WithoutTheSArgumentNothingHappens) {
    StartPanel({}, false);
    // Only a lone capital S may switch the trail on: no argument, lower case, a longer word and a
    // leading blank must all leave it off.
    for (const char* first : {"", "s", "S2", " S"}) {
        SCOPED_TRACE(first);
        const char* arguments[] = {"SHOWCASE.EXE", first};
        // For the empty case the count is 1, so there is no first argument at all rather than an
        // empty one.
        rtl::SetArguments(*first ? 2 : 1, arguments);
        const auto start = Trail;
        std::vector<uint8_t> under;
        for (const TrailPoint& p : Trail) under.push_back(Pixel(Rounded(p.X), Rounded(p.Y)));
        for (int step = 0; step < 5; ++step) TrailStep();
        for (int i = 0; i < TrailLength; ++i) {
            EXPECT_EQ(Trail[i].X, start[i].X);
            EXPECT_EQ(Pixel(Rounded(start[i].X), Rounded(start[i].Y)), under[i]) << "point " << i;
        }
        EXPECT_EQ(HuePos, 15.0f);
    }
}

TEST_F(TrailWalk, TheHeadLandsOnlyOnBackgroundPixels) {
    StartPanel({"S"}, false);
    // Drawing everywhere but a 301 x 301 window; the trail starts inside it.
    constexpr int16_t Left = 600, Top = 600, Right = 900, Bottom = 900;
    graph::SetFillStyle(graph::SolidFill, 7);
    graph::Bar(0, 0, graph::GetMaxX(), graph::GetMaxY());
    graph::SetFillStyle(graph::SolidFill, 0);
    graph::Bar(Left, Top, Right, Bottom);
    // All points start on the middle of the window, 150 pixels from each side.
    LayTrail(750, 750, 0);
    HuePos = 128;
    rtl::RandSeed = 2024;
    std::set<std::pair<int16_t, int16_t>> visited;
    for (int step = 0; step < 300; ++step) {
        // The copy must be taken before the step, which paints the head and would hide what was
        // there. It includes a border of one pixel, so a row is 303 wide and (600, 600) is element
        // 1 * 303 + 1 = 304.
        const auto before = Pixels(Left - 1, Top - 1, Right + 1, Bottom + 1);
        TrailStep();
        const int16_t x = Rounded(Trail[0].X), y = Rounded(Trail[0].Y);
        ASSERT_TRUE(x >= Left && x <= Right && y >= Top && y <= Bottom) << "step " << step << ": " << x << ", " << y;
        ASSERT_EQ(before[(y - Top + 1) * (Right - Left + 3) + (x - Left + 1)], 0) << "step " << step;
        visited.insert({x, y});
    }
    EXPECT_GT(visited.size(), 200u) << "the head wandered";
    EXPECT_EQ(Pixel(Left - 1, Top - 1), 7);
}

TEST_F(TrailWalk, TheHeadTurnsOnEachAxisWhereThePointerIsNear) {
    StartPanel({"S"}, false);   // no mouse: the cursor box stays at (100, 100)
    ASSERT_EQ(MouseX, 100);
    // The head is 8 pixels from the pointer in x but 600 away in y, so only the x velocity should
    // turn.
    LayTrail(108, 700, 0);
    HeadVX = 0.5f;
    HeadVY = 0.5f;
    for (int step = 0; step < 4; ++step) {
        const float x = Trail[0].X, vx = HeadVX;
        TrailStep();
        // A negative product means opposite signs, and it also fails when the new velocity is
        // zero.
        EXPECT_LT(HeadVX * vx, 0) << "step " << step << ": x velocity turned";
        EXPECT_LT((Trail[0].X - x) * vx, 0) << "step " << step << ": and the head moved the other way";
        EXPECT_GT(HeadVY, 0) << "y is far from the pointer";
        ASSERT_LT(std::fabs(Trail[0].X - 100), 16);
    }
}

TEST_F(TrailWalk, AVelocityAboveTenReversesAndCutsBothToAThirtieth) {
    struct Case {
        float vx, vy;
    };
    StartPanel({"S"}, false);
    float y = 700;
    for (const Case& c : {Case{12, 1}, Case{1, -11}}) {
        SCOPED_TRACE(testing::Message() << c.vx << ", " << c.vy);
        // The argument is raised before use, so the cases run at y 800 and 900, and the second
        // does not walk over the first one's pixels.
        LayTrail(1000, y += 100, 0);
        HeadVX = c.vx;
        HeadVY = c.vy;
        TrailStep();
        // One try of the walk changes a velocity by at most 0.05 and the pull by a hundredth of it.
        EXPECT_NEAR(HeadVX, -c.vx / 30, 0.1f * std::fabs(c.vx) / 30 + 0.002f);
        EXPECT_NEAR(HeadVY, -c.vy / 30, 0.1f * std::fabs(c.vy) / 30 + 0.002f);
    }
}

TEST_F(TrailWalk, ColoursRunAlongTheTrailWrappingFrom255To1AndTheTailEndIsErased) {
    StartPanel({"S"}, false);
    // Three pixels between points give each one its own pixel, so the colours can be read back one
    // by one.
    LayTrail(500, 300, 3);
    graph::PutPixel(Rounded(Trail[100].X), 300, 9);   // other drawing under the tail end
    HuePos = 250;
    // Without speed the base colour stays at 250 for this step, which the sums below rely on.
    HueVel = 0;
    const auto start = Trail;
    TrailStep();
    ASSERT_EQ(TrailColor, 250 + 100 - 255);
    EXPECT_EQ(Pixel(Rounded(start[100].X), 300), 0);
    for (int i = 1; i <= 99; ++i) {
        int colour = 250 + 99 - i;
        // Subtracting 255 skips 0, the background: point 94 has 255, point 93 would have 256 and
        // gets 1, point 1 gets 348 - 255 = 93.
        if (colour > 255) colour -= 255;
        EXPECT_EQ(Pixel(Rounded(start[i].X), 300), colour) << "point " << i;
    }
    EXPECT_EQ(Pixel(Rounded(Trail[0].X), Rounded(Trail[0].Y)), 250 + 99 - 255) << "the new head";
    // The head moves in place before the points shift, so Trail[0] and Trail[1] are equal
    // afterwards and the old head position is dropped.
    for (int i = 0; i < 100; ++i) EXPECT_EQ(Trail[i + 1].X, i == 0 ? Trail[0].X : start[i].X);
}

TEST_F(TrailWalk, WithNoBackgroundLeftTheHeadStaysAndTheStepGoesOn) {
    StartPanel({"S"}, false);
    graph::SetFillStyle(graph::SolidFill, 5);
    // The bar covers the whole surface, so the step can return only if the search for a free pixel
    // gives up.
    graph::Bar(0, 0, graph::GetMaxX(), graph::GetMaxY());
    LayTrail(400, 400, 2);
    const auto start = Trail;
    TrailStep();
    EXPECT_EQ(Trail[0].X, start[0].X);
    EXPECT_EQ(Trail[0].Y, start[0].Y);
    EXPECT_EQ(Trail[100].X, start[99].X) << "the tail followed";
    EXPECT_EQ(Pixel(Rounded(start[100].X), 400), 0);
    EXPECT_NE(Pixel(Rounded(start[50].X), 400), 5);
}

TEST_F(TrailWalk, WanderBouncesAtTheEndsOfItsRange) {
    StartPanel();
    struct Case {
        float p, v, bound;
    };
    // 0.5 - 2 = -1.5 is cut to 0 and 99.5 + 2 = 101.5 to 100, exactly on the bound.
    for (const Case& c : {Case{0.5f, -2, 0}, Case{99.5f, 2, 100}}) {
        float p = c.p, v = c.v;
        Wander(p, v, 100);
        EXPECT_EQ(p, c.bound);
        EXPECT_LT(v * c.v, 0) << "turned back";
    }
    float p = 50, v = 1;
    Wander(p, v, 100);
    // Exactly 51 shows that the old velocity is added first and changed only afterwards.
    EXPECT_EQ(p, 51);
    EXPECT_NEAR(v, 0.999f, 0.051f);
}

TEST_F(TrailWalk, PointsRoundHalvesToTheEvenPixel) {
    StartPanel();
    struct Case {
        float x, y;
        int16_t px, py;
    };
    // The first two cases are ties, one down and one up; the third shows that other fractions go
    // to the nearest pixel.
    for (const Case& c : {Case{10.5f, 20.5f, 10, 20}, Case{11.5f, 21.5f, 12, 22}, Case{30.49f, 40.51f, 30, 41}}) {
        PlotPoint(c.x, c.y, 77);
        EXPECT_EQ(Pixel(c.px, c.py), 77) << c.x << ", " << c.y;
    }
}

}  // namespace
