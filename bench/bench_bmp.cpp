// BMP files: Save of the showcase's 1400 x 1023 region of the virtual screen and Load of it back,
// against writing and reading the same bytes with one plain block call each. Two pictures: noise,
// where no two neighbours agree (the worst case: every pixel one hook call), and a drawn screen of
// bars, lines and text, whose rows are runs of one colour as most screens' are.
#include <cstdlib>
#include <filesystem>
#include <vector>

#include "imagefile/bmp.h"
#include "machine_setup.h"
#include "platform/graph/graph.h"
#include "platform/rtl/files.h"
#include "platform/rtl/heap.h"
#include "ratio_reporter.h"
#include "vscreen/driver.h"

namespace {

constexpr int32_t RegionX = 10, RegionY = 10, RegionWidth = 1400, RegionHeight = 1023;
constexpr const char* SavedName = "bench.bmp";
constexpr const char* DrawnName = "drawn.bmp";
constexpr const char* PlainName = "plain.bmp";

// Bars in bands of colour, a grid of lines and lines of text over them, like the showcase's screen.
void DrawScene() {
    for (int16_t band = 0; band < 20; ++band) {
        graph::SetFillStyle(graph::SolidFill, uint16_t(16 + band * 11));
        graph::Bar(0, int16_t(band * 100), 1999, int16_t(band * 100 + 99));
    }
    graph::SetColor(15);
    for (int16_t i = 0; i < 2000; i += 50) graph::Line(i, 0, i, 1999), graph::Line(0, i, 1999, i);
    for (int16_t y = 20; y < 1990; y += 24)
        graph::OutTextXY(30, y, "The quick brown fox jumps over the lazy dog, 0123456789 times.");
}

// One machine and one working folder of its own serve every case.
void SetUpOnce() {
    if (VirtualBuffer() != nullptr) return;
    bench::StartMachine();
    rtl::ResetHeap(64u << 20);
    InstallVirtualScreen(2000, 2000, 1, false);
    for (int i = 0; i < 2000 * 2000; ++i) VirtualBuffer()[i] = static_cast<uint8_t>(i * 31 + i / 2000);
    std::string folder = (std::filesystem::temp_directory_path() / "tandrel-bench-XXXXXX").string();
    std::filesystem::current_path(mkdtemp(folder.data()));
    Save(SavedName, RegionX, RegionY, RegionWidth, RegionHeight);
    DrawScene();
    Save(DrawnName, RegionX, RegionY, RegionWidth, RegionHeight);
}

std::vector<uint8_t>& SavedBytes() {
    static std::vector<uint8_t> bytes;
    if (bytes.empty()) {
        rtl::File f;
        rtl::Assign(f, SavedName);
        rtl::Reset(f, 1);
        bytes.resize(rtl::FileSize(f));
        rtl::BlockRead(f, bytes.data(), static_cast<uint32_t>(bytes.size()));
        rtl::Close(f);
    }
    return bytes;
}

void BM_Save(benchmark::State& state) {
    SetUpOnce();
    for (auto _ : state) Save(SavedName, RegionX, RegionY, RegionWidth, RegionHeight);
    state.SetBytesProcessed(state.iterations() * int64_t(SavedBytes().size()));
}

void LoadFile(benchmark::State& state, const char* name) {
    SetUpOnce();
    int32_t width = 0, height = 0;
    for (auto _ : state) {
        Load(name, RegionX, RegionY, width, height);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * int64_t(SavedBytes().size()));
}

void BM_Load(benchmark::State& state) { LoadFile(state, SavedName); }
void BM_LoadDrawn(benchmark::State& state) { LoadFile(state, DrawnName); }

void BM_PlainWrite(benchmark::State& state) {
    SetUpOnce();
    const std::vector<uint8_t>& bytes = SavedBytes();
    for (auto _ : state) {
        rtl::File f;
        rtl::Assign(f, PlainName);
        rtl::Rewrite(f, 1);
        rtl::BlockWrite(f, bytes.data(), static_cast<uint32_t>(bytes.size()));
        rtl::Close(f);
    }
    state.SetBytesProcessed(state.iterations() * int64_t(bytes.size()));
}

void BM_PlainRead(benchmark::State& state) {
    SetUpOnce();
    std::vector<uint8_t> bytes(SavedBytes().size());
    for (auto _ : state) {
        rtl::File f;
        rtl::Assign(f, SavedName);
        rtl::Reset(f, 1);
        rtl::BlockRead(f, bytes.data(), static_cast<uint32_t>(bytes.size()));
        rtl::Close(f);
        benchmark::DoNotOptimize(bytes.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * int64_t(bytes.size()));
}

BENCHMARK(BM_PlainWrite)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Save)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainRead)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Load)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadDrawn)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    // At most twice the time of the plain block calls.
    return bench::RunWithRatios(argc, argv, {{"BM_Save", "BM_PlainWrite", 2.0}, {"BM_Load", "BM_PlainRead", 2.0},
                                            {"BM_LoadDrawn", "BM_PlainRead", 2.0}});
}
