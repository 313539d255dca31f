// The platform's start-up: what a program calls first.
//
// platform::Start(argc, argv) puts the emulated PC together on this host:
//   0. answers --help and --version (host/help) and ends with exit code 0;
//   1. reads the host settings (TANDREL_*; a malformed one: its message on stderr, exit code 255);
//   2. takes the command line (rtl::SetArguments) and seeds the random generator (TANDREL_SEED);
//   3. checks the input script (TANDREL_SCRIPT; a malformed line: its number and the problem on
//      stderr, exit code 255, nothing runs);
//   4. installs the handlers of SIGINT, SIGTERM and SIGHUP (host/endings: the program ends through
//      its exit chain) and opens the front end: the SDL2 window when TANDREL_DISPLAY=window (a window
//      that cannot open: its reason on stderr, exit code 255), headless when headless; by default the
//      window when SDL2 is built in and $DISPLAY or $WAYLAND_DISPLAY is set, headless otherwise. A
//      window chosen by default that cannot open falls back to headless with a note on stderr; so does
//      a host without a display when no input script is given, saying how to give one;
//   5. settles what the front end decides: a mouse (the window has one; headless only with
//      TANDREL_MOUSE=1 or an input script) and the display memory pace (the window: a mid-1990s PCI
//      display adapter, host::WindowPaceBytesPerSecond; headless: unpaced; TANDREL_PACE overrides both);
//   6. resets the PC (pc::Reset) and installs the input pump;
//   7. starts the Graph unit (graph::StartGraphUnit);
//   8. installs the run-time finalizer, which writes the end-of-program picture (TANDREL_SCREENSHOT)
//      and shuts the front end down after the exit chain. When that picture or a screenshot of the
//      script could not be written, a program that ends with exit code 0 ends with 1 instead.
//
// Owns: the front end in use. Calls: the host settings, rtl (arguments, RandSeed, Halt, finalizer),
// pc (Reset), graph (StartGraphUnit), host (front ends, pump, script, PNG).
#pragma once

#include <string>

#include "platform/settings.h"

namespace platform {

// Puts the emulated PC together as listed above; the first call of a program (StartFramework makes it).
void Start(int argc, char** argv);

// The program's own part of its --help: what it does, its arguments, its controls (a few lines).
// Called before Start, which answers --help (or -h) and --version as its first argument: the text on
// stdout, exit code 0, nothing else run.
void DescribeProgram(const std::string& description);

// The program's own controls in a few words ("right button: measure"); the window shows them in its
// title beside its hotkeys. May be called before or after Start.
void NameControls(const std::string& controls);
// Whether the program runs in the window (false: headless, or not started).
bool ShownInWindow();

// --- The start-up's decisions, for tests ----------------------------------------------------------

// The two front ends: the SDL2 window and the headless display.
enum class FrontEndKind { Window, Headless };

// Which front end to open: the setting, else the window when one is built in and the host has a
// display.
FrontEndKind ChooseFrontEnd(DisplayChoice choice, bool windowBuiltIn, bool hostHasDisplay);
// Whether $DISPLAY or $WAYLAND_DISPLAY is set (and not empty).
bool HostHasDisplay();
// TANDREL_MOUSE when set (1 or 0); otherwise present with the host's pointer or with a script.
int ResolveMousePresent(int setting, bool hostInput, bool scriptGiven);
// TANDREL_PACE when set (0 unpaced); otherwise the front end's default.
double ResolvePace(double setting, double frontEndDefault);

}  // namespace platform
