// The SDL2 window front end: the display in a real window, with the host's keyboard and pointer.
//
// It behaves as a good PC emulator's window does:
// - Display memory is shown at the host's refresh rate (the desktop's, 60 Hz when it does not say).
//   The program never waits on the window: the pump (on the program's own accesses to the keyboard,
//   mouse and clock) only copies display memory and its 256 colours into a frame and takes the input
//   that has come; a window thread of its own owns everything SDL does (events, conversion, upload,
//   present, no vertical sync), so a slow desktop costs the program nothing.
// - The window fits the desktop and shows the display at a whole scale, aspect kept (presentation.cpp);
//   the modes of non-square pixels at 4:3 unless TANDREL_ASPECT=0; resizable; Alt+Enter toggles full
//   screen. A text-mode screen is shown blank.
// - Keys go to the keyboard BIOS through the keymap while the window has the focus, with the host's
//   key repeat; a click captures the pointer; Ctrl+F5 writes a screenshot (hotkeys.cpp).
// - The host's input reaches the program at its pass points (host/pump), so that a recording
//   (TANDREL_RECORD, host/record) replays to the same pictures.
// - Closing the window ends the program through its exit procedures (host/endings); so does the
//   window being destroyed under the program, or the X server going away (x_connection.cpp). The end
//   of the program never waits for a window thread that holds still, nor longer than
//   WindowThreadEndLimit for one that does not come back from SDL.
// - SDL's video is opened once for the process; TANDREL_RENDERER=software draws without a GL context.
//
// This file: the front end, the window thread and its hand-over. Two threads meet here, through one
// mutex: the program's thread (the pump: frames out, input in, and everything that touches the
// emulated PC) and the window thread (everything SDL).
//
// Owns: the window thread, the SDL window and renderer, the frame handed between the threads, the
// queue of host input, the frame clock. Calls: SDL2, the window's other files (window_internal.h),
// host (display view, keyboard and mouse input, screenshots, record, endings, pump), the host
// settings, rtl (console, exit code).
#include "platform/host/sdl/window.h"

#include <SDL.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <future>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/host/display_view.h"
#include "platform/host/endings.h"
#include "platform/host/frontend.h"
#include "platform/host/keyboard_input.h"
#include "platform/host/mouse_input.h"
#include "platform/host/pump.h"
#include "platform/host/record.h"
#include "platform/host/screenshot.h"
#include "platform/host/sdl/window_internal.h"
#include "platform/pc/mouse_driver.h"
#include "platform/rtl/console.h"
#include "platform/rtl/exit.h"
#include "platform/settings.h"

