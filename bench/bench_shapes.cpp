// The cost per pixel of Graph's curves, polygons and flood fill on the virtual screen, beside Bar's
// (items processed = pixels drawn or filled, counted once from a drawing on a cleared screen; the column
// "per_pixel" is the time per pixel, to be read down the table against Bar's).
#include "machine_setup.h"
#include "ratio_reporter.h"
#include "vscreen/driver.h"

namespace {

constexpr int Size = 1000;
constexpr uint8_t Outline = 7, FillColour = 9;

const graph::PointType Star[] = {{500, 50}, {790, 950}, {30, 400}, {970, 400}, {210, 950}};

void Install() {
    bench::StartMachine();
    RemoveVirtualScreen();
    InstallVirtualScreen(Size, Size, 1, false);
    graph::ClearDevice();
    graph::SetColor(Outline);
    graph::SetFillStyle(graph::SolidFill, FillColour);
}

void CountPixels(benchmark::State& state, int64_t pixelsPerIteration) {
    const auto pixels = static_cast<double>(state.iterations() * pixelsPerIteration);
    state.SetItemsProcessed(state.iterations() * pixelsPerIteration);
    state.counters["per_pixel"] = benchmark::Counter(pixels, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// The pixels of the page that are not 0.
int64_t DrawnPixels() {
    int64_t count = 0;
    const uint8_t* pixel = VirtualBuffer();
    for (int i = 0; i < VirtualWidth() * VirtualHeight(); ++i) count += pixel[i] != 0;
    return count;
}

void BM_Bar(benchmark::State& state) {
    Install();
    for (auto _ : state) {
        graph::Bar(0, 0, 499, 499);
        benchmark::ClobberMemory();
    }
    CountPixels(state, 500 * 500);
}

void BM_Arc(benchmark::State& state) {
    Install();
    graph::Arc(500, 500, 0, 360, 450);
    const int64_t pixels = DrawnPixels();
    for (auto _ : state) {
        graph::Arc(500, 500, 0, 360, 450);
        benchmark::ClobberMemory();
    }
    CountPixels(state, pixels);
}

void BM_FillPoly(benchmark::State& state) {
    Install();
    graph::FillPoly(5, Star);
    const int64_t pixels = DrawnPixels();
    for (auto _ : state) {
        graph::FillPoly(5, Star);
        benchmark::ClobberMemory();
    }
    CountPixels(state, pixels);
}

// A disc of radius 400 inside its circle, filled again and again (the fill colour is never the
// border's, so every pass fills the whole disc).
void BM_FloodFill(benchmark::State& state) {
    Install();
    graph::Circle(500, 500, 400);
    const int64_t border = DrawnPixels();
    graph::FloodFill(500, 500, Outline);
    const int64_t pixels = DrawnPixels() - border;
    for (auto _ : state) {
        graph::FloodFill(500, 500, Outline);
        benchmark::ClobberMemory();
    }
    CountPixels(state, pixels);
}

BENCHMARK(BM_Bar);
BENCHMARK(BM_Arc);
BENCHMARK(BM_FillPoly);
BENCHMARK(BM_FloodFill);

}  // namespace

int main(int argc, char** argv) {
    // Times per iteration draw different numbers of pixels: no ratio of them means anything, so the
    // comparison is the per_pixel column.
    return bench::RunWithRatios(argc, argv, {});
}
