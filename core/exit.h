// The end of every framework program: FrameworkExit and its report.
//
// FrameworkExit is the exit procedure from the first step of the core's start-up on, ahead of Graph's.
// On a non-zero exit code it shows the error screen (the palette, six arcs in the top-left corner, the
// error's text at (15, 2), presented at the view origin (0, 0)) and waits until Ctrl and the right
// Shift key are held together. Then it clears the keyboard flags and lights, waits for the next BIOS
// tick, drops the keys waiting in the BIOS buffer, and writes the report through AddLog:
//   exit code 0:  ". Tandrel: Halt. Zero ExitCode."
//   otherwise:    ". Tandrel: " + ErrorText(code) + " at $" + HexStr8(error address) + "."
// The host ending the program (host/endings: the window closed, a signal, a headless run out of input)
// answers the error screen's wait as well; a reason it gives ("Tandrel: SIGINT signal received...") is
// logged as an informational line before the report.
// Against a closed graphics system (a log that could not be opened closes it) there is no screen to
// show: the error screen and its wait are left out.
//
// Owns SavedExitProc. Calls the run-time's exit chain, the keyboard and palette helpers, Graph, the
// presentation and the log.
#pragma once

#include <cstdint>
#include <string>

#include "platform/rtl/exit.h"

// The exit procedure that was installed before FrameworkExit; FrameworkExit calls it last.
extern rtl::ExitProcedure SavedExitProc;

// The framework's exit procedure: for a non-zero exit code the error screen (held until Ctrl and the
// right Shift key), then the keyboard flags cleared and the end-of-program report through AddLog.
void FrameworkExit();
// Remembers the current exit procedure in SavedExitProc and installs FrameworkExit.
void InstallFrameworkExit();

// An exit code in words: "Your program correct halted" for 0, then by groups ("DOS error: ",
// "I/O error: ", "Crytical system error: ", "Fatal program error: ").
std::string ErrorText(uint8_t code);
std::string HexStr8(uint32_t value);   // eight upper-case hexadecimal digits
char HexDigit(uint8_t digit);          // 0..15

// The report for exit code 0.
constexpr const char* NormalEndReport = ". Tandrel: Halt. Zero ExitCode.";
