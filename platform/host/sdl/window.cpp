// The SDL2 window front end: the display in a real window, with the host's keyboard and pointer.
//
// It behaves as a good PC emulator's window does:
// - Display memory is shown at the host's refresh rate (the desktop's, 60 Hz when it does not say),
//   from the input pump: the program never waits on the window, and every busy loop that polls the
//   keyboard, the mouse or the clock keeps the window alive. No vertical sync: a present never blocks.
// - Whole-number scaling, aspect kept, black bars (host/scaling); resizable; Alt+Enter toggles full
//   screen. When the program sets a graphics mode of another size the window takes that mode's
//   default size (unless it is full screen or maximised). A text-mode screen is shown blank.
// - Colours through the DAC, 6-bit components widened exactly (63 -> 255), and through the attribute
//   registers in 2-, 4- and 16-colour modes (host/display_view).
// - Keys go to the keyboard BIOS through the keymap while the window has the focus, with the host's
//   key repeat; losing the focus releases every held key in the flags and lets the pointer go.
// - A click into the window captures the pointer (relative mode; the click itself goes nowhere);
//   then motion becomes mickeys and the buttons go to the mouse driver (bit 0 left, 1 right,
//   2 middle). Ctrl+F10 releases the pointer. The title says how.
// - Ctrl+F5 writes a screenshot (tandrel-NNNN.png in the current directory, never overwriting).
// - Closing the window ends the program through rtl::Halt(0), so its exit procedures run as at any
//   normal end.
// The hotkeys (Ctrl+F5, Ctrl+F10, Alt+Enter) belong to the window and do not reach the program.
//
// Owns: the SDL window, renderer and texture; the capture and full-screen states; the frame clock.
// Calls: SDL2, host (display view, scaling, keyboard and mouse input, screenshots), rtl::Halt.
#include "platform/host/sdl/window.h"

#include <SDL.h>

#include <cstdio>
#include <string>

#include "platform/host/display_view.h"
#include "platform/host/frontend.h"
#include "platform/host/keyboard_input.h"
#include "platform/host/mouse_input.h"
#include "platform/host/scaling.h"
#include "platform/host/screenshot.h"
#include "platform/rtl/exit.h"

namespace host {

// The keymap's host keys are SDL scancodes by number (the generated table has no SDL header).
static_assert(SDL_SCANCODE_A == 4 && SDL_SCANCODE_RETURN == 40 && SDL_SCANCODE_KP_ENTER == 88 &&
              SDL_SCANCODE_SYSREQ == 154 && SDL_SCANCODE_LCTRL == 224 && SDL_SCANCODE_RALT == 230);

namespace {

constexpr int DefaultRefreshHz = 60;
constexpr int64_t NanosecondsPerSecond = 1'000'000'000;
constexpr int InitialModeWidth = 640, InitialModeHeight = 480;  // the size most programs set

SDL_Window* window = nullptr;
SDL_Renderer* renderer = nullptr;
SDL_Texture* texture = nullptr;
int textureWidth = 0, textureHeight = 0;
uint32_t sizedForWidth = InitialModeWidth, sizedForHeight = InitialModeHeight;  // the window's mode size
SDL_Rect desktop{0, 0, 1920, 1080};
std::string programTitle;
bool captured = false;
bool fullScreen = false;
bool closeRequested = false;
int pointerScale = 1;  // host pixels per display pixel, for the pointer's mickeys
int64_t frameInterval = NanosecondsPerSecond / DefaultRefreshHz;
int64_t nextFrameAt = 0;

// --- Window state ---------------------------------------------------------------------------------

void UpdateTitle() {
    const std::string how = captured ? "mouse captured, Ctrl+F10 releases it" : "click in the window to capture the mouse";
    const std::string title = programTitle + " - " + how + " | Alt+Enter full screen | Ctrl+F5 screenshot";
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
    ReleasePointer();
    UpdateTitle();
}

void ToggleFullScreen() {
    fullScreen = !fullScreen;
    SDL_SetWindowFullscreen(window, fullScreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
    nextFrameAt = 0;
}

void TakeScreenshot() {
    std::string path, error;
    if (WriteScreenshot(".", path, error))
        std::fprintf(stderr, "tandrel: screenshot written to %s\n", path.c_str());
    else
        std::fprintf(stderr, "tandrel: screenshot not written: %s\n", error.c_str());
}

// A new graphics mode size: the window takes its default size for it.
void AdoptModeSize(uint32_t width, uint32_t height) {
    sizedForWidth = width;
    sizedForHeight = height;
    if (fullScreen || (SDL_GetWindowFlags(window) & SDL_WINDOW_MAXIMIZED)) return;
    const int scale = DefaultWindowScale(int(width), int(height), desktop.w, desktop.h);
    SDL_SetWindowSize(window, int(width) * scale, int(height) * scale);
}

bool EnsureTexture(int width, int height) {
    if (texture && textureWidth == width && textureHeight == height) return true;
    if (texture) SDL_DestroyTexture(texture);
    texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, width, height);
    textureWidth = texture ? width : 0;
    textureHeight = texture ? height : 0;
    return texture != nullptr;
}

// --- Frames ---------------------------------------------------------------------------------------

void DrawDisplay(const DisplayView& view, int outputWidth, int outputHeight) {
    if (!EnsureTexture(int(view.width), int(view.height))) return;
    void* pixels = nullptr;
    int pitch = 0;
    if (SDL_LockTexture(texture, nullptr, &pixels, &pitch) != 0) return;
    ConvertToArgb(view, static_cast<uint32_t*>(pixels), size_t(pitch) / sizeof(uint32_t));
    SDL_UnlockTexture(texture);
    const DisplayRect rect = FitDisplay(outputWidth, outputHeight, int(view.width), int(view.height));
    pointerScale = rect.scale;
    const SDL_Rect destination{rect.x, rect.y, rect.width, rect.height};
    SDL_RenderCopy(renderer, texture, nullptr, &destination);
}

void ShowFrame() {
    const DisplayView view = CurrentDisplayView();
    if (view.graphics && (view.width != sizedForWidth || view.height != sizedForHeight))
        AdoptModeSize(view.width, view.height);
    int outputWidth = 0, outputHeight = 0;
    SDL_GetRendererOutputSize(renderer, &outputWidth, &outputHeight);
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    SDL_RenderClear(renderer);
    if (view.graphics) DrawDisplay(view, outputWidth, outputHeight);
    SDL_RenderPresent(renderer);
}

// --- Events ---------------------------------------------------------------------------------------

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
        if (first) TakeScreenshot();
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
            ReleaseAllHostKeys();
            ReleaseCapture();
            break;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
        case SDL_WINDOWEVENT_EXPOSED: nextFrameAt = 0; break;
        default: break;
    }
}

