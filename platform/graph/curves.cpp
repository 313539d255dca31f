// Graph: circles, arcs, ellipses, pie slices and sectors, and the aspect ratio that makes them round.
//
// A thin outline is the midpoint ellipse's pixels whose direction lies in the sweep; a thick one is
// the band of pixel centres between the ellipses of radii 1.5 less and 1.5 more, cut to the sweep the
// same way. The two end points belong to every partial outline. Outlines are drawn in the current
// colour and copy mode, each pixel once; fills are the pixel rows inside the ellipse, cut to the
// sweep, through PatternLine (HLine for SolidFill). A pixel's direction is taken on the ellipse's own
// circle (dx / rx, dy / ry), the same angle the end points are placed at, and whether the sweep holds
// it is decided in whole numbers: by its octant where an octant lies wholly inside or outside the
// sweep, by the sign of a cross product with the end's direction in the two octants the ends cut. A
// circle goes out as the runs of its midpoint octant in their eight mirror images, the long ones
// through HLine and VLine, whether it is whole, partial or cut by the drawing area.
//
// Owns the coordinates of the last arc and the program's own aspect ratio. Calls the outline and fill
// helpers (strokes.cpp), the hooks and the drawing state.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <vector>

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

// The sweep from the start angle counter-clockwise, in whole degrees: 0 (the start point alone) to 360.
struct Sweep {
    int32_t start, turn;
};

Sweep SweepOf(uint16_t startAngle, uint16_t endAngle) {
    const int32_t start = startAngle % 360;
    if (endAngle > startAngle && (endAngle - startAngle) % 360 == 0) return {start, 360};
    return {start, ((endAngle - startAngle) % 360 + 360) % 360};
}

// --- Which directions a sweep holds -----------------------------------------------------------------

// A direction from the centre, x right and y up.
struct Direction {
    int64_t x, y;
};

// Positive when (x, y) lies counter-clockwise of `d` (less than a half turn), 0 when on its line.
__int128 Cross(const Direction& d, int64_t x, int64_t y) { return __int128{d.x} * y - __int128{d.y} * x; }

// The direction of a whole number of degrees (0 to 359). Only the axes and the diagonals hold points of
// whole coordinates, and they are exact; the others are cosine and sine times 2^62, exact integers of the
// doubles (each at least sin 1 degree, far above 2^-10), so that no pixel lies on them.
Direction DirectionAt(int32_t degrees) {
    static constexpr Direction onAxisOrDiagonal[8] = {{1, 0},  {1, 1},   {0, 1},  {-1, 1},
                                                      {-1, 0}, {-1, -1}, {0, -1}, {1, -1}};
    if (degrees % 45 == 0) return onAxisOrDiagonal[degrees / 45];
    const double radians = degrees * std::numbers::pi / 180;
    return {static_cast<int64_t>(std::ldexp(std::cos(radians), 62)),
            static_cast<int64_t>(std::ldexp(std::sin(radians), 62))};
}

// Whether a sweep holds a direction, its ends included. The circle is cut into eight octants of 45
// degrees (counter-clockwise from the positive x axis): a direction strictly inside an octant that the
// sweep holds whole, or that lies wholly apart from it, is decided by its octant, found by comparing
// its coordinates. Directions on the octants' borders and in the octants an end cuts are compared with
// the ends' directions by the sign of the cross product. The centre (0, 0) lies in every sweep.
class SweepRule {
public:
    enum class Cover : uint8_t { None, Whole, Part };

    explicit SweepRule(const Sweep& sweep)
        : turn_(sweep.turn), from_(DirectionAt(sweep.start)), to_(DirectionAt((sweep.start + sweep.turn) % 360)) {
        for (int k = 0; k < 8; ++k) {
            const int32_t fromStart = ((45 * k - sweep.start) % 360 + 360) % 360;  // where the octant begins
            if (turn_ >= 360 || fromStart + 45 <= turn_) octant_[k] = Cover::Whole;
            else if (fromStart > turn_ && fromStart + 45 < 360) octant_[k] = Cover::None;
            else octant_[k] = Cover::Part;
        }
    }

    bool WholeTurn() const { return turn_ >= 360; }
    bool Empty() const { return turn_ == 0; }

    // What the sweep holds of octant k, borders included.
    Cover OctantCover(int k) const { return octant_[k]; }

