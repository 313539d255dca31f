// Graph: lines, rectangles, circles and bars.
//
// Every shape is clipped here, before any hook is called: DirectPutPixel gets only pixels inside the
// drawing area (graph_internal.h, DrawingClip), HLine, VLine and PatternLine only spans inside it.
// Solid thin horizontal and vertical lines go through HLine and VLine; other lines and all circles are
// plotted with DirectPutPixel; bars are filled with HLine (solid) or PatternLine row by row.
//
// Owns nothing. Calls the hooks and the drawing state.
#include <algorithm>
#include <cstdlib>
#include <initializer_list>
#include <utility>
#include <vector>

#include "platform/graph/graph_internal.h"

namespace graph {

namespace {

using detail::ClipBox;

int16_t Short(int32_t value) { return static_cast<int16_t>(value); }

// --- Sets of pixels drawn once each ---------------------------------------------------------------

// Absolute pixels of a shape made of several strokes, inside the drawing area. Collected, then drawn
// each once, so that XORPut shapes undo themselves where their strokes meet.
struct PixelSet {
    ClipBox clip = detail::DrawingClip();
    std::vector<uint32_t> keys;  // y << 16 | x; both lie in 0..32767 inside the surface

    void Add(int32_t x, int32_t y) {
        if (clip.Contains(x, y)) keys.push_back(static_cast<uint32_t>(y) << 16 | static_cast<uint32_t>(x));
    }
};

void PlotIfInside(const ClipBox& clip, int32_t x, int32_t y) {
    if (clip.Contains(x, y)) DirectPutPixel(Short(x), Short(y));
}

void PlotOnce(PixelSet& pixels) {
    std::sort(pixels.keys.begin(), pixels.keys.end());
    pixels.keys.erase(std::unique(pixels.keys.begin(), pixels.keys.end()), pixels.keys.end());
    for (uint32_t key : pixels.keys) DirectPutPixel(Short(key & 0xFFFF), Short(key >> 16));
}

// --- Styled lines ---------------------------------------------------------------------------------

// Calls `visit(x, y)` for every pixel of the absolute line (x1, y1)-(x2, y2), from the first end to
// the second: one step along the major axis per pixel, and one across it whenever the error, started
// at half the major length, falls below 0.
template <typename Visit>
void ForEachLinePixel(int32_t x1, int32_t y1, int32_t x2, int32_t y2, Visit visit) {
    const int32_t dx = std::abs(x2 - x1), dy = std::abs(y2 - y1);
    const int32_t stepX = x1 < x2 ? 1 : -1, stepY = y1 < y2 ? 1 : -1;
    const bool alongX = dx >= dy;
    const int32_t major = alongX ? dx : dy, minor = alongX ? dy : dx;
    // One pixel after another, the major step and the minor one as offsets.
    const int32_t majorX = alongX ? stepX : 0, majorY = alongX ? 0 : stepY;
    const int32_t minorX = alongX ? 0 : stepX, minorY = alongX ? stepY : 0;
    int32_t error = major / 2, x = x1, y = y1;
    for (int32_t i = 0; i <= major; ++i) {
        visit(i, x, y);
        x += majorX, y += majorY;
        if ((error -= minor) < 0) x += minorX, y += minorY, error += major;
    }
}

// Calls `visit(x, y)` for every pixel the line style draws on the absolute line: the 16-bit pattern
// runs from the line's first pixel, bit 15 first; a thick line adds the pixels on either side across
// the line's major axis.
template <typename Visit>
void ForEachStyledPixel(int32_t x1, int32_t y1, int32_t x2, int32_t y2, Visit visit) {
    const uint16_t pattern = detail::LinePattern();
    const bool thick = detail::LineThickness() == ThickWidth;
    const bool alongX = std::abs(x2 - x1) >= std::abs(y2 - y1);
    ForEachLinePixel(x1, y1, x2, y2, [&](int32_t i, int32_t x, int32_t y) {
        if (!(pattern & (0x8000 >> (i & 15)))) return;
        visit(x, y);
        if (thick && alongX) visit(x, y - 1), visit(x, y + 1);
        if (thick && !alongX) visit(x - 1, y), visit(x + 1, y);
    });
}

bool SolidThinLines() { return detail::SolidThinLineStyle(); }

// HLine over the absolute span x1..x2 (x1 <= x2) on line y, cut to the drawing area `clip` first.
void ClippedHLine(const ClipBox& clip, int32_t x1, int32_t x2, int32_t y) {
    const ViewPortType& v = CurrentViewPort();
    x1 = std::max(x1, clip.left), x2 = std::min(x2, clip.right);
    if (y < clip.top || y > clip.bottom || x1 > x2) return;
    HLine(Short(x1 - v.x1), Short(x2 - v.x1), Short(y - v.y1));
}

// VLine over the absolute span y1..y2 (y1 <= y2) on column x, cut to the drawing area `clip` first.
void ClippedVLine(const ClipBox& clip, int32_t x, int32_t y1, int32_t y2) {
    const ViewPortType& v = CurrentViewPort();
    y1 = std::max(y1, clip.top), y2 = std::min(y2, clip.bottom);
    if (x < clip.left || x > clip.right || y1 > y2) return;
    VLine(Short(x - v.x1), Short(y1 - v.y1), Short(y2 - v.y1));
}

struct Corners {
    int32_t x1, y1, x2, y2;  // absolute, x1 <= x2, y1 <= y2
};

Corners AbsoluteCorners(int16_t x1, int16_t y1, int16_t x2, int16_t y2) {
    const ViewPortType& v = CurrentViewPort();
    return {std::min(x1, x2) + v.x1, std::min(y1, y2) + v.y1, std::max(x1, x2) + v.x1, std::max(y1, y2) + v.y1};
}

// --- Circles --------------------------------------------------------------------------------------

// The pixels of the circle of `radius` around absolute (cx, cy), by the midpoint method.
void AddCircle(PixelSet& pixels, int32_t cx, int32_t cy, int32_t radius) {
    int32_t x = 0, y = radius, decision = 1 - radius;
    while (x <= y) {
        for (auto [a, b] : {std::pair{x, y}, std::pair{y, x}}) {
            pixels.Add(cx + a, cy + b), pixels.Add(cx - a, cy + b);
            pixels.Add(cx + a, cy - b), pixels.Add(cx - a, cy - b);
        }
        if (decision < 0) decision += 2 * x + 3;
        else decision += 2 * (x - y) + 5, --y;
        ++x;
    }
}

// --- Bars -----------------------------------------------------------------------------------------

// Fills the absolute rectangle with the fill style in copy mode: HLine in the fill colour for solid
// fill, PatternLine otherwise.
void FillRectangle(const Corners& c) {
    const ClipBox clip = detail::DrawingClip();
    const ViewPortType& v = CurrentViewPort();
    const int32_t left = std::max(c.x1, clip.left), right = std::min(c.x2, clip.right);
    const int32_t top = std::max(c.y1, clip.top), bottom = std::min(c.y2, clip.bottom);
    if (left > right) return;
    const bool solid = detail::FillPatternNumber() == SolidFill;
    const detail::Pen callerPen = detail::ReplacePen({CurrentFillColor(), CopyPut});
    for (int32_t y = top; y <= bottom; ++y) {
        if (solid) HLine(Short(left - v.x1), Short(right - v.x1), Short(y - v.y1));
        else PatternLine(Short(left - v.x1), Short(right - v.x1), Short(y - v.y1));
    }
    detail::ReplacePen(callerPen);
}

}  // namespace

// --- Operations -----------------------------------------------------------------------------------

void Line(int16_t x1, int16_t y1, int16_t x2, int16_t y2) {
    if (!detail::RequireOpen()) return;
    const ViewPortType& v = CurrentViewPort();
    const int32_t ax1 = x1 + v.x1, ay1 = y1 + v.y1, ax2 = x2 + v.x1, ay2 = y2 + v.y1;
    const ClipBox clip = detail::DrawingClip();
    if (!SolidThinLines()) {
        ForEachStyledPixel(ax1, ay1, ax2, ay2, [&](int32_t x, int32_t y) { PlotIfInside(clip, x, y); });
        return;
    }
    if (ay1 == ay2) return ClippedHLine(clip, std::min(ax1, ax2), std::max(ax1, ax2), ay1);
    if (ax1 == ax2) return ClippedVLine(clip, ax1, std::min(ay1, ay2), std::max(ay1, ay2));
    // A solid thin line lies between its ends: when both are inside the drawing area, so is every pixel.
    const DirectPutPixelProc plot = DirectPutPixel;
    if (clip.Contains(ax1, ay1) && clip.Contains(ax2, ay2))
        ForEachLinePixel(ax1, ay1, ax2, ay2, [plot](int32_t, int32_t x, int32_t y) { plot(Short(x), Short(y)); });
    else
        ForEachLinePixel(ax1, ay1, ax2, ay2, [&](int32_t, int32_t x, int32_t y) { PlotIfInside(clip, x, y); });
}

void LineTo(int16_t x, int16_t y) {
    Line(GetX(), GetY(), x, y);
    MoveTo(x, y);
}

void LineRel(int16_t dx, int16_t dy) { LineTo(Short(GetX() + dx), Short(GetY() + dy)); }

// The four edges, each pixel drawn once. Edges run left to right and top to bottom, each with the
// line pattern from its own first pixel.
void Rectangle(int16_t x1, int16_t y1, int16_t x2, int16_t y2) {
    if (!detail::RequireOpen()) return;
    const Corners c = AbsoluteCorners(x1, y1, x2, y2);
    if (SolidThinLines()) {
        const ClipBox clip = detail::DrawingClip();
        ClippedHLine(clip, c.x1, c.x2, c.y1);
        if (c.y2 > c.y1) ClippedHLine(clip, c.x1, c.x2, c.y2);
        if (c.y2 - c.y1 < 2) return;
        ClippedVLine(clip, c.x1, c.y1 + 1, c.y2 - 1);
        if (c.x2 > c.x1) ClippedVLine(clip, c.x2, c.y1 + 1, c.y2 - 1);
        return;
    }
    PixelSet pixels;
    const auto add = [&](int32_t x, int32_t y) { pixels.Add(x, y); };
    ForEachStyledPixel(c.x1, c.y1, c.x2, c.y1, add);
    ForEachStyledPixel(c.x1, c.y2, c.x2, c.y2, add);
    ForEachStyledPixel(c.x1, c.y1, c.x1, c.y2, add);
    ForEachStyledPixel(c.x2, c.y1, c.x2, c.y2, add);
    PlotOnce(pixels);
}

// In the current colour and copy mode, whatever the line style; thick: radii r - 1, r and r + 1.
void Circle(int16_t x, int16_t y, uint16_t radius) {
    if (!detail::RequireOpen() || radius == 0) return;
    const ViewPortType& v = CurrentViewPort();
    PixelSet pixels;
    const int32_t spread = detail::LineThickness() == ThickWidth ? 1 : 0;
    for (int32_t r = radius - spread; r <= radius + spread; ++r)
        if (r > 0) AddCircle(pixels, x + v.x1, y + v.y1, r);
    const detail::Pen callerPen = detail::ReplacePen({CurrentColor(), CopyPut});
    PlotOnce(pixels);
    detail::ReplacePen(callerPen);
}

void Bar(int16_t x1, int16_t y1, int16_t x2, int16_t y2) {
    if (!detail::RequireOpen()) return;
    FillRectangle(AbsoluteCorners(x1, y1, x2, y2));
}

// The bar, its outline in the current colour and line style, and the depth edges: the right side
// always, the top when `top` (bars stacked on each other leave it off).
void Bar3D(int16_t x1, int16_t y1, int16_t x2, int16_t y2, uint16_t depth, bool top) {
    if (!detail::RequireOpen()) return;
    const int16_t left = std::min(x1, x2), right = std::max(x1, x2);
    const int16_t upper = std::min(y1, y2), lower = std::max(y1, y2);
    Bar(left, upper, right, lower);
    Rectangle(left, upper, right, lower);
    if (depth == 0) return;
    const int16_t d = Short(depth);
    const int16_t backRight = Short(right + d), backUpper = Short(upper - d);
    Line(right, lower, backRight, Short(lower - d));
    Line(backRight, Short(lower - d), backRight, backUpper);
    if (!top) return;
    Line(left, upper, Short(left + d), backUpper);
    Line(Short(left + d), backUpper, backRight, backUpper);
    Line(right, upper, backRight, backUpper);
}

}  // namespace graph
