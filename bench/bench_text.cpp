// Stroked text against its own segments: OutTextXY in a stroked font beside the same segments drawn
// with Line calls (TextSegments gives them), in the same run, on the virtual screen. The difference is
// what the text costs beyond its lines: laying out and scaling the glyphs, and under XORPut collecting
// the pixels so that each is drawn once.
#include <cstdlib>
#include <vector>

#include "machine_setup.h"
#include "ratio_reporter.h"
#include "vscreen/driver.h"

namespace {

constexpr int Size = 1000;
constexpr char Text[] = "The quick brown fox jumps over the lazy dog 0123456789";

void Install(uint16_t size, uint8_t writeMode) {
    bench::StartMachine();
    int16_t driver = graph::D8bit, mode = graph::m640x480;
    graph::InitGraph(driver, mode, TANDREL_BIN_DIR);  // where the stroked fonts are
    RemoveVirtualScreen();
    InstallVirtualScreen(Size, Size, 1, false);
    graph::ClearDevice();
    graph::SetColor(7);
    graph::SetWriteMode(writeMode);
    graph::SetTextStyle(graph::TriplexFont, graph::HorizDir, size);
    if (graph::GraphResult() != graph::grOk) std::abort();  // no fonts: nothing to measure
}

void OutText(benchmark::State& state, uint16_t size, uint8_t writeMode) {
    Install(size, writeMode);
    for (auto _ : state) {
        graph::OutTextXY(10, 100, Text);
        benchmark::ClobberMemory();
    }
}

void Lines(benchmark::State& state, uint16_t size, uint8_t writeMode) {
    Install(size, writeMode);
    const std::vector<graph::TextSegmentType> segments = graph::TextSegments(10, 100, Text);
    for (auto _ : state) {
        for (const graph::TextSegmentType& s : segments)
            graph::Line(static_cast<int16_t>(s.x1), static_cast<int16_t>(s.y1), static_cast<int16_t>(s.x2),
                        static_cast<int16_t>(s.y2));
        benchmark::ClobberMemory();
    }
    state.counters["segments"] = static_cast<double>(segments.size());
}

void BM_OutTextXY_Size1(benchmark::State& state) { OutText(state, 1, graph::CopyPut); }
void BM_Lines_Size1(benchmark::State& state) { Lines(state, 1, graph::CopyPut); }
void BM_OutTextXY_Size4(benchmark::State& state) { OutText(state, 4, graph::CopyPut); }
void BM_Lines_Size4(benchmark::State& state) { Lines(state, 4, graph::CopyPut); }
void BM_OutTextXY_Size4Xor(benchmark::State& state) { OutText(state, 4, graph::XORPut); }
void BM_Lines_Size4Xor(benchmark::State& state) { Lines(state, 4, graph::XORPut); }

BENCHMARK(BM_OutTextXY_Size1);
BENCHMARK(BM_Lines_Size1);
BENCHMARK(BM_OutTextXY_Size4);
BENCHMARK(BM_Lines_Size4);
BENCHMARK(BM_OutTextXY_Size4Xor);
BENCHMARK(BM_Lines_Size4Xor);

}  // namespace

int main(int argc, char** argv) {
    return bench::RunWithRatios(argc, argv,
                                {{"BM_OutTextXY_Size1", "BM_Lines_Size1", 0},
                                 {"BM_OutTextXY_Size4", "BM_Lines_Size4", 0},
                                 {"BM_OutTextXY_Size4Xor", "BM_Lines_Size4Xor", 0}});
}
