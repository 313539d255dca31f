// The SDL2 window front end: the display in a real window, with the host's keyboard and pointer.
//
// It behaves as a good PC emulator's window does:
// - Display memory is shown at the host's refresh rate (the desktop's, 60 Hz when it does not say).
//   The program never waits on the window: the pump (on the program's own accesses to the keyboard,
//   mouse and clock) only copies display memory and its 256 colours into a frame and takes the input
//   that has come; a window thread of its own owns everything SDL does (events, conversion, upload,
//   present, no vertical sync), so a slow desktop costs the program nothing.
// - Whole-number scaling, aspect kept, black bars (host/scaling); the modes of non-square pixels at
//   4:3 unless TANDREL_ASPECT=0; resizable; Alt+Enter toggles full screen, from whatever state the
//   window is in, also one the window manager set. When the program sets a graphics mode of another
//   size the window takes that mode's default size (unless it is full screen or maximised). A
//   text-mode screen is shown blank.
// - Only what changed is converted and uploaded again: an unchanged display costs the window
//   nothing but the comparison, a scrolled one the whole frame.
// - Colours through the DAC, 6-bit components widened exactly (63 -> 255), and through the attribute
//   registers in 2-, 4- and 16-colour modes (host/display_view).
// - Keys go to the keyboard BIOS through the keymap while the window has the focus, with the host's
//   key repeat; losing the focus releases every held key in the flags and lets the pointer go.
// - A click into the window captures the pointer (relative mode; the click itself goes nowhere);
//   then motion becomes mickeys and the buttons go to the mouse driver (bit 0 left, 1 right,
//   2 middle). Ctrl+F10 releases the pointer. The title says how.
// - Ctrl+F5 writes a screenshot (tandrel-NNNN.png in the current directory, never overwriting).
// - Closing the window ends the program through rtl::Halt(0), so its exit procedures run as at any
//   normal end. So does the window being destroyed under the program, or the X server going away:
//   Xlib would end the process from inside the window thread, so the window thread holds still
//   instead and the program's thread ends the program at its next pump. The connection's handler is
//   in place before SDL opens the display, so a server that goes while the window opens is taken
//   the same way (only Mesa's GLX may crash when it goes in the midst of creating its context).
//   The end of the program never waits for a window thread that holds still, nor longer than
//   WindowThreadEndLimit for one that does not come back from SDL.
// - The title names the program's own controls when it has said them (platform::NameControls),
//   beside the window's hotkeys.
// The hotkeys (Ctrl+F5, Ctrl+F10, Alt+Enter) belong to the window and do not reach the program.
//
// Two threads meet here, through one mutex: the program's thread (the pump: frames out, input in,
// and everything that touches the emulated PC) and the window thread (everything SDL).
//
// Owns: the window thread, the SDL window, renderer and texture, the frame handed between the
// threads, the queue of host input, the capture and full-screen states, the frame clock.
// Calls: SDL2, Xlib (the connection's errors, the window manager's full screen), host (display view,
// scaling, keyboard and mouse input, screenshots), the host settings, rtl::Halt.
#include "platform/host/sdl/window.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <unistd.h>
#ifdef TANDREL_HAVE_X11
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#endif

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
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
#include "platform/host/scaling.h"
#include "platform/host/screenshot.h"
#include "platform/pc/mouse_driver.h"
#include "platform/rtl/console.h"
#include "platform/rtl/exit.h"
#include "platform/settings.h"

