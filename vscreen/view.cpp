// The view's origin and its clamps. See view.h.
#include "vscreen/view.h"

#include "platform/graph/graph.h"

int16_t ViewX = 0, ViewY = 0;
int16_t ScreenMaxX = 0, ScreenMaxY = 0;

namespace {

// The upper bound first, then the lower one, which wins when the virtual screen is smaller than the
// display. The origin comes in wide, so that a step beyond the 16-bit range lands at the edge it
// pushes toward instead of wrapping round to the other one.
int16_t Clamped(int32_t origin, int16_t graphMax, int16_t screenMax) {
    const int32_t highest = int32_t{graphMax} - screenMax;
    if (origin > highest) origin = highest;
    if (origin < 0) origin = 0;
    return static_cast<int16_t>(origin);
}

int16_t ClampedX(int32_t origin) { return Clamped(origin, graph::GetMaxX(), ScreenMaxX); }
int16_t ClampedY(int32_t origin) { return Clamped(origin, graph::GetMaxY(), ScreenMaxY); }

}  // namespace

void ClampViewX() { ViewX = ClampedX(ViewX); }
void ClampViewY() { ViewY = ClampedY(ViewY); }

void ScrollLeft(int16_t steps) { ViewX = ClampedX(int32_t{ViewX} - steps); }
void ScrollRight(int16_t steps) { ViewX = ClampedX(int32_t{ViewX} + steps); }
void ScrollUp(int16_t steps) { ViewY = ClampedY(int32_t{ViewY} - steps); }
void ScrollDown(int16_t steps) { ViewY = ClampedY(int32_t{ViewY} + steps); }
