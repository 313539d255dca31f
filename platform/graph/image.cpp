// Graph: images (ImageSize, GetImage, PutImage) and pictures of one byte a pixel (PutPixelRows).
//
// An image is three 32-bit numbers (width - 1, height - 1, 0), then one 16-bit value per pixel, row by
// row. Pixels outside the surface are stored as 0 by GetImage without being read. PutImage draws the
// low byte of each value, combined with the screen by the operation as DirectPutPixel in the pen
// {value, operation} would (NormalPut stores it as PutPixel does), clipped to the drawing area.
// PutPixelRows draws rows of byte values as PutImage draws an image of the same values: one drawing
// path serves both, the value's width a template parameter.
//
// How the pixels are reached depends on the hooks installed (detail::InstalledRowAccess, the one
// decision for every operation here):
//   - the library's own hooks, or a replacement's that declared its page memory (the virtual screen):
//     whole rows, moved here between the picture and that memory or display memory;
//   - any other hooks (a program's own): through them, as each pixel would be drawn alone. GetImage
//     reads through GetScanLine; PutImage writes NormalPut through PutPixel and the other operations
//     through DirectPutPixel, with the pixel as colour and the operation as write mode; a run of equal
//     pixels along a row goes to HLine as one span instead (in the pen {pixel, CopyPut} for NormalPut,
//     {pixel, operation} otherwise), which draws the same pixels with one call.
//
// Owns nothing. Calls the hooks, the drawing state and the library's display access (display.h).
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <type_traits>
#include <vector>

#include "platform/graph/display.h"
#include "platform/graph/graph_internal.h"

// The loops that move a row's pixels are built for AVX2 too where the processor has it, chosen once at
// load time: they then take half the instructions. Elsewhere (other processors, the web build) they are
// the plain loops, which the compiler vectorises as it can.
#if defined(__x86_64__) && !defined(__EMSCRIPTEN__)
#define ROW_LOOP __attribute__((target_clones("avx2", "default")))
#define WIDEN_WITH_AVX2 1
#include <immintrin.h>
#else
#define ROW_LOOP
#define WIDEN_WITH_AVX2 0
#endif

namespace graph {

namespace {

constexpr uint32_t HeaderBytes = 12;

struct ImageHeader {
    uint32_t widthLess1, heightLess1, reserved;
};

uint64_t ImageBytes(uint64_t width, uint64_t height) { return HeaderBytes + 2 * width * height; }

// The largest absolute coordinates with pixels behind them: the surface's, and within the page memory
// when the hooks declared one (it may end before the surface does).
struct SurfaceLimits {
    int32_t maxX, maxY;
};
SurfaceLimits LimitsOf(const detail::RowAccess& access) {
    SurfaceLimits limits{GetMaxX(), GetMaxY()};
    if (access.kind == detail::RowAccess::PageMemory)
        limits = {std::min(limits.maxX, access.memory.width - 1), std::min(limits.maxY, access.memory.height - 1)};
    return limits;
}

// The part of a row from x1 to x2 (viewport-relative) that lies on the surface, absolute: none when
// first > last. Rows off the surface have none.
struct SurfaceSpan {
    int32_t first, last, y;
};
SurfaceSpan OnSurface(int32_t x1, int32_t x2, int32_t y, SurfaceLimits limits) {
    const ViewPortType& v = CurrentViewPort();
    const int32_t absoluteY = y + v.y1;
    if (absoluteY < 0 || absoluteY > limits.maxY) return {0, -1, absoluteY};
    return {std::max(x1 + v.x1, 0), std::min(x2 + v.x1, limits.maxX), absoluteY};
}

// Reads the pixels of row `y` (viewport-relative) from x1 to x2 through GetScanLine into `row`; those
// outside the surface are 0.
void ReadRowThroughHooks(int32_t x1, int32_t x2, int32_t y, SurfaceLimits limits, std::vector<uint16_t>& row) {
    std::fill(row.begin(), row.end(), 0);
    const SurfaceSpan span = OnSurface(x1, x2, y, limits);
    if (span.first > span.last) return;
    const int32_t left = CurrentViewPort().x1;
    GetScanLine(static_cast<int16_t>(span.first - left), static_cast<int16_t>(span.last - left),
                static_cast<int16_t>(y), &row[span.first - left - x1]);
}

// The bytes `from` widened into `count` image values at `to`.
void WidenPlainly(uint8_t* __restrict to, const uint8_t* __restrict from, int64_t count) {
    for (int64_t i = 0; i < count; ++i) {
        const uint16_t value = from[i];
        std::memcpy(to + 2 * i, &value, sizeof value);
    }
}

#if WIDEN_WITH_AVX2
// 32 bytes widened into 64 bytes of values: two loads of 16 that widen as they load, two stores.
__attribute__((target("avx2"))) inline void Widen32(uint8_t* to, const uint8_t* from) {
    const __m256i low = _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(from)));
    const __m256i high = _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(from + 16)));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(to), low);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(to + 32), high);
}