    bool Holds(int64_t x, int64_t y) const {
        if (turn_ >= 360 || (x == 0 && y == 0)) return true;
        const int k = OctantOf(x, y);
        if (k >= 0 && octant_[k] != Cover::Part) return octant_[k] == Cover::Whole;
        return HoldsByEnds(x, y);
    }

    bool HoldsByEnds(int64_t x, int64_t y) const {
        if (turn_ == 0) return Cross(from_, x, y) == 0 && __int128{from_.x} * x + __int128{from_.y} * y > 0;
        if (turn_ <= 180) return Cross(from_, x, y) >= 0 && Cross(to_, x, y) <= 0;
        return !(Cross(to_, x, y) > 0 && Cross(from_, x, y) < 0);  // not strictly inside the gap
    }

    // The octant of the direction (x, y), strictly inside one; -1 on an axis or a diagonal.
    static int OctantOf(int64_t x, int64_t y) {
        const int64_t ax = x < 0 ? -x : x, ay = y < 0 ? -y : y;
        if (x == 0 || y == 0 || ax == ay) return -1;
        if (y > 0) return x > 0 ? (ax > ay ? 0 : 1) : (ay > ax ? 2 : 3);
        return x < 0 ? (ax > ay ? 4 : 5) : (ay > ax ? 6 : 7);
    }

private:
    int32_t turn_;
    Direction from_, to_;
    Cover octant_[8];
};

// The direction of the pixel (dx, dy) from the centre (y down) on the circle the ellipse of radii
// rx, ry is stretched from.
Direction OnCircle(int32_t dx, int32_t dy, int32_t rx, int32_t ry) {
    return {int64_t{dx} * std::max(ry, 1), -int64_t{dy} * std::max(rx, 1)};
}

// --- Drawing an outline, each pixel once --------------------------------------------------------------

// A span this long costs less through HLine or VLine than pixel by pixel.
constexpr int32_t ShortestHookSpan = 6;

// Where an outline's pixels go: cut to the drawing area, long level and upright spans through HLine and
// VLine, the rest through DirectPutPixel, in the pen in force. The pixels an outline adds to its curve
// (an arc's ends, a sector's radii) are given first and wait, sorted; the curve's spans strike those
// they cover, and Finish draws the rest, so that every pixel is drawn once.
class OutlinePlotter {
public:
    OutlinePlotter() : clip_(detail::DrawingClip()), viewPort_(CurrentViewPort()), plot_(DirectPutPixel) {}

    const detail::ClipBox& Clip() const { return clip_; }

    void AddExtra(int32_t x, int32_t y) {
        if (clip_.Contains(x, y)) extras_.push_back(Key(x, y));
    }

    // To be called once the extras are in and before the curve.
    void SortExtras() {
        std::sort(extras_.begin(), extras_.end());
        extras_.erase(std::unique(extras_.begin(), extras_.end()), extras_.end());
        struck_.assign(extras_.size(), false);
    }

    void Level(int32_t x1, int32_t x2, int32_t y) {
        x1 = std::max(x1, clip_.left), x2 = std::min(x2, clip_.right);
        if (y < clip_.top || y > clip_.bottom || x1 > x2) return;
        if (!extras_.empty()) StrikeRange(Key(x1, y), Key(x2, y));
        if (x2 - x1 + 1 >= ShortestHookSpan)
            return HLine(detail::Short(x1 - viewPort_.x1), detail::Short(x2 - viewPort_.x1), detail::Short(y - viewPort_.y1));
        for (int32_t x = x1; x <= x2; ++x) plot_(detail::Short(x), detail::Short(y));
    }

    void Upright(int32_t x, int32_t y1, int32_t y2) {
        y1 = std::max(y1, clip_.top), y2 = std::min(y2, clip_.bottom);
        if (x < clip_.left || x > clip_.right || y1 > y2) return;
        if (!extras_.empty())
            for (int32_t y = y1; y <= y2; ++y) StrikeRange(Key(x, y), Key(x, y));
        if (y2 - y1 + 1 >= ShortestHookSpan)
            return VLine(detail::Short(x - viewPort_.x1), detail::Short(y1 - viewPort_.y1), detail::Short(y2 - viewPort_.y1));
        for (int32_t y = y1; y <= y2; ++y) plot_(detail::Short(x), detail::Short(y));
    }

    void Pixel(int32_t x, int32_t y) {
        if (!clip_.Contains(x, y)) return;
        if (!extras_.empty()) StrikeRange(Key(x, y), Key(x, y));
        plot_(detail::Short(x), detail::Short(y));
    }

