// The options every program answers before it starts: --help (or -h) and --version. Both print to
// stdout and end the program with exit code 0 before anything else runs (no window, no files).
//
// The help is the program's own part (what it does, its arguments, its controls; see
// platform::DescribeProgram) followed by what every program on the platform shares: the TANDREL_*
// settings, the window's hotkeys, where the files go.
//
// Owns: nothing. Calls: nothing (texts only; the version comes from platform/version.h).
#pragma once

#include <string>

namespace host {

// Whether `argument` asks for the help or the version.
bool IsHelpOption(const std::string& argument);
bool IsVersionOption(const std::string& argument);

// The whole help text of `programName`, whose own part is `programPart` (may be empty).
std::string HelpText(const std::string& programName, const std::string& programPart);
// "NAME (Tandrel) VERSION", one line.
std::string VersionLine(const std::string& programName);

}  // namespace host
