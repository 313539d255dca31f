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
// through HLine and VLine, whether it is whole, partial or cut by the drawing area; what a sweep
// holds of an image is one stretch of the octant's columns (or all but one), whose borders are found
// once by halving, so that no pixel of a circle is compared with the ends.
//
// Owns the coordinates of the last arc and the program's own aspect ratio. Calls the outline and fill
// helpers (strokes.cpp), the hooks and the drawing state.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <iterator>
#include <numbers>
#include <utility>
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

    // The sweep in whole degrees and the directions of its two ends.
    int32_t Turn() const { return turn_; }
    const Direction& From() const { return from_; }
    const Direction& To() const { return to_; }

    bool Holds(int64_t x, int64_t y) const {
        if (turn_ >= 360 || (x == 0 && y == 0)) return true;
        const int k = OctantOf(x, y);
        if (k >= 0 && octant_[k] != Cover::Part) return octant_[k] == Cover::Whole;
        return HoldsByEnds(x, y);
    }

    bool HoldsByEnds(int64_t x, int64_t y) const {
        if (turn_ == 0) return Cross(from_, x, y) == 0 && __int128{from_.x} * x + __int128{from_.y} * y > 0;
        if (turn_ <= 180) return Side(from_, x, y) >= 0 && Side(to_, x, y) <= 0;
        return !(Side(to_, x, y) > 0 && Side(from_, x, y) < 0);  // not strictly inside the gap
    }

    // The sign of Cross(d, x, y). The doubles hold both directions exactly and round the products by
    // far less than the bound, so only a product within it is worked out in whole numbers.
    static int Side(const Direction& d, int64_t x, int64_t y) {
        const double dx = double(d.x), dy = double(d.y), vx = double(x), vy = double(y);
        const double product = dx * vy - dy * vx;
        const double bound = 0x1p-40 * (std::abs(dx) + std::abs(dy)) * (std::abs(vx) + std::abs(vy));
        if (product > bound) return 1;
        if (product < -bound) return -1;
        const __int128 exact = Cross(d, x, y);
        return (exact > 0) - (exact < 0);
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

// Where a curve's spans go: long level and upright spans through HLine and VLine, the rest through
// DirectPutPixel, in the pen in force, cut to the drawing area first when `Cut` (a curve whose box lies
// inside it needs no test). The hooks and the viewport's corner are read once, not at every span.
struct SpanOut {
    detail::ClipBox clip;
    int32_t originX, originY;  // the viewport's corner, which the span hooks count from
    DirectPutPixelProc plot;
    HLineProc level;
    VLineProc upright;
};

SpanOut SpanOutNow() {
    const ViewPortType& v = CurrentViewPort();
    return {detail::DrawingClip(), v.x1, v.y1, DirectPutPixel, HLine, VLine};
}

template <bool Cut>
[[gnu::always_inline]] inline void PutLevel(const SpanOut& out, int32_t x1, int32_t x2, int32_t y) {
    if constexpr (Cut) {
        x1 = std::max(x1, out.clip.left), x2 = std::min(x2, out.clip.right);
        if (y < out.clip.top || y > out.clip.bottom || x1 > x2) return;
    }
    if (x2 - x1 + 1 >= ShortestHookSpan)
        return out.level(detail::Short(x1 - out.originX), detail::Short(x2 - out.originX), detail::Short(y - out.originY));
    for (int32_t x = x1; x <= x2; ++x) out.plot(detail::Short(x), detail::Short(y));
}

template <bool Cut>
[[gnu::always_inline]] inline void PutUpright(const SpanOut& out, int32_t x, int32_t y1, int32_t y2) {
    if constexpr (Cut) {
        y1 = std::max(y1, out.clip.top), y2 = std::min(y2, out.clip.bottom);
        if (x < out.clip.left || x > out.clip.right || y1 > y2) return;
    }
    if (y2 - y1 + 1 >= ShortestHookSpan)
        return out.upright(detail::Short(x - out.originX), detail::Short(y1 - out.originY), detail::Short(y2 - out.originY));
    for (int32_t y = y1; y <= y2; ++y) out.plot(detail::Short(x), detail::Short(y));
}

// The pixels an outline adds to its curve (an arc's ends, a sector's radii), inside the drawing area,
// each once: those the curve draws itself are struck, the rest drawn after it.
class Extras {
public:
    explicit Extras(const detail::ClipBox& clip) : clip_(clip) {}

    void Add(int32_t x, int32_t y) {
        if (!clip_.Contains(x, y)) return;
        if (keys_.empty()) keys_.reserve(4);  // an arc's two ends: one allocation
        keys_.push_back(Key(x, y));
    }

    // Once all are in: sorted and each once.
    void Settle() {
        std::sort(keys_.begin(), keys_.end());
        keys_.erase(std::unique(keys_.begin(), keys_.end()), keys_.end());
    }

    bool Empty() const { return keys_.empty(); }

    // Strikes the pixel (x, y) if it is one of them.
    void Strike(int32_t x, int32_t y) {
        const uint32_t key = Key(x, y);
        if (key < keys_.front() || key > keys_.back()) return;
        const auto i = std::lower_bound(keys_.begin(), keys_.end(), key);
        if (i != keys_.end() && *i == key) keys_.erase(i);
    }

    // Strikes those for which `drawn(x, y)` holds.
    template <typename Drawn>
    void StrikeWhere(Drawn drawn) {
        std::erase_if(keys_, [&](uint32_t key) { return drawn(int32_t(key & 0xFFFF), int32_t(key >> 16)); });
    }

    void DrawRest(DirectPutPixelProc plot) const {
        for (uint32_t key : keys_) plot(detail::Short(key & 0xFFFF), detail::Short(key >> 16));
    }

private:
    // y << 16 | x: both lie in 0..32767 inside the surface.
    static uint32_t Key(int32_t x, int32_t y) { return static_cast<uint32_t>(y) << 16 | static_cast<uint32_t>(x); }

    detail::ClipBox clip_;
    std::vector<uint32_t> keys_;
};

// Calls `run(t1, t2)` for each stretch t1..t2 of first..last whose pixels `holds(t)`.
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

// The across of the circle's octant at t: the midpoint method keeps y while x^2 + y^2 - y stays below
// radius^2, so it is the largest a with t^2 + a^2 - a < radius^2 (at least 1 for t below the radius).
int32_t AcrossAt(int32_t radius, int32_t t) {
    if (t == 0) return radius;
    const int64_t room = int64_t{radius} * radius - int64_t{t} * t;  // a^2 - a < room
    auto a = static_cast<int64_t>((1 + std::sqrt(1 + 4 * double(room))) / 2);
    while (a > 1 && a * a - a >= room) --a;
    while ((a + 1) * a < room) ++a;
    return static_cast<int32_t>(a);
}

// The runs of the midpoint circle of `radius` in the octant from the top towards the diagonal, where x
// steps while y holds, from column firstT to column lastT: `run(from, to, across)` for the pixels
// (from..to, across), in order. The method's state at a column is known from the column alone.
template <typename Run>
void ForEachCircleRun(int32_t radius, int32_t firstT, int32_t lastT, Run run) {
    if (firstT >= radius) return;  // past the octant's last column
    int32_t x = firstT, y = AcrossAt(radius, firstT), runStart = firstT;
    int32_t decision = static_cast<int32_t>((int64_t{x} + 1) * (x + 1) + int64_t{y} * (y - 1) - int64_t{radius} * radius);
    while (x <= y && x <= lastT) {
        const int32_t runEnd = x, runY = y;
        if (decision < 0) decision += 2 * x + 3;
        else decision += 2 * (x - y) + 5, --y;
        ++x;
        if (y != runY || x > y || x > lastT) run(runStart, runEnd, runY), runStart = x;
    }
}

// Whether (dx, dy) is a pixel of the midpoint circle of `radius`: in the octant from the top towards
// the diagonal (a = |dx| <= b = |dy|, or mirrored) the method keeps y while x^2 + y^2 - y stays below
// radius^2, so the pixel of column a is the largest b with a^2 + b^2 - b < radius^2.
bool OnThinCircle(int32_t dx, int32_t dy, int32_t radius) {
    const int64_t a = std::min(std::abs(dx), std::abs(dy)), b = std::max(std::abs(dx), std::abs(dy));
    const int64_t square = int64_t{radius} * radius;
    return a * a + b * b - b < square && a * a + b * b + b >= square;
}

// The mirrored stretch t1..t2 of a run out as a span.
template <size_t M, bool Cut>
[[gnu::always_inline]] inline void PutMirrored(const SpanOut& out, int32_t cx, int32_t cy, int32_t t1, int32_t t2,
                                               int32_t across) {
    constexpr Mirror m = CircleMirrors[M];
    const int32_t x1 = cx + m.xt * t1 + m.xa * across, y1 = cy + m.yt * t1 + m.ya * across;
    const int32_t x2 = cx + m.xt * t2 + m.xa * across, y2 = cy + m.yt * t2 + m.ya * across;
    if constexpr (m.level) PutLevel<Cut>(out, std::min(x1, x2), std::max(x1, x2), y1);
    else PutUpright<Cut>(out, x1, std::min(y1, y2), std::max(y1, y2));
}

// The t of a run of the octant (t, AcrossAt(t)) that the sweep holds in one mirror image: lo..hi, or
// when `outside` all but lo..hi. An image's directions turn one way as t grows, through less than a
// half turn, so a sweep holds one stretch of them or all but one.
struct HeldStretch {
    int32_t lo, hi;  // lo = hi = -1: none
    bool outside;

    static constexpr HeldStretch All() { return {0, INT32_MAX, false}; }
    static constexpr HeldStretch None() { return {-1, -1, false}; }

    bool Holds(int32_t t) const { return (static_cast<uint32_t>(t - lo) <= static_cast<uint32_t>(hi - lo)) != outside; }
};

// The t of 0..last where `holds`, true on a stretch that reaches 0 or last (or everywhere or nowhere).
// `guess` is where the border mostly lies, between guess and guess + 1 (-1: there is none): two probes
// there settle it. Otherwise both ends are probed and the border found by halving.
template <typename Holds>
HeldStretch StretchWhere(int32_t last, int32_t guess, Holds holds) {
    if (guess < 0) return holds(0) ? HeldStretch{0, last, false} : HeldStretch::None();
    if (guess < last) {
        const bool before = holds(guess);
        if (holds(guess + 1) != before) return before ? HeldStretch{0, guess, false} : HeldStretch{guess + 1, last, false};
    }
    const bool atFirst = holds(0);
    if (holds(last) == atFirst) return atFirst ? HeldStretch{0, last, false} : HeldStretch::None();
    int32_t low = 0, high = last;  // holds(low) == atFirst, holds(high) != atFirst
    while (high - low > 1) {
        const int32_t middle = low + (high - low) / 2;
        (holds(middle) == atFirst ? low : high) = middle;
    }
    return atFirst ? HeldStretch{0, low, false} : HeldStretch{high, last, false};
}

HeldStretch Overlap(const HeldStretch& a, const HeldStretch& b) {
    const int32_t lo = std::max(a.lo, b.lo), hi = std::min(a.hi, b.hi);
    return lo <= hi ? HeldStretch{lo, hi, false} : HeldStretch::None();
}

// What the sweep holds of mirror image M of the circle's octant where an end cuts the octant, over
// t = 0 .. radius - 1 (the octant ends before: past it the directions turn on the same way). The side
// of each end's line is found where it changes, each a stretch reaching 0 or the last t, and the
// sweep's rule (SweepRule::HoldsByEnds) made of them: both sides for a sweep up to a half turn, all
// but the gap between them for a larger one, the start's own line for an empty one.
template <size_t M>
[[gnu::noinline]] HeldStretch PartHeldOf(const SweepRule& rule, int32_t radius) {
    constexpr Mirror m = CircleMirrors[M];
    const int32_t last = std::max(radius - 1, 0);
    // (x, y) = (xt t + xa a, -(yt t + ya a)): each image a signed exchange of t and a.
    const auto side = [&](const Direction& end, int32_t t) {
        const int32_t a = AcrossAt(radius, t);
        return SweepRule::Side(end, m.xt * t + m.xa * a, -(m.yt * t + m.ya * a));
    };
    // Where the end's line crosses the image: t / a there is the end's own, and t^2 + a^2 about
    // radius^2. The image's pixels all have t >= 0 and a > 0, so a line along a = 0, or through t < 0
    // where a > 0, leaves them all on one side (the doubles' signs are the integers' own): -1.
    const auto guessOf = [&](const Direction& end) {
        double t = m.level ? double(end.x) * m.xt : -double(end.y) * m.yt;
        double a = m.level ? -double(end.y) * m.ya : double(end.x) * m.xa;
        if (a < 0) t = -t, a = -a;
        if (t < 0 || a == 0) return -1;
        return static_cast<int32_t>(std::min(double(last), radius * t / std::sqrt(t * t + a * a)));
    };
    const Direction &from = rule.From(), &to = rule.To();
    const int32_t fromGuess = guessOf(from), toGuess = guessOf(to);
    const auto where = [&](const Direction& end, int32_t guess, auto sideHolds) {
        return StretchWhere(last, guess, [&](int32_t t) { return sideHolds(side(end, t)); });
    };
    if (rule.Turn() == 0) {  // the start's line, on the start's side of the centre
        const HeldStretch line = Overlap(where(from, fromGuess, [](int s) { return s >= 0; }),
                                         where(from, fromGuess, [](int s) { return s <= 0; }));
        if (line.lo < 0) return line;
        const int32_t a = AcrossAt(radius, line.lo);
        return rule.HoldsByEnds(m.xt * line.lo + m.xa * a, -(m.yt * line.lo + m.ya * a)) ? line : HeldStretch::None();
    }
    if (rule.Turn() <= 180)
        return Overlap(where(from, fromGuess, [](int s) { return s >= 0; }), where(to, toGuess, [](int s) { return s <= 0; }));
    const HeldStretch gap =
        Overlap(where(to, toGuess, [](int s) { return s > 0; }), where(from, fromGuess, [](int s) { return s < 0; }));
    return gap.lo < 0 ? HeldStretch::All() : HeldStretch{gap.lo, gap.hi, true};
}

// What the sweep holds of mirror image M: an octant it holds whole or not at all needs no search.
template <size_t M>
HeldStretch HeldOf(const SweepRule& rule, int32_t radius) {
    switch (rule.OctantCover(CircleMirrors[M].octant)) {
        case SweepRule::Cover::None: return HeldStretch::None();
        case SweepRule::Cover::Whole: return HeldStretch::All();
        case SweepRule::Cover::Part: break;
    }
    return PartHeldOf<M>(rule, radius);
}

// Narrows the run first..last of mirror image M to the pixels the image owns: where two images meet,
// on an axis or a diagonal, the pixel goes out in one of them only. False when none is left.
template <size_t M>
[[gnu::always_inline]] inline bool OwnStretch(int32_t& first, int32_t& last, int32_t across) {
    constexpr Mirror m = CircleMirrors[M];
    if (first == 0 && !m.ownsAxis) first = 1;
    if (!m.level && last == across) --last;
    return first <= last;
}

// The pixel (t, across) of mirror image M, unless another image owns it; `Shared` where it may lie
// on an axis or a diagonal, where two images meet.
template <size_t M, bool Cut, bool Shared>
[[gnu::always_inline]] inline void PutMirroredPixel(const SpanOut& out, int32_t cx, int32_t cy, int32_t t, int32_t across) {
    constexpr Mirror m = CircleMirrors[M];
    if (Shared && ((t == 0 && !m.ownsAxis) || (!m.level && t == across))) return;
    const int32_t x = cx + m.xt * t + m.xa * across, y = cy + m.yt * t + m.ya * across;
    if (Cut && !out.clip.Contains(x, y)) return;
    out.plot(detail::Short(x), detail::Short(y));
}

// The columns firstT..lastT of the circle of `radius` around absolute (cx, cy), run by run in the
// mirror images of `mask` (bit M: image M; all eight unless `Masked`). A short run goes out pixel by
// pixel, the eight images of a pixel together, so that the run's length is tested by one loop rather
// than eight whose ends the processor would mispredict; a long run goes out as a span in each image.
// The hooks and the centre are taken into locals that no call can reach, so that they stay in
// registers across the hook calls.
template <bool Cut, bool Masked>
[[gnu::noinline]] void PutCircleColumns(const SpanOut& caller, int32_t centreX, int32_t centreY, int32_t radius,
                                        int32_t firstT, int32_t lastT, uint32_t mask) {
    const SpanOut out = caller;
    const int32_t cx = centreX, cy = centreY;
    constexpr auto images = std::make_index_sequence<std::size(CircleMirrors)>();
    const auto held = [&](size_t m) { return !Masked || (mask >> m & 1); };
    const auto putPixels = [&]<bool Shared>(int32_t from, int32_t to, int32_t across) {
        for (int32_t t = from; t <= to; ++t)
            [&]<size_t... M>(std::index_sequence<M...>) {
                ((held(M) ? PutMirroredPixel<M, Cut, Shared>(out, cx, cy, t, across) : void()), ...);
            }(images);
    };
    ForEachCircleRun(radius, firstT, lastT, [&](int32_t from, int32_t to, int32_t across) {
        if (to - from + 1 < ShortestHookSpan) {
            // Only the first run touches an axis and only the last may reach the diagonal.
            if (from > 0 && to < across) return putPixels.template operator()<false>(from, to, across);
            return putPixels.template operator()<true>(from, to, across);
        }
        [&]<size_t... M>(std::index_sequence<M...>) {
            ((void)[&] {
                int32_t first = from, last = to;
                if (held(M) && OwnStretch<M>(first, last, across)) PutMirrored<M, Cut>(out, cx, cy, first, last, across);
            }(), ...);
        }(images);
    });
}

// The thin circle of `radius` around absolute (cx, cy), cut to the sweep. A partial one goes out in
// stretches of columns between the borders of the images' held stretches, over each the images held
// one mask; columns no image holds are not walked.
template <bool Cut>
void PutThinCircle(const SpanOut& out, int32_t cx, int32_t cy, int32_t radius, const SweepRule& rule) {
    if (rule.WholeTurn()) return PutCircleColumns<Cut, false>(out, cx, cy, radius, 0, INT32_MAX, 0xFF);
    constexpr size_t count = std::size(CircleMirrors);
    HeldStretch held[count];
    [&]<size_t... M>(std::index_sequence<M...>) { ((held[M] = HeldOf<M>(rule, radius)), ...); }(std::make_index_sequence<count>());
    int32_t borders[2 * count + 1], found = 0;  // the columns where an image's stretch begins or ends
    borders[found++] = 0;
    for (const HeldStretch& h : held) {
        if (h.lo > 0) borders[found++] = h.lo;
        if (h.hi >= 0 && h.hi < INT32_MAX) borders[found++] = h.hi + 1;
    }
    std::sort(borders, borders + found);
    found = static_cast<int32_t>(std::unique(borders, borders + found) - borders);
    for (int32_t i = 0; i < found; ++i) {
        uint32_t mask = 0;
        for (size_t m = 0; m < count; ++m) mask |= uint32_t{held[m].Holds(borders[i])} << m;
        const int32_t last = i + 1 < found ? borders[i + 1] - 1 : INT32_MAX;
        if (mask != 0) PutCircleColumns<Cut, true>(out, cx, cy, radius, borders[i], last, mask);
    }
}

// The thin ellipse (rx != ry, or a flat one) pixel by pixel, cut to the sweep and, when `Cut`, to the
// drawing area; the extras it draws are struck. A quadrant whose two octants the sweep holds whole,
// or neither of, is decided once. Quadrant q holds the directions 90 q to 90 q + 90 (octants 2q and
// 2q + 1); a pixel on an axis is told to the quadrant whose closed octants hold it as well as any
// other. The method gives each quadrant's pixels in the order of their directions, so whether the
// sweep holds them changes only where an end lies in the quadrant: its pixels are compared with the
// ends until it has changed that often. The centre lies in every sweep.
template <bool Cut, bool WholeTurn>
[[gnu::noinline]] void PutThinEllipse(const SpanOut& out, Extras& extras, int32_t cx, int32_t cy, int32_t rx,
                                      int32_t ry, const SweepRule& rule) {
    using Cover = SweepRule::Cover;
    struct Quadrant {
        Cover cover;
        bool started, held;  // for a part: whether its pixels so far began, and the last one's
        int8_t changesLeft;  // the ends in the closed quadrant, less the changes met
    } quadrants[4];
    for (int q = 0; q < 4; ++q) {
        const Cover first = rule.OctantCover(2 * q), second = rule.OctantCover(2 * q + 1);
        const auto inQuadrant = [q](const Direction& d) {
            const bool right = d.x >= 0 && (q == 0 || q == 3), left = d.x <= 0 && (q == 1 || q == 2);
            const bool up = d.y >= 0 && q <= 1, down = d.y <= 0 && q >= 2;
            return (right || left) && (up || down);
        };
        quadrants[q] = {first == second ? first : Cover::Part, false, false,
                        static_cast<int8_t>(inQuadrant(rule.From()) + inQuadrant(rule.To()))};
    }
    detail::ForEachEllipsePixel(rx, ry, [&](int32_t dx, int32_t dy) {
        if (!WholeTurn && (dx != 0 || dy != 0)) {
            Quadrant& quadrant = quadrants[dy < 0 ? (dx >= 0 ? 0 : 1) : (dx >= 0 ? 3 : 2)];  // y down
            if (quadrant.cover == Cover::None) return;
            if (quadrant.cover == Cover::Part) {
                if (!quadrant.started || quadrant.changesLeft > 0) {
                    const Direction d = OnCircle(dx, dy, rx, ry);
                    const bool held = rule.Holds(d.x, d.y);
                    if (quadrant.started && held != quadrant.held) --quadrant.changesLeft;
                    quadrant.started = true, quadrant.held = held;
                }
                if (!quadrant.held) return;
            }
        }
        const int32_t x = cx + dx, y = cy + dy;
        if (Cut && !out.clip.Contains(x, y)) return;
        if (!extras.Empty()) extras.Strike(x, y);
        out.plot(detail::Short(x), detail::Short(y));
    });
}

// The doubled radii of the thick outline's bounds: rx -+ 1.5, ry -+ 1.5. They are odd and a pixel's
// doubled coordinates even, so no pixel lies on either ellipse.
struct Band {
    int64_t outerX, outerY, innerX, innerY;
    bool hollow;  // both inner radii above 0
};

Band BandOf(int32_t rx, int32_t ry) {
    const int64_t innerX = 2 * int64_t{rx} - 3, innerY = 2 * int64_t{ry} - 3;
    return {2 * int64_t{rx} + 3, 2 * int64_t{ry} + 3, innerX, innerY, innerX > 0 && innerY > 0};
}

// How far the pixel (x, y) lies inside the ellipse of doubled radii a, b: below 0 inside.
__int128 EllipseExcess(int64_t x, int64_t y, int64_t a, int64_t b) {
    return __int128{4} * x * x * b * b + __int128{4} * y * y * a * a - __int128{a} * a * b * b;
}

bool InBand(const Band& band, int32_t dx, int32_t dy) {
    return EllipseExcess(dx, dy, band.outerX, band.outerY) < 0 &&
           !(band.hollow && EllipseExcess(dx, dy, band.innerX, band.innerY) < 0);
}

// The largest x >= 0 whose pixel (x, y) lies inside the ellipse of doubled radii a, b, or -1 when none
// of row y does.
int32_t HalfRow(int64_t y, int64_t a, int64_t b) {
    if (EllipseExcess(0, y, a, b) >= 0) return -1;
    const double room = 1 - double(2 * y) * double(2 * y) / (double(b) * double(b));
    auto x = static_cast<int64_t>(double(a) / 2 * std::sqrt(std::max(room, 0.0)));
    while (x > 0 && EllipseExcess(x, y, a, b) >= 0) --x;
    while (EllipseExcess(x + 1, y, a, b) < 0) ++x;
    return static_cast<int32_t>(x);
}

// Whether the thick outline's sweep holds its pixel (dx, dy): the centre belongs to no empty sweep.
bool BandSweepHolds(const SweepRule& rule, int32_t dx, int32_t dy, int32_t rx, int32_t ry) {
    if (dx == 0 && dy == 0) return !rule.Empty();
    const Direction d = OnCircle(dx, dy, rx, ry);
    return rule.Holds(d.x, d.y);
}

// The thick outline: the band's pixels row by row, cut to the drawing area and the sweep.
void PutBand(const SpanOut& out, int32_t cx, int32_t cy, int32_t rx, int32_t ry, const SweepRule& rule) {
    const Band band = BandOf(rx, ry);
    const detail::ClipBox& clip = out.clip;
    const auto piece = [&](int32_t dy, int32_t dx1, int32_t dx2) {
        dx1 = std::max(dx1, clip.left - cx), dx2 = std::min(dx2, clip.right - cx);
        if (dx1 > dx2) return;
        if (rule.WholeTurn()) return PutLevel<false>(out, cx + dx1, cx + dx2, cy + dy);
        ForEachHeldStretch(dx1, dx2, [&](int32_t dx) { return BandSweepHolds(rule, dx, dy, rx, ry); },
                           [&](int32_t from, int32_t to) { PutLevel<false>(out, cx + from, cx + to, cy + dy); });
    };
    for (int32_t dy = std::max(-ry - 1, clip.top - cy); dy <= std::min(ry + 1, clip.bottom - cy); ++dy) {
        const int32_t outer = HalfRow(dy, band.outerX, band.outerY);
        if (outer < 0) continue;
        const int32_t inner = band.hollow ? HalfRow(dy, band.innerX, band.innerY) : -1;
        piece(dy, -outer, -std::max(inner + 1, 1));
        piece(dy, inner + 1, outer);
    }
}

// The outline's curve around absolute (cx, cy), cut to the sweep, and its extras where the curve does
// not draw them.
void PutOutline(Extras& extras, int32_t cx, int32_t cy, const SweepRule& rule, int32_t rx, int32_t ry) {
    const SpanOut out = SpanOutNow();
    if (detail::LineThickness() == ThickWidth) {
        const Band band = BandOf(rx, ry);
        extras.StrikeWhere([&](int32_t x, int32_t y) {
            return InBand(band, x - cx, y - cy) && BandSweepHolds(rule, x - cx, y - cy, rx, ry);
        });
        PutBand(out, cx, cy, rx, ry, rule);
    } else if (rx == ry) {
        extras.StrikeWhere([&](int32_t x, int32_t y) {
            const Direction d = OnCircle(x - cx, y - cy, rx, rx);
            return OnThinCircle(x - cx, y - cy, rx) && rule.Holds(d.x, d.y);
        });
        const bool inside = out.clip.Contains(cx - rx, cy - rx) && out.clip.Contains(cx + rx, cy + rx);
        if (inside) PutThinCircle<false>(out, cx, cy, rx, rule);
        else PutThinCircle<true>(out, cx, cy, rx, rule);
    } else {
        const bool inside = out.clip.Contains(cx - rx, cy - ry) && out.clip.Contains(cx + rx, cy + ry);
        if (rule.WholeTurn() && inside) PutThinEllipse<false, true>(out, extras, cx, cy, rx, ry, rule);
        else if (rule.WholeTurn()) PutThinEllipse<true, true>(out, extras, cx, cy, rx, ry, rule);
        else if (inside) PutThinEllipse<false, false>(out, extras, cx, cy, rx, ry, rule);
        else PutThinEllipse<true, false>(out, extras, cx, cy, rx, ry, rule);
    }
    extras.DrawRest(out.plot);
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

// Draws the outline in the current colour, copy mode: first `addExtras(extras)` gives the pixels
// beside the curve, then the curve of the sweep around absolute (cx, cy) goes out with them.
template <typename AddExtras>
void DrawOutline(int32_t cx, int32_t cy, const Sweep& sweep, int32_t rx, int32_t ry, AddExtras addExtras) {
    const detail::Pen callerPen = detail::ReplacePen({CurrentColor(), CopyPut});
    Extras extras(detail::DrawingClip());
    addExtras(extras);
    extras.Settle();
    PutOutline(extras, cx, cy, SweepRule(sweep), rx, ry);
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
    DrawOutline(x + v.x1, y + v.y1, sweep, rx, ry, [&](Extras& extras) {
        if (sweep.turn >= 360) return;
        extras.Add(ends.start.x + v.x1, ends.start.y + v.y1);
        extras.Add(ends.end.x + v.x1, ends.end.y + v.y1);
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
    DrawOutline(cx, cy, sweep, rx, ry, [&](Extras& extras) {
        if (sweep.turn >= 360) return;
        const bool thick = detail::LineThickness() == ThickWidth;
        const auto add = [&](int32_t px, int32_t py) { extras.Add(px, py); };
        detail::ForEachStyledPixel(cx, cy, ends.start.x + v.x1, ends.start.y + v.y1, 0xFFFF, thick, add);
        detail::ForEachStyledPixel(cx, cy, ends.end.x + v.x1, ends.end.y + v.y1, 0xFFFF, thick, add);
    });
}

}  // namespace

// A whole turn of the circular arc, without the arc's coordinates: Circle is not an arc to them.
void Circle(int16_t x, int16_t y, uint16_t radius) {
    if (!detail::RequireOpen() || radius == 0) return;
    const ViewPortType& v = CurrentViewPort();
    DrawOutline(x + v.x1, y + v.y1, {0, 360}, radius, AspectYRadius(radius), [](Extras&) {});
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
