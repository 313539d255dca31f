// The web page front end: the display on the page's canvas, the page's keyboard and pointer.
//
// It does what the window does, in a browser:
// - Display memory is shown once a frame (60 a second): through its 256 colours into an RGBA frame
//   that the page puts on its canvas. The canvas is the mode's size; the page scales it to the largest
//   whole number that fits the page (host/scaling, the modes of non-square pixels at 4:3 unless
//   TANDREL_ASPECT=0). An unchanged display is not converted again.
// - After each frame the program gives the browser its turn (pc::SleepNanoseconds(0)): the page
//   paints, takes keys and pointer motion, and stays responsive however busy the program is.
// - The page's input reaches the program at its pass points (host/pump), as the window's does.
// - Keys (KeyboardEvent.code, host/web/keycodes) go to the keyboard BIOS through the keymap; losing
//   the page's focus releases every held key.
// - A click on the canvas captures the pointer (Pointer Lock; the click goes nowhere); motion becomes
//   mickeys and the buttons go to the mouse driver. Escape (the browser's) lets it go.
// - Alt+Enter and the page's button toggle full screen; the page does that itself.
// - Closing is the page's: nothing to do here.
// The page's side (the canvas, the events, the files, the window.tandrel API) is in library.js and
// pre.js beside this file.
//
// Owns: the RGBA frame and the copy of what it shows, the frame clock, the placement shown.
// Calls: the page (library.js), host (display view, scaling, keyboard and mouse input), the settings.
#include <sys/stat.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "platform/host/display_view.h"
#include "platform/host/frontend.h"
#include "platform/host/keyboard_input.h"
#include "platform/host/mouse_input.h"
#include "platform/host/png.h"
#include "platform/host/pump.h"
#include "platform/host/scaling.h"
#include "platform/host/web/keycodes.h"
#include "platform/pc/display_memory.h"
#include "platform/settings.h"

// The page's functions (library.js).
extern "C" {
void tandrel_web_start(const char* programName);
// The next input event: its kind (0: none left), numbers in `numbers[0..2]`, a key's code in `code`.
int tandrel_web_next_event(int32_t* numbers, char* code, int codeSize);
// The size the display may take on the page, in CSS pixels.
void tandrel_web_output_size(int32_t* size);
void tandrel_web_place(int x, int y, int width, int height, int scale);
void tandrel_web_show(const uint8_t* rgba, int width, int height);
void tandrel_web_controls(const char* controls);
void tandrel_web_end();
}

