// Console output: the program's lines on standard output.
//
// Texts are code page 866 and reach the host's terminal as UTF-8. WriteLn ends a line with the
// host's line end (LF); carriage returns and line feeds inside a text pass through unchanged, so a
// text that spells out CR LF keeps it. Every call is flushed at once, so nothing written is lost
// when the program ends abruptly.
//
// Owns the capture switch and the captured text. Calls the code page module.
#pragma once

#include <string>

namespace rtl {

// The text on standard output, and the text with the host's line end.
void Write(const std::string& text);
void WriteLn(const std::string& text = "");

// Pushes whatever the host's standard output still holds.
void FlushConsole();

// --- For tests ------------------------------------------------------------------------------------

// With capture on, console output goes into a string (the UTF-8 that standard output would have
// got) instead of standard output. Switching it on or off empties the string.
void CaptureConsole(bool on);

// The output captured since capture was switched on or since the previous call; empties it.
std::string CapturedConsole();

}  // namespace rtl
