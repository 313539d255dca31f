// The SDL2 window's events: the window's own hotkeys (Ctrl+F5 a screenshot, Ctrl+F10 the pointer let
// go, Alt+Enter full screen, none of which reach the program), the pointer's capture (a click into
// the window captures it; losing the focus lets it go), the title that says how, and the host's keys,
// motion and buttons posted to the program's thread.
//
// Owns: the capture state. Calls: SDL2, the window's hand-over (Post), the X connection (the window
// manager's full screen), the presentation (Present, the pointer's scale), host/mouse_input (button
// bits).
#include <SDL.h>

#include <mutex>
#include <string>

#include "platform/host/mouse_input.h"
#include "platform/host/sdl/window_internal.h"

namespace host::sdl_window {

bool captured = false;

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

namespace {

void Capture() {
    if (captured) return;
    SDL_SetRelativeMouseMode(SDL_TRUE);
    captured = true;
    UpdateTitle();
}

}  // namespace

void ReleaseCapture() {
    if (!captured) return;
    SDL_SetRelativeMouseMode(SDL_FALSE);
    captured = false;
    Post({InputKind::PointerLetGo});
    UpdateTitle();
}

namespace {

bool SdlFullScreen() { return SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN; }
}  // namespace

bool FullScreen() { return SdlFullScreen() || WindowManagerFullScreen(); }

namespace {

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

}  // namespace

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

}  // namespace host::sdl_window
