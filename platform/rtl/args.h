// The command-line arguments and the program's own path, as a DOS program sees them.
//
// ParamStr(0) is the full path of the running program file (read from /proc/self/exe, or argv[0]
// where the host has no /proc, as in a web page); the others
// are the arguments as given. All are code page 866, converted from the host's UTF-8 (a character the
// code page lacks becomes '?').
//
// Owns the argument list. Calls the code page module.
#pragma once

#include <string>

namespace rtl {

// Takes the arguments of main. Until it is called the program has none.
void SetArguments(int argc, const char* const* argv);

// The number of arguments after the program's name.
int ParamCount();

// Argument i (1 .. ParamCount), the program's path for 0, "" outside the range.
std::string ParamStr(int i);

}  // namespace rtl
