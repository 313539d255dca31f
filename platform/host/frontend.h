// The front ends: what connects the emulated PC to the host.
//
// A front end is a small table of functions, like a driver: start, pump, shut down, and the naming of
// the program's controls (the window puts them in its title). The headless
// front end (headless.cpp) has no host input and shows nothing; the window (sdl/window.cpp, built
// when SDL2 is found) shows display memory and takes the host's keyboard and pointer. The pump runs
// from the input pump (host/pump) on the program's own accesses to the keyboard, mouse and clock.
//
// Owns: nothing. Calls: nothing (a table of the front ends' functions).
#pragma once

#include <cstdint>
#include <string>

namespace host {

// The window's default pace: 27 000 000 bytes a second, about what a PCI display adapter of the
// mid-1990s took. fpsbench's 640 x 480 presentations (307 200 bytes) then run at about 88 a second,
// slow enough that a program scrolling once per pass stays usable for a person.
constexpr double WindowPaceBytesPerSecond = 27'000'000;

struct FrontEnd {
    const char* name;                  // "window", "headless"
    bool hostInput;                    // takes the host's keyboard and pointer (a mouse is present)
    double defaultPaceBytesPerSecond;  // display memory's write speed unless a setting says; 0: unpaced
    // Opens the front end; `programName` goes into the window title. False with `error` when it
    // cannot open.
    bool (*start)(const std::string& programName, std::string& error);
    // Takes the host's input and shows display memory when a frame is due. Cheap when nothing is.
    void (*pump)(int64_t nowNanoseconds);
    void (*shutdown)();
    // The program's own controls, in words ("right button: ..."), for whatever shows them.
    void (*nameControls)(const std::string& controls);
    // Applies the host input that has come to the emulated PC, at the program's pass points (see
    // host/pump); nullptr when the front end has none.
    void (*applyInput)() = nullptr;
};

const FrontEnd& HeadlessFrontEnd();
// The SDL2 window; nullptr when the platform was built without SDL2.
const FrontEnd* WindowFrontEnd();

}  // namespace host
