// The poll hook chain: everything the framework does regularly, in one call per pass of a program's
// main loop.
//
// PollHook starts as DefaultPoll (present the view, take a key, DOS idle, user halt). A module that
// needs regular work chains itself in once, at its start-up:
//     PrevPoll = PollHook;  PollHook = MousePoll;
// and its procedure calls PrevPoll first, then does its own work, and never calls PollHook. One call
// of PollHook therefore runs the modules' work in the order they were installed, oldest first.
//
// Owns PollHook. Calls the keyboard helpers, Graph and the BIOS data area.
#pragma once

// A procedure of the poll chain.
using PollProcedure = void (*)();

// The chain's newest procedure: call it once per pass of the main loop.
extern PollProcedure PollHook;

// One poll; while the left Shift key is held at that moment, a marker in the top-right corner and
// polls until the main Enter key arrives in LastKey (which is then cleared).
void PausePoint();