    void Finish() {
        for (size_t i = 0; i < extras_.size(); ++i)
            if (!struck_[i]) plot_(detail::Short(extras_[i] & 0xFFFF), detail::Short(extras_[i] >> 16));
        extras_.clear();
    }

private:
    // y << 16 | x: both lie in 0..32767 inside the surface, and a level span's keys are one range.
    static uint32_t Key(int32_t x, int32_t y) { return static_cast<uint32_t>(y) << 16 | static_cast<uint32_t>(x); }

    void StrikeRange(uint32_t low, uint32_t high) {
        if (high < extras_.front() || low > extras_.back()) return;
        for (auto i = std::lower_bound(extras_.begin(), extras_.end(), low); i != extras_.end() && *i <= high; ++i)
            struck_[i - extras_.begin()] = true;
    }

    detail::ClipBox clip_;
    ViewPortType viewPort_;
    DirectPutPixelProc plot_;
    std::vector<uint32_t> extras_;
    std::vector<bool> struck_;
};

// Calls `run(first, last, t1, t2)` for each stretch t1..t2 of first..last whose pixels `holds(t)`.
template <typename Holds, typename Run>
void ForEachHeldStretch(int32_t first, int32_t last, Holds holds, Run run) {
    int32_t start = first;
    bool inside = false;
    for (int32_t t = first; t <= last + 1; ++t) {
        const bool held = t <= last && holds(t);
        if (held && !inside) start = t;
        if (!held && inside) run(start, t - 1);
        inside = held;
    }
}

// One of the eight mirror images of the circle's octant from the top towards the diagonal, whose pixel
// (t, a), t along the run and a across it, lies at (dx, dy) = (xt t + xa a, yt t + ya a) from the centre
// (y down). Level images run along x, upright ones along y. Where two images meet (t = 0 on the axes,
// t = a on the diagonals) the pixel belongs to one of them only.
struct Mirror {
    int8_t xt, xa, yt, ya;
    bool level, ownsAxis;
    int8_t octant;  // of the directions it covers
};

constexpr Mirror CircleMirrors[8] = {
    {1, 0, 0, -1, true, true, 1},  {-1, 0, 0, -1, true, false, 2}, {1, 0, 0, 1, true, true, 6},
    {-1, 0, 0, 1, true, false, 5}, {0, -1, 1, 0, false, false, 4}, {0, -1, -1, 0, false, true, 3},
    {0, 1, 1, 0, false, false, 7}, {0, 1, -1, 0, false, true, 0},
};

// The runs of the midpoint circle of `radius` in the octant from the top towards the diagonal, where x
// steps while y holds: `run(from, to, across)` for the pixels (from..to, across), in order.
template <typename Run>
void ForEachCircleRun(int32_t radius, Run run) {
    int32_t x = 0, y = radius, decision = 1 - radius, runStart = 0;
    while (x <= y) {
        const int32_t runEnd = x, runY = y;
        if (decision < 0) decision += 2 * x + 3;
        else decision += 2 * (x - y) + 5, --y;
        ++x;
        if (y != runY || x > y) run(runStart, runEnd, runY), runStart = x;
    }
}

// The thin circle of `radius` around absolute (cx, cy), cut to the sweep: per run and mirror image, an
// octant the sweep holds whole goes out whole, one apart from it not at all, and in the octants the
// ends cut, each pixel is compared with the ends.
void PlotThinCircle(OutlinePlotter& plotter, int32_t cx, int32_t cy, int32_t radius, const SweepRule& rule) {
    ForEachCircleRun(radius, [&](int32_t from, int32_t to, int32_t across) {
        for (const Mirror& m : CircleMirrors) {
            const int32_t first = from == 0 && !m.ownsAxis ? 1 : from;
            const int32_t last = !m.level && to == across ? to - 1 : to;
            if (first > last) continue;
            const SweepRule::Cover cover = rule.OctantCover(m.octant);
            if (cover == SweepRule::Cover::None) continue;
            const auto put = [&](int32_t t1, int32_t t2) {
                const int32_t x1 = cx + m.xt * t1 + m.xa * across, y1 = cy + m.yt * t1 + m.ya * across;
                const int32_t x2 = cx + m.xt * t2 + m.xa * across, y2 = cy + m.yt * t2 + m.ya * across;
                if (m.level) plotter.Level(std::min(x1, x2), std::max(x1, x2), y1);
                else plotter.Upright(x1, std::min(y1, y2), std::max(y1, y2));
            };
            if (cover == SweepRule::Cover::Whole) {
                put(first, last);
                continue;
            }
            ForEachHeldStretch(first, last, [&](int32_t t) {
                const int32_t dx = m.xt * t + m.xa * across, dy = m.yt * t + m.ya * across;
                return rule.HoldsByEnds(dx, -dy);
            }, put);
        }
    });
}

