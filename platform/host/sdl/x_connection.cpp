// The SDL2 window's X connection: what SDL leaves to the process.
//
// - The server going away: Xlib calls the connection's handler and would end the process when it
//   returns, in the middle of the window thread. So the window thread holds still there for good and
//   the program's thread ends the program at its next pump; the handler is in place before SDL opens
//   the display, so a server that goes while the window opens is taken the same way (only Mesa's GLX
//   may crash when it goes in the midst of creating its context).
// - The window destroyed under the program: its DestroyNotify, or the errors of drawing into it.
// - A full screen the window manager set (_NET_WM_STATE), read and left for Alt+Enter.
//
// Owns: the X display and window SDL uses, SDL's own error handler, whether the window is gone.
// Calls: Xlib, SDL's window information, the window's hand-over (PostCloseOnce, EndProcessNow).
#include <SDL.h>
#include <SDL_syswm.h>
#include <unistd.h>
#ifdef TANDREL_HAVE_X11
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#endif

#include "platform/host/sdl/window_internal.h"

namespace host::sdl_window {

bool windowGone = false;

namespace {

#ifdef TANDREL_HAVE_X11
Display* xDisplay = nullptr;
::Window xWindow = 0;
XErrorHandler sdlErrorHandler = nullptr;

}  // namespace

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

// Mesa's software GL takes the window's size from the server while it presents a frame; a window
// destroyed by then has no size, and Mesa draws the frame at its old size into an image of none, past
// its end. Another client may destroy the window at any moment, so the frame is drawn with the server
// held: nothing else is done there until it is presented, and the window is known to be there first.
bool HoldTheWindowForAFrame() {
    if (windowGone) return false;
    if (!xDisplay) return true;
    XGrabServer(xDisplay);
    XWindowAttributes attributes;
    if (XGetWindowAttributes(xDisplay, xWindow, &attributes)) return true;
    LetTheWindowGo();
    WindowGone();
    return false;
}

void LetTheWindowGo() {
    if (!xDisplay) return;
    XUngrabServer(xDisplay);
    XFlush(xDisplay);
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
}  // namespace

void WatchTheXConnection() {}
void WatchTheXServer() {}
bool HoldTheWindowForAFrame() { return !windowGone; }
void LetTheWindowGo() {}
void TakeSystemEvent(const SDL_SysWMmsg*) {}
bool WindowManagerFullScreen() { return false; }
void LeaveWindowManagerFullScreen() {}
#endif


}  // namespace host::sdl_window
