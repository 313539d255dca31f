// Input scripts: a text file of input events that drives the emulated keyboard and mouse, in either
// front end (TANDREL_SCRIPT names it).
//
// One event per line; blank lines and comments (from a '#' at the start of a line or after a blank)
// are ignored; commands and names ignore case:
//
//   down KEY            the key goes down          up KEY        the key comes up
//   type KEY            down, then up
//   repeat KEY          the host's key repeat of a held key      up all        every held key comes up
//   move DX DY          mouse motion in mickeys (whole numbers, right and down positive)
//   press BUTTON        left, right or middle goes down; release BUTTON: comes up
//   wait N ticks        until N BIOS ticks (about 18.2 a second) have passed
//   wait N frames       until the program has made N more passes of its main loop
//   screenshot FILE     writes the display as a PNG (the rest of the line is the file name)
//
// KEY is SDL's scancode name without its prefix (A, 1, RETURN, ESCAPE, LSHIFT, RCTRL, RALT, F5, UP,
// KP_7, KP_ENTER, LEFTBRACKET, ...), the PC key table's name (Enter, Left Shift, Home (grey),
// Enter (keypad)), or one of ENTER, ESC, SHIFT, CTRL, ALT, INS, DEL, PGUP, PGDN, NUMLOCK.
//
// A frame is one pass of the program's main loop: one presentation the program asks for (the
// virtual screen's PresentScreen, which PollHook calls once per pass; a call counts also when no
// virtual screen is installed and nothing reaches the display). "wait N frames" therefore lets the
// program make N passes: right Shift held for "wait 10 frames" in showcase scrolls 10 pixels.
//
// The whole file is checked before the program runs: a file that cannot be read whole (a folder, a
// device that fails, more than 64 MB) is refused with the reason, the first malformed line with its
// line number, and nothing runs. The script then advances at the program's pass points (host/pump):
// the events up to the next wait run at once, at the end of a presentation, and a wait starts when it
// is reached. So the same script gives the same pictures on a loaded machine as on an idle one (waits
// in ticks follow the clock, so how many passes they last does depend on the machine). A program that
// presents nothing for a while (a wait for a key in a loop of its own) gets the events from the input
// pump, on its own accesses to the keyboard, mouse and clock. When the script ends, the program goes on as it would with no
// input: a script for a program that ends on input (fpsbench ends its browsing on the right button)
// ends with the events that finish it. A program still running about a second (18 ticks) after the
// script's end hears of it once on stderr: "input script ended; the program goes on without input".
// A screenshot event that cannot be written is reported on stderr and the script goes on; the
// platform then ends the program with a failing exit code (ScriptScreenshotFailed).
//
// Owns: the loaded script and its progress. Calls: host/host_files, host/keyboard_input,
// host/mouse_input, host/png, pc's clock and input pump (tick count, pass count).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/host/keymap.h"

namespace host {

enum class ScriptCommand { KeyDown, KeyUp, TypeKey, Move, ButtonDown, ButtonUp, WaitTicks, WaitFrames, Screenshot, KeyRepeat, AllKeysUp };

struct ScriptEvent {
    ScriptCommand command = ScriptCommand::WaitTicks;
    int line = 0;
    HostKey key = 0;           // KeyDown, KeyUp, TypeKey, KeyRepeat
    int dx = 0, dy = 0;        // Move, mickeys
    uint8_t buttons = 0;       // ButtonDown, ButtonUp: bit 0 left, 1 right, 2 middle
    uint32_t count = 0;        // WaitTicks, WaitFrames
    std::string path;          // Screenshot
};

// Parses a script. On the first malformed line returns false with "line N: problem" in `error`.
bool ParseScript(std::string_view text, std::vector<ScriptEvent>& events, std::string& error);

// Reads and parses the file `path` and makes it the running script. On failure returns false with
// "input script PATH, line N: problem" (or "input script PATH: why" when the file cannot be read) in
// `error`; nothing is loaded.
bool LoadScript(const std::string& path, std::string& error);
// Makes `events` the running script, from its first event.
void RunScript(std::vector<ScriptEvent> events);
void ClearScript();

// Runs the events due now: up to the next wait that has not yet passed. Called from the input pump.
void AdvanceScript();
bool ScriptLoaded();
bool ScriptFinished();  // true also when no script is loaded
// Whether a screenshot event of the running script could not be written.
bool ScriptScreenshotFailed();
// Whether the script can still run an event while the machine is held by Pause (a wait in frames
// cannot pass then: a held program presents nothing).
bool ScriptCanAdvanceWhilePaused();

}  // namespace host