// A row of 32 pixels or more ends with one block more that overlaps the one before, storing its last
// values again, rather than a pixel at a time: a row's cost is then its blocks whatever its width.
// (Clang takes a version reached only through the load-time choice for an unused function.)
#if defined(__clang__)
#pragma clang diagnostic push
#pragma clang diagnostic ignored "-Wunused-function"
#endif
__attribute__((target("avx2"))) void WidenInto(uint8_t* to, const uint8_t* from, int64_t count) {
    if (count < 32) return WidenPlainly(to, from, count);
    int64_t i = 0;
    for (; i + 32 <= count; i += 32) Widen32(to + 2 * i, from + i);
    if (i < count) Widen32(to + 2 * (count - 32), from + count - 32);
}

__attribute__((target("default"))) void WidenInto(uint8_t* to, const uint8_t* from, int64_t count) {
    WidenPlainly(to, from, count);
}
#if defined(__clang__)
#pragma clang diagnostic pop
#endif
#else
void WidenInto(uint8_t* to, const uint8_t* from, int64_t count) { WidenPlainly(to, from, count); }
#endif

// Asks for the `count` bytes from `row` on ahead of their use. The rows of a page lie far apart, and the
// processor's own prefetching starts afresh on every one of them: the row after the one being widened
// is asked for while this one is, so that its first loads need not wait.
void PrefetchRow(const uint8_t* row, int64_t count) {
    constexpr int64_t LineBytes = 64;
    for (int64_t at = 0; at < count; at += LineBytes) __builtin_prefetch(row + at);
    __builtin_prefetch(row + count - 1);  // the line the last bytes begin, when the row starts inside one
}

// Reads the rows top..bottom (viewport-relative) from x1 to x2 into the image values at `to`, a row at
// a time from the page memory or display memory; pixels outside the surface are 0. The columns and the
// rows on the surface are found once, so that a row costs its pixels and nothing more: the rows above
// and below the surface are cleared as one block each.
void ReadRowsAtOnce(const detail::RowAccess& access, int32_t x1, int32_t x2, int32_t top, int32_t bottom, uint8_t* to) {
    const ViewPortType& v = CurrentViewPort();
    const SurfaceLimits limits = LimitsOf(access);
    const size_t rowBytes = static_cast<size_t>(2 * (int64_t{x2} - x1 + 1));
    const SurfaceSpan columns = OnSurface(x1, x2, -v.y1, limits);  // of absolute row 0
    const int64_t before = std::max<int64_t>(0, columns.first - v.x1 - x1);
    const int64_t count = std::max<int64_t>(0, int64_t{columns.last} - columns.first + 1);
    const int64_t after = (int64_t{x2} - x1 + 1) - before - count;
    // Viewport-relative rows on the surface: absolute 0 to maxY.
    int32_t first = std::max(top, -int32_t{v.y1}), last = std::min(bottom, limits.maxY - v.y1);
    if (count == 0 || first > last) first = bottom + 1, last = bottom;  // no pixel on the surface
    std::memset(to, 0, rowBytes * static_cast<size_t>(first - top));
    to += rowBytes * static_cast<size_t>(first - top);
    const bool page = access.kind == detail::RowAccess::PageMemory;
    const uint8_t* from = nullptr;
    if (page && first <= last) from = access.memory.origin + int64_t{first + v.y1} * access.memory.stride + columns.first;
    std::vector<uint8_t> scratch(page ? 0 : static_cast<size_t>(count));
    for (int32_t y = first; y <= last; ++y, to += rowBytes) {
        if (before > 0) std::memset(to, 0, static_cast<size_t>(2 * before));
        if (after > 0) std::memset(to + 2 * (before + count), 0, static_cast<size_t>(2 * after));
        if (page) {
            if (y < last) PrefetchRow(from + access.memory.stride, count);
            WidenInto(to + 2 * before, from, count);
            from += access.memory.stride;
        } else {
            display::ReadSpan(columns.first, y + v.y1, static_cast<int32_t>(count), scratch.data());
            WidenInto(to + 2 * before, scratch.data(), count);
        }
    }
    std::memset(to, 0, rowBytes * static_cast<size_t>(bottom - last));
}