namespace host {

// The keymap's host keys are SDL scancodes by number (the generated table has no SDL header).
static_assert(SDL_SCANCODE_A == 4 && SDL_SCANCODE_RETURN == 40 && SDL_SCANCODE_KP_ENTER == 88 &&
              SDL_SCANCODE_SYSREQ == 154 && SDL_SCANCODE_LCTRL == 224 && SDL_SCANCODE_RALT == 230);

namespace {

constexpr int DefaultRefreshHz = 60;
constexpr int64_t NanosecondsPerSecond = 1'000'000'000;
constexpr auto EventPollInterval = std::chrono::milliseconds(2);
constexpr int InitialModeWidth = 640, InitialModeHeight = 480;  // the size most programs set
// Closing SDL takes milliseconds; a window thread still in SDL after this never comes back.
constexpr auto WindowThreadEndLimit = std::chrono::seconds(10);
// How long after opening the window manager may take to say what its frame is.
constexpr uint32_t FrameWaitMilliseconds = 2000;

// --- Between the threads --------------------------------------------------------------------------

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

std::mutex shared;                 // guards everything in this section
std::condition_variable wakeWindow;    // a frame was handed over, or the thread should stop
std::condition_variable framePresented;
Frame handedOver;                  // the newest frame from the pump
bool frameWaiting = false;
uint64_t presentedSerial = 0;
std::vector<HostInput> input;      // host input for the pump, oldest first
std::atomic<bool> inputWaiting{false};
bool stopping = false;
bool closePosted = false;          // the window went: the program is told once
std::string programControls;       // for the title, from NameWindowControls
std::atomic<bool> controlsChanged{false};
// The X connection broke: the window thread holds still for good and is never joined.
std::atomic<bool> connectionLost{false};
bool windowThreadEnded = false;
std::condition_variable windowThreadSettled;  // it ended, or holds still for good
thread_local bool onWindowThread = false;

std::thread* windowThread = nullptr;  // never destroyed at exit: shut down joins it
uint64_t nextSerial = 0;
int64_t frameInterval = NanosecondsPerSecond / DefaultRefreshHz;
int64_t nextFrameAt = 0;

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

// --- The window thread: SDL and its state ---------------------------------------------------------

SDL_Window* window = nullptr;
SDL_Renderer* renderer = nullptr;
SDL_Texture* texture = nullptr;
int textureWidth = 0, textureHeight = 0;
uint32_t sizedForWidth = InitialModeWidth, sizedForHeight = InitialModeHeight;  // the window's mode size
SDL_Rect desktop{0, 0, 1920, 1080};  // the work area
WindowFrame windowFrame;              // the window manager's frame, assumed until it is known
bool framePending = false;
uint32_t openedAtTicks = 0;
std::string programTitle;
bool captured = false;
bool fourByThree = true;  // TANDREL_ASPECT
bool windowGone = false;  // destroyed under us: nothing more is drawn into it
int pointerScale = 1;  // host pixels per display pixel, for the pointer's mickeys
Frame shown;           // the frame on screen, drawn again when the window needs it
bool presentedGraphics = false;
bool sdlVideoOpen = false;  // SDL_INIT_VIDEO taken once for the process

// What the texture holds, so that only the rows that changed are converted and uploaded again.
struct Uploaded {
    bool valid = false;
    std::vector<uint8_t> pixels;
    std::array<Rgb, 256> colours{};
} uploaded;

// --- The X server ----------------------------------------------------------------------------------

#ifdef TANDREL_HAVE_X11
Display* xDisplay = nullptr;
::Window xWindow = 0;
XErrorHandler sdlErrorHandler = nullptr;

// Xlib calls this when the connection breaks and ends the process when it returns, in the middle of
// the window thread. So the thread stops here for good: the program's thread takes the close at its
// next pump and ends through its exit procedures; shutting the window down then leaves this be.
// Another thread that finds the connection broken (a library's finalizer at exit) cannot hold still,
// as nobody would end the process after it: it ends the process itself.
int ConnectionLost(Display*) {
    connectionLost = true;
    if (!onWindowThread) EndProcessNow();
    PostCloseOnce();
    {
        std::lock_guard lock(shared);
        windowThreadSettled.notify_all();
    }
    for (;;) ::pause();
}

// Before SDL opens the display: the server may go while SDL and the GL library still set up.
void WatchTheXConnection() { XSetIOErrorHandler(ConnectionLost); }

void WindowGone() {
    windowGone = true;
    PostCloseOnce();
}

// Drawing into a window that was destroyed gives errors of its own; Xlib's default ends the process.
int ErrorSeen(Display* display, XErrorEvent* error) {
    if (windowGone || error->resourceid == xWindow) {
        WindowGone();
        return 0;
    }
    return sdlErrorHandler ? sdlErrorHandler(display, error) : 0;
}

void WatchTheXServer() {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return;
    xDisplay = info.info.x11.display;
    xWindow = info.info.x11.window;
    sdlErrorHandler = XSetErrorHandler(ErrorSeen);
    SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);  // for the window's DestroyNotify
}

void TakeSystemEvent(const SDL_SysWMmsg* message) {
    if (message->subsystem != SDL_SYSWM_X11) return;
    const XEvent& event = message->msg.x11.event;
    if (event.type == DestroyNotify && event.xdestroywindow.window == xWindow) WindowGone();
}

Atom NamedAtom(const char* name) { return XInternAtom(xDisplay, name, False); }

// Whether the window manager shows the window full screen, whoever asked for it.
bool WindowManagerFullScreen() {
    if (!xDisplay || windowGone) return false;
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(xDisplay, xWindow, NamedAtom("_NET_WM_STATE"), 0, 64, False, XA_ATOM, &type, &format,
                           &count, &after, &data) != Success || !data)
        return false;
    const Atom full = NamedAtom("_NET_WM_STATE_FULLSCREEN");
    bool found = false;
    for (unsigned long i = 0; i < count; ++i) found |= reinterpret_cast<const Atom*>(data)[i] == full;
    XFree(data);
    return found;
}