namespace host {

// The keymap's host keys are SDL scancodes by number (the generated table has no SDL header).
static_assert(SDL_SCANCODE_A == 4 && SDL_SCANCODE_RETURN == 40 && SDL_SCANCODE_KP_ENTER == 88 &&
              SDL_SCANCODE_SYSREQ == 154 && SDL_SCANCODE_LCTRL == 224 && SDL_SCANCODE_RALT == 230);

namespace sdl_window {

namespace {

constexpr int DefaultRefreshHz = 60;
constexpr auto EventPollInterval = std::chrono::milliseconds(2);
// Closing SDL takes milliseconds; a window thread still in SDL after this never comes back.
constexpr auto WindowThreadEndLimit = std::chrono::seconds(10);

std::condition_variable wakeWindow;    // a frame was handed over, or the thread should stop
std::vector<HostInput> input;      // host input for the pump, oldest first
std::atomic<bool> inputWaiting{false};
bool stopping = false;
bool closePosted = false;          // the window went: the program is told once
bool windowThreadEnded = false;
std::thread* windowThread = nullptr;  // never destroyed at exit: shut down joins it
uint64_t nextSerial = 0;
int64_t nextFrameAt = 0;
bool sdlVideoOpen = false;  // SDL_INIT_VIDEO taken once for the process

}  // namespace

std::mutex shared;
std::condition_variable framePresented;
Frame handedOver;                  // the newest frame from the pump
bool frameWaiting = false;
uint64_t presentedSerial = 0;
std::string programControls;       // for the title, from NameWindowControls
std::atomic<bool> controlsChanged{false};
// The X connection broke: the window thread holds still for good and is never joined.
std::atomic<bool> connectionLost{false};
std::condition_variable windowThreadSettled;  // it ended, or holds still for good
thread_local bool onWindowThread = false;
SDL_Window* window = nullptr;
SDL_Renderer* renderer = nullptr;
std::string programTitle;

int64_t frameInterval = NanosecondsPerSecond / DefaultRefreshHz;

void Post(HostInput event) {
    std::lock_guard lock(shared);
    input.push_back(event);
    inputWaiting = true;
}

// The window is gone, however: the program ends as when it is closed.
void PostCloseOnce() {
    std::lock_guard lock(shared);
    if (closePosted) return;
    closePosted = true;
    input.push_back({InputKind::Close});
    inputWaiting = true;
    framePresented.notify_all();  // a program waiting for a frame on screen waits no more
}

// After the exit chain, or where nothing else can end the program any more.
[[noreturn]] void EndProcessNow() {
    rtl::FlushConsole();
    std::fflush(nullptr);
    std::_Exit(rtl::ExitCode);
}


namespace {

// SDL falls back to drivers that show nothing ("offscreen", "dummy") when the host has no display;
// that is no window, unless SDL_VIDEODRIVER asked for it.
bool OnADisplay() {
    const std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
    const char* asked = std::getenv("SDL_VIDEODRIVER");
    if (asked && driver == asked) return true;
    return driver != "offscreen" && driver != "dummy" && !driver.empty();
}

void CloseSdl() {
    ForgetPresentation();
    if (renderer) SDL_DestroyRenderer(renderer);
    if (window) SDL_DestroyWindow(window);
    renderer = nullptr;
    window = nullptr;
    captured = false;
    // SDL's video stays open for the process: a program (a benchmark) that opens the window again and
    // again would otherwise set up and tear down SDL and the GL library each time, which they do not
    // survive many times over.
}

// Opens the window; an empty string on success, else why it could not.
std::string OpenSdl(const std::string& programName) {
    // Without a graphics card SDL draws through Mesa's llvmpipe, which by default starts a rasteriser
    // thread per core and takes the cores the program runs on; two keep a textured quad at 60 Hz.
    setenv("LP_NUM_THREADS", "2", 0);
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");  // Ctrl+C in the terminal ends the program
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
    SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
    WatchTheXConnection();
    // With $DISPLAY alone, X11 is the one driver to try: SDL would otherwise go on to Wayland and to
    // drivers that show nothing, each with a message of its own.
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    const char* x11 = std::getenv("DISPLAY");
    if (!std::getenv("SDL_VIDEODRIVER") && (!wayland || !*wayland) && x11 && *x11)
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11");
    if (!sdlVideoOpen) {
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
            const std::string error = std::string("SDL: ") + SDL_GetError() + (x11 && *x11 ? std::string(" (DISPLAY=") + x11 + ")" : "");
            SDL_QuitSubSystem(SDL_INIT_VIDEO);
            return error;
        }
        sdlVideoOpen = true;
    }
    if (!OnADisplay()) {
        const std::string error = std::string("SDL found no display, its video driver is ") + SDL_GetCurrentVideoDriver();
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        sdlVideoOpen = false;
        return error;
    }
    ReadDesktop();
    programTitle = programName;
    fourByThree = platform::Settings().aspectCorrection;
    windowGone = false;
    sizedForWidth = InitialModeWidth;
    sizedForHeight = InitialModeHeight;
    windowFrame = WindowFrame{};
    const DesktopRect place = DefaultWindowPlace(InitialModeWidth, InitialModeHeight, WorkArea(), windowFrame);
    window = SDL_CreateWindow(programName.c_str(), place.x - windowFrame.left, place.y - windowFrame.top, place.width,
                              place.height, SDL_WINDOW_RESIZABLE);
    framePending = true;
    openedAtTicks = SDL_GetTicks();
    if (window) {
        // SDL's software renderer needs no GL context, in which Mesa's GLX may crash when the X server
        // goes while it is set up; it costs more where the display is scaled, so it is a setting.
        const bool software = platform::Settings().renderer == platform::RendererChoice::Software;
        renderer = SDL_CreateRenderer(window, -1, software ? SDL_RENDERER_SOFTWARE : 0);
    }
    if (!renderer) {
        const std::string error = SDL_GetError();
        CloseSdl();
        return error;
    }
    SDL_StopTextInput();  // keys only: no input method in the way
    WatchTheXServer();
    UpdateTitle();
    Present();
    return {};
}

void MarkWindowThreadEnded() {
    std::lock_guard lock(shared);
    windowThreadEnded = true;
    windowThreadSettled.notify_all();
}

void RunWindowThread(std::string programName, std::promise<std::string> opened) {
    onWindowThread = true;
    const std::string error = OpenSdl(programName);
    opened.set_value(error);
    if (!error.empty()) {
        MarkWindowThreadEnded();
        return;
    }
    for (;;) {
        {
            std::unique_lock lock(shared);
            wakeWindow.wait_for(lock, EventPollInterval, [] { return stopping || frameWaiting; });
            if (stopping) break;
        }
        SDL_Event event;
        while (SDL_PollEvent(&event)) HandleEvent(event);
        if (!windowGone) PlaceAgainOnceTheFrameIsKnown();
        ShowNewFrame();
        if (controlsChanged && !windowGone) UpdateTitle();
    }
    if (!windowGone) CloseSdl();  // a destroyed window's resources go with the process
    MarkWindowThreadEnded();
}

// --- The program's thread: the pump ---------------------------------------------------------------

// Copies what the display shows into the frame handed to the window thread.
void HandOverFrame() {
    const DisplayView view = CurrentDisplayView();
    std::lock_guard lock(shared);
    handedOver.graphics = view.graphics;
    handedOver.width = view.width;
    handedOver.height = view.height;
    handedOver.colours = view.colours;
    handedOver.serial = ++nextSerial;
    if (view.graphics) {
        handedOver.pixels.resize(size_t(view.width) * view.height);
        PackPixels(view, handedOver.pixels.data());
    }
    frameWaiting = true;
    wakeWindow.notify_one();
}

void TakeScreenshot() {
    std::string path, error;
    if (WriteScreenshot(".", path, error)) {
        std::fprintf(stderr, "tandrel: screenshot written to %s\n", path.c_str());
        RecordScreenshot(path);
    } else {
        std::fprintf(stderr, "tandrel: screenshot not written: %s\n", error.c_str());
    }
}

// Applies one piece of host input to the emulated PC, and records it when a recording runs; true
// when the window was closed.
bool Apply(const HostInput& event) {
    switch (event.kind) {
        case InputKind::KeyDown:
        case InputKind::KeyRepeat: {
            const bool repeat = event.kind == InputKind::KeyRepeat;
            RecordKeyDown(HostKey(event.a), repeat);
            PressHostKey(HostKey(event.a), repeat);
            break;
        }
        case InputKind::KeyUp:
            RecordKeyUp(HostKey(event.a));
            ReleaseHostKey(HostKey(event.a));
            break;
        case InputKind::FocusLost:
            RecordAllKeysUp();
            ReleaseAllHostKeys();
            break;
        case InputKind::FocusGained: TakeOverHostLocks({bool(event.a & 1), bool(event.a & 2), bool(event.a & 4)}); break;
        case InputKind::Motion: {
            const Mickeys moved = MoveHostPointer(event.a, event.b, event.c);
            RecordMotion(moved.dx, moved.dy);
            break;
        }
        case InputKind::ButtonDown:
            RecordButtons(uint8_t(event.a & ~pc::MouseState().buttons), 0);
            PressMouseButtons(uint8_t(event.a));
            break;
        case InputKind::ButtonUp:
            RecordButtons(0, uint8_t(event.a & pc::MouseState().buttons));
            ReleaseMouseButtons(uint8_t(event.a));
            break;
        case InputKind::PointerLetGo:
            RecordButtons(0, pc::MouseState().buttons);
            ReleasePointer();
            break;
        case InputKind::Screenshot: TakeScreenshot(); break;
        case InputKind::Close:
            RecordNote("the window was closed");
            return true;
    }
    return false;
}

void TakeHostInput() {
    if (!inputWaiting) return;
    std::vector<HostInput> events;
    {
        std::lock_guard lock(shared);
        events.swap(input);
        inputWaiting = false;
    }
    for (const HostInput& event : events)
        if (Apply(event)) AskToEndForWindow();  // the program's exit procedures run; the finalizer closes the window
}

void PumpWindow(int64_t now) {
    if (!InputWaitsForPass()) TakeHostInput();
    if (now < nextFrameAt) return;
    HandOverFrame();
    // Keep to the refresh rate's beat; after a stall start a new beat rather than catch up.
    nextFrameAt = now - nextFrameAt < frameInterval ? nextFrameAt + frameInterval : now + frameInterval;
}

// Joins the window thread once it has ended. One that holds still in the connection's handler (the
// server may go at any moment, also while SDL closes) or does not come back from SDL is never
// joined: it holds the display locked, and the GL library's own finalizer would wait for that lock
// at exit. At the program's end the exit chain and the reports have run, so the process ends here.
void JoinWindowThread() {
    {
        std::unique_lock lock(shared);
        windowThreadSettled.wait_for(lock, WindowThreadEndLimit, [] { return windowThreadEnded || connectionLost; });
        if (!windowThreadEnded) {
            lock.unlock();
            EndProcessNow();
        }
    }
    windowThread->join();
    delete windowThread;
    windowThread = nullptr;
}

void ShutDownWindow() {
    if (!windowThread) return;
    if (onWindowThread) return;  // the process ends from the window thread itself: nothing to wait for
    {
        std::lock_guard lock(shared);
        stopping = true;
        wakeWindow.notify_one();
        framePresented.notify_all();
    }
    JoinWindowThread();
    std::lock_guard lock(shared);
    input.clear();
    inputWaiting = false;
    frameWaiting = false;
}

bool StartWindow(const std::string& programName, std::string& error) {
    static const bool joinedAtExit = std::atexit(ShutDownWindow) == 0;  // a program that ends without Halt
    (void)joinedAtExit;
    ShutDownWindow();
    if (connectionLost) {
        error = "the X server's connection was lost";
        return false;
    }
    stopping = false;
    closePosted = false;
    windowThreadEnded = false;
    nextFrameAt = 0;
    std::promise<std::string> opened;
    std::future<std::string> result = opened.get_future();
    windowThread = new std::thread(RunWindowThread, programName, std::move(opened));
    // The X server may go away while SDL is still opening the window: the window thread then holds
    // still in the connection's error handler and never answers. The window counts as opened and
    // closed at once: the close is posted, and the program's first pump ends it as a closed window.
    while (result.wait_for(EventPollInterval) != std::future_status::ready) {
        if (connectionLost) return true;
    }
    error = result.get();
    if (error.empty()) return true;
    JoinWindowThread();
    return false;
}

void NameWindowControls(const std::string& controls) {
    std::lock_guard lock(shared);
    programControls = controls;
    controlsChanged = true;
}

constexpr FrontEnd Window{"window", true, WindowPaceBytesPerSecond, StartWindow, PumpWindow, ShutDownWindow,
                          NameWindowControls, TakeHostInput};

}  // namespace

}  // namespace sdl_window

using namespace sdl_window;

const FrontEnd* WindowFrontEnd() { return &Window; }

void ShowWindowFrameNow() {
    if (!windowThread) return;
    HandOverFrame();
    std::unique_lock lock(shared);
    const uint64_t serial = nextSerial;
    framePresented.wait(lock, [serial] { return presentedSerial >= serial || stopping || closePosted; });
}



}  // namespace host
