// showcase: the framework's demonstration.
//
// After the framework's start-up it labels the four corners of the virtual screen in the 8x8 font at
// size 4, draws both diagonals, then loops: a random line every 201 passes (the first pass draws one),
// right Shift held scrolls right, left Shift left, right Alt back to the top, one PollHook per pass.
// A key with character 27 (Escape) ends the loop; the region (10, 10) 1400 x 1023 of the virtual
// screen goes to "rr.bmp", graphics is closed, and the program ends normally.
#pragma once

#include <cstdint>

// Passes to the next random line.
extern int16_t LineCountdown;

void ShowcaseProgram();

// The two parts of the program, for tests.
void DrawCornersAndDiagonals();
void ShowcasePass();  // one pass of the main loop, without the test for Escape