namespace host {

namespace {

}  // namespace

// Where the page finds the display's picture (library.js reads it): written when asked, and at the
// program's end for the picture that stays.
constexpr const char* WebPicturePath = "/tmp/tandrel-picture.png";

namespace {

constexpr int64_t FrameIntervalNanoseconds = 1'000'000'000 / 60;
constexpr int KeyCodeSize = 32;

// The kinds of input the page posts (library.js keeps the same numbers).
enum EventKind : int {
    NoEvent = 0, KeyDown = 1, KeyRepeat = 2, KeyUp = 3, FocusLost = 4, FocusGained = 5, Motion = 6,
    ButtonDown = 7, ButtonUp = 8, PointerLetGo = 9,
};

// A browser gives the program no shell's umask: new files get a desktop's usual modes.
const mode_t startMask = ::umask(022);

std::vector<uint32_t> frame;      // RGBA pixels of the mode's size
DisplayView shownView;            // what the frame shows: size and colours
std::vector<uint8_t> shownPixels;  // and its bytes, packed
bool shownOnce = false;
int64_t nextFrameAt = 0;
DisplayRect placed{-1, -1, -1, -1, 0};
int pointerScale = 1;

void TakeEvent(int kind, const int32_t* n, const char* code) {
    switch (kind) {
        case KeyDown:
        case KeyRepeat:
            if (HostKey key = HostKeyFromCode(code)) PressHostKey(key, kind == KeyRepeat);
            break;
        case KeyUp:
            if (HostKey key = HostKeyFromCode(code)) ReleaseHostKey(key);
            break;
        case FocusLost: ReleaseAllHostKeys(); break;
        case FocusGained: TakeOverHostLocks({(n[0] & 1) != 0, (n[0] & 2) != 0, (n[0] & 4) != 0}); break;
        case Motion: MoveHostPointer(n[0], n[1], pointerScale); break;
        case ButtonDown: PressMouseButtons(uint8_t(n[0])); break;
        case ButtonUp: ReleaseMouseButtons(uint8_t(n[0])); break;
        case PointerLetGo: ReleasePointer(); break;
        default: break;
    }
}

void TakeInput() {
    int32_t numbers[3];
    char code[KeyCodeSize];
    while (int kind = tandrel_web_next_event(numbers, code, KeyCodeSize)) TakeEvent(kind, numbers, code);
}

// Where the display goes on the page; the page is told when that changes.
void Place(const DisplayView& view) {
    int32_t output[2];
    tandrel_web_output_size(output);
    const int width = int(view.width);
    const int height = ShownHeight(width, int(view.height), platform::Settings().aspectCorrection);
    DisplayRect rect = FitDisplay(output[0], output[1], width, height);
    pointerScale = rect.scale;
    if (rect.x == placed.x && rect.y == placed.y && rect.width == placed.width && rect.height == placed.height)
        return;
    placed = rect;
    tandrel_web_place(rect.x, rect.y, rect.width, rect.height, rect.scale);
}

bool SameAsShown(const DisplayView& view) {
    if (!shownOnce || view.graphics != shownView.graphics || view.width != shownView.width ||
        view.height != shownView.height || view.colours != shownView.colours)
        return false;
    if (!view.graphics) return true;
    for (uint32_t y = 0; y < view.height; ++y)
        if (std::memcmp(shownPixels.data() + size_t{y} * view.width, view.pixels + size_t{y} * view.bytesPerLine,
                        view.width) != 0)
            return false;
    return true;
}

void ShowFrame() {
    const DisplayView view = CurrentDisplayView();
    Place(view);
    if (SameAsShown(view)) return;
    shownView = view;
    shownOnce = true;
    shownPixels.resize(size_t{view.width} * view.height);
    PackPixels(view, shownPixels.data());
    const size_t pixels = size_t{view.width} * view.height;
    if (frame.size() != pixels || !view.graphics) frame.assign(pixels, 0xFF000000u);  // a text screen: black
    uint32_t rgba[256];
    for (int i = 0; i < 256; ++i) {
        const Rgb& c = view.colours[i];
        rgba[i] = 0xFF000000u | uint32_t{c.b} << 16 | uint32_t{c.g} << 8 | c.r;
    }
    ConvertThroughTable(view, rgba, frame.data(), view.width);
    tandrel_web_show(reinterpret_cast<const uint8_t*>(frame.data()), int(view.width), int(view.height));
}

bool StartWeb(const std::string& programName, std::string&) {
    (void)startMask;
    shownOnce = false;
    placed = DisplayRect{-1, -1, -1, -1, 0};
    nextFrameAt = 0;
    tandrel_web_start(programName.c_str());
    return true;
}

void PumpWeb(int64_t now) {
    if (!InputWaitsForPass()) TakeInput();
    if (now < nextFrameAt) return;
    nextFrameAt = now + FrameIntervalNanoseconds;
    ShowFrame();
    pc::SleepNanoseconds(0);
}

// The last picture stays on the page after the end.
void ShutDownWeb() {
    ShowFrame();
    std::string unused;
    WriteDisplayPng(WebPicturePath, unused);
    tandrel_web_end();
}

void NameWebControls(const std::string& controls) { tandrel_web_controls(controls.c_str()); }

constexpr FrontEnd Web{"web", true, WindowPaceBytesPerSecond, StartWeb, PumpWeb, ShutDownWeb, NameWebControls, TakeInput};

}  // namespace

// In a web page the page is the window.
const FrontEnd* WindowFrontEnd() { return &Web; }

}  // namespace host

// The display as a PNG file for the page's window.tandrel.picture(); 1 when written.
extern "C" int tandrel_web_picture() {
    std::string error;
    return host::WriteDisplayPng(host::WebPicturePath, error) ? 1 : 0;
}
