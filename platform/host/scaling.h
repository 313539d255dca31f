// How the window places the display: whole-number scales, aspect kept, black bars.
//
// The modes whose pixels were not square on the 4:3 monitors of the time (320 x 200, 640 x 200,
// 640 x 350, 640 x 400, 320 x 400) are shown as those monitors showed them, at 4:3: their shown
// height is three quarters of their width (ShownHeight). Every size below is in shown pixels, so
// such a mode gets the largest whole scale across and the same stretch (or squeeze) down. With
// TANDREL_ASPECT=0 every mode has square pixels. Pictures of the display are not stretched.
//
// The window's default size is the display at the largest whole scale that fits the desktop (its
// usable area less room for the title bar), at least 2x for 640 x 480 and smaller modes. Inside a
// window of any size the display is drawn at the largest whole scale that fits, centred; a window
// smaller than the display shows it shrunk to fit, aspect kept.
//
// Owns: nothing. Calls: nothing.
#pragma once

namespace host {

constexpr int TitleBarAllowance = 40;  // desktop pixels kept free above the window

struct DisplayRect {
    int x = 0, y = 0, width = 0, height = 0;
    int scale = 1;  // host pixels per display pixel (1 when shrunk)
};

// The height a `width` x `height` mode is shown at, per unit of scale: width * 3 / 4 for the modes of
// non-square pixels when `fourByThree`, else `height`.
int ShownHeight(int width, int height, bool fourByThree);

// The default window scale for a display of `width` x `height` on a desktop of the given usable size.
int DefaultWindowScale(int width, int height, int desktopWidth, int desktopHeight);

// Where a `width` x `height` display goes in an output of `outputWidth` x `outputHeight` pixels.
DisplayRect FitDisplay(int outputWidth, int outputHeight, int width, int height);

}  // namespace host
