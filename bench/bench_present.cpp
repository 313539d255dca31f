// The presentation: a 640 x 480 view of a 2000 x 2000 virtual screen, through the banked window and
// through the linear frame buffer, against a row-by-row memcpy of the same bytes.
//
// Built twice: bench_present with the framework's 4-byte moves, bench_present_mmx with fpsbench's
// 8-byte moves.
#include <cstring>
#include <vector>

#include "machine_setup.h"
#include "ratio_reporter.h"
#include "vscreen/driver.h"

namespace {

constexpr int ViewWidth = 640, ViewHeight = 480, VirtualSize = 2000;

void InstallWith(bool forceBanked) {
    bench::StartMachine();
    RemoveVirtualScreen();
    InstallVirtualScreen(VirtualSize, VirtualSize, 1, forceBanked);
    for (int i = 0; i < VirtualSize * VirtualSize; ++i) VirtualBuffer()[i] = static_cast<uint8_t>(i * 31);
}

void Present(benchmark::State& state, bool forceBanked) {
    InstallWith(forceBanked);
    for (auto _ : state) {
        PresentScreen(17, 33, 0);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * ViewWidth * ViewHeight);
}

void BM_PresentBanked(benchmark::State& state) { Present(state, true); }
void BM_PresentLinear(benchmark::State& state) { Present(state, false); }

void BM_MemcpyRows(benchmark::State& state) {
    // Buffers of the sizes the presentation has: the virtual screen and the 4 MB of display memory.
    std::vector<uint8_t> source(VirtualSize * VirtualSize), display(4u << 20);
    for (size_t i = 0; i < source.size(); ++i) source[i] = static_cast<uint8_t>(i * 31);
    // The row length is hidden from the compiler, so that the baseline is the C library's memcpy (as the
    // presentation's is) and not an inlined copy of a known size.
    size_t rowBytes = ViewWidth;
    benchmark::DoNotOptimize(rowBytes);
    for (auto _ : state) {
        const uint8_t* row = source.data() + 33 * VirtualSize + 17;
        for (int y = 0; y < ViewHeight; ++y, row += VirtualSize)
            std::memcpy(display.data() + y * rowBytes, row, rowBytes);
        benchmark::DoNotOptimize(display.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * ViewWidth * ViewHeight);
}

BENCHMARK(BM_MemcpyRows);
BENCHMARK(BM_PresentLinear);
BENCHMARK(BM_PresentBanked);

}  // namespace

int main(int argc, char** argv) {
    return bench::RunWithRatios(argc, argv,
                                {{"BM_PresentLinear", "BM_MemcpyRows", 0.9},
                                 {"BM_PresentBanked", "BM_MemcpyRows", 0.85}});
}
