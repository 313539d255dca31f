// sprites: many small sprites moving over a background with PutImage, at the pace of the display.
//
// Each pass of the main loop puts back what lay under every sprite (newest first), moves the sprites,
// saves what lies under each at its new place (GetImage) and draws it through its mask: AndPut with
// the mask clears the sprite's shape and keeps the background around it, OrPut with the sprite fills
// the shape. Then PollHook presents the view: one pass is one frame, and the frame rate is what the
// display memory's pace allows. The frames per second, counted over each interval of the status
// panel's timer slot 1 (OutWaitState ticks), stand in the top-left corner. Escape ends the program
// and logs the last rate.
//
// What it shows: ImageSize, GetImage and PutImage with write modes; a timer slot; the mouse cursor
// hidden around the drawing of a frame.
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "core/keyboard.h"
#include "core/log.h"
#include "core/startup.h"
#include "font/vyx.h"
#include "framework/framework.h"
#include "mouse/mouse.h"
#include "platform/graph/graph.h"
#include "platform/platform.h"
#include "platform/rtl/exit.h"
#include "platform/rtl/random.h"
#include "services/poll.h"
#include "statuspanel/panel.h"
#include "vscreen/view.h"

namespace {

constexpr int SpriteCount = 48;
constexpr int16_t Size = 16;             // sprites are Size x Size pixels
constexpr int16_t RateBarHeight = 20;    // the frame rate's bar along the top
constexpr uint8_t RateSlot = 1;          // the status panel's timer slot that times the rate
constexpr double TicksPerSecond = 18.2;  // the BIOS tick count's rate
constexpr uint16_t BackgroundGrey = 60;  // the darkest stripe: a colour of the framework's grey ramp

using Image = std::vector<uint8_t>;  // a Graph image: ImageSize bytes

struct Sprite {
    int16_t x, y, dx, dy;
    const Image* picture;
    Image background;  // what lies under the sprite while it is drawn
};

// A ball of the given colour and its mask: inside the circle the picture holds the colour and the
// mask 0, outside the picture 0 and the mask FFh, so AndPut then OrPut leaves the background around
// the ball untouched. Drawn with Graph off to the side, then taken with GetImage.
void MakeBall(uint8_t colour, int16_t atX, int16_t atY, Image& picture, Image& mask) {
    graph::SetFillStyle(graph::SolidFill, 0);
    graph::Bar(atX, atY, atX + 2 * Size - 1, atY + Size - 1);
    graph::SetFillStyle(graph::SolidFill, 255);
    graph::Bar(atX + Size, atY, atX + 2 * Size - 1, atY + Size - 1);
    graph::SetColor(colour);
    graph::SetFillStyle(graph::SolidFill, colour);
    graph::FillEllipse(atX + Size / 2, atY + Size / 2, Size / 2 - 1, Size / 2 - 1);
    graph::SetFillStyle(graph::SolidFill, 0);
    graph::SetColor(0);
    graph::FillEllipse(atX + Size + Size / 2, atY + Size / 2, Size / 2 - 1, Size / 2 - 1);
    const uint32_t bytes = graph::ImageSize(0, 0, Size - 1, Size - 1);
    picture.resize(bytes);
    mask.resize(bytes);
    graph::GetImage(atX, atY, atX + Size - 1, atY + Size - 1, picture.data());
    graph::GetImage(atX + Size, atY, atX + 2 * Size - 1, atY + Size - 1, mask.data());
}

// Stripes of colour under a grid of lines: a background on which every sprite's edge shows.
void DrawBackground() {
    for (int16_t y = RateBarHeight; y <= ScreenMaxY; y += 8) {
        graph::SetFillStyle(graph::SolidFill, static_cast<uint16_t>(BackgroundGrey + 8 * ((y / 8) % 8)));
        graph::Bar(0, y, ScreenMaxX, y + 7);
    }
    graph::SetColor(BackgroundGrey + 80);
    for (int16_t x = 0; x <= ScreenMaxX; x += 32) graph::Line(x, RateBarHeight, x, ScreenMaxY);
}

void ShowRate(double framesPerSecond) {
    char text[40];
    std::snprintf(text, sizeof text, "%6.1f frames per second", framesPerSecond);
    graph::SetFillStyle(graph::SolidFill, 0);
    graph::Bar(0, 0, ScreenMaxX, RateBarHeight - 1);
    graph::SetColor(graph::GetMaxColor() - 5);  // white in the framework's palette
    TextAt(4, 2, text);
}

void Move(Sprite& s) {
    const int16_t right = ScreenMaxX - Size + 1, bottom = ScreenMaxY - Size + 1;
    s.x = static_cast<int16_t>(s.x + s.dx);
    s.y = static_cast<int16_t>(s.y + s.dy);
    if (s.x < 0 || s.x > right) { s.dx = static_cast<int16_t>(-s.dx); s.x = s.x < 0 ? 0 : right; }
    if (s.y < RateBarHeight || s.y > bottom) {
        s.dy = static_cast<int16_t>(-s.dy);
        s.y = s.y < RateBarHeight ? RateBarHeight : bottom;
    }
}

void DrawFrame(std::vector<Sprite>& sprites, const std::array<Image, 8>& masks, const std::array<Image, 8>& balls) {
    // Newest first, so that overlapping sprites give back the background they found.
    for (auto s = sprites.rbegin(); s != sprites.rend(); ++s) graph::PutImage(s->x, s->y, s->background.data(), graph::CopyPut);
    for (Sprite& s : sprites) {
        Move(s);
        const size_t kind = static_cast<size_t>(s.picture - balls.data());
        graph::GetImage(s.x, s.y, s.x + Size - 1, s.y + Size - 1, s.background.data());
        graph::PutImage(s.x, s.y, masks[kind].data(), graph::AndPut);
        graph::PutImage(s.x, s.y, s.picture->data(), graph::OrPut);
    }
}

}  // namespace

