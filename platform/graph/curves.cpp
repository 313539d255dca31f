// Graph: circles, arcs, ellipses, pie slices and sectors, and the aspect ratio that makes them round.
//
// An outline is the midpoint ellipse's pixels whose angle lies in the sweep, plus the two end points,
// drawn in the current colour and copy mode; fills are the pixel rows inside the ellipse,
// cut to the sweep, through PatternLine (HLine for SolidFill). Angles of pixels are taken on the
// ellipse's own circle (dx / rx, dy / ry), the same angle the end points are placed at. A whole
// circle inside the drawing area goes out as spans, its long ones through HLine and VLine.
//
// Owns the coordinates of the last arc and the program's own aspect ratio. Calls the outline and fill
// helpers (strokes.cpp), the hooks and the drawing state.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <numbers>

#include "platform/graph/graph_internal.h"

namespace graph {

namespace {

constexpr uint16_t SquareAspect = 10000;

struct ProgramAspect {
    bool set = false;
    uint16_t xAsp = SquareAspect, yAsp = SquareAspect;
};

ArcCoordsType lastArc{};
ProgramAspect programAspect;

// The sweep from the start angle counter-clockwise, in degrees: 0 (the start point alone) to 360.
struct Sweep {
    double start, turn;
};

Sweep SweepOf(uint16_t startAngle, uint16_t endAngle) {
    const int start = startAngle % 360;
    if (endAngle > startAngle && (endAngle - startAngle) % 360 == 0) return {double(start), 360};
    return {double(start), double(((endAngle - startAngle) % 360 + 360) % 360)};
}

// Whether the pixel (dx, dy) from the centre (y down) lies in the sweep, its angle taken on the
// circle the ellipse of radii rx, ry is stretched from. The centre lies in every sweep.
bool InSweep(const Sweep& sweep, int32_t dx, int32_t dy, int32_t rx, int32_t ry) {
    if (sweep.turn >= 360 || (dx == 0 && dy == 0)) return true;
    const double onCircleX = double(dx) * std::max(ry, 1), onCircleY = -double(dy) * std::max(rx, 1);
    const double angle = std::atan2(onCircleY, onCircleX) * 180 / std::numbers::pi;
    double fromStart = std::fmod(angle - sweep.start + 720, 360);
    if (fromStart > 360 - 1e-9) fromStart = 0;  // the start angle itself, rounded below it
    return fromStart <= sweep.turn + 1e-9;
}

// InSweep with the angle measured only where it decides. The circle is cut into eight octants of 45
// degrees (counter-clockwise from the positive x axis, on the circle the angles are taken on): a pixel
// strictly inside an octant that the sweep holds whole, or that lies wholly apart from it, is decided
// by its octant, found in integers. The sweep's angles are whole degrees, so an octant apart from it
// is a degree apart at least, and a pixel strictly inside an octant lies well clear of its borders
// for the rounding of the measured angle. Pixels on the borders and in octants that an end of the
// sweep cuts are measured.
struct SweepTest {
    enum class Cover : uint8_t { None, Whole, Part };
    Sweep sweep;
    Cover octant[8];

    explicit SweepTest(const Sweep& s) : sweep(s) {
        for (int k = 0; k < 8; ++k) {
            const int fromStart = ((45 * k - static_cast<int>(s.start)) % 360 + 360) % 360;  // where it begins
            const auto turn = static_cast<int>(s.turn);
            if (s.turn >= 360 || fromStart + 45 <= turn) octant[k] = Cover::Whole;
            else if (fromStart > turn && fromStart + 45 < 360) octant[k] = Cover::None;
            else octant[k] = Cover::Part;
        }
    }

    bool Holds(int32_t dx, int32_t dy, int32_t rx, int32_t ry) const {
        const int k = OctantOf(int64_t{dx} * std::max(ry, 1), -int64_t{dy} * std::max(rx, 1));
        if (k >= 0 && octant[k] != Cover::Part) return octant[k] == Cover::Whole;
        return InSweep(sweep, dx, dy, rx, ry);
    }

