// Graph: polygons, drawn (DrawPoly) and filled by the even-odd rule (FillPoly).
//
// A filled row holds the pixel centres between the first and second crossing of the row with the
// polygon's edges, the third and fourth, and so on. An edge counts on the rows from its upper end to
// just above its lower end, so a vertex where the outline goes on downwards (or upwards) is crossed
// once and a peak or a valley twice or not at all; horizontal edges cross no row.
//
// Owns nothing. Calls the outline and fill helpers (strokes.cpp) and the drawing state.
#include <algorithm>
#include <cstdint>
#include <utility>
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

int64_t FloorDiv(int64_t value, int64_t divisor) {  // divisor > 0
    return value >= 0 ? value / divisor : -((-value + divisor - 1) / divisor);
}

// An edge that crosses rows, followed down from its upper end: counted on the rows top .. bottom - 1,
// where it crosses at x = upperX + (y - top) * dx / dy exactly. The crossing is kept as a whole part
// and a remainder (0 <= remainder < dy), stepped by whole numbers from row to row: no division per
// row, and its ceiling and floor are exact.
struct EdgeWalk {
    int32_t top, bottom;
    int32_t dx, dy;               // dy > 0
    int32_t stepWhole, stepRest;  // dx = stepWhole * dy + stepRest, 0 <= stepRest < dy
    int32_t whole, rest;          // the crossing on the current row: whole + rest / dy

    // Places the walk on row y (top <= y < bottom).
    void StartAt(int32_t upperX, int32_t y) {
        const int64_t along = int64_t{y - top} * dx;
        const int64_t down = FloorDiv(along, dy);
        whole = upperX + static_cast<int32_t>(down);
        rest = static_cast<int32_t>(along - down * dy);
    }
    void NextRow() {
        whole += stepWhole, rest += stepRest;
        if (rest >= dy) ++whole, rest -= dy;
    }
    int32_t Floor() const { return whole; }
    int32_t Ceil() const { return whole + (rest != 0); }
    bool LeftOf(const EdgeWalk& other) const {
        if (whole != other.whole) return whole < other.whole;
        return int64_t{rest} * other.dy < int64_t{other.rest} * dy;
    }
};

struct PendingEdge {
    int32_t upperX;
    EdgeWalk walk;
};

// The edges that cross rows, by their top row; level edges cross none.
std::vector<PendingEdge> CrossingEdges(const std::vector<AbsolutePoint>& points) {
    std::vector<PendingEdge> edges;
    for (size_t i = 0; i < points.size(); ++i) {
        AbsolutePoint upper = points[i], lower = points[(i + 1) % points.size()];
        if (upper.y == lower.y) continue;
        if (upper.y > lower.y) std::swap(upper, lower);
        const int32_t dx = lower.x - upper.x, dy = lower.y - upper.y;
        const auto stepWhole = static_cast<int32_t>(FloorDiv(dx, dy));
        edges.push_back({upper.x, {upper.y, lower.y, dx, dy, stepWhole, dx - stepWhole * dy, 0, 0}});
    }
    std::sort(edges.begin(), edges.end(),
              [](const PendingEdge& a, const PendingEdge& b) { return a.walk.top < b.walk.top; });
    return edges;
}

// Row by row down the drawing area, with the edges crossing the row kept in order of their
// crossings (re-sorted by insertion: from one row to the next the order changes only where edges
// cross each other).
void FillEvenOdd(const std::vector<AbsolutePoint>& points) {
    const auto [low, high] = std::minmax_element(points.begin(), points.end(),
                                                 [](const AbsolutePoint& a, const AbsolutePoint& b) { return a.y < b.y; });
    const std::vector<PendingEdge> edges = CrossingEdges(points);
    const detail::ClipBox clip = detail::DrawingClip();
    const detail::FillScope fill;
    std::vector<EdgeWalk> crossing;
    size_t next = 0;
    int32_t nextChange = INT32_MIN;  // the next row where an edge begins or ends
    for (int32_t y = std::max(low->y, clip.top); y <= std::min(high->y, clip.bottom); ++y) {
        if (y >= nextChange) {
            std::erase_if(crossing, [y](const EdgeWalk& e) { return e.bottom <= y; });
            for (; next < edges.size() && edges[next].walk.top <= y; ++next) {
                if (edges[next].walk.bottom <= y) continue;
                crossing.push_back(edges[next].walk);
                crossing.back().StartAt(edges[next].upperX, y);
            }
            nextChange = next < edges.size() ? edges[next].walk.top : INT32_MAX;
            for (const EdgeWalk& e : crossing) nextChange = std::min(nextChange, e.bottom);
        }
        for (size_t i = 1; i < crossing.size(); ++i)
            for (size_t j = i; j > 0 && crossing[j].LeftOf(crossing[j - 1]); --j) std::swap(crossing[j], crossing[j - 1]);
        for (size_t i = 0; i + 1 < crossing.size(); i += 2) {
            const int32_t from = crossing[i].Ceil(), to = crossing[i + 1].Floor();
            if (from <= to) fill.FillSpan(from, to, y);
        }
        for (EdgeWalk& e : crossing) e.NextRow();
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
    if (detail::SolidThinLineStyle()) {
        // In copy mode a pixel drawn twice is drawn once: the edges go out as they are, level and
        // upright ones as spans.
        const detail::ClipBox clip = detail::DrawingClip();
        for (size_t i = 0; i < points.size(); ++i) {
            const AbsolutePoint& from = points[i];
            const AbsolutePoint& to = points[(i + 1) % points.size()];
            detail::SolidLine(clip, from.x, from.y, to.x, to.y);
        }
    } else {
        detail::OutlinePixels pixels;
        AddOutline(pixels, points, true);
        detail::PlotOnce(pixels);
    }
    detail::ReplacePen(callerPen);
}

}  // namespace graph