// The thin ellipse (rx != ry, or a flat one) pixel by pixel, cut to the sweep.
void PlotThinEllipse(OutlinePlotter& plotter, int32_t cx, int32_t cy, int32_t rx, int32_t ry, const SweepRule& rule) {
    detail::ForEachEllipsePixel(rx, ry, [&](int32_t dx, int32_t dy) {
        const Direction d = OnCircle(dx, dy, rx, ry);
        if (rule.Holds(d.x, d.y)) plotter.Pixel(cx + dx, cy + dy);
    });
}

// The largest x >= 0 whose pixel (x, y) lies inside the ellipse of doubled radii a, b (inside or on it
// when `onCounts`), or -1 when none of row y does. The doubled radii of a thick outline are odd and
// its pixels' doubled coordinates even, so no pixel lies on one of its ellipses.
int32_t HalfRow(int64_t y, int64_t a, int64_t b, bool onCounts) {
    const __int128 room = __int128{a} * a * b * b - __int128{4} * y * y * a * a;
    const auto inside = [&](int64_t x) {
        const __int128 used = __int128{4} * x * x * b * b;
        return onCounts ? used <= room : used < room;
    };
    if (!inside(0)) return -1;
    auto x = static_cast<int64_t>(std::sqrt(std::max(0.0, static_cast<double>(room)) / (4.0 * double(b) * double(b))));
    while (x > 0 && !inside(x)) --x;
    while (inside(x + 1)) ++x;
    return static_cast<int32_t>(x);
}

// The thick outline: the pixel centres between the ellipses of radii rx - 1.5, ry - 1.5 and
// rx + 1.5, ry + 1.5 (all within the outer one where an inner radius is not above 0), row by row,
// cut to the drawing area and the sweep. The centre belongs to no empty sweep.
void PlotBand(OutlinePlotter& plotter, int32_t cx, int32_t cy, int32_t rx, int32_t ry, const SweepRule& rule) {
    const int64_t outerX = 2 * int64_t{rx} + 3, outerY = 2 * int64_t{ry} + 3;
    const int64_t innerX = 2 * int64_t{rx} - 3, innerY = 2 * int64_t{ry} - 3;
    const bool hollow = innerX > 0 && innerY > 0;
    const detail::ClipBox& clip = plotter.Clip();
    const auto piece = [&](int32_t dy, int32_t dx1, int32_t dx2) {
        dx1 = std::max(dx1, clip.left - cx), dx2 = std::min(dx2, clip.right - cx);
        if (dx1 > dx2) return;
        if (rule.WholeTurn()) return plotter.Level(cx + dx1, cx + dx2, cy + dy);
        ForEachHeldStretch(dx1, dx2, [&](int32_t dx) {
            if (dx == 0 && dy == 0) return !rule.Empty();
            const Direction d = OnCircle(dx, dy, rx, ry);
            return rule.Holds(d.x, d.y);
        }, [&](int32_t from, int32_t to) { plotter.Level(cx + from, cx + to, cy + dy); });
    };
    for (int32_t dy = std::max(-ry - 1, clip.top - cy); dy <= std::min(ry + 1, clip.bottom - cy); ++dy) {
        const int32_t outer = HalfRow(dy, outerX, outerY, true);
        if (outer < 0) continue;
        const int32_t inner = hollow ? HalfRow(dy, innerX, innerY, false) : -1;
        piece(dy, -outer, -std::max(inner + 1, 1));
        piece(dy, inner + 1, outer);
    }
}

// The curve of an outline around absolute (cx, cy), thin or thick, cut to the sweep.
void PlotCurve(OutlinePlotter& plotter, int32_t cx, int32_t cy, const SweepRule& rule, int32_t rx, int32_t ry) {
    if (detail::LineThickness() == ThickWidth) PlotBand(plotter, cx, cy, rx, ry, rule);
    else if (rx == ry) PlotThinCircle(plotter, cx, cy, rx, rule);
    else PlotThinEllipse(plotter, cx, cy, rx, ry, rule);
}

