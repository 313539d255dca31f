// The mouse event table and screen buttons.
//
// A mouse event is a rectangle of the virtual screen that reacts to the pointer: while the pointer is
// over an active one, the cursor is drawn by that row's procedure (the lowest row wins), and owners
// ask MouseEventHit whether the pointer is over theirs. The table raises no clicks: an owner combines
// MouseEventHit with ButtonDown in its own poll procedure. A screen button is a row drawn once as a
// framed, patterned box with a centred caption.
//
// Rows 0 .. MouseEventRows - 1 are addressed by number; an owner keeps the numbers it was given. A
// number outside the table is a caller's fault and ends the program with a fatal
// "Tandrel: <operation>: ..." message before it reaches the table. Only active rows take part in
// region tests; a suspended row keeps its place and contents, neither reacts nor counts as free. A
// freed row keeps its rectangle and cursor; allocation overwrites only the state and the cursor.
//
// The region test is against the inner 13 x 13 square of the cursor box, (MouseX + 2, MouseY + 2) to
// (MouseX + 14, MouseY + 14); one shared pixel is a hit. It reads MouseX and MouseY only.
//
// Owns the table. Calls the mouse module (MouseX, MouseY, ArrowCursor), the log, Graph and the Vyx
// font (button captions).
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "mouse/mouse.h"

// The states of a mouse event row: free for NewMouseEvent, active (hit-tested, its cursor drawn), or
// suspended (kept, but neither hit nor drawn).
constexpr uint8_t MouseEventFree = 0, MouseEventActive = 1, MouseEventSuspended = 2;

// One row of the mouse event table: a rectangle of the virtual screen and the cursor drawn over it.
struct MouseEvent {
    // MouseEventFree, MouseEventActive or MouseEventSuspended.
    uint8_t State;
    int16_t X1, Y1, X2, Y2;   // both corners included, virtual-screen coordinates
    // The cursor drawn while the cursor box lies over the rectangle.
    CursorProcedure Cursor;
};

// The table's rows, numbered from 0.
constexpr uint16_t MouseEventRows = 401;
// The whole table, as SaveMouseEvents copies it.
using MouseEventTable = std::array<MouseEvent, MouseEventRows>;

// Takes the lowest free row: active, with ArrowCursor itself (not DefaultCursor), rectangle as it was.
// A full table is fatal, and `index` is then left as it was.
void NewMouseEvent(uint16_t& index);
// Sets every field of row `index`.
void SetMouseEvent(uint16_t index, uint8_t state, int16_t x1, int16_t y1, int16_t x2, int16_t y2,
                   CursorProcedure cursor);
// Reads every field of row `index`.
void GetMouseEvent(uint16_t index, uint8_t& state, int16_t& x1, int16_t& y1, int16_t& x2, int16_t& y2,
                   CursorProcedure& cursor);
// True when row `index` is active and the inner part of the cursor box lies over its rectangle (a
// button's click test, together with ButtonDown).
bool MouseEventHit(uint16_t index);

// Around a modal screen: Save copies the table and suspends every active row; Restore puts the copy
// back whole, so rows taken in between are lost.
void SaveMouseEvents(MouseEventTable& saved);
void RestoreMouseEvents(const MouseEventTable& saved);

// Takes a row for the rectangle and draws the button: InterleaveFill in GetMaxColor div 2, a frame in
// `color` with the line style in force, and the caption's lines (split at "\") centred, from Y1 + 2
// down, in `color` on black cells.
void MakeButton(int16_t x1, int16_t y1, int16_t x2, int16_t y2, uint16_t& index, uint8_t color,
                const std::string& caption, CursorProcedure cursor);

// --- For the cursor -------------------------------------------------------------------------------

// The cursor procedure of the lowest active row under the cursor box; nullptr when no row hits.
CursorProcedure CursorOfFirstHit();
// Every row free; rectangles and cursors stay.
void FreeAllMouseEvents();