// Runs of four equal pixels or more go to HLine as one span: one hook call instead of one a pixel,
// the same pixels. Shorter runs cost less pixel by pixel than the span's set-up.
constexpr int64_t ShortestSpanRun = 4;

// The pixels of a picture are `Value`s: 16-bit in an image, bytes in the rows PutPixelRows draws.
// The value of pixel `column` of a row.
template <typename Value>
Value ValueAt(const uint8_t* pixels, int64_t column) {
    Value value;
    std::memcpy(&value, pixels + sizeof(Value) * column, sizeof value);
    return value;
}

// Whether the four values from `pixels` all equal `value`: one compare, cheap enough to make before
// every pixel of a row without runs.
template <typename Value>
bool StartsSpanRun(const uint8_t* pixels, Value value) {
    using Four = std::conditional_t<sizeof(Value) == 1, uint32_t, uint64_t>;
    constexpr Four EachValue = static_cast<Four>(sizeof(Value) == 1 ? 0x01010101u : 0x0001000100010001u);
    Four four;
    std::memcpy(&four, pixels, sizeof four);
    return four == Four{value} * EachValue;
}

// The pixels from `from` on that hold `value`, four at a time while they last; the first four are
// known to.
template <typename Value>
int64_t RunLength(const uint8_t* pixels, int64_t from, int64_t columns, Value value) {
    int64_t end = from + ShortestSpanRun;
    for (; end + 4 <= columns && StartsSpanRun(pixels + sizeof(Value) * end, value); end += 4) {}
    while (end < columns && ValueAt<Value>(pixels, end) == value) ++end;
    return end - from;
}

// One row of a picture, `columns` pixels from `pixels`, drawn from (relativeX, relativeY) of the
// viewport, which is (absoluteX, absoluteY) on the surface. NormalPut (`Copy`) stores each value as
// PutPixel would (values above 255 only through PutPixel, since the pen holds 8 bits); the other
// operations combine it by the operation as DirectPutPixel in the pen {value, op} would. The pen is
// the caller's to restore. A pixel unlike its right neighbour, as most are in a photograph, costs one
// compare besides its hook call.
template <typename Value, bool Copy>
void PutPictureRow(const uint8_t* pixels, int64_t columns, int16_t relativeX, int16_t absoluteX, int16_t relativeY,
                   int16_t absoluteY, uint16_t op) {
    const PutPixelProc put = PutPixel;
    const DirectPutPixelProc plot = DirectPutPixel;
    for (int64_t c = 0; c < columns;) {
        const Value value = ValueAt<Value>(pixels, c);
        const bool span = c + ShortestSpanRun <= columns && ValueAt<Value>(pixels, c + 1) == value &&
                          StartsSpanRun(pixels + sizeof(Value) * c, value) && (!Copy || value <= 0xFF);
        if (span) {
            const int64_t run = RunLength(pixels, c, columns, value);
            const auto x = static_cast<int16_t>(relativeX + c);
            detail::ReplacePen({static_cast<uint8_t>(value), static_cast<uint8_t>(Copy ? CopyPut : op)});
            HLine(x, static_cast<int16_t>(x + run - 1), relativeY);
            c += run;
            continue;
        }
        if constexpr (Copy) {
            put(static_cast<int16_t>(relativeX + c), relativeY, value);
        } else {
            detail::ReplacePen({static_cast<uint8_t>(value), static_cast<uint8_t>(op)});
            plot(static_cast<int16_t>(absoluteX + c), absoluteY);
        }
        ++c;
    }
}

// The low bytes of `count` values from `values`, combined with the bytes at `to` by `Mode` as
// ApplyWriteMode combines one pixel (every mode but XOR, OR, AND and NOT stores them as they are).
// One loop per mode, which the compiler turns into vector code; bytes stored as they are are a copy.
template <typename Value, uint8_t Mode>
inline __attribute__((always_inline)) void StoreValues(uint8_t* to, const uint8_t* values, int64_t count) {
    constexpr bool Copies = Mode != XORPut && Mode != OrPut && Mode != AndPut && Mode != NotPut;
    if constexpr (sizeof(Value) == 1 && Copies) {
        std::memcpy(to, values, static_cast<size_t>(count));
        return;
    }
    for (int64_t i = 0; i < count; ++i) {
        const auto value = static_cast<uint8_t>(ValueAt<Value>(values, i));
        if constexpr (Mode == XORPut) to[i] ^= value;
        else if constexpr (Mode == OrPut) to[i] |= value;
        else if constexpr (Mode == AndPut) to[i] &= value;
        else if constexpr (Mode == NotPut) to[i] = static_cast<uint8_t>(~value);
        else to[i] = value;
    }
}