    // The octant of the direction (x, y), y up, strictly inside one; -1 on an axis or a diagonal.
    static int OctantOf(int64_t x, int64_t y) {
        const int64_t ax = x < 0 ? -x : x, ay = y < 0 ? -y : y;
        if (x == 0 || y == 0 || ax == ay) return -1;
        if (y > 0) return x > 0 ? (ax > ay ? 0 : 1) : (ay > ax ? 2 : 3);
        return x < 0 ? (ax > ay ? 4 : 5) : (ay > ax ? 6 : 7);
    }
};

// A point of an arc, in the caller's coordinates but wider: the ends of a large arc lie past 16 bits.
struct ArcPoint {
    int32_t x, y;
};

struct ArcEnds {
    ArcPoint start, end;
};

// The point at `angle` degrees on the ellipse around (x, y).
ArcPoint PointAt(int16_t x, int16_t y, double angle, int32_t rx, int32_t ry) {
    const double radians = angle * std::numbers::pi / 180;
    return {x + static_cast<int32_t>(std::lround(rx * std::cos(radians))),
            y - static_cast<int32_t>(std::lround(ry * std::sin(radians)))};
}

// Remembers the arc for GetArcCoords (in 16 bits, as BGI programs hold them) and returns its ends.
ArcEnds RecordArc(int16_t x, int16_t y, const Sweep& sweep, int32_t rx, int32_t ry) {
    const ArcEnds ends{PointAt(x, y, sweep.start, rx, ry), PointAt(x, y, sweep.start + sweep.turn, rx, ry)};
    const auto narrow = [](int32_t value) { return static_cast<int16_t>(value); };
    lastArc = {x, y, narrow(ends.start.x), narrow(ends.start.y), narrow(ends.end.x), narrow(ends.end.y)};
    return ends;
}

// The y radius of a circular arc of `radius`, by the aspect ratio.
int32_t AspectYRadius(uint16_t radius) {
    uint16_t xAsp, yAsp;
    GetAspectRatio(xAsp, yAsp);
    return static_cast<int32_t>(std::min<int64_t>((int64_t{radius} * xAsp + yAsp / 2) / yAsp, UINT16_MAX));
}

// A span of a circle drawn without a clip test: the circle lies inside the drawing area. A span
// this long costs less through HLine or VLine than pixel by pixel.
constexpr int32_t ShortestHookSpan = 6;

void PlotLevel(const detail::OutlinePixels& pixels, const ViewPortType& v, int32_t x1, int32_t x2, int32_t y) {
    if (x2 - x1 + 1 >= ShortestHookSpan) return HLine(detail::Short(x1 - v.x1), detail::Short(x2 - v.x1), detail::Short(y - v.y1));
    for (int32_t x = x1; x <= x2; ++x) pixels.plot(detail::Short(x), detail::Short(y));
}

void PlotUpright(const detail::OutlinePixels& pixels, const ViewPortType& v, int32_t x, int32_t y1, int32_t y2) {
    if (y2 - y1 + 1 >= ShortestHookSpan) return VLine(detail::Short(x - v.x1), detail::Short(y1 - v.y1), detail::Short(y2 - v.y1));
    for (int32_t y = y1; y <= y2; ++y) pixels.plot(detail::Short(x), detail::Short(y));
}

// The pixels of ForEachCirclePixel around absolute (cx, cy), as spans: in the octant from the top
// towards the diagonal x steps while y holds, so the pixels of one y make a level span in the four
// mirror images above and below the centre and an upright one in the four beside it. Only for a pen
// that draws a pixel met twice as once (every mode but XORPut) and a circle inside the drawing area.
void PlotCircleSpans(const detail::OutlinePixels& pixels, int32_t cx, int32_t cy, int32_t radius) {
    const ViewPortType& v = CurrentViewPort();
    const auto spans = [&](int32_t from, int32_t to, int32_t across) {
        PlotLevel(pixels, v, cx + from, cx + to, cy - across);
        PlotLevel(pixels, v, cx - to, cx - from, cy - across);
        PlotLevel(pixels, v, cx + from, cx + to, cy + across);
        PlotLevel(pixels, v, cx - to, cx - from, cy + across);
        PlotUpright(pixels, v, cx - across, cy + from, cy + to);
        PlotUpright(pixels, v, cx - across, cy - to, cy - from);
        PlotUpright(pixels, v, cx + across, cy + from, cy + to);
        PlotUpright(pixels, v, cx + across, cy - to, cy - from);
    };
    int32_t x = 0, y = radius, decision = 1 - radius, runStart = 0;
    while (x <= y) {
        const int32_t runEnd = x, runY = y;
        if (decision < 0) decision += 2 * x + 3;
        else decision += 2 * (x - y) + 5, --y;
        ++x;
        if (y != runY || x > y) spans(runStart, runEnd, runY), runStart = x;
    }
}

bool BoxInside(const detail::ClipBox& clip, int32_t cx, int32_t cy, int32_t rx, int32_t ry) {
    return clip.Contains(cx - rx, cy - ry) && clip.Contains(cx + rx, cy + ry);
}

// The outline of the arc (absolute centre), thick as Circle: the radii one less and one more too.
void AddArc(detail::OutlinePixels& pixels, int32_t cx, int32_t cy, const Sweep& sweep, int32_t rx, int32_t ry) {
    const int32_t spread = detail::LineThickness() == ThickWidth ? 1 : 0;
    const SweepTest inSweep(sweep);
    for (int32_t k = -spread; k <= spread; ++k) {
        const int32_t kx = rx + k, ky = ry + k;
        if (kx < 0 || ky < 0 || (kx == 0 && ky == 0)) continue;
        if (sweep.turn >= 360 && kx == ky && !pixels.collect && BoxInside(pixels.clip, cx, cy, kx, ky))
            PlotCircleSpans(pixels, cx, cy, kx);
        else if (sweep.turn >= 360)
            detail::ForEachEllipsePixel(kx, ky, [&](int32_t dx, int32_t dy) { pixels.Add(cx + dx, cy + dy); });
        else
            detail::ForEachEllipsePixel(kx, ky, [&](int32_t dx, int32_t dy) {
                if (inSweep.Holds(dx, dy, kx, ky)) pixels.Add(cx + dx, cy + dy);
            });
    }
}

// Draws the outline that `add` makes in the current colour, copy mode.
template <typename Add>
void OutlineInCopyMode(Add add) {
    const detail::Pen callerPen = detail::ReplacePen({CurrentColor(), CopyPut});
    detail::OutlinePixels pixels;
    add(pixels);
    detail::PlotOnce(pixels);
    detail::ReplacePen(callerPen);
}

// The rows inside the ellipse around absolute (cx, cy), cut to the sweep; a flat ellipse has none.
// Only the part inside the drawing area is looked at, however large the radii.
void FillWedge(int32_t cx, int32_t cy, const Sweep& sweep, int32_t rx, int32_t ry) {
    if (rx == 0 || ry == 0) return;
    const detail::ClipBox clip = detail::DrawingClip();
    const detail::FillScope fill;
    const SweepTest inSweep(sweep);
    for (int32_t dy = std::max(-ry, clip.top - cy); dy <= std::min(ry, clip.bottom - cy); ++dy) {
        const double across = 1 - double(dy) * dy / (double(ry) * ry);
        const auto half = static_cast<int32_t>(std::floor(rx * std::sqrt(std::max(across, 0.0)) + 1e-9));
        const int32_t left = std::max(-half, clip.left - cx), right = std::min(half, clip.right - cx);
        if (sweep.turn >= 360) {
            if (left <= right) fill.FillSpan(cx + left, cx + right, cy + dy);
            continue;
        }
        int32_t runStart = 0;
        bool inRun = false;
        for (int32_t dx = left; dx <= right + 1; ++dx) {
            const bool inside = dx <= right && inSweep.Holds(dx, dy, rx, ry);
            if (inside && !inRun) runStart = dx;
            if (!inside && inRun) fill.FillSpan(cx + runStart, cx + dx - 1, cy + dy);
            inRun = inside;
        }
    }
}

void DrawArc(int16_t x, int16_t y, uint16_t startAngle, uint16_t endAngle, int32_t rx, int32_t ry) {
    const Sweep sweep = SweepOf(startAngle, endAngle);
    const ArcEnds ends = RecordArc(x, y, sweep, rx, ry);
    if (rx == 0 && ry == 0) return;
    const ViewPortType& v = CurrentViewPort();
    OutlineInCopyMode([&](detail::OutlinePixels& pixels) {
        AddArc(pixels, x + v.x1, y + v.y1, sweep, rx, ry);
        if (sweep.turn < 360) {
            pixels.Add(ends.start.x + v.x1, ends.start.y + v.y1);
            pixels.Add(ends.end.x + v.x1, ends.end.y + v.y1);
        }
    });
}

// The wedge filled, then its arc and the two radii to the arc's ends (none for a whole turn).
void DrawSector(int16_t x, int16_t y, uint16_t startAngle, uint16_t endAngle, int32_t rx, int32_t ry) {
    const Sweep sweep = SweepOf(startAngle, endAngle);
    const ArcEnds ends = RecordArc(x, y, sweep, rx, ry);
    if (rx == 0 && ry == 0) return;
    const ViewPortType& v = CurrentViewPort();
    const int32_t cx = x + v.x1, cy = y + v.y1;
    FillWedge(cx, cy, sweep, rx, ry);
    OutlineInCopyMode([&](detail::OutlinePixels& pixels) {
        AddArc(pixels, cx, cy, sweep, rx, ry);
        if (sweep.turn < 360) {
            const bool thick = detail::LineThickness() == ThickWidth;
            detail::AddStyledLine(pixels, cx, cy, ends.start.x + v.x1, ends.start.y + v.y1, 0xFFFF, thick);
            detail::AddStyledLine(pixels, cx, cy, ends.end.x + v.x1, ends.end.y + v.y1, 0xFFFF, thick);
        }
    });
}

}  // namespace

// A whole turn of the circular arc, without the arc's coordinates: Circle is not an arc to them.
void Circle(int16_t x, int16_t y, uint16_t radius) {
    if (!detail::RequireOpen() || radius == 0) return;
    const ViewPortType& v = CurrentViewPort();
    const int32_t yRadius = AspectYRadius(radius);
    OutlineInCopyMode([&](detail::OutlinePixels& pixels) { AddArc(pixels, x + v.x1, y + v.y1, {0, 360}, radius, yRadius); });
}

void Arc(int16_t x, int16_t y, uint16_t startAngle, uint16_t endAngle, uint16_t radius) {
    if (!detail::RequireOpen()) return;
    DrawArc(x, y, startAngle, endAngle, radius, AspectYRadius(radius));
}

void GetArcCoords(ArcCoordsType& arcCoords) { arcCoords = lastArc; }

void Ellipse(int16_t x, int16_t y, uint16_t startAngle, uint16_t endAngle, uint16_t xRadius, uint16_t yRadius) {
    if (!detail::RequireOpen()) return;
    DrawArc(x, y, startAngle, endAngle, xRadius, yRadius);
}

void FillEllipse(int16_t x, int16_t y, uint16_t xRadius, uint16_t yRadius) {
    if (!detail::RequireOpen()) return;
    DrawSector(x, y, 0, 360, xRadius, yRadius);
}

void PieSlice(int16_t x, int16_t y, uint16_t startAngle, uint16_t endAngle, uint16_t radius) {
    if (!detail::RequireOpen()) return;
    DrawSector(x, y, startAngle, endAngle, radius, AspectYRadius(radius));
}

void Sector(int16_t x, int16_t y, uint16_t startAngle, uint16_t endAngle, uint16_t xRadius, uint16_t yRadius) {
    if (!detail::RequireOpen()) return;
    DrawSector(x, y, startAngle, endAngle, xRadius, yRadius);
}

// The monitors of the time showed every mode at 4:3; the 200-, 350- and 400-line modes fill it with
// pixels that are not square.
void GetAspectRatio(uint16_t& xAsp, uint16_t& yAsp) {
    if (programAspect.set) {
        xAsp = programAspect.xAsp, yAsp = programAspect.yAsp;
        return;
    }
    const VesaModeInfoType& mode = VesaModeInfo();
    xAsp = yAsp = SquareAspect;
    const uint32_t height = mode.YResolution, width = mode.XResolution;
    if (width == 0 || (height != 200 && height != 350 && height != 400)) return;
    xAsp = static_cast<uint16_t>((uint64_t{SquareAspect} * 4 * height + 3 * width / 2) / (3 * width));
}

void SetAspectRatio(uint16_t xAsp, uint16_t yAsp) {
    if (xAsp == 0 || yAsp == 0) {
        detail::SetResult(grError);
        return;
    }
    programAspect = {true, xAsp, yAsp};
}

void detail::ResetAspectRatio() { programAspect = {}; }

}  // namespace graph