void HandleEvent(const SDL_Event& event) {
    switch (event.type) {
        case SDL_QUIT: closeRequested = true; break;
        case SDL_WINDOWEVENT: HandleWindowEvent(event.window); break;
        case SDL_KEYDOWN:
            if (!HandleHotkey(event.key)) PressHostKey(event.key.keysym.scancode, event.key.repeat != 0);
            break;
        case SDL_KEYUP: ReleaseHostKey(event.key.keysym.scancode); break;
        case SDL_MOUSEBUTTONDOWN:
            if (captured)
                PressMouseButtons(ButtonBit(event.button.button));
            else
                Capture();  // the capturing click goes nowhere
            break;
        case SDL_MOUSEBUTTONUP:
            if (captured) ReleaseMouseButtons(ButtonBit(event.button.button));
            break;
        case SDL_MOUSEMOTION:
            if (captured) MoveHostPointer(event.motion.xrel, event.motion.yrel, pointerScale);
            break;
        default: break;
    }
}

// --- The front end --------------------------------------------------------------------------------

void ReadDesktop() {
    if (SDL_GetDisplayUsableBounds(0, &desktop) != 0) SDL_GetDisplayBounds(0, &desktop);
    SDL_DisplayMode mode;
    if (SDL_GetDesktopDisplayMode(0, &mode) == 0 && mode.refresh_rate > 0)
        frameInterval = NanosecondsPerSecond / mode.refresh_rate;
}

void ShutDownWindow() {
    if (texture) SDL_DestroyTexture(texture);
    if (renderer) SDL_DestroyRenderer(renderer);
    if (window) SDL_DestroyWindow(window);
    texture = nullptr;
    renderer = nullptr;
    window = nullptr;
    textureWidth = textureHeight = 0;
    captured = fullScreen = closeRequested = false;
    SDL_Quit();
}

bool StartWindow(const std::string& programName, std::string& error) {
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");       // Ctrl+C in the terminal ends the program
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
    SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        error = SDL_GetError();
        return false;
    }
    ReadDesktop();
    programTitle = programName;
    sizedForWidth = InitialModeWidth;
    sizedForHeight = InitialModeHeight;
    const int scale = DefaultWindowScale(InitialModeWidth, InitialModeHeight, desktop.w, desktop.h);
    window = SDL_CreateWindow(programName.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                              InitialModeWidth * scale, InitialModeHeight * scale, SDL_WINDOW_RESIZABLE);
    if (window) renderer = SDL_CreateRenderer(window, -1, 0);
    if (!renderer) {
        error = SDL_GetError();
        ShutDownWindow();
        return false;
    }
    SDL_StopTextInput();  // keys only: no input method in the way
    UpdateTitle();
    nextFrameAt = 0;
    ShowFrame();
    return true;
}

void PumpWindow(int64_t now) {
    SDL_Event event;
    while (SDL_PollEvent(&event)) HandleEvent(event);
    if (closeRequested) {
        closeRequested = false;
        rtl::Halt(0);  // the program's exit procedures run; the finalizer closes the window
    }
    if (now < nextFrameAt) return;
    ShowFrame();
    // Keep to the refresh rate's beat; after a stall start a new beat rather than catch up.
    nextFrameAt = now - nextFrameAt < frameInterval ? nextFrameAt + frameInterval : now + frameInterval;
}

constexpr FrontEnd Window{"window", true, WindowPaceBytesPerSecond, StartWindow, PumpWindow, ShutDownWindow};

}  // namespace

const FrontEnd* WindowFrontEnd() { return &Window; }

void ShowWindowFrameNow() {
    if (renderer) ShowFrame();
}

}  // namespace host
