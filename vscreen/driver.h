// The virtual screen: an off-screen 256-colour frame buffer installed into the Graph library.
//
// InstallVirtualScreen replaces Graph's eight driver hooks with routines that draw into a buffer in
// main memory (vscreen/primitives.cpp) and enlarges Graph's largest coordinates to the buffer's size,
// so every Graph operation lands in the virtual screen. Nothing reaches the display until a
// presentation copies a display-sized window of a page to display memory, through the 64 KB VGA
// window with VESA bank switching, or through the linear frame buffer.
//
// Layout: PageCount pages one after the other, each VirtualHeight lines of VirtualWidth bytes; the
// pixel (x, y) of page p is at byte (p * VirtualHeight + y) * VirtualWidth + x.
//
// The presentation moves whole units of TANDREL_PRESENT_UNIT bytes (4 in the framework's build, 8 in
// fpsbench's), then the rest of each line that is shorter than a unit.
#pragma once

#include <cstdint>

// Presents the display-sized window whose top-left corner is (x, y) of `page`. Origins at which the
// display would not lie inside the page, and pages past the last, present nothing.
using PresentScreenProc = void (*)(int16_t x, int16_t y, uint8_t page);
extern PresentScreenProc PresentScreen;

// Installs the virtual screen after Graph has entered a 256-colour mode. Returns false, changing
// nothing, in a mode with another colour count or when already installed. `forceBanked` selects the
// banked presentation even when the mode has a linear frame buffer. An exhausted heap is run-time
// error 203; a failing linear frame buffer set-up is run-time error 124, 125 or 126.
bool InstallVirtualScreen(int16_t virtualMaxX, int16_t virtualMaxY, uint8_t pages, bool forceBanked);

// Undoes the installation: frees the buffer and the descriptor, puts Graph's hooks, largest
// coordinates and full-display viewport back. Does nothing when not installed.
void RemoveVirtualScreen();

// --- The driver's state, read-only -----------------------------------------------------------------

uint8_t* VirtualBuffer();      // nullptr: not installed
uint8_t PageCount();           // pages of the virtual screen
int16_t VirtualWidth();        // bytes per virtual line, a multiple of 4
int16_t VirtualHeight();       // lines per page, a multiple of 4
int16_t DisplayMaxX();         // the display's largest x and y, as Graph reported them at installation
int16_t DisplayMaxY();         // (see DisplayMaxX)
int32_t ActivePageLine();      // first buffer line of the page drawing goes to
uint16_t LinearSelector();     // 0 while the banked presentation is in use

// The presentation routines InstallVirtualScreen chooses between.
void PresentBanked(int16_t x, int16_t y, uint8_t page);
void PresentLinear(int16_t x, int16_t y, uint8_t page);

// The largest width and height of the virtual screen.
constexpr int16_t MaxVirtualSize = 32764;
