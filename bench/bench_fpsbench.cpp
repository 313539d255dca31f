// fpsbench headless against the frame rate of the bare copy: the whole program runs in-process
// (unpaced, an input script presses the right button to start the measurement) and its frame rate
// becomes a time per frame; the floor is one frame's rows moved by memcpy between the same buffers
// (page 0 of fpsbench's virtual screen, display memory), measured in the same run.
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/pc/display_memory.h"
#include "platform/platform.h"
#include "platform/rtl/exit.h"
#include "programs/fpsbench/fpsbench.h"
#include "ratio_reporter.h"
#include "vscreen/driver.h"

namespace {

constexpr int ViewWidth = 640, ViewHeight = 480;

std::string WriteScript() {
    const std::string path = (std::filesystem::temp_directory_path() / "bench_fpsbench-script.txt").string();
    std::ofstream(path) << "wait 2 ticks\npress right\nwait 2 frames\nrelease right\n";
    return path;
}

void RunFpsbench() {
    setenv("TANDREL_DISPLAY", "headless", 1);
    setenv("TANDREL_PACE", "0", 1);
    setenv("TANDREL_SCRIPT", WriteScript().c_str(), 1);
    rtl::ResetExit();
    RemoveVirtualScreen();
    char name[] = "fpsbench";
    char* argv[] = {name, nullptr};
    platform::Start(1, argv);
    FpsBenchProgram();
}

void BM_FpsbenchHeadless(benchmark::State& state) {
    for (auto _ : state) {
        RunFpsbench();
        const double rate = Frames / 10.0;
        state.SetIterationTime(rate > 0 ? 1.0 / rate : 1.0);
        state.counters["frames_per_second"] = rate;
    }
}

// One frame of the bare copy: fpsbench's view of page 0 at (0, 0), row by row.
void BM_MemcpyOnlyFrame(benchmark::State& state) {
    if (VirtualBuffer() == nullptr) RunFpsbench();  // its buffers, as it left them
    auto* display = const_cast<uint8_t*>(pc::DisplayMemoryView());
    size_t rowBytes = ViewWidth;  // hidden from the compiler: the C library's memcpy, as the presentation's
    benchmark::DoNotOptimize(rowBytes);
    for (auto _ : state) {
        const uint8_t* row = VirtualBuffer();
        for (int y = 0; y < ViewHeight; ++y, row += VirtualWidth()) std::memcpy(display + y * rowBytes, row, rowBytes);
        benchmark::ClobberMemory();
    }
    state.counters["frames_per_second"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}

BENCHMARK(BM_FpsbenchHeadless)->Iterations(1)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MemcpyOnlyFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    // At least 0.95 times the bare copy's frame rate: at most 1 / 0.95 its time per frame.
    // Five repetitions of the ten-second run: three let one busy moment of a shared machine decide.
    return bench::RunWithRatios(argc, argv, {{"BM_FpsbenchHeadless", "BM_MemcpyOnlyFrame", 1 / 0.95}}, 5);
}
