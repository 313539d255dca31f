// Graph, inside: what the library's files share with each other and with nobody else.
//
// state.cpp owns the drawing state (colours, write mode, styles, viewport, current point, largest
// coordinates) and the open/closed state; result.cpp the result code; text.cpp the text settings;
// driver.cpp the hooks; display.cpp the access to display memory; vesa.cpp the video BIOS calls;
// strokes.cpp the outline and fill helpers of every shape; curves.cpp the aspect ratio.
#pragma once

#include <cstdint>
#include <string>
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

// What a line needs of the drawing state before its first pixel: whether graphics is open, whether
// the line style is solid and thin (SolidThinLineStyle) and the drawing area (DrawingClip). One object
// for the whole run, brought up to date by every change of that state, so that the many short lines
// of a drawing read it without a call.
struct LineState {
    bool open;
    bool solidThin;
    ClipBox clip;
};
const LineState& CurrentLineState();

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

// --- Outlines and fills of every shape (strokes.cpp) -------------------------------------------------

inline int16_t Short(int32_t value) { return static_cast<int16_t>(value); }

// HLine over the absolute span x1..x2 (x1 <= x2) on line y, VLine over y1..y2 (y1 <= y2) on column x,
// each cut to the drawing area `clip` first.
void ClippedHLine(const ClipBox& clip, int32_t x1, int32_t x2, int32_t y);
void ClippedVLine(const ClipBox& clip, int32_t x, int32_t y1, int32_t y2);

// The pixels of an outline made of several strokes, inside the drawing area, drawn with DirectPutPixel
// in the pen in force when the outline was begun. Under XORPut a pixel where strokes meet would undo
// itself, so there they are collected and drawn each once by PlotOnce; every other write mode gives
// the same pixel however often it is drawn, so they go straight out, with nothing to collect or sort.
struct OutlinePixels {
    ClipBox clip = DrawingClip();
    bool collect = CurrentWriteMode() == XORPut;
    DirectPutPixelProc plot = DirectPutPixel;
    std::vector<uint32_t> keys;  // y << 16 | x; both lie in 0..32767 inside the surface
    void Add(int32_t x, int32_t y) {
        if (!clip.Contains(x, y)) return;
        if (collect) keys.push_back(static_cast<uint32_t>(y) << 16 | static_cast<uint32_t>(x));
        else plot(Short(x), Short(y));
    }
};
void PlotOnce(OutlinePixels& pixels);  // the collected pixels, each once

// Calls `visit(i, x, y)` for pixel i of the absolute line (x1, y1)-(x2, y2), from the first end to the
// second: one step along the major axis per pixel, and one across it whenever the error, started at
// half the major length, falls below 0.
template <typename Visit>
void ForEachLinePixel(int32_t x1, int32_t y1, int32_t x2, int32_t y2, Visit visit) {
    const int32_t dx = x2 > x1 ? x2 - x1 : x1 - x2, dy = y2 > y1 ? y2 - y1 : y1 - y2;
    const int32_t stepX = x1 < x2 ? 1 : -1, stepY = y1 < y2 ? 1 : -1;
    // One loop per major axis: the short lines that dominate many drawings pay no choice per pixel.
    if (dx >= dy) {
        int32_t error = dx / 2, y = y1;
        for (int32_t i = 0, x = x1; i <= dx; ++i, x += stepX) {
            visit(i, x, y);
            if ((error -= dy) < 0) y += stepY, error += dx;
        }
        return;
    }
    int32_t error = dy / 2, x = x1;
    for (int32_t i = 0, y = y1; i <= dy; ++i, y += stepY) {
        visit(i, x, y);
        if ((error -= dx) < 0) x += stepX, error += dy;
    }
}

// A solid thin line between absolute ends, in the pen in force, cut to `clip`: level and upright
// lines as one span, the others pixel by pixel, tested against the area only when an end lies outside
// it (the line lies between its ends). Each pixel is drawn once. Inline: short lines are many.
inline void SolidLine(const ClipBox& clip, int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    if (y1 == y2) return ClippedHLine(clip, x1 < x2 ? x1 : x2, x1 < x2 ? x2 : x1, y1);
    if (x1 == x2) return ClippedVLine(clip, x1, y1 < y2 ? y1 : y2, y1 < y2 ? y2 : y1);
    const DirectPutPixelProc plot = DirectPutPixel;
    if (clip.Contains(x1, y1) && clip.Contains(x2, y2))
        ForEachLinePixel(x1, y1, x2, y2, [plot](int32_t, int32_t x, int32_t y) { plot(Short(x), Short(y)); });
    else
        ForEachLinePixel(x1, y1, x2, y2, [&](int32_t, int32_t x, int32_t y) {
            if (clip.Contains(x, y)) plot(Short(x), Short(y));
        });
}

