// Graph, inside: what the library's files share with each other and with nobody else.
//
// state.cpp owns the drawing state (colours, write mode, styles, viewport, current point, largest
// coordinates) and the open/closed state; result.cpp the result code; text.cpp the text settings;
// driver.cpp the hooks; display.cpp the access to display memory; vesa.cpp the video BIOS calls.
#pragma once

#include <cstdint>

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
uint16_t FillPatternNumber();

// --- Text settings (text.cpp) ---------------------------------------------------------------------

void ResetTextSettings();

// --- Hooks (driver.cpp) ---------------------------------------------------------------------------

void InstallOwnHooks();

}  // namespace graph::detail
