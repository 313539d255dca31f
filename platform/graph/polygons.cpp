// Graph: polygons, drawn (DrawPoly) and filled by the even-odd rule (FillPoly).
//
// A filled row holds the pixel centres between the first and second crossing of the row with the
// polygon's edges, the third and fourth, and so on. An edge counts on the rows from its upper end to
// just above its lower end, so a vertex where the outline goes on downwards (or upwards) is crossed
// once and a peak or a valley twice or not at all; horizontal edges cross no row.
//
// Owns nothing. Calls the outline and fill helpers (strokes.cpp) and the drawing state.
#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/graph/graph_internal.h"

namespace graph {

namespace {

struct AbsolutePoint {
    int32_t x, y;
};

std::vector<AbsolutePoint> Absolute(uint16_t count, const PointType* points) {
    const ViewPortType& v = CurrentViewPort();
    std::vector<AbsolutePoint> absolute(count);
    for (uint16_t i = 0; i < count; ++i) absolute[i] = {points[i].x + v.x1, points[i].y + v.y1};
    return absolute;
}

// Edges from each point to the next, and back to the first when `closed`, in the line style.
void AddOutline(detail::OutlinePixels& pixels, const std::vector<AbsolutePoint>& points, bool closed) {
    const uint16_t pattern = detail::LinePattern();
    const bool thick = detail::LineThickness() == ThickWidth;
    const size_t edges = closed ? points.size() : points.size() - 1;
    for (size_t i = 0; i < edges; ++i) {
        const AbsolutePoint& from = points[i];
        const AbsolutePoint& to = points[(i + 1) % points.size()];
        detail::AddStyledLine(pixels, from.x, from.y, to.x, to.y, pattern, thick);
    }
}

// An edge that crosses rows: from its upper end `a` to its lower end `b`, counted on the rows
// a.y .. b.y - 1.
struct Edge {
    AbsolutePoint a, b;
};

std::vector<Edge> CrossingEdges(const std::vector<AbsolutePoint>& points) {
    std::vector<Edge> edges;
    for (size_t i = 0; i < points.size(); ++i) {
        const AbsolutePoint& a = points[i];
        const AbsolutePoint& b = points[(i + 1) % points.size()];
        if (a.y != b.y) edges.push_back({a, b});
    }
    return edges;
}

// The x of every edge crossing row y, in order (a row crosses few edges: insertion keeps them sorted).
void CrossingsOfRow(const std::vector<Edge>& edges, int32_t y, std::vector<double>& crossings) {
    crossings.clear();
    for (const Edge& e : edges) {
        const int32_t top = std::min(e.a.y, e.b.y), bottom = std::max(e.a.y, e.b.y);
        if (y < top || y >= bottom) continue;
        // An upright edge crosses every row at its own x: the same double the division gives.
        const double x = e.a.x == e.b.x ? double(e.a.x) : e.a.x + double(y - e.a.y) * (e.b.x - e.a.x) / (e.b.y - e.a.y);
        crossings.insert(std::upper_bound(crossings.begin(), crossings.end(), x), x);
    }
}

void FillEvenOdd(const std::vector<AbsolutePoint>& points) {
    const auto [low, high] = std::minmax_element(points.begin(), points.end(),
                                                 [](const AbsolutePoint& a, const AbsolutePoint& b) { return a.y < b.y; });
    const std::vector<Edge> edges = CrossingEdges(points);
    const detail::ClipBox clip = detail::DrawingClip();
    const detail::FillScope fill;
    std::vector<double> crossings;
    for (int32_t y = std::max(low->y, clip.top); y <= std::min(high->y, clip.bottom); ++y) {
        CrossingsOfRow(edges, y, crossings);
        for (size_t i = 0; i + 1 < crossings.size(); i += 2) {
            const auto from = static_cast<int32_t>(std::ceil(crossings[i]));
            const auto to = static_cast<int32_t>(std::floor(crossings[i + 1]));
            if (from <= to) fill.FillSpan(from, to, y);
        }
    }
}

bool ValidPoints(uint16_t count, const PointType* points) {
    if (count > 0 && points == nullptr) detail::SetResult(grError);
    return count > 0 && points != nullptr;
}

}  // namespace

// In the current colour, line style and write mode.
void DrawPoly(uint16_t numPoints, const PointType* polyPoints) {
    if (!detail::RequireOpen() || !ValidPoints(numPoints, polyPoints)) return;
    detail::OutlinePixels pixels;
    AddOutline(pixels, Absolute(numPoints, polyPoints), false);
    detail::PlotOnce(pixels);
}

void FillPoly(uint16_t numPoints, const PointType* polyPoints) {
    if (!detail::RequireOpen() || !ValidPoints(numPoints, polyPoints)) return;
    const std::vector<AbsolutePoint> points = Absolute(numPoints, polyPoints);
    FillEvenOdd(points);
    const detail::Pen callerPen = detail::ReplacePen({CurrentColor(), CopyPut});
    detail::OutlinePixels pixels;
    AddOutline(pixels, points, true);
    detail::PlotOnce(pixels);
    detail::ReplacePen(callerPen);
}

}  // namespace graph
