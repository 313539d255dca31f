// The presentation: a 640 x 480 view of a 2000 x 2000 virtual screen, through the banked window and
// through the linear frame buffer, against a row-by-row memcpy of the same bytes.
//
// Built twice: bench_present with the framework's 4-byte moves, bench_present_mmx with fpsbench's
// 8-byte moves.
#include <cstring>
#include <vector>

#include "machine_setup.h"
#include "platform/pc/display_memory.h"
#include "ratio_reporter.h"
#include "vscreen/driver.h"

namespace {

constexpr int ViewWidth = 640, ViewHeight = 480, VirtualSize = 2000;

// One installation (with the linear frame buffer, so that both paths can present) serves every case:
// all of them move the same bytes between the same buffers.
void InstallOnce() {
    if (VirtualBuffer() != nullptr) return;
    bench::StartMachine();
    InstallVirtualScreen(VirtualSize, VirtualSize, 1, false);
    for (int i = 0; i < VirtualSize * VirtualSize; ++i) VirtualBuffer()[i] = static_cast<uint8_t>(i * 31);
}

void Present(benchmark::State& state, PresentScreenProc present) {
    InstallOnce();
    for (auto _ : state) {
        present(17, 33, 0);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * ViewWidth * ViewHeight);
}

void BM_PresentBanked(benchmark::State& state) { Present(state, PresentBanked); }
void BM_PresentLinear(benchmark::State& state) { Present(state, PresentLinear); }

// The baseline copies the same bytes between the same buffers (the virtual screen and display memory),
// so that the cases differ only in the presentation's own work, not in where the host put the buffers.
void BM_MemcpyRows(benchmark::State& state) {
    InstallOnce();
    auto* display = const_cast<uint8_t*>(pc::DisplayMemoryView());
    // The row length is hidden from the compiler, so that the baseline is the C library's memcpy (as the
    // presentation's is) and not an inlined copy of a known size.
    size_t rowBytes = ViewWidth;
    benchmark::DoNotOptimize(rowBytes);
    for (auto _ : state) {
        const uint8_t* row = VirtualBuffer() + 33 * VirtualSize + 17;
        for (int y = 0; y < ViewHeight; ++y, row += VirtualSize) std::memcpy(display + y * rowBytes, row, rowBytes);
        benchmark::DoNotOptimize(display);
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
                                {{"BM_PresentLinear", "BM_MemcpyRows", 1.03},
                                 {"BM_PresentBanked", "BM_MemcpyRows", 1.08}});
}
