// viewer: a BMP picture larger than the display, in the virtual screen, scrolled by keys and mouse.
//
//     viewer PICTURE.BMP
//
// The picture is loaded at the virtual screen's top-left corner; the palette it brought, all 256
// colours, is shown as a grid to its right with the picture's size. The arrow keys scroll the view by
// 16 pixels, Page Up and Page Down by a display's height, Home and End go to the left and right ends;
// pushing the mouse against an edge of the display scrolls too. Escape ends the program.
//
// What it shows: Load into the virtual screen, the view (ViewX, ViewY, the Scroll calls, clamping),
// keys by scan code from LastKey, and the palette as Load set it.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>

#include "core/keyboard.h"
#include "font/vyx.h"
#include "framework/framework.h"
#include "imagefile/bmp.h"
#include "mouse/mouse.h"
#include "platform/graph/graph.h"
#include "platform/platform.h"
#include "platform/rtl/exit.h"
#include "services/poll.h"
#include "vscreen/view.h"

namespace {

constexpr int16_t Step = 16;      // pixels an arrow key scrolls
constexpr int16_t CellSize = 8;   // one palette entry in the grid
constexpr int16_t Gap = 16;       // between the picture and the grid
constexpr int16_t GridTop = 24;

// Scan codes, the high byte of LastKey (the grey keys and the keypad's give the same).
constexpr uint8_t KeyUp = 0x48, KeyDown = 0x50, KeyLeft = 0x4B, KeyRight = 0x4D;
constexpr uint8_t KeyPageUp = 0x49, KeyPageDown = 0x51, KeyHome = 0x47, KeyEnd = 0x4F;
constexpr uint8_t KeyEscape = 27;

// The 256 colours as a 16 x 16 grid whose top-left corner is (x, y), colour 0 first.
void DrawPalette(int16_t x, int16_t y) {
    for (int16_t colour = 0; colour < 256; ++colour) {
        const int16_t cx = x + (colour % 16) * CellSize, cy = y + (colour / 16) * CellSize;
        graph::SetFillStyle(graph::SolidFill, colour);
        graph::Bar(cx, cy, cx + CellSize - 2, cy + CellSize - 2);
    }
}

void Scroll(uint8_t scanCode) {
    switch (scanCode) {
        case KeyUp: ScrollUp(Step); break;
        case KeyDown: ScrollDown(Step); break;
        case KeyLeft: ScrollLeft(Step); break;
        case KeyRight: ScrollRight(Step); break;
        case KeyPageUp: ScrollUp(ScreenMaxY + 1); break;
        case KeyPageDown: ScrollDown(ScreenMaxY + 1); break;
        case KeyHome: ViewX = 0; ClampViewX(); break;
        case KeyEnd: ViewX = graph::GetMaxX(); ClampViewX(); break;  // clamped to the last origin
        default: break;
    }
}

// What --help shows above the settings every program shares; --help and --version are answered by
// the start-up.
constexpr const char* Description = R"(viewer PICTURE.BMP: the picture in the virtual screen, its palette beside it.
Keys: the arrows scroll by 16 pixels, Page Up and Page Down by a display, Home and End go to the
left and right ends; the mouse pushed against an edge scrolls; Escape ends.)";

bool AnsweredByTheStartUp(const std::string& argument) {
    return argument == "--help" || argument == "-h" || argument == "--version";
}

}  // namespace

int main(int argc, char** argv) {
    platform::DescribeProgram(Description);
    // A missing file would end the program with run-time error 2 inside Load: say it plainly first.
    if (argc < 2) {
        std::fprintf(stderr, "usage: viewer PICTURE.BMP\n");
        return 2;
    }
    if (!AnsweredByTheStartUp(argv[1]) && !std::filesystem::is_regular_file(argv[1])) {
        std::fprintf(stderr, "viewer: no picture file %s\n", argv[1]);
        return 2;
    }
    StartFramework(argc, argv);

    // Load replaces what lies under the cursor: the cursor goes first and comes back over the picture.
    const bool wasShown = CursorShown;
    HideMouse();
    int32_t width = 0, height = 0;
    Load(argv[1], 0, 0, width, height);
    const auto gridX = static_cast<int16_t>(std::min<int32_t>(width + Gap, graph::GetMaxX() - 16 * CellSize));
    DrawPalette(gridX, GridTop);
    graph::SetColor(graph::GetMaxColor());  // the picture's own palette: its last colour
    TextAt(gridX, 0, "Palette");
    TextAt(gridX, GridTop + 16 * CellSize + 8, std::to_string(width) + " x " + std::to_string(height));
    if (wasShown) ShowMouse();

    for (;;) {
        PollHook();  // presents the view at (ViewX, ViewY); the mouse scrolls it at the edges
        if ((LastKey & 0xFF) == KeyEscape) break;
        Scroll(static_cast<uint8_t>(LastKey >> 8));
        LastKey = 0;  // LastKey keeps a key until the next one comes: taken, it scrolls once
    }
    rtl::Halt(0);
}
