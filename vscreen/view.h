// The view: the display-sized window of the virtual screen that the display shows.
//
// (ViewX, ViewY) is the virtual-screen point at the display's top-left corner. After every operation
// 0 <= ViewX <= GetMaxX - ScreenMaxX and 0 <= ViewY <= GetMaxY - ScreenMaxY (0 when the bound is
// negative): exactly the origins the presentation accepts. Steps may be negative; sums are formed wide
// before the clamp, so that a step of any size stops at the edge it moves toward.
//
// Owns ViewX, ViewY and the display's size the view is measured against, ScreenMaxX and ScreenMaxY,
// which the framework's start-up sets from Graph before the virtual screen is installed. Draws nothing.
#pragma once

#include <cstdint>

// The view origin: the virtual-screen point shown at the display's top-left corner.
extern int16_t ViewX, ViewY;
// The display's largest x and y.
extern int16_t ScreenMaxX, ScreenMaxY;

// Move the view origin by `steps` pixels (left: ViewX - steps, right: ViewX + steps, up: ViewY - steps,
// down: ViewY + steps), then clamp it.
void ScrollLeft(int16_t steps);
void ScrollRight(int16_t steps);
void ScrollUp(int16_t steps);
void ScrollDown(int16_t steps);
// Bring ViewX (ViewY) back into its range.
void ClampViewX();
void ClampViewY();
