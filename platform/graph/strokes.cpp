// Graph, inside: the outline and fill helpers of the curves, polygons and flood fill (graph_internal.h).
//
// Owns nothing. Calls the hooks (DirectPutPixel, HLine, PatternLine) and the drawing state.
#include <algorithm>
#include <cstdlib>
#include <utility>

#include "platform/graph/graph_internal.h"

namespace graph::detail {

namespace {

int16_t Short(int32_t value) { return static_cast<int16_t>(value); }

// The circle of `radius` as Circle draws it, so that a whole Arc is the Circle of its radius.
void ForEachCirclePixel(int32_t radius, const std::function<void(int32_t, int32_t)>& visit) {
    int32_t x = 0, y = radius, decision = 1 - radius;
    while (x <= y) {
        for (auto [a, b] : {std::pair{x, y}, std::pair{y, x}}) visit(a, b), visit(-a, b), visit(a, -b), visit(-a, -b);
        if (decision < 0) decision += 2 * x + 3;
        else decision += 2 * (x - y) + 5, --y;
        ++x;
    }
}

// One quadrant (dx, dy >= 0) of the ellipse, by the midpoint method in integers (all terms times 4
// to keep the half steps whole): first where the slope is below 1, stepping x, then stepping y. The
// terms reach the fourth power of the radii: 128 bits hold them for radii up to 65535.
void ForEachQuadrantPixel(__int128 rx, __int128 ry, const std::function<void(int32_t, int32_t)>& visit) {
    if (ry == 0) {  // flat: the method would stop at the centre
        for (int32_t x = 0; x <= static_cast<int32_t>(rx); ++x) visit(x, 0);
        return;
    }
    const __int128 rx2 = rx * rx, ry2 = ry * ry;
    __int128 x = 0, y = ry;
    __int128 decision = 4 * ry2 - 4 * rx2 * ry + rx2;
    while (ry2 * x < rx2 * y) {
        visit(static_cast<int32_t>(x), static_cast<int32_t>(y));
        ++x;
        if (decision < 0) {
            decision += 4 * ry2 * (2 * x + 1);
        } else {
            --y;
            decision += 4 * ry2 * (2 * x + 1) - 8 * rx2 * y;
        }
    }
    decision = ry2 * (2 * x + 1) * (2 * x + 1) + 4 * rx2 * (y - 1) * (y - 1) - 4 * rx2 * ry2;
    while (y >= 0) {
        visit(static_cast<int32_t>(x), static_cast<int32_t>(y));
        --y;
        if (decision > 0) {
            decision += 4 * rx2 * (1 - 2 * y);
        } else {
            ++x;
            decision += 8 * ry2 * x + 4 * rx2 * (1 - 2 * y);
        }
    }
}

}  // namespace

void PlotOnce(OutlinePixels& pixels) {
    std::sort(pixels.keys.begin(), pixels.keys.end());
    pixels.keys.erase(std::unique(pixels.keys.begin(), pixels.keys.end()), pixels.keys.end());
    for (uint32_t key : pixels.keys) DirectPutPixel(Short(key & 0xFFFF), Short(key >> 16));
}

void AddStyledLine(OutlinePixels& pixels, int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint16_t pattern,
                   bool thick) {
    const int32_t dx = std::abs(x2 - x1), dy = std::abs(y2 - y1);
    const int32_t stepX = x1 < x2 ? 1 : -1, stepY = y1 < y2 ? 1 : -1;
    const bool alongX = dx >= dy;
    int32_t error = (alongX ? dx : dy) / 2;
    int32_t x = x1, y = y1;
    for (int32_t i = 0; i <= std::max(dx, dy); ++i) {
        if (pattern & (0x8000 >> (i & 15))) {
            pixels.Add(x, y);
            if (thick && alongX) pixels.Add(x, y - 1), pixels.Add(x, y + 1);
            if (thick && !alongX) pixels.Add(x - 1, y), pixels.Add(x + 1, y);
        }
        if (alongX) {
            x += stepX;
            if ((error -= dy) < 0) y += stepY, error += dx;
        } else {
            y += stepY;
            if ((error -= dx) < 0) x += stepX, error += dy;
        }
    }
}

void ForEachEllipsePixel(int32_t rx, int32_t ry, const std::function<void(int32_t, int32_t)>& visit) {
    if (rx == ry) return ForEachCirclePixel(rx, visit);
    // The quadrants meet on the axes: their pixels there are given once.
    ForEachQuadrantPixel(rx, ry, [&](int32_t x, int32_t y) {
        visit(x, y);
        if (x != 0) visit(-x, y);
        if (y != 0) visit(x, -y);
        if (x != 0 && y != 0) visit(-x, -y);
    });
}

FillScope::FillScope()
    : callerPen(ReplacePen({CurrentFillColor(), CopyPut})), clip(DrawingClip()), solid(FillPatternNumber() == SolidFill) {}

FillScope::~FillScope() { ReplacePen(callerPen); }

void FillScope::FillSpan(int32_t x1, int32_t x2, int32_t y) const {
    x1 = std::max(x1, clip.left), x2 = std::min(x2, clip.right);
    if (y < clip.top || y > clip.bottom || x1 > x2) return;
    const ViewPortType& v = CurrentViewPort();
    if (solid) HLine(Short(x1 - v.x1), Short(x2 - v.x1), Short(y - v.y1));
    else PatternLine(Short(x1 - v.x1), Short(x2 - v.x1), Short(y - v.y1));
}

}  // namespace graph::detail