int main(int argc, char** argv) {
    platform::DescribeProgram(  // what --help shows; the start-up answers --help and --version
        "sprites: balls moving over a background with PutImage, the frame rate at the top; Escape ends.");
    StartFramework(argc, argv);
    // The balls are made below the display, in a part of the virtual screen the view does not show.
    std::array<Image, 8> balls, masks;
    // The framework's palette is a grey ramp with five signal colours at its top: colours 1 to 8
    // become the balls' colours (DAC components 0 to 63).
    const uint8_t rgb[8][3] = {{63, 0, 0}, {0, 63, 0}, {0, 0, 63}, {63, 63, 0}, {0, 63, 63}, {63, 0, 63}, {63, 32, 0}, {32, 0, 63}};
    for (uint8_t i = 0; i < 8; ++i) {
        graph::SetRGBPalette(i + 1, rgb[i][0], rgb[i][1], rgb[i][2]);
        MakeBall(i + 1, static_cast<int16_t>(i * 2 * Size), ScreenMaxY + 8, balls[i], masks[i]);
    }

    HideMouse();  // nothing is drawn yet where the cursor is: it is shown again over the frame
    DrawBackground();
    ShowRate(0);
    std::vector<Sprite> sprites(SpriteCount);
    for (int i = 0; i < SpriteCount; ++i) {
        Sprite& s = sprites[i];
        s.x = static_cast<int16_t>(rtl::Random(ScreenMaxX - Size));
        s.y = static_cast<int16_t>(RateBarHeight + rtl::Random(ScreenMaxY - Size - RateBarHeight));
        s.dx = static_cast<int16_t>(1 + rtl::Random(4)) * (i % 2 ? 1 : -1);
        s.dy = static_cast<int16_t>(1 + rtl::Random(3)) * (i % 3 ? 1 : -1);
        s.picture = &balls[i % 8];
        s.background.resize(balls[0].size());
        graph::GetImage(s.x, s.y, s.x + Size - 1, s.y + Size - 1, s.background.data());
    }
    ShowMouse();

    TimerDue(RateSlot);  // arms the slot: the first interval starts now
    uint32_t frames = 0;
    double rate = 0;
    do {
        const bool wasShown = CursorShown;  // the cursor is drawn in the virtual screen: off while drawing
        HideMouse();
        DrawFrame(sprites, masks, balls);
        if (TimerDue(RateSlot)) {
            rate = frames * TicksPerSecond / std::max<int>(OutWaitState, 1);
            ShowRate(rate);
            frames = 0;
        }
        if (wasShown) ShowMouse();
        PollHook();
        ++frames;
    } while ((LastKey & 0xFF) != 27);
    char text[64];
    std::snprintf(text, sizeof text, ": sprites: %.1f frames per second", rate);
    AddLog(text);
    rtl::Halt(0);
}
