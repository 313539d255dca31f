// The view's origin and its clamps. See view.h.
#include "vscreen/view.h"

#include "platform/graph/graph.h"

int16_t ViewX = 0, ViewY = 0;
int16_t ScreenMaxX = 0, ScreenMaxY = 0;

namespace {

int16_t Wrapped(int32_t value) { return static_cast<int16_t>(value); }

// The upper bound first, then the lower one, which wins when the virtual screen is smaller than the
// display.
void Clamp(int16_t& origin, int16_t graphMax, int16_t screenMax) {
    const int32_t highest = int32_t{graphMax} - screenMax;
    if (origin > highest) origin = Wrapped(highest);
    if (origin < 0) origin = 0;
}

}  // namespace

void ClampViewX() { Clamp(ViewX, graph::GetMaxX(), ScreenMaxX); }
void ClampViewY() { Clamp(ViewY, graph::GetMaxY(), ScreenMaxY); }

void ScrollLeft(int16_t steps) { ViewX = Wrapped(ViewX - steps); ClampViewX(); }
void ScrollRight(int16_t steps) { ViewX = Wrapped(ViewX + steps); ClampViewX(); }
void ScrollUp(int16_t steps) { ViewY = Wrapped(ViewY - steps); ClampViewY(); }
void ScrollDown(int16_t steps) { ViewY = Wrapped(ViewY + steps); ClampViewY(); }
