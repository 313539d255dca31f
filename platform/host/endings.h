// The ends the host asks for: the window closed or gone, a signal (SIGINT, SIGTERM, SIGHUP), a
// headless program that waits for input that can never come.
//
// However the request comes, the program's own thread acts on it at its next pump or pass point: a
// running program ends through rtl::Halt, so that its exit procedures and reports run; a program that
// is already ending (its exit procedures wait on the error screen, say) keeps its pending exit code and
// the wait counts as answered (rtl::EndAsked). Signal handlers only note the signal; a second one of the
// same kind, while the first has not been taken, ends the process at once with the shell's code.
//
// The idle watch: headless, with no script or once the script has run out, a program that goes on
// reading the keyboard or the mouse for TANDREL_IDLE seconds (input reads no more than a second apart)
// waits for what can never come. It is ended with IdleExitCode and a line on stderr naming what it
// waited for; on the error screen the wait is answered and the pending error's code stays.
//
// What was asked is told to the run-time (rtl::NoteEndAsked), where the exit procedures read it.
//
// Owns: the pending request, the signal noted, the idle watch. Calls: rtl (Halt, Ending, NoteEndAsked),
// pc's input read count and monotonic clock, the host settings.
#pragma once

#include <cstdint>
#include <string>

namespace host {

// The exit code of a headless program ended for waiting on input that cannot come.
constexpr int IdleExitCode = 254;

// Installs the handlers of SIGINT, SIGTERM and SIGHUP.
void InstallSignalHandlers();

// The window is closed or gone: the program ends as by rtl::Halt(0).
void AskToEndForWindow();

// Acts on a pending request: ends the program, or answers the exit procedures' wait. Called from the
// pump and the pass point, on the program's thread.
void TakeEndRequests();

// Watches a headless program that has no input left (`inputRanOut`); ends it when it has waited too
// long. Called from the pump.
void WatchIdle(bool inputRanOut);

// Back to the start: nothing asked (a new start, tests).
void ResetEndRequests();

}  // namespace host
