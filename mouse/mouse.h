// The mouse: the polled DOS mouse driver and the framework's own cursor in the virtual screen.
//
// The driver is polled, never called back: once per pass of the main loop from MousePoll (on the poll
// chain when a driver answered at start-up) and whenever ShowMouse is asked for. The pointer position
// is kept in virtual-screen coordinates; pushing the pointer against an edge of the display passes
// the motion the edge stops on to the view. The driver's own cursor stays hidden: the module draws a
// 17 x 17 cursor box into the virtual screen and keeps the pixels under it, so that HideMouse takes
// it away without a trace. Which cursor is drawn is the procedure of the lowest active mouse event
// region under the pointer (mouse/events.h), else DefaultCursor.
//
// Code that draws over the cursor, or replaces the picture, hides it first and shows it again only if
// it was shown:  const bool wasShown = CursorShown; HideMouse(); ... if (wasShown) ShowMouse();
//
// Without a driver every operation here is inert: no presses, the cursor box stays at (100, 100), and
// MousePoll never joins the chain. The event table works all the same.
//
// With the program's second argument "P", MousePoll leaves a trail of lines while only the left
// button is held.
//
// Owns the pointer and cursor state and the cursor background buffer (allocated at start-up, never
// freed). Calls the mouse driver (int 33h), the view's scrolling, the poll chain, the event table,
// Graph and the run-time (heap, arguments).
#pragma once

#include <cstdint>

#include "services/poll.h"

// A cursor drawer: draws at (MouseX, MouseY) with Graph, inside the 17 x 17 cursor box.
using CursorProcedure = void (*)();

// The cursor box's top-left corner, virtual-screen coordinates.
extern uint16_t MouseX, MouseY;
// NoMouse when no driver answered at start-up; otherwise the buttons of the last read (bit 0 left,
// bit 1 right, bit 2 middle).
extern uint16_t MouseButtons;
// True while the cursor is drawn and CursorBack holds what lies under it.
extern bool CursorShown;
// The cursor drawn over no active region; ArrowCursor unless a program sets another.
extern CursorProcedure DefaultCursor;

// MouseButtons without a driver.
constexpr uint16_t NoMouse = 0xFFFF;
// The bits of MouseButtons, for ButtonDown.
constexpr uint8_t LeftButton = 1, RightButton = 2, MiddleButton = 4;
// The cursor box spans MouseX .. MouseX + CursorBoxSpan (and likewise in y), both included.
constexpr int16_t CursorBoxSpan = 16;

// True when a mouse driver answered at start-up.
bool MousePresent();
// True when a mouse is present and one of the buttons in `mask` was held at the last read.
bool ButtonDown(uint8_t mask);

// Reads the driver, scrolls the view when the pointer rests against a display edge, and gives the
// pointer in virtual-screen coordinates, relative to the view origin as it was before this read.
// Without a mouse the driver is not asked and the position is (MouseX, MouseY).
void ReadMouse(uint16_t& x, uint16_t& y);
// Saves the box under the cursor and draws the cursor, unless it is already shown.
void DrawCursor();
// Reads the pointer into (MouseX, MouseY) and draws the cursor, when a mouse is present and the cursor
// is hidden.
void ShowMouse();
// Puts back what lay under the cursor, when a mouse is present and the cursor is shown.
void HideMouse();
// The built-in cursor: a thick diagonal arrow pointing at the box's top-left corner.
void ArrowCursor();
// The module's poll procedure: follows the pointer, scrolls, moves the cursor, paints the trail.
void MousePoll();
// Start-up only: the driver's ranges and mickey ratio for the display, its own cursor off.
void SetupMouseDriver();

// The module's start-up: resets the driver, draws the first cursor, joins the poll chain, and frees
// every row of the event table. The module starts from its initial values.
void MouseStartup();

// --- Read-only views of the last read, for tests and diagnostics ------------------------------------

// What the last ReadMouse saw.
struct MouseReading {
    uint16_t rawX, rawY;          // driver coordinates
    int16_t mickeyX, mickeyY;     // motion since the read before
    uint16_t snapX, snapY;        // the view origin at the start of the read
    uint16_t trailX, trailY;      // start of the next paint-trail segment
};
// The last read.
MouseReading LastMouseReading();
