// Nyra's trail. See trail.h.
#include "statuspanel/trail.h"

#include <cmath>

#include "mouse/mouse.h"
#include "platform/graph/graph.h"
#include "platform/rtl/args.h"
#include "platform/rtl/random.h"

// Advances a chain of points one step at a time: the head turns near the pointer, walks at random
// until it meets a pixel of colour 0 and is slowed if too fast, then the chain is drawn and
// shifted. Wander moves both head coordinates and the colour, each with its own velocity kept
// between steps.
std::array<TrailPoint, TrailLength> Trail{};
float HeadVX = 1.0f, HeadVY = 1.0f;
float HuePos = 15.0f, HueVel = 0.0f;
int16_t TrailColor = 0;

namespace {

constexpr float PointerReach = 16.0f;   // closer than this on an axis, the head turns on that axis
constexpr float HeadSpeedLimit = 10.0f;
constexpr float HueSpeedLimit = 2.0f;

int16_t RoundToPixel(float value) { return static_cast<int16_t>(std::nearbyint(value)); }

bool TrailSwitchedOn() { return rtl::ParamStr(1) == "S"; }

// Each axis is tested alone: a head 5 pixels across but 300 down from the pointer still reverses
// HeadVX.
void TurnAwayFromPointer() {
    if (std::fabs(Trail[0].X - static_cast<float>(MouseX)) < PointerReach) HeadVX = -HeadVX;
    if (std::fabs(Trail[0].Y - static_cast<float>(MouseY)) < PointerReach) HeadVY = -HeadVY;
}

bool OnBackground(const TrailPoint& point) {
    return graph::GetPixel(RoundToPixel(point.X), RoundToPixel(point.Y)) == 0;
}

void MoveHeadOntoBackground() {
    const TrailPoint start = Trail[0];
    for (int tries = 0; tries < TrailSearchLimit; ++tries) {
        Wander(Trail[0].X, HeadVX, graph::GetMaxX());
        Wander(Trail[0].Y, HeadVY, graph::GetMaxY());
        if (OnBackground(Trail[0])) return;
    }
    // Only the position goes back; the velocities keep what the failed tries made of them.
    Trail[0] = start;
}

void BrakeHead() {
    // One axis over the limit brakes both: 12 and 3 become -0.4 and -0.1.
    if (std::fabs(HeadVX) > HeadSpeedLimit || std::fabs(HeadVY) > HeadSpeedLimit) {
        HeadVX = -HeadVX / 30;
        HeadVY = -HeadVY / 30;
    }
}

void WalkColour() {
    Wander(HuePos, HueVel, static_cast<int16_t>(graph::GetMaxColor()));
    if (std::fabs(HueVel) > HueSpeedLimit) HueVel = -HueVel / 2;
    TrailColor = RoundToPixel(HuePos);
}

// Colour 0 is the background the head looks for, so the cycle skips it.
void NextTrailColor() {
    if (TrailColor < static_cast<int16_t>(graph::GetMaxColor())) {
        ++TrailColor;
    } else {
        TrailColor = 1;
    }
}

void DrawAndShift() {
    PlotPoint(Trail[TrailLength - 1].X, Trail[TrailLength - 1].Y, 0);
    // Runs from the tail towards the head, so that each point is copied on before its own place is
    // overwritten; the other direction would spread the head over the whole chain.
    for (int i = TrailLength - 2; i >= 0; --i) {
        PlotPoint(Trail[i].X, Trail[i].Y, static_cast<uint8_t>(TrailColor));
        NextTrailColor();
        Trail[i + 1] = Trail[i];
    }
}

}  // namespace

void TrailStartup() {
    for (TrailPoint& point : Trail) {
        point.X = static_cast<float>(rtl::Random(static_cast<uint32_t>(graph::GetMaxX())));
        point.Y = static_cast<float>(rtl::Random(static_cast<uint32_t>(graph::GetMaxY())));
    }
    HeadVX = 1.0f;
    HeadVY = 1.0f;
    HuePos = 15.0f;
    HueVel = 0.0f;
    TrailColor = 0;
}

void Wander(float& p, float& v, int16_t l) {
    const double r = rtl::RandomReal();
    p += v;
    v = static_cast<float>(v * 0.999 + (r - 0.5) / 10);
    // Positive below the middle, negative above, and scaled by the speed, so a value at rest gets
    // no pull. With l 639, p 0 and v 1 it adds 0.005. l must not be 0.
    const double pull = (l / 2.0 - p) / l;
    v = static_cast<float>(v + pull * std::fabs(v) / 100);
    if (p < 0) {
        p = 0;
        v = -v;
    }
    if (p > l) {
        p = l;
        v = -v;
    }
}

void PlotPoint(float x, float y, uint8_t color) { graph::PutPixel(RoundToPixel(x), RoundToPixel(y), color); }

void TrailStep() {
    if (!TrailSwitchedOn()) return;
    TurnAwayFromPointer();
    MoveHeadOntoBackground();
    BrakeHead();
    const bool wasShown = CursorShown;
    HideMouse();
    WalkColour();
    DrawAndShift();
    if (wasShown) ShowMouse();
}
