// BMP files: Save of the showcase's 1400 x 1023 region of the virtual screen and Load of it back,
// against writing and reading the same bytes with one plain block call each. Two pictures: noise,
// where no two neighbours agree (the worst case for a program's own hooks, which see every pixel),
// and a drawn screen of bars, lines and text, whose rows are runs of one colour as most screens' are.
// On the virtual screen both load as rows of bytes copied into the buffer. Where Allegro 4 is
// installed, Load is measured beside Allegro's load_bmp of the same file and its blit to the same
// place of the same buffer, the whole of what a program does to show a picture with it.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <vector>

#include "imagefile/bmp.h"
#include "machine_setup.h"
#include "platform/graph/graph.h"
#include "platform/rtl/files.h"
#include "platform/rtl/heap.h"
#include "ratio_reporter.h"
#if TANDREL_BENCH_ALLEGRO
#include "allegro_side.h"
#endif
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

#if TANDREL_BENCH_ALLEGRO
void BM_AllegroLoadBlit(benchmark::State& state) {
    SetUpOnce();
    static allegro_side::Surface* page = nullptr;
    if (page == nullptr) {
        if (!allegro_side::Start()) std::exit(1);
        page = allegro_side::Wrap(VirtualBuffer() + RegionY * 2000, 2000, 2000 - RegionY, 2000);
        // Both must draw the same bytes of the same file, or the times compare different work.
        int32_t width = 0, height = 0;
        std::memset(VirtualBuffer(), 0, 2000 * 2000);
        Load(SavedName, RegionX, RegionY, width, height);
        const std::vector<uint8_t> ours(VirtualBuffer(), VirtualBuffer() + 2000 * 2000);
        std::memset(VirtualBuffer(), 0, 2000 * 2000);
        if (!allegro_side::LoadBmpAndBlit(SavedName, page, RegionX, 0) ||
            !std::equal(ours.begin(), ours.end(), VirtualBuffer())) {
            std::printf("self-check BM_Load = BM_AllegroLoadBlit: FAILED\n");
            std::exit(1);
        }
        std::printf("self-check BM_Load = BM_AllegroLoadBlit: the same %d bytes drawn\n", 2000 * 2000);
    }
    for (auto _ : state) {
        if (!allegro_side::LoadBmpAndBlit(SavedName, page, RegionX, 0)) state.SkipWithError("load_bmp failed");
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * int64_t(SavedBytes().size()));
}
BENCHMARK(BM_AllegroLoadBlit)->Unit(benchmark::kMillisecond);
#endif

BENCHMARK(BM_PlainWrite)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Save)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainRead)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Load)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadDrawn)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    // Save at most twice the time of the plain block write; Load at most four times the plain read
    // of the file and half of Allegro's load and blit.
    return bench::RunWithRatios(argc, argv,
                                {{"BM_Save", "BM_PlainWrite", 2.0},
                                 {"BM_Load", "BM_PlainRead", 4.0},
                                 {"BM_LoadDrawn", "BM_PlainRead", 4.0},
                                 {"BM_Load", "BM_AllegroLoadBlit", 0.5}});
}