// One row of values stored by `mode`, the mode chosen once a row.
template <typename Value>
inline __attribute__((always_inline)) void StoreRowByMode(uint8_t* to, const uint8_t* values, int64_t count, uint8_t mode) {
    switch (mode) {
        case XORPut: return StoreValues<Value, XORPut>(to, values, count);
        case OrPut: return StoreValues<Value, OrPut>(to, values, count);
        case AndPut: return StoreValues<Value, AndPut>(to, values, count);
        case NotPut: return StoreValues<Value, NotPut>(to, values, count);
        default: return StoreValues<Value, CopyPut>(to, values, count);
    }
}

// The row loops of each value width, built once a processor kind (not every compiler clones templates).
ROW_LOOP void StoreImageRow(uint8_t* to, const uint8_t* values, int64_t count, uint8_t mode) {
    StoreRowByMode<uint16_t>(to, values, count, mode);
}
ROW_LOOP void StoreByteRow(uint8_t* to, const uint8_t* values, int64_t count, uint8_t mode) {
    StoreRowByMode<uint8_t>(to, values, count, mode);
}
template <typename Value>
void StoreRow(uint8_t* to, const uint8_t* values, int64_t count, uint8_t mode) {
    if constexpr (sizeof(Value) == 1) StoreByteRow(to, values, count, mode);
    else StoreImageRow(to, values, count, mode);
}

// The rectangle of a picture that meets the drawing area: `rows` rows of `columns` values from
// `pixels`, `stride` bytes apart (negative for rows stored bottom-up), whose first pixel lands on the
// absolute (x, y).
struct PicturePart {
    const uint8_t* pixels;
    int64_t stride;
    int64_t columns, rows;
    int32_t x, y;
};

// Draws the part a row at a time into the page memory or display memory, in write mode `mode`.
template <typename Value>
void PutRowsAtOnce(const detail::RowAccess& access, const PicturePart& part, uint8_t mode) {
    const uint8_t* pixels = part.pixels;
    if (access.kind == detail::RowAccess::PageMemory) {
        uint8_t* to = access.memory.origin + int64_t{part.y} * access.memory.stride + part.x;
        for (int64_t r = 0; r < part.rows; ++r, pixels += part.stride, to += access.memory.stride)
            StoreRow<Value>(to, pixels, part.columns, mode);
        return;
    }
    // Bytes copied as they are need no row of their own on their way to display memory.
    const bool direct = sizeof(Value) == 1 && !WriteModeReadsPixel(mode) && mode != NotPut;
    std::vector<uint8_t> row(direct ? 0 : static_cast<size_t>(part.columns));
    const auto count = static_cast<int32_t>(part.columns);
    for (int64_t r = 0; r < part.rows; ++r, pixels += part.stride) {
        const auto y = static_cast<int32_t>(part.y + r);
        if (direct) {
            display::WriteSpan(part.x, y, count, pixels);
            continue;
        }
        if (WriteModeReadsPixel(mode)) display::ReadSpan(part.x, y, count, row.data());
        StoreRow<Value>(row.data(), pixels, part.columns, mode);
        display::WriteSpan(part.x, y, count, row.data());
    }
}

// Draws the part through the hooks, the pen replaced for the time of the drawing.
template <typename Value>
void PutRowsThroughHooks(const PicturePart& part, uint16_t op) {
    const ViewPortType& v = CurrentViewPort();
    // Viewport-relative (PutPixel) and absolute (DirectPutPixel) coordinates of the first pixel drawn.
    const auto relativeX = static_cast<int16_t>(part.x - v.x1);
    const auto absoluteX = static_cast<int16_t>(part.x);
    const detail::Pen callerPen = detail::ReplacePen({CurrentColor(), CurrentWriteMode()});
    const auto row = op == NormalPut ? PutPictureRow<Value, true> : PutPictureRow<Value, false>;
    const uint8_t* pixels = part.pixels;
    for (int64_t r = 0; r < part.rows; ++r, pixels += part.stride)
        row(pixels, part.columns, relativeX, absoluteX, static_cast<int16_t>(part.y + r - v.y1),
            static_cast<int16_t>(part.y + r), op);
    detail::ReplacePen(callerPen);
}