// Calls `visit(x, y)` for every pixel the 16-bit line pattern (bit 15 first, from the line's first
// pixel) draws on the absolute line, with one more on either side across the major axis when thick.
template <typename Visit>
void ForEachStyledPixel(int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint16_t pattern, bool thick, Visit visit) {
    const bool alongX = (x2 > x1 ? x2 - x1 : x1 - x2) >= (y2 > y1 ? y2 - y1 : y1 - y2);
    ForEachLinePixel(x1, y1, x2, y2, [&](int32_t i, int32_t x, int32_t y) {
        if (!(pattern & (0x8000 >> (i & 15)))) return;
        visit(x, y);
        if (thick && alongX) visit(x, y - 1), visit(x, y + 1);
        if (thick && !alongX) visit(x - 1, y), visit(x + 1, y);
    });
}

inline void AddStyledLine(OutlinePixels& pixels, int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint16_t pattern,
                          bool thick) {
    ForEachStyledPixel(x1, y1, x2, y2, pattern, thick, [&](int32_t x, int32_t y) { pixels.Add(x, y); });
}

// The circle of `radius` by the midpoint method, each pixel (dx, dy) once: the eight mirror images of
// a step coincide in pairs on the axes (dx == 0) and on the diagonals (dx == dy).
template <typename Visit>
void ForEachCirclePixel(int32_t radius, Visit visit) {
    if (radius == 0) return visit(0, 0);
    int32_t x = 0, y = radius, decision = 1 - radius;
    while (x <= y) {
        if (x == 0) {
            visit(0, y), visit(0, -y), visit(y, 0), visit(-y, 0);
        } else {
            visit(x, y), visit(-x, y), visit(x, -y), visit(-x, -y);
            if (x != y) visit(y, x), visit(-y, x), visit(y, -x), visit(-y, -x);
        }
        if (decision < 0) decision += 2 * x + 3;
        else decision += 2 * (x - y) + 5, --y;
        ++x;
    }
}

// One quadrant (dx, dy >= 0) of the ellipse, by the midpoint method in integers (all terms times 4
// to keep the half steps whole): first where the slope is below 1, stepping x, then stepping y, so no
// pixel comes twice. The terms reach the fourth power of the radii: 128 bits hold them for radii up
// to 65535.
template <typename Visit>
void ForEachQuadrantPixel(__int128 rx, __int128 ry, Visit visit) {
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

// The pixels (dx, dy) of the ellipse of radii rx, ry around the origin, by the midpoint method (the
// circle's own method when rx == ry), each once.
template <typename Visit>
void ForEachEllipsePixel(int32_t rx, int32_t ry, Visit visit) {
    if (rx == ry) return ForEachCirclePixel(rx, visit);
    // The quadrants meet on the axes: their pixels there are given once.
    ForEachQuadrantPixel(rx, ry, [&](int32_t x, int32_t y) {
        visit(x, y);
        if (x != 0) visit(-x, y);
        if (y != 0) visit(x, -y);
        if (x != 0 && y != 0) visit(-x, -y);
    });
}

// While it lives, FillSpan fills absolute spans with the fill style in copy mode: HLine in the fill
// colour for SolidFill, PatternLine otherwise, cut to the drawing area first.
struct FillScope {
    FillScope();
    ~FillScope();
    FillScope(const FillScope&) = delete;
    FillScope& operator=(const FillScope&) = delete;
    void FillSpan(int32_t x1, int32_t x2, int32_t y) const;
    void FillRows(int32_t x1, int32_t x2, int32_t y1, int32_t y2) const;  // the rectangle, row by row

private:
    Pen callerPen;
    ClipBox clip;
    int32_t originX, originY;  // the viewport's corner, which the hooks count from
    HLineProc span;            // HLine or PatternLine
};

// The program's own aspect ratio is forgotten: the mode's own holds again.
void ResetAspectRatio();

// --- Text settings (text.cpp) ---------------------------------------------------------------------

void ResetTextSettings();
void SetFontPath(const std::string& path);  // InitGraph's driver path, where font files are looked for

// --- Hooks (driver.cpp) ---------------------------------------------------------------------------

void InstallOwnHooks();

// How GetImage and PutImage reach the pixels of the hooks installed now: one hook call a pixel (a
// program's own hooks, which must see every pixel), whole rows of the page memory a replacement
// declared (DeclarePageMemory), or whole rows through the library's own display access when its own
// hooks are installed. Decided by comparing all eight hooks, never assumed.
struct RowAccess {
    enum Kind : uint8_t { ThroughHooks, PageMemory, OwnDisplay } kind;
    PageMemoryType memory;  // the active page's, for PageMemory
};
RowAccess InstalledRowAccess();

}  // namespace graph::detail
