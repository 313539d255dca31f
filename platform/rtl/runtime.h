// The run-time library's start of a program.
//
// After the host settings have been read, StartRunTime puts every run-time service into its
// start-of-program state: the arguments taken, the exit chain empty, the heap of the configured size
// and empty, RandSeed from the configured seed, I/O checking on, console capture off. The platform's
// start-up calls it before anything else runs; tests may call it to begin a fresh in-process run.
//
// Owns nothing. Calls the run-time modules and the host settings.
#pragma once

namespace rtl {

// Puts every run-time service into its start-of-program state, as listed above.
void StartRunTime(int argc, const char* const* argv);

}  // namespace rtl
