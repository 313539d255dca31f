// Drawing into the virtual screen: Bar over a whole 2000 x 2000 page against memset, and the cost per
// pixel of each primitive (items processed = pixels).
#include <cstring>
#include <string>
#include <vector>

#include "machine_setup.h"
#include "ratio_reporter.h"
#include "vscreen/driver.h"

namespace {

constexpr int Size = 2000;

void Install() {
    bench::StartMachine();
    RemoveVirtualScreen();
    InstallVirtualScreen(Size, Size, 1, false);
    graph::SetColor(7);
}

void BM_BarWholePage(benchmark::State& state) {
    Install();
    graph::SetFillStyle(graph::SolidFill, 9);
    for (auto _ : state) {
        graph::Bar(0, 0, Size - 1, Size - 1);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * Size * Size);
}

void BM_MemsetWholePage(benchmark::State& state) {
    std::vector<uint8_t> page(Size * Size);
    for (auto _ : state) {
        std::memset(page.data(), 9, page.size());
        benchmark::DoNotOptimize(page.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * Size * Size);
}

void BM_HLine(benchmark::State& state) {
    Install();
    int16_t y = 0;
    for (auto _ : state) graph::HLine(0, 999, y = (y + 1) % Size);
    state.SetItemsProcessed(state.iterations() * 1000);
}

void BM_VLine(benchmark::State& state) {
    Install();
    int16_t x = 0;
    for (auto _ : state) graph::VLine(x = (x + 1) % Size, 0, 999);
    state.SetItemsProcessed(state.iterations() * 1000);
}

void BM_PatternLine(benchmark::State& state) {
    Install();
    graph::SetFillStyle(graph::HatchFill, 3);
    int16_t y = 0;
    for (auto _ : state) graph::PatternLine(3, 1002, y = (y + 1) % Size);
    state.SetItemsProcessed(state.iterations() * 1000);
}

void BM_Line(benchmark::State& state) {
    Install();
    int16_t x = 0;
    for (auto _ : state) {
        x = (x + 1) % 1000;
        graph::Line(x, 0, x + 999, 999);  // a diagonal of 1000 pixels
    }
    state.SetItemsProcessed(state.iterations() * 1000);
}

void BM_PutPixel(benchmark::State& state) {
    Install();
    int16_t x = 0;
    for (auto _ : state) graph::PutPixel(x = (x + 1) % Size, 100, 5);
    state.SetItemsProcessed(state.iterations());
}

void BM_OutTextXY(benchmark::State& state) {
    Install();
    const std::string text = "The quick brown fox";  // 19 cells of 8 x 8 pixels
    for (auto _ : state) graph::OutTextXY(10, 10, text);
    state.SetItemsProcessed(state.iterations() * 19 * 64);
}

BENCHMARK(BM_MemsetWholePage);
BENCHMARK(BM_BarWholePage);
BENCHMARK(BM_HLine);
BENCHMARK(BM_VLine);
BENCHMARK(BM_PatternLine);
BENCHMARK(BM_Line);
BENCHMARK(BM_PutPixel);
BENCHMARK(BM_OutTextXY);

}  // namespace

int main(int argc, char** argv) {
    return bench::RunWithRatios(argc, argv, {{"BM_BarWholePage", "BM_MemsetWholePage", 0.8}});
}
