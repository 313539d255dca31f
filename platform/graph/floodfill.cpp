// Graph: FloodFill, the area around a seed up to the border colour, filled with the fill style.
//
// A span fill with a stack of its own instead of recursion: take a seed, widen it along its row to
// the border (or the drawing area's edge), fill that span, and push one seed for each run of open
// pixels in the rows above and below it. A patterned fill leaves pixels of other colours behind, so
// whether a pixel was filled is kept apart, one bit per pixel of the drawing area; the same bit is set
// for a pixel of the border colour, so "open" is one clear bit and runs are found a word at a time.
// The screen is read through GetScanLine in words of 64 pixels, each once, when the fill first
// reaches it (with up to three unread words after it in its row, in the same call): the fill writes
// only pixels it has read, so what it reads is what was there before it began.
//
// Owns nothing beyond one call. Calls GetPixel and GetScanLine, the fill helpers (strokes.cpp) and
// the drawing state.
#include <bit>
#include <new>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "platform/graph/graph_internal.h"

namespace graph {

namespace {

constexpr int32_t WordBits = 64;

struct Seed {
    int32_t x, y;
};

// The drawing area's pixels, a bit each: set where the pixel is of the border colour or filled
// (past the area's right edge too, so that every row ends in a set bit).
class Area {
public:
    Area(const detail::ClipBox& box, uint8_t border)
        : box(box),
          words((box.right - box.left + WordBits) / WordBits),
          blocked(size_t(words) * (box.bottom - box.top + 1), 0),
          read((blocked.size() + WordBits - 1) / WordBits, 0),
          border(border),
          origin{CurrentViewPort().x1, CurrentViewPort().y1},
          getScanLine(GetScanLine) {}

    const detail::ClipBox& Box() const { return box; }

    bool Open(int32_t x, int32_t y) {
        return box.Contains(x, y) && !(Word(x, y) >> Bit(x) & 1);
    }

    // The first x from `x` on, at most `limit` + 1, whose bit is `set` (blocked) or clear (open).
    int32_t Next(int32_t x, int32_t y, int32_t limit, bool set) {
        while (x <= limit) {
            uint64_t bits = Word(x, y) >> Bit(x);
            if (!set) bits = ~bits & (~uint64_t{0} >> Bit(x));
            if (bits != 0) return std::min(x + std::countr_zero(bits), limit + 1);
            x += WordBits - Bit(x);
        }
        return limit + 1;
    }

    // The first x of the run of open pixels that ends at open pixel `x`.
    int32_t RunStart(int32_t x, int32_t y) {
        while (true) {
            const int32_t bit = Bit(x);
            const uint64_t below = Word(x, y) << (WordBits - 1 - bit);  // bits bit .. 0, bit on top
            if (below != 0) return x - std::countl_zero(below) + 1;
            if (x - bit == box.left) return box.left;
            x -= bit + 1;
        }
    }

    void MarkFilled(int32_t x1, int32_t x2, int32_t y) {
        for (int32_t x = x1; x <= x2;) {
            const int32_t bit = Bit(x), count = std::min(WordBits - bit, x2 - x + 1);
            const uint64_t run = count == WordBits ? ~uint64_t{0} : ((uint64_t{1} << count) - 1) << bit;
            blocked[Index(x, y)] |= run;
            x += count;
        }
    }

private:
    int32_t Bit(int32_t x) const { return (x - box.left) % WordBits; }
    size_t Index(int32_t x, int32_t y) const { return size_t(y - box.top) * words + (x - box.left) / WordBits; }

    // The word holding (x, y), its 64 pixels read from the screen the first time.
    uint64_t Word(int32_t x, int32_t y) {
        const size_t index = Index(x, y);
        if (!IsRead(index)) Load(x - Bit(x), y, index);
        return blocked[index];
    }

    bool IsRead(size_t index) const { return read[index / WordBits] >> (index % WordBits) & 1; }

    // Reads the word at `index` (its first pixel `first`) and the unread words after it in its row, up
    // to LoadWords in all: one hook call for several words where the fill spreads along a row.
    void Load(int32_t first, int32_t y, size_t index) {
        int32_t wordsToRead = 1;
        const int32_t wordsLeftInRow = words - (first - box.left) / WordBits;
        while (wordsToRead < std::min(LoadWords, wordsLeftInRow) && !IsRead(index + wordsToRead)) ++wordsToRead;
        const int32_t last = std::min(first + wordsToRead * WordBits - 1, box.right);
        getScanLine(detail::Short(first - origin.x), detail::Short(last - origin.x), detail::Short(y - origin.y), row);
        for (int32_t w = 0; w < wordsToRead; ++w) {
            const int32_t count = std::min(WordBits, last - (first + w * WordBits) + 1);
            blocked[index + w] |= BorderBits(row + w * WordBits, count);
            read[(index + w) / WordBits] |= uint64_t{1} << ((index + w) % WordBits);
        }
    }

