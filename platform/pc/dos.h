// DOS services: int 28h (idle) and the int 2Fh multiplex functions that tell whether Windows runs.
//
// int 2Fh AX = 1600h: AL = the Windows major version from platform::Settings().windowsVersion (3 or
// 4; AH the minor version 0), AL = 00h without Windows. AX = 4680h: AX unchanged (neither Windows 3.x
// real nor standard mode). Other multiplex functions return the registers unchanged.
//
// Owns: the idle call count. Calls: the host settings, the machine.
#pragma once

#include <cstdint>

namespace pc {

// Installs int 28h and int 2Fh.
void ResetDos();

// How many times a program has given DOS its idle call (int 28h) since reset.
uint64_t DosIdleCalls();

}  // namespace pc