// Draws a picture of width x height values whose top row starts at `top` and whose rows are `stride`
// bytes apart, its top-left corner at the viewport point (x, y): only the rows and columns that meet
// the drawing area (within the page memory, when the hooks declared one) are visited, as whole rows
// when the hooks installed allow it, through the hooks otherwise.
template <typename Value>
void PutPicture(int16_t x, int16_t y, const uint8_t* top, uint64_t width, uint64_t height, int64_t stride, uint16_t op) {
    const ViewPortType& v = CurrentViewPort();
    const int64_t left = int64_t{x} + v.x1, topY = int64_t{y} + v.y1;
    const detail::RowAccess access = detail::InstalledRowAccess();
    detail::ClipBox clip = detail::DrawingClip();
    if (access.kind == detail::RowAccess::PageMemory) {
        clip.right = std::min(clip.right, access.memory.width - 1);
        clip.bottom = std::min(clip.bottom, access.memory.height - 1);
    }
    const int64_t firstRow = std::max<int64_t>(0, clip.top - topY);
    const int64_t lastRow = std::min<int64_t>(static_cast<int64_t>(height) - 1, clip.bottom - topY);
    const int64_t firstColumn = std::max<int64_t>(0, clip.left - left);
    const int64_t lastColumn = std::min<int64_t>(static_cast<int64_t>(width) - 1, clip.right - left);
    if (firstRow > lastRow || firstColumn > lastColumn) return;
    const PicturePart part{top + firstRow * stride + static_cast<int64_t>(sizeof(Value)) * firstColumn,
                           stride,
                           lastColumn - firstColumn + 1,
                           lastRow - firstRow + 1,
                           static_cast<int32_t>(left + firstColumn),
                           static_cast<int32_t>(topY + firstRow)};
    if (access.kind == detail::RowAccess::ThroughHooks) return PutRowsThroughHooks<Value>(part, op);
    // NormalPut copies whatever the pen's mode; any other operation is a write mode of its low byte.
    PutRowsAtOnce<Value>(access, part, op == NormalPut ? uint8_t{CopyPut} : static_cast<uint8_t>(op));
}

}  // namespace

// The bytes an image of the rectangle takes; 0 (and grError) when that does not fit 32 bits.
uint32_t ImageSize(int16_t x1, int16_t y1, int16_t x2, int16_t y2) {
    const uint64_t bytes = ImageBytes(std::abs(x2 - x1) + 1, std::abs(y2 - y1) + 1);
    if (bytes > std::numeric_limits<uint32_t>::max()) {
        detail::SetResult(grError);
        return 0;
    }
    return static_cast<uint32_t>(bytes);
}

void GetImage(int16_t x1, int16_t y1, int16_t x2, int16_t y2, void* bitmap) {
    if (!detail::RequireOpen()) return;
    const int32_t left = std::min(x1, x2), right = std::max(x1, x2);
    const int32_t top = std::min(y1, y2), bottom = std::max(y1, y2);
    const ImageHeader header{static_cast<uint32_t>(right - left), static_cast<uint32_t>(bottom - top), 0};
    auto* bytes = static_cast<uint8_t*>(bitmap);
    std::memcpy(bytes, &header, sizeof header);
    bytes += sizeof header;
    const size_t rowBytes = 2 * static_cast<size_t>(right - left + 1);
    const detail::RowAccess access = detail::InstalledRowAccess();
    if (access.kind != detail::RowAccess::ThroughHooks) {
        return ReadRowsAtOnce(access, left, right, top, bottom, bytes);
    }
    const SurfaceLimits limits = LimitsOf(access);
    std::vector<uint16_t> row(static_cast<size_t>(right - left + 1));
    for (int32_t y = top; y <= bottom; ++y, bytes += rowBytes) {
        ReadRowThroughHooks(left, right, y, limits, row);
        std::memcpy(bytes, row.data(), rowBytes);
    }
}

void PutImage(int16_t x, int16_t y, const void* bitmap, uint16_t op) {
    if (!detail::RequireOpen()) return;
    ImageHeader header{};
    const auto* bytes = static_cast<const uint8_t*>(bitmap);
    std::memcpy(&header, bytes, sizeof header);
    const uint64_t width = uint64_t{header.widthLess1} + 1, height = uint64_t{header.heightLess1} + 1;
    PutPicture<uint16_t>(x, y, bytes + HeaderBytes, width, height, static_cast<int64_t>(2 * width), op);
}

void PutPixelRows(int16_t x, int16_t y, const uint8_t* pixels, int32_t width, int32_t height, int32_t stride, uint16_t op) {
    if (!detail::RequireOpen() || width < 1 || height < 1) return;
    PutPicture<uint8_t>(x, y, pixels, static_cast<uint64_t>(width), static_cast<uint64_t>(height), stride, op);
}

}  // namespace graph
