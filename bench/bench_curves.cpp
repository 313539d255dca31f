// Graph's partial curves on the virtual screen against Allegro 4's arc on the same buffer, and per
// pixel against Graph's own whole circle (allegro_side.h wraps the virtual screen's buffer, as in
// bench_allegro).
//
// "Arc" and "Allegro/Arc" are times per call of the arc from 30 to 300 degrees at radius 900. The
// "PerPixel" cases time a call at its own cost per pixel (pixels counted once on a cleared buffer),
// scaled to the whole circle's pixels, so that a partial arc and the whole circle compare for the
// same number of pixels; an ellipse's arc beside the whole ellipse is reported, with no target. Every
// case is repeated with the repetitions interleaved at random (ratio_reporter.h); each ratio is a
// time ratio, project / other: above 1 the project is slower.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>

#include "allegro_side.h"
#include "machine_setup.h"
#include "ratio_reporter.h"
#include "vscreen/driver.h"

namespace {

constexpr int Size = 2000, Centre = 1000, Radius = 900, Start = 30, End = 300;
constexpr int EllipseX = 900, EllipseY = 500;
constexpr uint8_t Colour = 9;

allegro_side::Surface* surface = nullptr;  // the virtual screen's page 0, as Allegro sees it

void SetUp() {
    bench::StartMachine();
    InstallVirtualScreen(Size, Size, 1, false);
    graph::SetColor(Colour);
    if (!allegro_side::Start()) {
        std::fprintf(stderr, "bench_curves: Allegro does not start\n");
        std::exit(1);
    }
    surface = allegro_side::Wrap(VirtualBuffer(), Size, Size, Size);
}

void ClearBuffer() { std::memset(VirtualBuffer(), 0, size_t{Size} * Size); }

// The pixels `draw` sets on a cleared buffer.
int64_t PixelsOf(const std::function<void()>& draw) {
    ClearBuffer();
    draw();
    int64_t count = 0;
    for (int i = 0; i < Size * Size; ++i) count += VirtualBuffer()[i] != 0;
    ClearBuffer();
    return count;
}

void PerCall(benchmark::State& state, void (*draw)()) {
    for (auto _ : state) {
        draw();
        benchmark::ClobberMemory();
    }
}

// Each iteration's time scaled to the pixels of the whole circle: the time `draw` would take for that
// many pixels at its own cost per pixel.
void PerPixel(benchmark::State& state, void (*draw)()) {
    static const auto circlePixels = static_cast<double>(PixelsOf([] { graph::Circle(Centre, Centre, Radius); }));
    const auto pixels = static_cast<double>(PixelsOf(draw));
    for (auto _ : state) {
        const auto begin = std::chrono::steady_clock::now();
        draw();
        benchmark::ClobberMemory();
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - begin;
        state.SetIterationTime(took.count() * circlePixels / pixels);
    }
    state.counters["pixels"] = pixels;
}

void ProjectArc() { graph::Arc(Centre, Centre, Start, End, Radius); }
void ProjectCircle() { graph::Circle(Centre, Centre, Radius); }
void ProjectEllipseArc() { graph::Ellipse(Centre, Centre, Start, End, EllipseX, EllipseY); }
void ProjectEllipse() { graph::Ellipse(Centre, Centre, 0, 360, EllipseX, EllipseY); }
void OtherArc() { allegro_side::Arc(surface, Centre, Centre, Start, End, Radius, Colour); }

}  // namespace

int main(int argc, char** argv) {
    SetUp();
    benchmark::RegisterBenchmark("Arc", PerCall, ProjectArc);
    benchmark::RegisterBenchmark("Allegro/Arc", PerCall, OtherArc);
    benchmark::RegisterBenchmark("ArcPerPixel", PerPixel, ProjectArc)->UseManualTime();
    benchmark::RegisterBenchmark("CirclePerPixel", PerPixel, ProjectCircle)->UseManualTime();
    benchmark::RegisterBenchmark("EllipseArcPerPixel", PerPixel, ProjectEllipseArc)->UseManualTime();
    benchmark::RegisterBenchmark("EllipsePerPixel", PerPixel, ProjectEllipse)->UseManualTime();
    return bench::RunWithRatios(argc, argv,
                                {{"Arc", "Allegro/Arc", 0.8},
                                 {"ArcPerPixel", "CirclePerPixel", 1.1},
                                 {"EllipseArcPerPixel", "EllipsePerPixel", 0}});
}
