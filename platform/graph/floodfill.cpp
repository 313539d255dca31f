// Graph: FloodFill, the area around a seed up to the border colour, filled with the fill style.
//
// A span fill with a stack of its own instead of recursion: take a seed, widen it along its row to
// the border (or the drawing area's edge), fill that span, and push one seed for each run of open
// pixels in the rows above and below it. A patterned fill leaves pixels of other colours behind, so
// whether a pixel was filled is kept apart, one bit per pixel of the drawing area.
//
// Owns nothing beyond one call. Calls GetPixel, the fill helpers (strokes.cpp) and the drawing state.
#include <new>
#include <vector>

#include "platform/graph/graph_internal.h"

namespace graph {

namespace {

struct Seed {
    int32_t x, y;
};

// The drawing area with the pixels filled so far, and the reads of its pixels through GetPixel.
struct Area {
    detail::ClipBox box;
    int32_t width;
    std::vector<uint64_t> filled;
    uint8_t border;

    size_t Bit(int32_t x, int32_t y) const { return size_t(y - box.top) * width + (x - box.left); }
    bool Filled(int32_t x, int32_t y) const { return filled[Bit(x, y) / 64] >> (Bit(x, y) % 64) & 1; }
    void MarkFilled(int32_t x, int32_t y) { filled[Bit(x, y) / 64] |= uint64_t{1} << (Bit(x, y) % 64); }

    // Inside the area, not filled yet and not the border colour.
    bool Open(int32_t x, int32_t y) const {
        if (!box.Contains(x, y) || Filled(x, y)) return false;
        const ViewPortType& v = CurrentViewPort();
        return static_cast<uint8_t>(GetPixel(static_cast<int16_t>(x - v.x1), static_cast<int16_t>(y - v.y1))) != border;
    }
};

// Pushes a seed for each run of open pixels of row y between x1 and x2.
void SeedRuns(const Area& area, int32_t x1, int32_t x2, int32_t y, std::vector<Seed>& seeds) {
    if (y < area.box.top || y > area.box.bottom) return;
    bool inRun = false;
    for (int32_t x = x1; x <= x2; ++x) {
        const bool open = area.Open(x, y);
        if (open && !inRun) seeds.push_back({x, y});
        inRun = open;
    }
}

void Fill(Area& area, Seed start) {
    const detail::FillScope fill;
    std::vector<Seed> seeds{start};
    while (!seeds.empty()) {
        const Seed seed = seeds.back();
        seeds.pop_back();
        if (!area.Open(seed.x, seed.y)) continue;  // filled from another seed meanwhile
        int32_t left = seed.x, right = seed.x;
        while (area.Open(left - 1, seed.y)) --left;
        while (area.Open(right + 1, seed.y)) ++right;
        for (int32_t x = left; x <= right; ++x) area.MarkFilled(x, seed.y);
        fill.FillSpan(left, right, seed.y);
        SeedRuns(area, left, right, seed.y - 1, seeds);
        SeedRuns(area, left, right, seed.y + 1, seeds);
    }
}

}  // namespace

void FloodFill(int16_t x, int16_t y, uint16_t border) {
    if (!detail::RequireOpen()) return;
    const ViewPortType& v = CurrentViewPort();
    Area area{detail::DrawingClip(), 0, {}, static_cast<uint8_t>(border)};
    const Seed seed{x + v.x1, y + v.y1};
    if (!area.box.Contains(seed.x, seed.y)) return;
    area.width = area.box.right - area.box.left + 1;
    const size_t bits = size_t(area.width) * (area.box.bottom - area.box.top + 1);
    try {
        area.filled.assign((bits + 63) / 64, 0);
        Fill(area, seed);
    } catch (const std::bad_alloc&) {
        detail::SetResult(grNoFloodMem);
    }
}

}  // namespace graph
