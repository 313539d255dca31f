// Nyra's trail: a chain of 101 points wandering over the virtual screen when the program's first
// argument is "S". The head drifts on a damped random walk, keeps away from the mouse pointer, lands
// only on background pixels (colour 0) and drags 100 points behind it in cycling colours. The status
// panel advances it one step each time its timer slot 0 is due.
//
// The head's search for a background pixel gives up after TrailSearchLimit tries (a screen with no
// reachable background would hold it for ever); the head then stays where it was and the step goes
// on, so the tail still follows and the colours still move.
//
// Owns the trail, the head's velocity and the colour walk. Calls the run-time (Random, ParamStr),
// Graph (PutPixel, GetPixel, GetMaxX/Y, GetMaxColor) and the mouse cursor (HideMouse, ShowMouse).
#pragma once

#include <array>
#include <cstdint>

// One point of the trail.
struct TrailPoint {
    float X, Y;  // virtual-screen coordinates
};

constexpr int TrailLength = 101;               // index 0 is the head, 100 the tail end
constexpr int TrailSearchLimit = 10000;        // tries of one step's search for a background pixel

// Public so that a program (or a test) can look at the animation; the trail's own code is the only
// writer in a running program.
extern std::array<TrailPoint, TrailLength> Trail;
extern float HeadVX, HeadVY;   // the head's velocity, pixels per step
extern float HuePos, HueVel;   // the colour walk: position (a colour index) and velocity
extern int16_t TrailColor;     // the colour of the point being drawn

// The panel's start-up part: the trail's points at random places of the virtual screen, the
// velocities and the colour walk at their start values. Runs whether or not the trail is switched on.
void TrailStartup();

// One step of the animation; does nothing unless the first argument is exactly "S".
void TrailStep();

// One step of a damped random walk of P with velocity V, pulled toward the middle of 0 .. L and
// bounced back at its ends.
void Wander(float& p, float& v, int16_t l);

// PutPixel at the point rounded to the nearest pixel (halves to the even neighbour).
void PlotPoint(float x, float y, uint8_t color);
