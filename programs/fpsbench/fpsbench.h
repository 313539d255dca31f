// fpsbench: how many views per second the virtual screen presents.
//
// Draws test figures on two pages of a 1024 x 1024 virtual screen, lets the user pan them with the
// mouse (left button held: page 1; right button: on to the measurement), then presents page 0 as
// often as it can for 182 BIOS ticks (about ten seconds) and prints the rate. Without arguments the
// banked presentation is forced; with any argument the linear frame buffer is used when there is one.
#pragma once

#include <cstdint>
#include <string>

extern int16_t BenchDriver;
extern int16_t BenchMode;
extern int32_t PointerX, PointerY;
extern uint16_t Buttons;
extern int32_t Frames;
extern int32_t StartTick;
extern void (*MarksProc)();

void DrawMarks();
void DrawRuler();
void DrawSmallFrame();
void DrawRandomFigures();

// The program after the platform's start-up: the mouse wrapper's start-up, then the main program.
void FpsBenchProgram();

// The result line: the frames over the seconds the measured ticks are taken as (ten), right-aligned in
// 10 characters with 2 decimals, then " frames per second".
std::string RateLine(int32_t frames);

// The BIOS ticks from `start` to `now`, across midnight (where the count restarts at 0) too.
uint32_t TicksSince(uint32_t start, uint32_t now);
