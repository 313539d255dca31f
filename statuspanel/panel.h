// Nyra's status panel: a clock, a picture of the modifier and lock keys, the free memory and an exit
// button in the information panel at the bottom of the virtual screen, kept current from PanelPoll on
// the poll chain; and a small set of periodic timers on the BIOS tick count, whose slot 0 drives the
// trail (trail.h) and the memory figure.
//
// Layout, P the panel's left x and T = InfoPanelY: the clock's text at (P, T + 5); key k of KeyTable
// as a box round (P + 73 + X, T + 10 + Y); the memory label at (P + 5, T + 30); the exit button from
// (P + 99, T) to (P + 129, T + 20); a closing separator at x = P + 134. The panel takes 139 columns of
// the information panel.
//
// Timers: slot s is due when its deadline lies before the tick count, and is then re-armed
// OutWaitState ticks ahead; every deadline is 0 after a reset, so each slot is due on its first test.
// Slot 0 is the panel's, 1 to 30 are free for programs. The tick count restarts at midnight; the first
// pass after it resets the timers (": Nyra: Midnight detect." in the log), so slots fire again at once.
//
// Pressing the exit button (the pointer over it and the left button down) ends the program with the
// fatal message "Nyra: user exit.".
//
// Owns the panel's place, its exit button row, its timers and what the clock and keyboard picture
// show. Calls the poll chain, the mouse (cursor, buttons, event table), the Vyx font, the number
// conversions, the key table, the log and its clock, the run-time heap, Graph and the BIOS data area.
#pragma once

#include <cstdint>

constexpr uint8_t TimerSlotCount = 31;   // slots 0 .. 30
// The slot of the panel's own slow work (trail step, memory label).
constexpr uint8_t PanelTimerSlot = 0;

// Whether timer `slot` is due now; a due slot is re-armed. A slot outside 0 .. 30 is a caller's fault
// and ends the program with a fatal "Nyra: TimerDue: ..." message.
bool TimerDue(uint8_t slot);
// Every slot due again, counting from the tick count now.
void TimerReset();

// Redraw the clock when its seconds have changed, the keyboard picture when the flags have changed.
void ShowClock();
void ShowKeys();
// Redraw the free-memory label (the run-time heap's free bytes in mebibytes).
void ShowMemory();
// The cursor over the exit button: a diagonal white cross over the whole cursor box.
void CrossCursor();

// The module's poll procedure: the earlier procedures of the chain, then clock, keys, exit button,
// midnight check, and on slot 0 the trail step and the memory label.
void PanelPoll();

// The module's start-up: timers, the trail's start points, the poll chain, its part of the
// information panel, the exit button and the closing separator. Clock, keys and memory are drawn by
// the first passes of the poll. The module starts from its initial values.
void PanelStartup();

// --- Read-only views, for tests and diagnostics -----------------------------------------------------

int16_t PanelLeft();             // the panel's left x
uint16_t ExitButtonRow();        // the exit button's row of the mouse event table