// Asks the window manager to take the window out of a full screen that SDL did not set.
void LeaveWindowManagerFullScreen() {
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = xWindow;
    event.xclient.message_type = NamedAtom("_NET_WM_STATE");
    event.xclient.format = 32;
    event.xclient.data.l[0] = 0;  // remove
    event.xclient.data.l[1] = long(NamedAtom("_NET_WM_STATE_FULLSCREEN"));
    event.xclient.data.l[3] = 1;  // from an application
    XSendEvent(xDisplay, DefaultRootWindow(xDisplay), False, SubstructureRedirectMask | SubstructureNotifyMask, &event);
    XFlush(xDisplay);
}
#else
void WatchTheXConnection() {}
void WatchTheXServer() {}
void TakeSystemEvent(const SDL_SysWMmsg*) {}
bool WindowManagerFullScreen() { return false; }
void LeaveWindowManagerFullScreen() {}
#endif

void UpdateTitle() {
    const std::string how = captured ? "mouse captured, Ctrl+F10 releases it" : "click in the window to capture the mouse";
    std::string controls;
    {
        std::lock_guard lock(shared);
        if (!programControls.empty()) controls = " | " + programControls;
        controlsChanged = false;
    }
    const std::string title = programTitle + " - " + how + controls + " | Alt+Enter full screen | Ctrl+F5 screenshot";
    SDL_SetWindowTitle(window, title.c_str());
}

void Capture() {
    if (captured) return;
    SDL_SetRelativeMouseMode(SDL_TRUE);
    captured = true;
    UpdateTitle();
}

void ReleaseCapture() {
    if (!captured) return;
    SDL_SetRelativeMouseMode(SDL_FALSE);
    captured = false;
    Post({InputKind::PointerLetGo});
    UpdateTitle();
}

bool SdlFullScreen() { return SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN; }
bool FullScreen() { return SdlFullScreen() || WindowManagerFullScreen(); }

// Full screen on the desktop, as the window manager gives it (a host without one keeps the window).
// The state is read each time, so a full screen that the window manager set (its own key, a double
// click on the title) is left by the next Alt+Enter rather than entered again.
void ToggleFullScreen() {
    const bool sdl = SdlFullScreen(), windowManager = WindowManagerFullScreen();
    if (!sdl && !windowManager) {
        SDL_SetWindowFullscreen(window, SDL_WINDOW_FULLSCREEN_DESKTOP);
        return;
    }
    if (sdl) SDL_SetWindowFullscreen(window, 0);
    if (windowManager) LeaveWindowManagerFullScreen();
}

int ShownHeightOf(uint32_t width, uint32_t height) { return ShownHeight(int(width), int(height), fourByThree); }

DesktopRect WorkArea() { return {desktop.x, desktop.y, desktop.w, desktop.h}; }

// The window's default size and place for the mode size it is sized for, the frame inside the work area.
void PlaceWindow() {
    const DesktopRect place =
        DefaultWindowPlace(int(sizedForWidth), ShownHeightOf(sizedForWidth, sizedForHeight), WorkArea(), windowFrame);
    SDL_SetWindowSize(window, place.width, place.height);
    // The window manager puts the frame's top-left corner where the window is moved to (the gravity
    // X gives a window by default).
    SDL_SetWindowPosition(window, place.x - windowFrame.left, place.y - windowFrame.top);
}

// The window manager draws its frame once the window is shown and says how large it is a little later:
// until then the frame is assumed, and the window is placed again once the frame is known.
void PlaceAgainOnceTheFrameIsKnown() {
    if (!framePending) return;
    int top = 0, left = 0, bottom = 0, right = 0;
    const bool known = SDL_GetWindowBordersSize(window, &top, &left, &bottom, &right) == 0 && (top | left | bottom | right) != 0;
    if (!known) {
        if (SDL_GetTicks() - openedAtTicks > FrameWaitMilliseconds) framePending = false;
        return;
    }
    framePending = false;
    const WindowFrame frame{left, right, top, bottom};
    if (frame.left == windowFrame.left && frame.right == windowFrame.right && frame.top == windowFrame.top &&
        frame.bottom == windowFrame.bottom)
        return;
    windowFrame = frame;
    if (!FullScreen() && !(SDL_GetWindowFlags(window) & SDL_WINDOW_MAXIMIZED)) PlaceWindow();
}

