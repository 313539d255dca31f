// fpsbench's main program and its drawing procedures. See fpsbench.h.
#include "programs/fpsbench/fpsbench.h"

#include <cstdio>

#include "platform/graph/graph.h"
#include "platform/platform.h"
#include "platform/pc/bios_data.h"
#include "platform/pc/clock.h"
#include "platform/pc/display_memory.h"
#include "platform/pc/memory.h"
#include "platform/rtl/args.h"
#include "platform/rtl/console.h"
#include "platform/rtl/random.h"
#include "programs/fpsbench/plain_mouse.h"
#include "vscreen/driver.h"

using namespace graph;

int16_t BenchDriver = D8bit;
int16_t BenchMode = m640x480;
int32_t PointerX = 0, PointerY = 0;
uint16_t Buttons = 0;
int32_t Frames = 0;
int32_t StartTick = 0;
void (*MarksProc)() = DrawMarks;

namespace {

// The measurement runs for more than this many BIOS ticks, taken as this many seconds at 18.2 ticks a
// second (ten): the rate is the frame count over that figure, whatever the exact time.
constexpr uint32_t MeasuredTicks = 182;
constexpr double MeasuredSeconds = MeasuredTicks / 18.2;

uint32_t BiosTickCount() { return pc::MemL(pc::bios::Segment, pc::bios::TimerTicks); }

void BrowsePages() {
    do {
        GetMouseState(PointerX, PointerY, Buttons);
        const uint8_t page = Buttons == 1 ? 1 : 0;  // the left button alone shows page 1
        PresentScreen(static_cast<int16_t>(PointerX), static_cast<int16_t>(3 * PointerY), page);
    } while (Buttons != 2);  // the right button alone ends the browsing
}

void Measure() {
    StartTick = static_cast<int32_t>(BiosTickCount());
    Frames = 0;
    do {
        PresentScreen(0, 0, 0);
        ++Frames;
    } while (TicksSince(static_cast<uint32_t>(StartTick), BiosTickCount()) <= MeasuredTicks);
}


void DrawLabels() {
    SetTextStyle(DefaultFont, HorizDir, 7);
    OutTextXY(0, 0, "Left Up");
    OutTextXY(GetMaxX() - 80, GetMaxY() - 80, "Right Down");
    OutTextXY(0, GetMaxY() - 80, "Left Down");
    OutTextXY(GetMaxX() - 80, 0, "Right Up");
}

}  // namespace

std::string RateLine(int32_t frames) {
    char line[64];
    std::snprintf(line, sizeof line, "%10.2f frames per second", frames / MeasuredSeconds);
    return line;
}

uint32_t TicksSince(uint32_t start, uint32_t now) {
    return now >= start ? now - start : now + pc::TicksPerDay - start;
}

void DrawMarks() {
    graph::HLine(10, 60, 5);
    graph::VLine(10, 5, 55);
    Line(10, 5, 60, 55);
    for (int16_t i = 0; i <= 15; ++i) graph::PutPixel(i, 2, i);
}

void DrawRuler() {
    graph::HLine(0, 640, 0);
    for (int16_t i = 0; i <= 15; ++i) {
        SetColor(i);
        graph::VLine(i * 20, 1, 20);
    }
    SetFillStyle(SolidFill, 0);
    Bar(200, 200, 400, 400);
}

void DrawSmallFrame() { Rectangle(10, 10, 20, 30); }

void DrawRandomFigures() {
    for (int i = 0; i <= 100; ++i) {
        SetColor(rtl::Random(255));
        const auto x1 = static_cast<int16_t>(rtl::Random(GetMaxX()));
        const auto y1 = static_cast<int16_t>(rtl::Random(GetMaxY()));
        const auto x2 = static_cast<int16_t>(x1 + rtl::Random(300));
        const auto y2 = static_cast<int16_t>(y1 + rtl::Random(300));
        switch (rtl::Random(3)) {
            case 1: {
                const auto colour = static_cast<uint16_t>(rtl::Random(255));  // drawn before the pattern
                const auto pattern = static_cast<uint16_t>(rtl::Random(11));
                SetFillStyle(pattern, colour);
                Bar(x1, y1, x2, y2);
                break;
            }
            case 2:
                SetLineStyle(DottedLn, 0, NormWidth);
                Line(x1, y1, x2, y2);
                break;
            default:
                break;  // nothing is drawn
        }
    }
}

void FpsBenchProgram() {
    StartPlainMouse();

    InitGraph(BenchDriver, BenchMode, "");
    MarksProc();  // on the display, through Graph's own drivers
    InstallVirtualScreen(1024, 1024, 2, rtl::ParamCount() < 1);
    MarksProc();  // on page 0 of the virtual screen
    DrawRandomFigures();
    DrawLabels();
    graph::SetActivePage(1);
    DrawRuler();
    DrawMarks();
    DrawSmallFrame();

    if (MousePresent)
        BrowsePages();
    else
        rtl::WriteLn("fpsbench: no mouse driver, so no browsing: measuring at once.");
    if (!platform::ShownInWindow())  // nothing on screen says that it works for ten seconds
        std::fprintf(stderr, "fpsbench: measuring for %u ticks (about ten seconds)%s\n", MeasuredTicks,
                     pc::DisplayPace() > 0 ? "" : ", unpaced");
    Measure();
    CloseGraph();
    rtl::WriteLn(RateLine(Frames));
}
