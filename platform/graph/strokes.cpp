// Graph, inside: the outline and fill helpers of every shape (graph_internal.h).
//
// Owns nothing. Calls the hooks (DirectPutPixel, HLine, VLine, PatternLine) and the drawing state.
#include <algorithm>

#include "platform/graph/graph_internal.h"

namespace graph::detail {

// Draws outlines from gathered pixel keys, and spans clipped in absolute coordinates, then passed
// to the hooks relative to the viewport. Sorting brings equal keys together, so PlotOnce draws
// each pixel once; under XORPut a second plot would undo the first. Key 0x00020005 is x 5, y 2.
void PlotOnce(OutlinePixels& pixels) {
    std::sort(pixels.keys.begin(), pixels.keys.end());
    pixels.keys.erase(std::unique(pixels.keys.begin(), pixels.keys.end()), pixels.keys.end());
    for (uint32_t key : pixels.keys) pixels.plot(Short(key & 0xFFFF), Short(key >> 16));
    pixels.keys.clear();
}

// With a clip of 10 to 100 and the viewport at x 10, a span 5 to 50 is cut to 10 to 50 and reaches
// HLine as 0 to 40.
void ClippedHLine(const ClipBox& clip, int32_t x1, int32_t x2, int32_t y) {
    const ViewPortType& v = CurrentViewPort();
    x1 = std::max(x1, clip.left), x2 = std::min(x2, clip.right);
    if (y < clip.top || y > clip.bottom || x1 > x2) return;
    HLine(Short(x1 - v.x1), Short(x2 - v.x1), Short(y - v.y1));
}

void ClippedVLine(const ClipBox& clip, int32_t x, int32_t y1, int32_t y2) {
    const ViewPortType& v = CurrentViewPort();
    y1 = std::max(y1, clip.top), y2 = std::min(y2, clip.bottom);
    if (x < clip.left || x > clip.right || y1 > y2) return;
    VLine(Short(x - v.x1), Short(y1 - v.y1), Short(y2 - v.y1));
}

// Clip, origin and hook are read once here, so viewport and fill pattern must stay unchanged while
// the scope lives.
FillScope::FillScope()
    : callerPen(ReplacePen({CurrentFillColor(), CopyPut})),
      clip(DrawingClip()),
      originX(CurrentViewPort().x1),
      originY(CurrentViewPort().y1),
      span(FillPatternNumber() == SolidFill ? HLine : PatternLine) {}

FillScope::~FillScope() { ReplacePen(callerPen); }

void FillScope::FillSpan(int32_t x1, int32_t x2, int32_t y) const {
    x1 = std::max(x1, clip.left), x2 = std::min(x2, clip.right);
    if (y < clip.top || y > clip.bottom || x1 > x2) return;
    span(Short(x1 - originX), Short(x2 - originX), Short(y - originY));
}

void FillScope::FillRows(int32_t x1, int32_t x2, int32_t y1, int32_t y2) const {
    x1 = std::max(x1, clip.left), x2 = std::min(x2, clip.right);
    y1 = std::max(y1, clip.top), y2 = std::min(y2, clip.bottom);
    // Rows need no such test: y1 past y2 runs the loop zero times.
    if (x1 > x2) return;
    const int16_t from = Short(x1 - originX), to = Short(x2 - originX);
    for (int32_t y = y1; y <= y2; ++y) span(from, to, Short(y - originY));
}

}  // namespace graph::detail
