// Drawing into the virtual screen: Bar over a whole 2000 x 2000 page against memset, the cost per
// pixel of each primitive (items processed = pixels), and PutPixel and HLine beside the same hooks as
// they were before they kept to the page (no bounds check), to show that the check costs nothing.
#include <cstring>
#include <string>
#include <vector>

#include "machine_setup.h"
#include "ratio_reporter.h"
#include "vscreen/driver.h"
#include "vscreen/driver_state.h"

namespace {

// Times the drawing calls on a 2000 x 2000 one-page virtual screen. Each drawing case calls
// Install before its timed loop, so set-up stays out of the measurement, then repeats one call and
// reports the pixels it covers as items. The two unchecked cases swap a function of this file into
// the graph hook after Install and run the same loop as their checked partners. The main function
// pairs three cases by name for the ratios.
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
        // Both corners are included: 0 to 1999 is 2000 pixels each way, the same 4,000,000 bytes
        // of value 9 that the memset case writes.
        graph::Bar(0, 0, Size - 1, Size - 1);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * Size * Size);
}

void BM_MemsetWholePage(benchmark::State& state) {
    // The constructor zeroes the vector, so its memory has been written once before the timing
    // starts.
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
    // The row advances before each call and wraps from 1999 to 0; columns 0 to 999 inclusive make
    // the 1000 pixels counted below.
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
        // x stays within 0 to 999, so the far end reaches at most column 1998 and the line stays
        // on the page.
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

// The two hooks as they were before the page check, word for word but for the names.
void UncheckedPutPixel(int16_t x, int16_t y, uint16_t colour) {
    const graph::ViewPortType& vp = graph::CurrentViewPort();
    // The sums are taken in int, so a coordinate near the int16_t limit does not wrap. With
    // clipping off nothing below bounds them: the caller must pass a point on the page.
    const int ax = x + vp.x1, ay = y + vp.y1;
    if (vp.clip && (ax < vp.x1 || ax > vp.x2 || ay < vp.y1 || ay > vp.y2)) return;
    *vscreen::PixelAddress(ax, ay) = static_cast<uint8_t>(colour);
}

void UncheckedHLine(int16_t x1, int16_t x2, int16_t y) {
    graph::SpanType span;
    if (!graph::ClipHorizontalSpan(x1, x2, y, span)) return;
    uint8_t* first = vscreen::PixelAddress(span.from, span.at);
    const int32_t count = span.to - span.from + 1;
    const uint8_t colour = graph::CurrentColor(), writeMode = graph::CurrentWriteMode();
    // When the mode ignores the old pixel, one result computed from a dummy 0 serves the whole
    // span and memset can write it; otherwise each pixel must be read and combined.
    if (!graph::WriteModeReadsPixel(writeMode)) {
        std::memset(first, graph::ApplyWriteMode(0, colour, writeMode), count);
        return;
    }
    for (int32_t i = 0; i < count; ++i, ++first) *first = graph::ApplyWriteMode(*first, colour, writeMode);
}

void BM_PutPixelUnchecked(benchmark::State& state) {
    Install();
    // Both PutPixel cases call through this same pointer, so they differ only in the function
    // behind it.
    graph::PutPixel = UncheckedPutPixel;
    int16_t x = 0;
    for (auto _ : state) graph::PutPixel(x = (x + 1) % Size, 100, 5);
    state.SetItemsProcessed(state.iterations());
}

void BM_HLineUnchecked(benchmark::State& state) {
    Install();
    graph::HLine = UncheckedHLine;
    int16_t y = 0;
    for (auto _ : state) graph::HLine(0, 999, y = (y + 1) % Size);
    state.SetItemsProcessed(state.iterations() * 1000);
}

void BM_OutTextXY(benchmark::State& state) {
    Install();
    const std::string text = "The quick brown fox";  // 19 cells of 8 x 8 pixels
    for (auto _ : state) graph::OutTextXY(10, 10, text);
    // Whole cells are counted, background included: 19 * 64 = 1216 pixels per call.
    state.SetItemsProcessed(state.iterations() * 19 * 64);
}

BENCHMARK(BM_MemsetWholePage);
BENCHMARK(BM_BarWholePage);
BENCHMARK(BM_HLine);
BENCHMARK(BM_HLineUnchecked);
BENCHMARK(BM_VLine);
BENCHMARK(BM_PatternLine);
BENCHMARK(BM_Line);
BENCHMARK(BM_PutPixel);
BENCHMARK(BM_PutPixelUnchecked);
BENCHMARK(BM_OutTextXY);

}  // namespace

int main(int argc, char** argv) {
    // Each name must match a registered case; a limit of 1.05 lets the first take 5% longer than
    // the second.
    return bench::RunWithRatios(argc, argv, {{"BM_BarWholePage", "BM_MemsetWholePage", 1.05},
                                                 {"BM_PutPixel", "BM_PutPixelUnchecked", 1.05},
                                                 {"BM_HLine", "BM_HLineUnchecked", 1.05}});
}