// A new graphics mode size: the window takes its default size and place for it.
void AdoptModeSize(uint32_t width, uint32_t height) {
    sizedForWidth = width;
    sizedForHeight = height;
    if (FullScreen() || (SDL_GetWindowFlags(window) & SDL_WINDOW_MAXIMIZED)) return;
    PlaceWindow();
}

bool EnsureTexture(int width, int height) {
    if (texture && textureWidth == width && textureHeight == height) return true;
    if (texture) SDL_DestroyTexture(texture);
    texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, width, height);
    textureWidth = texture ? width : 0;
    textureHeight = texture ? height : 0;
    uploaded.valid = false;
    return texture != nullptr;
}

// The rows of the shown frame that differ from what the texture holds: [first, end).
void ChangedRows(uint32_t& first, uint32_t& end) {
    const uint32_t width = shown.width, height = shown.height;
    first = 0;
    end = height;
    if (!uploaded.valid || uploaded.colours != shown.colours) return;  // every row shows new colours
    const auto rowDiffers = [&](uint32_t y) {
        return std::memcmp(&shown.pixels[size_t(y) * width], &uploaded.pixels[size_t(y) * width], width) != 0;
    };
    while (first < height && !rowDiffers(first)) ++first;
    while (end > first && !rowDiffers(end - 1)) --end;
}

enum class Upload { Unchanged, Changed, Failed };

// The changed rows of the shown frame through its colours into the texture. Most frames of most
// programs change nothing or a few rows, so the window's work follows what the program drew.
Upload UploadShownFrame() {
    if (!EnsureTexture(int(shown.width), int(shown.height))) return Upload::Failed;
    uint32_t first = 0, end = 0;
    ChangedRows(first, end);
    if (first >= end) return Upload::Unchanged;
    const SDL_Rect rows{0, int(first), int(shown.width), int(end - first)};
    void* pixels = nullptr;
    int pitch = 0;
    if (SDL_LockTexture(texture, &rows, &pixels, &pitch) != 0) return Upload::Failed;
    DisplayView view;
    view.graphics = true;
    view.width = shown.width;
    view.height = end - first;
    view.bytesPerLine = shown.width;
    view.pixels = &shown.pixels[size_t(first) * shown.width];
    view.colours = shown.colours;
    ConvertToArgb(view, static_cast<uint32_t*>(pixels), size_t(pitch) / sizeof(uint32_t));
    SDL_UnlockTexture(texture);
    uploaded.pixels.resize(shown.pixels.size());
    std::memcpy(&uploaded.pixels[size_t(first) * shown.width], view.pixels, size_t(end - first) * shown.width);
    uploaded.colours = shown.colours;
    uploaded.valid = true;
    return Upload::Changed;
}

void Present() {
    if (windowGone) return;
    int outputWidth = 0, outputHeight = 0;
    SDL_GetRendererOutputSize(renderer, &outputWidth, &outputHeight);
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    SDL_RenderClear(renderer);
    if (shown.graphics && uploaded.valid) {
        const DisplayRect rect =
            FitDisplay(outputWidth, outputHeight, int(shown.width), ShownHeightOf(shown.width, shown.height));
        pointerScale = rect.scale;
        const SDL_Rect destination{rect.x, rect.y, rect.width, rect.height};
        SDL_RenderCopy(renderer, texture, nullptr, &destination);
    }
    SDL_RenderPresent(renderer);
}

// Takes the frame the pump handed over, if there is one, and shows it when it differs from the last.
void ShowNewFrame() {
    {
        std::lock_guard lock(shared);
        if (!frameWaiting) return;
        std::swap(shown, handedOver);  // the pump fills the other buffer next time
        frameWaiting = false;
    }
    if (shown.graphics && (shown.width != sizedForWidth || shown.height != sizedForHeight))
        AdoptModeSize(shown.width, shown.height);
    bool changed = shown.graphics != presentedGraphics;
    if (shown.graphics && !windowGone) changed |= UploadShownFrame() != Upload::Unchanged;
    presentedGraphics = shown.graphics;
    if (changed) Present();
    std::lock_guard lock(shared);
    presentedSerial = shown.serial;
    framePresented.notify_all();
}

uint8_t ButtonBit(uint8_t sdlButton) {
    switch (sdlButton) {
        case SDL_BUTTON_LEFT: return LeftButton;
        case SDL_BUTTON_RIGHT: return RightButton;
        case SDL_BUTTON_MIDDLE: return MiddleButton;
        default: return 0;
    }
}

