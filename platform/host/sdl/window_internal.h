// The SDL2 window's parts, shared by its files (none of this is for use outside platform/host/sdl/):
//   window.cpp        the front end; the window thread and its hand-over with the program's thread
//                     (the frame, the queue of host input, the thread's start and end)
//   x_connection.cpp  the X connection: a lost server, a destroyed window, the window manager's state
//   hotkeys.cpp       the SDL events: the window's hotkeys, the pointer's capture, the title
//   presentation.cpp  the frame shown: texture, upload, present; the window's size and place
// Everything here runs on the window thread, but what window.cpp guards with `shared`.
//
// Owns: nothing (the declarations of what the files own). Calls: nothing.
#pragma once

#include <SDL.h>
#include <SDL_syswm.h>

#include <array>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "platform/host/display_view.h"
#include "platform/host/scaling.h"

namespace host::sdl_window {

constexpr int64_t NanosecondsPerSecond = 1'000'000'000;
constexpr int InitialModeWidth = 640, InitialModeHeight = 480;  // the size most programs set

// What the display showed when the pump took it.
struct Frame {
    bool graphics = false;
    uint32_t width = BlankScreenWidth, height = BlankScreenHeight;
    std::vector<uint8_t> pixels;  // width * height bytes
    std::array<Rgb, 256> colours{};
    uint64_t serial = 0;
};

enum class InputKind { KeyDown, KeyUp, KeyRepeat, FocusLost, FocusGained, Motion, ButtonDown, ButtonUp, PointerLetGo, Screenshot, Close };

struct HostInput {
    InputKind kind;
    int a = 0, b = 0, c = 0;  // key; dx, dy, scale; buttons; lock bits (0 Scroll, 1 Num, 2 Caps)
};

// --- window.cpp: the threads and their hand-over ------------------------------------------------

extern std::mutex shared;  // guards the frame handed over, the input queue and the thread's state
extern std::condition_variable framePresented;
extern std::condition_variable windowThreadSettled;  // the window thread ended, or holds still for good
extern Frame handedOver;                  // the newest frame from the pump
extern bool frameWaiting;
extern uint64_t presentedSerial;
extern std::string programControls;       // for the title
extern std::atomic<bool> controlsChanged;
extern std::atomic<bool> connectionLost;  // the window thread holds still for good and is never joined
extern thread_local bool onWindowThread;
extern int64_t frameInterval;             // the host's refresh period
extern SDL_Window* window;
extern SDL_Renderer* renderer;
extern std::string programTitle;

void Post(HostInput event);
// The window is gone, however: the program ends as when it is closed.
void PostCloseOnce();
// After the exit chain, or where nothing else can end the program any more.
[[noreturn]] void EndProcessNow();

// --- x_connection.cpp ----------------------------------------------------------------------------

extern bool windowGone;  // destroyed under us: nothing more is drawn into it

// Before SDL opens the display: the connection's handler.
void WatchTheXConnection();
// Once the window is open: its errors and its DestroyNotify.
void WatchTheXServer();
// Holds the X server for the frame about to be drawn, once it has said the window is there; false
// (nothing held) when the window is gone. LetTheWindowGo ends the hold once the frame is presented.
bool HoldTheWindowForAFrame();
void LetTheWindowGo();
void TakeSystemEvent(const SDL_SysWMmsg* message);
// Whether the window manager shows the window full screen, whoever asked for it.
bool WindowManagerFullScreen();
// Asks the window manager to take the window out of a full screen that SDL did not set.
void LeaveWindowManagerFullScreen();

// --- hotkeys.cpp ---------------------------------------------------------------------------------

extern bool captured;  // the pointer is captured (relative mode)

void UpdateTitle();
void ReleaseCapture();
bool FullScreen();
void HandleEvent(const SDL_Event& event);

// --- presentation.cpp ----------------------------------------------------------------------------

extern uint32_t sizedForWidth, sizedForHeight;  // the mode size the window is sized for
extern SDL_Rect desktop;                        // the work area
extern WindowFrame windowFrame;                 // the window manager's frame, assumed until it is known
extern bool framePending;
extern uint32_t openedAtTicks;
extern bool fourByThree;  // TANDREL_ASPECT
extern int pointerScale;  // host pixels per display pixel, for the pointer's mickeys

DesktopRect WorkArea();
// The work area and the refresh rate of the desktop.
void ReadDesktop();
void Present();
// Takes the frame the pump handed over, if there is one, and shows it when it differs from the last.
void ShowNewFrame();
void PlaceAgainOnceTheFrameIsKnown();
// The texture and what it held, gone with the renderer.
void ForgetPresentation();

}  // namespace host::sdl_window
