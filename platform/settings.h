// Host settings: how the emulated PC is put together on this host.
//
// They come from environment variables (documented in the README), are read once by
// ReadHostSettings, and can be changed by tests before pc::Reset(). A malformed value is refused with
// a message naming the variable, and the program ends with exit code 255 before anything runs.
#pragma once

#include <cstdint>
#include <string>

namespace platform {

// TANDREL_DISPLAY: auto, window or headless.
enum class DisplayChoice { Automatic, Window, Headless };
// How the window draws: SDL's GL renderer, or its software one (no GL context; it costs more where
// the display is scaled).
enum class RendererChoice { Gl, Software };

// The host settings, each from its environment variable.
struct HostSettings {
    DisplayChoice display = DisplayChoice::Automatic;  // TANDREL_DISPLAY: auto | window | headless
    uint32_t heapBytes = 64u << 20;                    // TANDREL_HEAP_MB: the program's heap, MiB
    uint32_t randomSeed = 0;                           // TANDREL_SEED: RandSeed at start
    int mousePresent = -1;                             // TANDREL_MOUSE: 1 | 0; -1: the front end decides
    uint8_t windowsVersion = 0;                        // TANDREL_WINDOWS: 0 (plain DOS) or 3, 4 (Windows)
    bool linearFrameBuffer = true;                     // TANDREL_LFB: 1 | 0, whether VESA offers one
    std::string screenshotAtExit;                      // TANDREL_SCREENSHOT: PNG written at program end
    std::string inputScript;                           // TANDREL_SCRIPT: input events for the machine
    double paceBytesPerSecond = -1;                    // TANDREL_PACE: display memory write speed, bytes
                                                       // per second; 0 off; -1 the front end's default
    bool aspectCorrection = true;                      // TANDREL_ASPECT: 1 | 0, the window shows the
                                                       // modes of non-square pixels at 4:3
    uint32_t idleSeconds = 5;                          // TANDREL_IDLE: how long a headless program out
                                                       // of input may wait for it; 0: for ever
    std::string recordScript;                          // TANDREL_RECORD: the window's input written
                                                       // as an input script
    RendererChoice renderer = RendererChoice::Gl;      // TANDREL_RENDERER: gl | software
};

// The slowest pace taken: slower than any display adapter that ran these modes, and slow enough that
// one frame's debt would keep a program asleep for minutes.
constexpr double LowestPaceBytesPerSecond = 100'000;

// The settings in force. Tests may change them, then call pc::Reset().
HostSettings& Settings();

// Reads the environment into Settings(). Returns false and fills `error` on a malformed value.
bool ReadHostSettings(std::string& error);

}  // namespace platform
