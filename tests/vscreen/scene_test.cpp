// One scene drawn twice: with Graph's own display driver, and into the virtual screen then presented.
// Both must leave the same bytes in display memory: the virtual screen's hooks draw what Graph's own
// draw, only faster.
#include <vector>

#include "vscreen_fixture.h"

namespace {

using namespace graph;

void DrawScene() {
    ClearDevice();
    SetColor(14);
    Line(0, 0, 639, 479);
    SetLineStyle(DashedLn, 0, ThickWidth);
    Line(20, 400, 600, 30);
    SetLineStyle(UserBitLn, 0xA5F0, NormWidth);
    Rectangle(30, 30, 200, 150);
    SetLineStyle(SolidLn, 0, NormWidth);
    SetWriteMode(XORPut);
    Line(0, 240, 639, 240);
    Rectangle(100, 100, 300, 200);
    SetWriteMode(CopyPut);
    Circle(320, 240, 90);
    for (uint16_t pattern = EmptyFill; pattern <= CloseDotFill; ++pattern) {
        SetFillStyle(pattern, 40 + pattern);
        Bar(10 + pattern * 50, 300, 50 + pattern * 50, 360);
    }
    SetFillStyle(HatchFill, 9);
    Bar3D(400, 380, 500, 450, 15, true);
    SetViewPort(500, 20, 630, 120, true);  // clipped drawing inside a viewport at the top
    SetColor(3);
    Line(-50, -50, 200, 200);
    OutTextXY(0, 0, "Clipped text in a viewport");
    SetViewPort(0, 0, 639, 479, true);
    SetTextStyle(DefaultFont, VertDir, 2);
    OutTextXY(610, 300, "Up");
    SetTextStyle(DefaultFont, HorizDir, 3);
    SetTextJustify(CenterText, CenterText);
    OutTextXY(320, 420, "Tandrel");

    std::vector<uint8_t> image(ImageSize(0, 0, 63, 47));
    GetImage(0, 0, 63, 47, image.data());
    PutImage(560, 400, image.data(), NormalPut);
    PutImage(40, 40, image.data(), XORPut);
    PutImage(620, 470, image.data(), OrPut);  // clipped at the display's corner
}

std::vector<uint8_t> DisplayContents() {
    const uint8_t* memory = pc::DisplayMemoryView();
    return std::vector<uint8_t>(memory, memory + 640 * 480);
}

class Scene : public VirtualScreenTest, public testing::WithParamInterface<bool> {};

TEST_P(Scene, LooksTheSameDrawnDirectlyAndThroughTheVirtualScreen) {
    StartGraphics();
    DrawScene();
    const std::vector<uint8_t> direct = DisplayContents();

    CloseGraph();
    ResetMachine();
    StartGraphics();
    ASSERT_TRUE(InstallVirtualScreen(640, 480, 1, GetParam()));
    DrawScene();
    PresentScreen(0, 0, 0);
    const std::vector<uint8_t> presented = DisplayContents();

    int differing = 0, first = -1;
    for (size_t i = 0; i < direct.size(); ++i)
        if (direct[i] != presented[i] && differing++ == 0) first = static_cast<int>(i);
    EXPECT_EQ(differing, 0) << "first at x " << first % 640 << ", y " << first / 640;
    int drawn = 0;
    for (uint8_t b : direct) drawn += b != 0;
    EXPECT_GT(drawn, 10000);  // the scene is not empty
}

INSTANTIATE_TEST_SUITE_P(BankedAndLinear, Scene, testing::Bool());

}  // namespace
