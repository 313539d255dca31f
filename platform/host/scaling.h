// How the window places the display: whole-number scales, aspect kept, black bars.
//
// The modes whose pixels were not square on the 4:3 monitors of the time (320 x 200, 640 x 200,
// 640 x 350, 640 x 400, 320 x 400) are shown as those monitors showed them, at 4:3: their shown
// height is three quarters of their width (ShownHeight). Every size below is in shown pixels, so
// such a mode gets the largest whole scale across and the same stretch (or squeeze) down. With
// TANDREL_ASPECT=0 every mode has square pixels. Pictures of the display are not stretched.
//
// The window's default size is the display at the largest whole scale at which the window with its
// frame (title bar and borders, as the window manager draws them) fits the desktop's work area, at
// least 1; a display larger than the work area is scaled down to fit it, aspect kept (not by a whole
// number then). The window is placed centred in the work area, its frame inside it. Inside a window of
// any size the display is drawn at the largest whole scale that fits, centred; a window smaller than
// the display shows it shrunk to fit, aspect kept.
//
// Owns: nothing. Calls: nothing.
#pragma once

namespace host {

// The frame assumed before the window manager has said what its frame is: a title bar's height.
constexpr int TitleBarAllowance = 40;

// Rectangles in desktop pixels.
struct DesktopRect {
    int x = 0, y = 0, width = 0, height = 0;
};

// The window manager's frame around the window's drawing area, in desktop pixels.
struct WindowFrame {
    int left = 0, right = 0, top = TitleBarAllowance, bottom = 0;
};

struct DisplayRect {
    int x = 0, y = 0, width = 0, height = 0;
    int scale = 1;  // host pixels per display pixel (1 when shrunk)
};

// The height a `width` x `height` mode is shown at, per unit of scale: width * 3 / 4 for the modes of
// non-square pixels when `fourByThree`, else `height`.
int ShownHeight(int width, int height, bool fourByThree);

// The window's drawing area, by default, for a display of `width` x `height` (shown pixels) in the
// work area `area` with the frame `frame`: its place (x, y of the drawing area, the frame inside the
// work area, centred there) and its size.
DesktopRect DefaultWindowPlace(int width, int height, const DesktopRect& area, const WindowFrame& frame);

// Where a `width` x `height` display goes in an output of `outputWidth` x `outputHeight` pixels.
DisplayRect FitDisplay(int outputWidth, int outputHeight, int width, int height);

}  // namespace host