// A point of an arc, in the caller's coordinates but wider: the ends of a large arc lie past 16 bits.
struct ArcPoint {
    int32_t x, y;
};

struct ArcEnds {
    ArcPoint start, end;
};

// The point at `angle` degrees on the ellipse around (x, y).
ArcPoint PointAt(int16_t x, int16_t y, int32_t angle, int32_t rx, int32_t ry) {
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

// Draws the outline in the current colour, copy mode: first `addExtras(plotter)` gives the pixels
// beside the curve, then the curve of the sweep around absolute (cx, cy).
template <typename AddExtras>
void DrawOutline(int32_t cx, int32_t cy, const Sweep& sweep, int32_t rx, int32_t ry, AddExtras addExtras) {
    const detail::Pen callerPen = detail::ReplacePen({CurrentColor(), CopyPut});
    OutlinePlotter plotter;
    addExtras(plotter);
    plotter.SortExtras();
    PlotCurve(plotter, cx, cy, SweepRule(sweep), rx, ry);
    plotter.Finish();
    detail::ReplacePen(callerPen);
}

// The rows inside the ellipse around absolute (cx, cy), cut to the sweep; a flat ellipse has none.
// Only the part inside the drawing area is looked at, however large the radii.
void FillWedge(int32_t cx, int32_t cy, const Sweep& sweep, int32_t rx, int32_t ry) {
    if (rx == 0 || ry == 0) return;
    const detail::ClipBox clip = detail::DrawingClip();
    const detail::FillScope fill;
    const SweepRule rule(sweep);
    for (int32_t dy = std::max(-ry, clip.top - cy); dy <= std::min(ry, clip.bottom - cy); ++dy) {
        const double across = 1 - double(dy) * dy / (double(ry) * ry);
        const auto half = static_cast<int32_t>(std::floor(rx * std::sqrt(std::max(across, 0.0)) + 1e-9));
        const int32_t left = std::max(-half, clip.left - cx), right = std::min(half, clip.right - cx);
        if (rule.WholeTurn()) {
            if (left <= right) fill.FillSpan(cx + left, cx + right, cy + dy);
            continue;
        }
        ForEachHeldStretch(left, right, [&](int32_t dx) {
            const Direction d = OnCircle(dx, dy, rx, ry);
            return rule.Holds(d.x, d.y);
        }, [&](int32_t from, int32_t to) { fill.FillSpan(cx + from, cx + to, cy + dy); });
    }
}

void DrawArc(int16_t x, int16_t y, uint16_t startAngle, uint16_t endAngle, int32_t rx, int32_t ry) {
    const Sweep sweep = SweepOf(startAngle, endAngle);
    const ArcEnds ends = RecordArc(x, y, sweep, rx, ry);
    if (rx == 0 && ry == 0) return;
    const ViewPortType& v = CurrentViewPort();
    DrawOutline(x + v.x1, y + v.y1, sweep, rx, ry, [&](OutlinePlotter& plotter) {
        if (sweep.turn >= 360) return;
        plotter.AddExtra(ends.start.x + v.x1, ends.start.y + v.y1);
        plotter.AddExtra(ends.end.x + v.x1, ends.end.y + v.y1);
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
    DrawOutline(cx, cy, sweep, rx, ry, [&](OutlinePlotter& plotter) {
        if (sweep.turn >= 360) return;
        const bool thick = detail::LineThickness() == ThickWidth;
        const auto add = [&](int32_t px, int32_t py) { plotter.AddExtra(px, py); };
        detail::ForEachStyledPixel(cx, cy, ends.start.x + v.x1, ends.start.y + v.y1, 0xFFFF, thick, add);
        detail::ForEachStyledPixel(cx, cy, ends.end.x + v.x1, ends.end.y + v.y1, 0xFFFF, thick, add);
    });
}

}  // namespace

// A whole turn of the circular arc, without the arc's coordinates: Circle is not an arc to them.
void Circle(int16_t x, int16_t y, uint16_t radius) {
    if (!detail::RequireOpen() || radius == 0) return;
    const ViewPortType& v = CurrentViewPort();
    DrawOutline(x + v.x1, y + v.y1, {0, 360}, radius, AspectYRadius(radius), [](OutlinePlotter&) {});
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
