// fpsbench headless against the frame rate of the bare copy: the whole program runs in-process
// (unpaced, an input script presses the right button to start the measurement) and its frame rate
// becomes a time per frame; the floor is one frame's rows moved by memcpy between the same buffers
// (page 0 of fpsbench's virtual screen, display memory), measured in the same run. Beside it the
// fpsbench program itself in a process of its own, as a user runs it.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/pc/bios_data.h"
#include "platform/pc/clock.h"
#include "platform/pc/display_memory.h"
#include "platform/pc/memory.h"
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

constexpr double SecondsPerTick = double(pc::TickDivisor) / pc::PitHz;

// The time per frame of the measurement just run: the ticks that passed over its frames. The count
// read at the end is whole ticks from a start somewhere inside the first one: half a tick less, on
// average, really passed.
double SecondsPerFrame() {
    const uint32_t ticks = TicksSince(uint32_t(StartTick), pc::MemL(pc::bios::Segment, pc::bios::TimerTicks));
    const double seconds = (ticks - 0.5) * SecondsPerTick;
    return Frames > 0 ? seconds / Frames : 1.0;
}

// How long fpsbench's measurement lasts, on average: it starts somewhere inside a tick and ends at the
// first read more than 182 ticks on, so 182 to 183 ticks (a little over the ten seconds its rate
// divides by).
constexpr double MeasurementSeconds = 182.5 * SecondsPerTick;

void BM_FpsbenchHeadless(benchmark::State& state) {
    for (auto _ : state) {
        RunFpsbench();
        const double perFrame = SecondsPerFrame();
        state.SetIterationTime(perFrame);
        state.counters["frames_per_second"] = 1 / perFrame;
    }
}

// fpsbench as a user runs it: the built program in a process of its own, headless and unpaced, the
// same script pressing the right button; the time per frame from its result line. Its rate is the
// frames over the ten seconds 182 ticks are taken as: the frames are ten times the rate, their time
// the measurement's.
void BM_FpsbenchProgram(benchmark::State& state) {
    setenv("TANDREL_DISPLAY", "headless", 1);
    setenv("TANDREL_PACE", "0", 1);
    setenv("TANDREL_SCRIPT", WriteScript().c_str(), 1);
    for (auto _ : state) {
        FILE* output = popen(TANDREL_FPSBENCH_PROGRAM " 2>/dev/null", "r");
        double rate = 0;
        char line[256];
        while (output != nullptr && std::fgets(line, sizeof line, output) != nullptr)
            if (std::strstr(line, "frames per second") != nullptr) rate = std::atof(line);
        if (output == nullptr || pclose(output) != 0 || rate <= 0) {
            state.SkipWithError("fpsbench did not run to its result line");
            break;
        }
        const double frames = rate * 10;
        state.SetIterationTime(MeasurementSeconds / frames);
        state.counters["frames_per_second"] = frames / MeasurementSeconds;
    }
}

// One frame of the bare copy: fpsbench's view of page 0 at (0, 0), row by row.
void BM_MemcpyOnlyFrame(benchmark::State& state) {
    if (VirtualBuffer() == nullptr) RunFpsbench();  // its buffers, as it left them
    auto* display = const_cast<uint8_t*>(pc::DisplayMemoryView());
    size_t rowBytes = ViewWidth;  // hidden from the compiler: the C library's memcpy, as the presentation's
    benchmark::DoNotOptimize(rowBytes);
    const uint8_t* const page = VirtualBuffer();
    const size_t stride = size_t(VirtualWidth());
    for (auto _ : state) {
        const uint8_t* row = page;
        for (int y = 0; y < ViewHeight; ++y, row += stride) std::memcpy(display + y * rowBytes, row, rowBytes);
        benchmark::ClobberMemory();
    }
    state.counters["frames_per_second"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}

BENCHMARK(BM_FpsbenchHeadless)->Iterations(1)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FpsbenchProgram)->Iterations(1)->UseManualTime()->Unit(benchmark::kMicrosecond);
// Each repetition of the baseline runs as long as fpsbench's measurement, so that a busy moment of
// the machine weighs on both alike.
BENCHMARK(BM_MemcpyOnlyFrame)->MinTime(MeasurementSeconds)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    // At least 0.95 times the bare copy's frame rate: at most 1 / 0.95 its time per frame.
    // Five repetitions of the ten-second run: three let one busy moment of a shared machine decide.
    // The program, run as a user runs it, at most 1.05 times the bare copy's time per frame.
    return bench::RunWithRatios(argc, argv,
                                {{"BM_FpsbenchHeadless", "BM_MemcpyOnlyFrame", 1 / 0.95},
                                 {"BM_FpsbenchProgram", "BM_MemcpyOnlyFrame", 1.05},
                                 {"BM_FpsbenchProgram", "BM_FpsbenchHeadless", 0}},
                                5);
}