// The window's own keys; true when the key was one (it goes no further).
bool HandleHotkey(const SDL_KeyboardEvent& key) {
    const SDL_Scancode code = key.keysym.scancode;
    const bool ctrl = key.keysym.mod & KMOD_CTRL, alt = key.keysym.mod & KMOD_ALT;
    const bool first = key.repeat == 0;
    if (ctrl && code == SDL_SCANCODE_F10) {
        ReleaseCapture();
        return true;
    }
    if (ctrl && code == SDL_SCANCODE_F5) {
        if (first) Post({InputKind::Screenshot});  // display memory is the program thread's
        return true;
    }
    if (alt && (code == SDL_SCANCODE_RETURN || code == SDL_SCANCODE_KP_ENTER)) {
        if (first) ToggleFullScreen();
        return true;
    }
    return false;
}

void HandleWindowEvent(const SDL_WindowEvent& event) {
    switch (event.event) {
        case SDL_WINDOWEVENT_FOCUS_LOST:
            Post({InputKind::FocusLost});
            ReleaseCapture();
            break;
        case SDL_WINDOWEVENT_FOCUS_GAINED: {
            const SDL_Keymod mod = SDL_GetModState();  // the host's lock states, bits 0-2 for the post
            Post({InputKind::FocusGained, ((mod & KMOD_SCROLL) ? 1 : 0) | ((mod & KMOD_NUM) ? 2 : 0) |
                                              ((mod & KMOD_CAPS) ? 4 : 0)});
            break;
        }
        case SDL_WINDOWEVENT_SIZE_CHANGED:
        case SDL_WINDOWEVENT_EXPOSED: Present(); break;
        default: break;
    }
}

void HandleEvent(const SDL_Event& event) {
    switch (event.type) {
        case SDL_QUIT: Post({InputKind::Close}); break;
        case SDL_WINDOWEVENT: HandleWindowEvent(event.window); break;
        case SDL_SYSWMEVENT: TakeSystemEvent(event.syswm.msg); break;
        case SDL_KEYDOWN:
            if (!HandleHotkey(event.key))
                Post({event.key.repeat ? InputKind::KeyRepeat : InputKind::KeyDown, event.key.keysym.scancode});
            break;
        case SDL_KEYUP: Post({InputKind::KeyUp, event.key.keysym.scancode}); break;
        case SDL_MOUSEBUTTONDOWN:
            if (captured)
                Post({InputKind::ButtonDown, ButtonBit(event.button.button)});
            else
                Capture();  // the capturing click goes nowhere
            break;
        case SDL_MOUSEBUTTONUP:
            if (captured) Post({InputKind::ButtonUp, ButtonBit(event.button.button)});
            break;
        case SDL_MOUSEMOTION:
            if (captured) Post({InputKind::Motion, event.motion.xrel, event.motion.yrel, pointerScale});
            break;
        default: break;
    }
}

void ReadDesktop() {
    if (SDL_GetDisplayUsableBounds(0, &desktop) != 0) SDL_GetDisplayBounds(0, &desktop);
    SDL_DisplayMode mode;
    if (SDL_GetDesktopDisplayMode(0, &mode) == 0 && mode.refresh_rate > 0)
        frameInterval = NanosecondsPerSecond / mode.refresh_rate;
}

// SDL falls back to drivers that show nothing ("offscreen", "dummy") when the host has no display;
// that is no window, unless SDL_VIDEODRIVER asked for it.
bool OnADisplay() {
    const std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
    const char* asked = std::getenv("SDL_VIDEODRIVER");
    if (asked && driver == asked) return true;
    return driver != "offscreen" && driver != "dummy" && !driver.empty();
}

void CloseSdl() {
    if (texture) SDL_DestroyTexture(texture);
    if (renderer) SDL_DestroyRenderer(renderer);
    if (window) SDL_DestroyWindow(window);
    texture = nullptr;
    renderer = nullptr;
    window = nullptr;
    textureWidth = textureHeight = 0;
    captured = presentedGraphics = false;
    shown = Frame{};
    uploaded = Uploaded{};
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

const FrontEnd* WindowFrontEnd() { return &Window; }

void ShowWindowFrameNow() {
    if (!windowThread) return;
    HandOverFrame();
    std::unique_lock lock(shared);
    const uint64_t serial = nextSerial;
    framePresented.wait(lock, [serial] { return presentedSerial >= serial || stopping || closePosted; });
}



}  // namespace host
