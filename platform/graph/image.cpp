// Graph: images (ImageSize, GetImage, PutImage).
//
// An image is three 32-bit numbers (width - 1, height - 1, 0), then one 16-bit value per pixel, row by
// row. GetImage reads through GetScanLine; pixels outside the surface are stored as 0 without being
// read. PutImage writes NormalPut through PutPixel and the other operations through DirectPutPixel
// with the pixel as colour and the operation as write mode, clipped to the drawing area; a run of
// equal pixels along a row goes to HLine as one span instead (in the pen {pixel, CopyPut} for
// NormalPut, {pixel, operation} otherwise), which draws the same pixels with one call.
//
// Owns nothing. Calls the hooks and the drawing state.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <vector>

#include "platform/graph/graph_internal.h"

namespace graph {

namespace {

constexpr uint32_t HeaderBytes = 12;

struct ImageHeader {
    uint32_t widthLess1, heightLess1, reserved;
};

uint64_t ImageBytes(uint64_t width, uint64_t height) { return HeaderBytes + 2 * width * height; }

// Reads the pixels of row `y` (viewport-relative) from x1 to x2 into `row`; those outside the surface
// are 0.
void ReadRow(int32_t x1, int32_t x2, int32_t y, std::vector<uint16_t>& row) {
    std::fill(row.begin(), row.end(), 0);
    const ViewPortType& v = CurrentViewPort();
    const int32_t absoluteY = y + v.y1;
    if (absoluteY < 0 || absoluteY > GetMaxY()) return;
    const int32_t first = std::max(x1, -int32_t{v.x1}), last = std::min(x2, GetMaxX() - int32_t{v.x1});
    if (first > last) return;
    GetScanLine(static_cast<int16_t>(first), static_cast<int16_t>(last), static_cast<int16_t>(y), &row[first - x1]);
}

// Runs of four equal pixels or more go to HLine as one span: one hook call instead of one a pixel,
// the same pixels. Shorter runs cost less pixel by pixel than the span's set-up.
constexpr int64_t ShortestSpanRun = 4;

// The value of pixel `column` of a row of an image.
uint16_t ValueAt(const uint8_t* pixels, int64_t column) {
    uint16_t value;
    std::memcpy(&value, pixels + 2 * column, sizeof value);
    return value;
}

// Whether the four values from `pixels` all equal `value`: one compare of eight bytes, cheap enough to
// make before every pixel of a row without runs.
bool StartsSpanRun(const uint8_t* pixels, uint16_t value) {
    uint64_t four;
    std::memcpy(&four, pixels, sizeof four);
    return four == value * 0x0001000100010001u;
}

// The pixels from `from` on that hold `value`, four at a time while they last; the first four are
// known to.
int64_t RunLength(const uint8_t* pixels, int64_t from, int64_t columns, uint16_t value) {
    int64_t end = from + ShortestSpanRun;
    for (; end + 4 <= columns && StartsSpanRun(pixels + 2 * end, value); end += 4) {}
    while (end < columns && ValueAt(pixels, end) == value) ++end;
    return end - from;
}

// One row of an image, `columns` pixels from `pixels`, drawn from (relativeX, relativeY) of the
// viewport, which is (absoluteX, absoluteY) on the surface. NormalPut (`Copy`) stores each value as
// PutPixel would (values above 255 only through PutPixel, since the pen holds 8 bits); the other
// operations combine it by the operation as DirectPutPixel in the pen {value, op} would. The pen is
// the caller's to restore. A pixel unlike its right neighbour, as most are in a photograph, costs one
// compare besides its hook call.
template <bool Copy>
void PutImageRow(const uint8_t* pixels, int64_t columns, int16_t relativeX, int16_t absoluteX, int16_t relativeY,
                 int16_t absoluteY, uint16_t op) {
    const PutPixelProc put = PutPixel;
    const DirectPutPixelProc plot = DirectPutPixel;
    for (int64_t c = 0; c < columns;) {
        const uint16_t value = ValueAt(pixels, c);
        const bool span = c + ShortestSpanRun <= columns && ValueAt(pixels, c + 1) == value &&
                          StartsSpanRun(pixels + 2 * c, value) && (!Copy || value <= 0xFF);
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
    std::vector<uint16_t> row(static_cast<size_t>(right - left + 1));
    for (int32_t y = top; y <= bottom; ++y, bytes += row.size() * sizeof(uint16_t)) {
        ReadRow(left, right, y, row);
        std::memcpy(bytes, row.data(), row.size() * sizeof(uint16_t));
    }
}

void PutImage(int16_t x, int16_t y, const void* bitmap, uint16_t op) {
    if (!detail::RequireOpen()) return;
    ImageHeader header{};
    const auto* bytes = static_cast<const uint8_t*>(bitmap);
    std::memcpy(&header, bytes, sizeof header);
    const uint64_t width = uint64_t{header.widthLess1} + 1, height = uint64_t{header.heightLess1} + 1;
    const ViewPortType& v = CurrentViewPort();
    const int64_t left = int64_t{x} + v.x1, top = int64_t{y} + v.y1;
    const detail::ClipBox clip = detail::DrawingClip();
    // Only the rows and columns that meet the drawing area are visited.
    const int64_t firstRow = std::max<int64_t>(0, clip.top - top), lastRow = std::min<int64_t>(height - 1, clip.bottom - top);
    const int64_t firstColumn = std::max<int64_t>(0, clip.left - left),
                  lastColumn = std::min<int64_t>(width - 1, clip.right - left);
    if (firstRow > lastRow || firstColumn > lastColumn) return;
    const uint8_t* pixels = bytes + HeaderBytes + 2 * (static_cast<uint64_t>(firstRow) * width + static_cast<uint64_t>(firstColumn));
    const int64_t columns = lastColumn - firstColumn + 1;
    // Viewport-relative (PutPixel) and absolute (DirectPutPixel) coordinates of the first pixel drawn.
    const auto relativeX = static_cast<int16_t>(left + firstColumn - v.x1);
    const auto absoluteX = static_cast<int16_t>(left + firstColumn);
    const detail::Pen callerPen = detail::ReplacePen({CurrentColor(), CurrentWriteMode()});
    const auto row = op == NormalPut ? PutImageRow<true> : PutImageRow<false>;
    for (int64_t r = firstRow; r <= lastRow; ++r, pixels += 2 * width)
        row(pixels, columns, relativeX, absoluteX, static_cast<int16_t>(top + r - v.y1), static_cast<int16_t>(top + r), op);
    detail::ReplacePen(callerPen);
}

}  // namespace graph
