// Graph: lines, rectangles and bars (circles are curves.cpp's).
//
// Every shape is clipped here, before any hook is called: DirectPutPixel gets only pixels inside the
// drawing area (graph_internal.h, DrawingClip), HLine, VLine and PatternLine only spans inside it.
// Solid thin horizontal and vertical lines go through HLine and VLine; other lines are plotted with
// DirectPutPixel; bars are filled with HLine (solid) or PatternLine row by row.
//
// Owns nothing. Calls the hooks, the outline and fill helpers (strokes.cpp) and the drawing state.
#include <algorithm>

#include "platform/graph/graph_internal.h"

namespace graph {

namespace {

using detail::ClipBox;
using detail::ClippedHLine;
using detail::ClippedVLine;
using detail::Short;

// The drawing state, one object each for the whole run.
const detail::LineState& lineState = detail::CurrentLineState();
const ViewPortType& viewPort = CurrentViewPort();

void PlotIfInside(const ClipBox& clip, int32_t x, int32_t y) {
    if (clip.Contains(x, y)) DirectPutPixel(Short(x), Short(y));
}

// The pixels the line style in force draws on the absolute line, to `visit(x, y)`.
template <typename Visit>
void ForEachStyledPixel(int32_t x1, int32_t y1, int32_t x2, int32_t y2, Visit visit) {
    detail::ForEachStyledPixel(x1, y1, x2, y2, detail::LinePattern(), detail::LineThickness() == ThickWidth, visit);
}

struct Corners {
    int32_t x1, y1, x2, y2;  // absolute, x1 <= x2, y1 <= y2
};

Corners AbsoluteCorners(int16_t x1, int16_t y1, int16_t x2, int16_t y2) {
    const ViewPortType& v = CurrentViewPort();
    return {std::min(x1, x2) + v.x1, std::min(y1, y2) + v.y1, std::max(x1, x2) + v.x1, std::max(y1, y2) + v.y1};
}

}  // namespace

// --- Operations -----------------------------------------------------------------------------------

// Many short lines make a drawing: the state they need is read without a call.
void Line(int16_t x1, int16_t y1, int16_t x2, int16_t y2) {
    const detail::LineState& s = lineState;
    if (!s.open) return void(detail::RequireOpen());
    const int32_t ax1 = x1 + viewPort.x1, ay1 = y1 + viewPort.y1, ax2 = x2 + viewPort.x1, ay2 = y2 + viewPort.y1;
    if (!s.solidThin) {
        ForEachStyledPixel(ax1, ay1, ax2, ay2, [&](int32_t x, int32_t y) { PlotIfInside(s.clip, x, y); });
        return;
    }
    detail::SolidLine(s.clip, ax1, ay1, ax2, ay2);
}

void LineTo(int16_t x, int16_t y) {
    Line(GetX(), GetY(), x, y);
    MoveTo(x, y);
}

void LineRel(int16_t dx, int16_t dy) { LineTo(Short(GetX() + dx), Short(GetY() + dy)); }

namespace {

// The four edges of the absolute corners, each with the line pattern from its own first pixel.
void AddEdges(detail::OutlinePixels& pixels, const Corners& c) {
    const uint16_t pattern = detail::LinePattern();
    const bool thick = detail::LineThickness() == ThickWidth;
    detail::AddStyledLine(pixels, c.x1, c.y1, c.x2, c.y1, pattern, thick);
    detail::AddStyledLine(pixels, c.x1, c.y2, c.x2, c.y2, pattern, thick);
    detail::AddStyledLine(pixels, c.x1, c.y1, c.x1, c.y2, pattern, thick);
    detail::AddStyledLine(pixels, c.x2, c.y1, c.x2, c.y2, pattern, thick);
}

}  // namespace

// The four edges, each pixel drawn once. Edges run left to right and top to bottom, each with the
// line pattern from its own first pixel.
void Rectangle(int16_t x1, int16_t y1, int16_t x2, int16_t y2) {
    const detail::LineState& s = lineState;
    if (!s.open) return void(detail::RequireOpen());
    const Corners c = AbsoluteCorners(x1, y1, x2, y2);
    if (s.solidThin) {
        ClippedHLine(s.clip, c.x1, c.x2, c.y1);
        if (c.y2 > c.y1) ClippedHLine(s.clip, c.x1, c.x2, c.y2);
        if (c.y2 - c.y1 < 2) return;
        ClippedVLine(s.clip, c.x1, c.y1 + 1, c.y2 - 1);
        if (c.x2 > c.x1) ClippedVLine(s.clip, c.x2, c.y1 + 1, c.y2 - 1);
        return;
    }
    detail::OutlinePixels pixels;
    AddEdges(pixels, c);
    detail::PlotOnce(pixels);
}

void Bar(int16_t x1, int16_t y1, int16_t x2, int16_t y2) {
    if (!detail::RequireOpen()) return;
    const Corners c = AbsoluteCorners(x1, y1, x2, y2);
    detail::FillScope().FillRows(c.x1, c.x2, c.y1, c.y2);
}

// The bar, its outline in the current colour and line style, and the depth edges: the right side
// always, the top when `top` (bars stacked on each other leave it off). The outline and the edges are
// one outline, each pixel drawn once. In XORPut the fill keeps inside the outline (a thick one reaches
// a pixel further in), so that drawing the same bar again takes the outline away.
void Bar3D(int16_t x1, int16_t y1, int16_t x2, int16_t y2, uint16_t depth, bool top) {
    if (!lineState.open) return void(detail::RequireOpen());
    const int16_t left = std::min(x1, x2), right = std::max(x1, x2);
    const int16_t upper = std::min(y1, y2), lower = std::max(y1, y2);
    if (CurrentWriteMode() != XORPut) {
        Bar(left, upper, right, lower);
    } else {
        const int16_t inset = detail::LineThickness() == ThickWidth ? 2 : 1;
        if (right - left >= 2 * inset && lower - upper >= 2 * inset)
            Bar(Short(left + inset), Short(upper + inset), Short(right - inset), Short(lower - inset));
    }
    detail::OutlinePixels pixels;
    AddEdges(pixels, AbsoluteCorners(left, upper, right, lower));
    if (depth > 0) {
        const int16_t d = Short(depth);
        const int16_t backRight = Short(right + d), backUpper = Short(upper - d), backLower = Short(lower - d);
        const uint16_t pattern = detail::LinePattern();
        const bool thick = detail::LineThickness() == ThickWidth;
        const auto edge = [&](int16_t ex1, int16_t ey1, int16_t ex2, int16_t ey2) {
            detail::AddStyledLine(pixels, ex1 + viewPort.x1, ey1 + viewPort.y1, ex2 + viewPort.x1, ey2 + viewPort.y1,
                                  pattern, thick);
        };
        edge(right, lower, backRight, backLower);
        edge(backRight, backLower, backRight, backUpper);
        if (top) {
            edge(left, upper, Short(left + d), backUpper);
            edge(Short(left + d), backUpper, backRight, backUpper);
            edge(right, upper, backRight, backUpper);
        }
    }
    detail::PlotOnce(pixels);
}

}  // namespace graph
