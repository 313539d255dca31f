// The SDL2 window's costs.
//
// 1. The window's own cost per shown frame at 640 x 480 and 1024 x 768: the pump's copy of display
//    memory, its conversion through the DAC into the texture, the upload and the present
//    (host::ShowWindowFrameNow, which waits until the window thread has presented the frame),
//    against a plain SDL2 streaming-texture path in the same run (SDL_UpdateTexture of ready 32-bit
//    pixels, copy, present) in a window of the same size. The conversion alone is measured too.
// 2. fpsbench's unpaced presentation rate in a window against headless in the same run: the whole
//    program runs in-process twice (an input script presses the right button to start the
//    measurement), and each run's time per presented frame is reported; the ratio is the window's
//    time per frame over the headless one's.
//
// It needs a display: without $DISPLAY or $WAYLAND_DISPLAY it runs itself again under xvfb-run.
#include <SDL.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/host/display_view.h"
#include "platform/host/frontend.h"
#include "platform/host/pump.h"
#include "platform/host/sdl/window.h"
#include "platform/pc/display_memory.h"
#include "platform/pc/machine.h"
#include "platform/pc/vga.h"
#include "platform/pc/video_bios.h"
#include "platform/platform.h"
#include "platform/rtl/exit.h"
#include "programs/fpsbench/fpsbench.h"
#include "ratio_reporter.h"
#include "vscreen/driver.h"

