// The framework's regular work against what it is built on, side by side in one run:
//   - an idle pass of the whole poll chain (keyboard, mouse, status panel; nothing changed) and a
//     showcase pass with nothing to draw, against the bare presentation of the same view;
//   - DrawChar, against the same 8 x 16 cell drawn with PutPixel;
//   - a cursor move (hide, move, draw, with the region scan of all 401 rows), against putting the
//     same box of pixels twice (restore and draw) with PutPixel.
#include <filesystem>
#include <string>

#include "core/keyboard.h"
#include "core/startup.h"
#include "font/vyx.h"
#include "machine_setup.h"
#include "mouse/mouse.h"
#include "platform/graph/graph.h"
#include "platform/rtl/args.h"
#include "programs/showcase/showcase.h"
#include "ratio_reporter.h"
#include "services/poll.h"
#include "statuspanel/panel.h"
#include "vscreen/driver.h"
#include "vscreen/view.h"

namespace {

// The framework's start-up as a program gets it, in a folder of its own (it writes its log and
// configuration there), with the build's font.
void StartFrameworkOnce() {
    static bool started = false;
    if (started) return;
    started = true;
    const auto folder = std::filesystem::temp_directory_path() / "tandrel-bench";
    std::filesystem::create_directories(folder);
    std::filesystem::current_path(folder);
    bench::StartMachine();
    graph::CloseGraph();
    const char* arguments[] = {"showcase"};
    rtl::SetArguments(1, arguments);
    ReadConfiguration();
    FontName = TANDREL_FONT_FILE;
    CoreStartup();
    LoadFont();
    MouseStartup();
    PanelStartup();
    DrawCornersAndDiagonals();
    ViewX = 300;
    ViewY = 200;
}

void BM_BarePresentation(benchmark::State& state) {
    StartFrameworkOnce();
    for (auto _ : state) {
        PresentScreen(ViewX, ViewY, 0);
        benchmark::ClobberMemory();
    }
}

void BM_IdlePollChain(benchmark::State& state) {
    StartFrameworkOnce();
    for (auto _ : state) {
        PollHook();
        benchmark::ClobberMemory();
    }
}

void BM_ShowcasePassNothingToDraw(benchmark::State& state) {
    StartFrameworkOnce();
    for (auto _ : state) {
        LineCountdown = 30000;  // no random line in this pass
        ShowcasePass();
        benchmark::ClobberMemory();
    }
}

void BM_DrawChar(benchmark::State& state) {
    StartFrameworkOnce();
    for (auto _ : state) {
        TextX = 500;
        TextY = 500;
        DrawChar('W');
        benchmark::ClobberMemory();
    }
}

void BM_PutPixelCell(benchmark::State& state) {
    StartFrameworkOnce();
    for (auto _ : state) {
        for (int16_t y = 0; y < 16; ++y) {
            for (int16_t x = 0; x < 8; ++x) graph::PutPixel(static_cast<int16_t>(500 + x), static_cast<int16_t>(500 + y), (x ^ y) & 1 ? 250 : 0);
        }
        benchmark::ClobberMemory();
    }
}

void BM_CursorMove(benchmark::State& state) {
    StartFrameworkOnce();
    uint16_t x = 400;
    for (auto _ : state) {
        HideMouse();
        x = x == 400 ? 401 : 400;
        MouseX = x;
        DrawCursor();
        benchmark::ClobberMemory();
    }
}

void BM_PutPixelCursorBoxTwice(benchmark::State& state) {
    StartFrameworkOnce();
    for (auto _ : state) {
        for (int pass = 0; pass < 2; ++pass) {
            for (int16_t y = 0; y <= CursorBoxSpan; ++y) {
                for (int16_t x = 0; x <= CursorBoxSpan; ++x) graph::PutPixel(static_cast<int16_t>(400 + x), static_cast<int16_t>(300 + y), 7);
            }
        }
        benchmark::ClobberMemory();
    }
}

BENCHMARK(BM_BarePresentation);
BENCHMARK(BM_IdlePollChain);
BENCHMARK(BM_ShowcasePassNothingToDraw);
BENCHMARK(BM_PutPixelCell);
BENCHMARK(BM_DrawChar);
BENCHMARK(BM_PutPixelCursorBoxTwice);
BENCHMARK(BM_CursorMove);

}  // namespace

int main(int argc, char** argv) {
        return bench::RunWithRatios(argc, argv,
                                {{"BM_IdlePollChain", "BM_BarePresentation", 1.1},
                                 {"BM_ShowcasePassNothingToDraw", "BM_BarePresentation", 1.1},
                                 {"BM_DrawChar", "BM_PutPixelCell", 0},
                                 {"BM_CursorMove", "BM_PutPixelCursorBoxTwice", 0}});
}
