// The log "tandrel.log" and the framework's clock.
//
// AddLog is the framework's one message channel. It appends one time-stamped line to "tandrel.log" in
// the current directory (code page 866, CR LF; the file is opened and closed for every line, and never
// truncated), and the first character of the message decides what follows:
//   ":"  informational: AddLog returns;
//   "."  end-of-program report: an empty line follows it in the log, then as fatal;
//   else fatal: graphics is closed, the console shows two empty lines and "AddLog: " + the message,
//        and the program ends with exit code 0 (the exit report follows). While the program is
//        already ending with a non-zero exit code, AddLog returns instead, so that the exit procedure
//        can go on.
// A log that cannot be opened for any reason but its absence closes graphics, shows
// "Error # N at time open log file..." after two empty lines and ends the program with exit code 255;
// a failing write or close is the run-time error of that file operation.
//
// Line format: day and month, hours, minutes and seconds, each right-aligned in two characters with
// blanks ("dd.mm hh:mm:ss "), then the message.
//
// Owns nothing between calls. Calls the run-time (text files, console, Halt), Graph (CloseGraph), the
// BIOS data area and the CMOS clock.
#pragma once

#include <cstdint>
#include <string>

// Appends the time-stamped message to the log; its first character decides what follows (above).
void AddLog(const std::string& message);

// A part of the date or time: 0 seconds, 2 minutes, 4 hours, from the BIOS tick count with the
// framework's own ticks per hour (65543), minute (1092) and second (18), so minutes and seconds can
// read 60 and hours 24 near the ends of their ranges; any other part number reads that CMOS register (7 day,
// 8 month), BCD, values above 60h taken as 60h.
uint8_t ClockPart(uint8_t part);

// The name of the log file.
constexpr const char* LogFileName = "tandrel.log";

// The time stamp that begins a log line now, "dd.mm hh:mm:ss " (15 characters).
std::string LogTimeStamp();