    // A word's bits from `count` pixels: set where the pixel is of the border colour, and past them.
    uint64_t BorderBits(const uint16_t* pixels, int32_t count) const {
        if (count == WordBits) return FullWordBorderBits(pixels);
        uint64_t bits = ~uint64_t{0} << count;
        for (int32_t i = 0; i < count; ++i) bits |= uint64_t{static_cast<uint8_t>(pixels[i]) == border} << i;
        return bits;
    }

    // The same for a whole word, sixteen pixels a step where the processor compares them at once.
    uint64_t FullWordBorderBits(const uint16_t* pixels) const {
#if defined(__SSE2__)
        const __m128i lowByte = _mm_set1_epi16(0x00FF), wanted = _mm_set1_epi16(border);
        uint64_t bits = 0;
        for (int32_t group = 0; group < WordBits / 16; ++group) {
            const auto* at = reinterpret_cast<const __m128i*>(pixels + 16 * group);
            const __m128i first = _mm_cmpeq_epi16(_mm_and_si128(_mm_loadu_si128(at), lowByte), wanted);
            const __m128i second = _mm_cmpeq_epi16(_mm_and_si128(_mm_loadu_si128(at + 1), lowByte), wanted);
            const auto mask = static_cast<uint32_t>(_mm_movemask_epi8(_mm_packs_epi16(first, second)));
            bits |= uint64_t{mask} << (16 * group);
        }
        return bits;
#else
        uint64_t bits = 0;
        for (int32_t i = 0; i < WordBits; ++i) bits |= uint64_t{static_cast<uint8_t>(pixels[i]) == border} << i;
        return bits;
#endif
    }

    static constexpr int32_t LoadWords = 4;

    detail::ClipBox box;
    int32_t words;                 // per row
    std::vector<uint64_t> blocked;
    std::vector<uint64_t> read;    // a bit per word of `blocked`: its pixels read
    uint8_t border;
    Seed origin;                   // the viewport's corner, which the hooks count from
    GetScanLineProc getScanLine;
    uint16_t row[LoadWords * WordBits];
};

// Pushes a seed for each run of open pixels of row y between x1 and x2.
void SeedRuns(Area& area, int32_t x1, int32_t x2, int32_t y, std::vector<Seed>& seeds) {
    if (y < area.Box().top || y > area.Box().bottom) return;
    for (int32_t x = area.Next(x1, y, x2, false); x <= x2; x = area.Next(x, y, x2, false)) {
        seeds.push_back({x, y});
        x = area.Next(x, y, x2, true);
    }
}

void Fill(Area& area, Seed start) {
    const detail::FillScope fill;
    std::vector<Seed> seeds{start};
    while (!seeds.empty()) {
        const Seed seed = seeds.back();
        seeds.pop_back();
        if (!area.Open(seed.x, seed.y)) continue;  // filled from another seed meanwhile
        const int32_t left = area.RunStart(seed.x, seed.y);
        const int32_t right = area.Next(seed.x, seed.y, area.Box().right, true) - 1;
        area.MarkFilled(left, right, seed.y);
        fill.FillSpan(left, right, seed.y);
        SeedRuns(area, left, right, seed.y - 1, seeds);
        SeedRuns(area, left, right, seed.y + 1, seeds);
    }
}

}  // namespace

void FloodFill(int16_t x, int16_t y, uint16_t border) {
    if (!detail::RequireOpen()) return;
    const ViewPortType& v = CurrentViewPort();
    const detail::ClipBox box = detail::DrawingClip();
    const Seed seed{x + v.x1, y + v.y1};
    if (!box.Contains(seed.x, seed.y) || static_cast<uint8_t>(GetPixel(x, y)) == static_cast<uint8_t>(border)) return;
    try {
        Area area(box, static_cast<uint8_t>(border));
        Fill(area, seed);
    } catch (const std::bad_alloc&) {
        detail::SetResult(grNoFloodMem);
    }
}

}  // namespace graph