namespace {

constexpr uint8_t EightBits = 8;

// --- The window's own frame ------------------------------------------------------------------------

// A machine in a 256-colour VESA mode of the given size with a pattern in display memory.
void SetMode(int width, int height) {
    platform::Settings() = platform::HostSettings{};
    platform::Settings().paceBytesPerSecond = 0;
    pc::Reset();
    pc::Registers regs;
    regs.ax = 0x4F02;
    regs.bx = pc::FindVesaMode(uint16_t(width), uint16_t(height), EightBits);
    pc::Intr(0x10, regs);
    std::vector<uint8_t> pattern(size_t(width) * height);
    for (size_t i = 0; i < pattern.size(); ++i) pattern[i] = uint8_t(i * 7 + i / 640);
    pc::WriteDisplayMemory(0, pattern.data(), uint32_t(pattern.size()));
}

void BM_WindowFrame(benchmark::State& state, int width, int height) {
    const host::FrontEnd* window = host::WindowFrontEnd();
    std::string error;
    const char* renderer = std::getenv("TANDREL_RENDERER");  // software: the window without a GL context
    platform::Settings().renderer = renderer && std::string(renderer) == "software" ? platform::RendererChoice::Software
                                                                                     : platform::RendererChoice::Gl;
    if (!window->start("bench_window", error)) {
        state.SkipWithError(("no window: " + error).c_str());
        return;
    }
    SetMode(width, height);
    for (int i = 0; i < 5; ++i) {  // the window takes the mode's size, the desktop settles
        host::ShowWindowFrameNow();
        window->pump(pc::MonotonicNanoseconds());
    }
    // Each frame shows other colours, so that every row is converted and uploaded again (an unchanged
    // display costs the window only the comparison).
    uint8_t red = 0;
    for (auto _ : state) {
        pc::SetDacEntry(0, pc::Rgb{uint8_t(++red & 63), 0, 0});
        host::ShowWindowFrameNow();
    }
    state.SetItemsProcessed(state.iterations());
    window->shutdown();
}

// The part of the window's frame that is pure computation: display memory through its colours into
// 32-bit pixels (what the window thread does before the upload).
void BM_DisplayConversion(benchmark::State& state, int width, int height) {
    SetMode(width, height);
    std::vector<uint32_t> pixels(size_t(width) * height);
    for (auto _ : state) {
        host::ConvertToArgb(host::CurrentDisplayView(), pixels.data(), size_t(width));
        benchmark::DoNotOptimize(pixels.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations());
}

// The plain path: ready 32-bit pixels uploaded to a streaming texture and presented.
void BM_PlainSdlStreamingTexture(benchmark::State& state, int width, int height) {
    const int scale = width <= 640 ? 2 : 1;  // the size the window takes by default on a full-HD desktop
    // SDL's video is counted: the window front end keeps its own for the process (SDL_Quit would end it).
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        state.SkipWithError(SDL_GetError());
        return;
    }
    SDL_Window* window = SDL_CreateWindow("plain", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width * scale,
                                          height * scale, 0);
    SDL_Renderer* renderer = window ? SDL_CreateRenderer(window, -1, 0) : nullptr;
    SDL_Texture* texture = renderer ? SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888,
                                                        SDL_TEXTUREACCESS_STREAMING, width, height)
                                    : nullptr;
    if (!texture) {
        state.SkipWithError(SDL_GetError());
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return;
    }
    std::vector<uint32_t> pixels(size_t(width) * height);
    for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = 0xFF000000u | uint32_t(i * 2654435761u >> 8);
    for (auto _ : state) {
        SDL_UpdateTexture(texture, nullptr, pixels.data(), width * int(sizeof(uint32_t)));
        SDL_RenderClear(renderer);
        SDL_RenderCopy(renderer, texture, nullptr, nullptr);
        SDL_RenderPresent(renderer);
    }
    state.SetItemsProcessed(state.iterations());
    SDL_DestroyTexture(texture);
    SDL_DestroyRenderer(renderer);
    SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

// --- fpsbench in a window and headless ---------------------------------------------------------------

std::string WriteScript() {
    const std::string path = (std::filesystem::temp_directory_path() / "bench_window-script.txt").string();
    std::ofstream(path) << "wait 2 ticks\npress right\nwait 2 frames\nrelease right\n";
    return path;
}

// Ends fpsbench as its main does, through rtl::Halt (the exit chain, then the finalizer that shuts the
// front end down), with an exception for the process's end. A window left open would go on using SDL
// on its own thread while the next case (the plain path) uses SDL and the X connection on this one.
void EndFpsbench() {
    rtl::SetProcessEnd(rtl::ThrowProgramEnded);
    try {
        rtl::Halt(0);
    } catch (const rtl::ProgramEnded&) {
    }
    rtl::SetProcessEnd(nullptr);
}

// Runs fpsbench in-process on the chosen display, unpaced; its time per presented frame.
void RunFpsbench(benchmark::State& state, const char* display) {
    setenv("TANDREL_DISPLAY", display, 1);
    setenv("TANDREL_PACE", "0", 1);
    setenv("TANDREL_SCRIPT", WriteScript().c_str(), 1);
    for (auto _ : state) {
        rtl::ResetExit();
        RemoveVirtualScreen();
        char name[] = "fpsbench";
        char* argv[] = {name, nullptr};
        platform::Start(1, argv);
        FpsBenchProgram();
        EndFpsbench();
        const double rate = Frames / 10.0;
        state.SetIterationTime(rate > 0 ? 1.0 / rate : 1.0);
        state.counters["frames_per_second"] = rate;
    }
}

void BM_FpsbenchHeadless(benchmark::State& state) { RunFpsbench(state, "headless"); }
void BM_FpsbenchWindow(benchmark::State& state) { RunFpsbench(state, "window"); }

BENCHMARK_CAPTURE(BM_DisplayConversion, 640x480, 640, 480)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_DisplayConversion, 1024x768, 1024, 768)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_PlainSdlStreamingTexture, 640x480, 640, 480)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_WindowFrame, 640x480, 640, 480)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_PlainSdlStreamingTexture, 1024x768, 1024, 768)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_WindowFrame, 1024x768, 1024, 768)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FpsbenchHeadless)->Iterations(1)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FpsbenchWindow)->Iterations(1)->UseManualTime()->Unit(benchmark::kMicrosecond);

// Without a display, the same program again under a virtual X server.
void RunUnderXvfbWhenThereIsNoDisplay(char** argv) {
    if (platform::HostHasDisplay() || std::getenv("TANDREL_BENCH_UNDER_XVFB")) return;
    setenv("TANDREL_BENCH_UNDER_XVFB", "1", 1);
    std::vector<char*> command{const_cast<char*>("xvfb-run"), const_cast<char*>("-a"), const_cast<char*>("-s"),
                               const_cast<char*>("-screen 0 1920x1080x24")};
    for (char** a = argv; *a; ++a) command.push_back(*a);
    command.push_back(nullptr);
    execvp("xvfb-run", command.data());
    std::perror("bench_window: no display, and xvfb-run could not be started");
}

}  // namespace

int main(int argc, char** argv) {
    RunUnderXvfbWhenThereIsNoDisplay(argv);
    setenv("LP_NUM_THREADS", "2", 0);  // as the window sets it, for the plain path too (see window.cpp)
    return bench::RunWithRatios(argc, argv,
                                {{"BM_WindowFrame/640x480", "BM_PlainSdlStreamingTexture/640x480", 0},
                                 {"BM_WindowFrame/1024x768", "BM_PlainSdlStreamingTexture/1024x768", 0},
                                 {"BM_FpsbenchWindow", "BM_FpsbenchHeadless", 1.25}});
}
