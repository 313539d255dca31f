// Graph, inside: what the library's files share with each other and with nobody else.
//
// state.cpp owns the drawing state (colours, write mode, styles, viewport, current point, largest
// coordinates) and the open/closed state; result.cpp the result code; text.cpp the text settings;
// driver.cpp the hooks; display.cpp the access to display memory; vesa.cpp the video BIOS calls;
// strokes.cpp the outline and fill helpers of curves.cpp, polygons.cpp and floodfill.cpp.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "platform/graph/graph.h"

namespace graph::detail {

// --- Result code (result.cpp) ---------------------------------------------------------------------

void SetResult(int16_t code);

// --- Drawing state (state.cpp) --------------------------------------------------------------------

// Whether graphics is open. When it is not, records grNoInitGraph and returns false: drawing
// operations then draw nothing.
bool RequireOpen();

// The area the higher operations may draw into, absolute, both ends included (empty when
// left > right): the viewport when its clip flag is on, otherwise the whole surface
// (0..GetMaxX, 0..GetMaxY). Nothing is ever drawn outside the surface: a replacement hook (the
// virtual screen's) relies on its callers for that.
struct ClipBox {
    int32_t left, top, right, bottom;
    bool Contains(int32_t x, int32_t y) const { return x >= left && x <= right && y >= top && y <= bottom; }
};
ClipBox DrawingClip();

// What DirectPutPixel, HLine and VLine draw with. Operations that must draw in another colour or mode
// (PatternLine, Circle, Bar, PutImage, ClearDevice) replace it for the time of the drawing.
struct Pen {
    uint8_t color;
    uint8_t writeMode;
};
Pen ReplacePen(Pen pen);  // returns the pen that was in force

// Replaces the viewport without the checks and the current-point move of SetViewPort, for drawing
// over an area other than the caller's viewport; returns the viewport that was in force.
ViewPortType ReplaceViewPort(const ViewPortType& viewPort);

uint16_t LinePattern();    // the 16 bits of the line style in force, bit 15 first
uint16_t LineThickness();  // NormWidth or ThickWidth
bool SolidThinLineStyle();  // SolidLn's pattern at NormWidth: the lines that need no style per pixel
uint16_t FillPatternNumber();

// --- Outlines and fills of the curves, polygons and flood fill (strokes.cpp) -----------------------

// Absolute pixels of an outline made of several strokes, inside the drawing area, drawn each once
// with DirectPutPixel so that XORPut outlines undo themselves where their strokes meet.
struct OutlinePixels {
    ClipBox clip = DrawingClip();
    std::vector<uint32_t> keys;  // y << 16 | x; both lie in 0..32767 inside the surface
    void Add(int32_t x, int32_t y) {
        if (clip.Contains(x, y)) keys.push_back(static_cast<uint32_t>(y) << 16 | static_cast<uint32_t>(x));
    }
};
void PlotOnce(OutlinePixels& pixels);  // with the pen in force

// The pixels the 16-bit line pattern (bit 15 first, from the line's first pixel) draws on the
// absolute line (x1, y1)-(x2, y2), with one more on either side across the major axis when thick.
void AddStyledLine(OutlinePixels& pixels, int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint16_t pattern,
                   bool thick);

// The pixels (dx, dy) of the ellipse of radii rx, ry around the origin, by the midpoint method (the
// circle's own method when rx == ry), each once.
void ForEachEllipsePixel(int32_t rx, int32_t ry, const std::function<void(int32_t, int32_t)>& visit);

// While it lives, FillSpan fills absolute spans with the fill style in copy mode: HLine in the fill
// colour for SolidFill, PatternLine otherwise, cut to the drawing area first.
struct FillScope {
    FillScope();
    ~FillScope();
    FillScope(const FillScope&) = delete;
    FillScope& operator=(const FillScope&) = delete;
    void FillSpan(int32_t x1, int32_t x2, int32_t y) const;

private:
    Pen callerPen;
    ClipBox clip;
    bool solid;
};

// --- Text settings (text.cpp) ---------------------------------------------------------------------

void ResetTextSettings();

// --- Hooks (driver.cpp) ---------------------------------------------------------------------------

void InstallOwnHooks();

}  // namespace graph::detail
