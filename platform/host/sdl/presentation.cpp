// The SDL2 window's presentation: the frame the program's thread handed over, converted through its
// colours into a streaming texture and presented at the largest whole scale, aspect kept, black bars
// (host/scaling). Only the rows that changed are converted and uploaded again: an unchanged display
// costs nothing but the comparison. A new mode size gives the window its default size and place: the
// largest whole scale at which the window with its frame fits the desktop's work area, at least 1,
// scaled down to fit for a mode larger than that, placed inside the work area (and placed again once
// the window manager tells its frame's size).
//
// Owns: the texture and what it holds, the frame on screen, the window's mode size, the work area,
// the frame's size, the pointer's scale. Calls: SDL2, host/display_view and host/scaling, the window's
// hand-over (the frame, `shared`), hotkeys.cpp (FullScreen).
#include <SDL.h>

#include <cstring>
#include <mutex>

#include "platform/host/sdl/window_internal.h"

namespace host::sdl_window {

uint32_t sizedForWidth = InitialModeWidth, sizedForHeight = InitialModeHeight;
SDL_Rect desktop{0, 0, 1920, 1080};
WindowFrame windowFrame;
bool framePending = false;
uint32_t openedAtTicks = 0;
bool fourByThree = true;
int pointerScale = 1;

namespace {

// How long after opening the window manager may take to say what its frame is.
constexpr uint32_t FrameWaitMilliseconds = 2000;

SDL_Texture* texture = nullptr;
int textureWidth = 0, textureHeight = 0;
Frame shown;  // the frame on screen, drawn again when the window needs it
bool presentedGraphics = false;

// What the texture holds, so that only the rows that changed are converted and uploaded again.
struct Uploaded {
    bool valid = false;
    std::vector<uint8_t> pixels;
    std::array<Rgb, 256> colours{};
} uploaded;

int ShownHeightOf(uint32_t width, uint32_t height) { return ShownHeight(int(width), int(height), fourByThree); }

}  // namespace

DesktopRect WorkArea() { return {desktop.x, desktop.y, desktop.w, desktop.h}; }

namespace {

// The window's default size and place for the mode size it is sized for, the frame inside the work area.
void PlaceWindow() {
    const DesktopRect place =
        DefaultWindowPlace(int(sizedForWidth), ShownHeightOf(sizedForWidth, sizedForHeight), WorkArea(), windowFrame);
    SDL_SetWindowSize(window, place.width, place.height);
    // The window manager puts the frame's top-left corner where the window is moved to (the gravity
    // X gives a window by default).
    SDL_SetWindowPosition(window, place.x - windowFrame.left, place.y - windowFrame.top);
}

}  // namespace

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

namespace {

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

}  // namespace

void Present() {
    if (!HoldTheWindowForAFrame()) return;  // nothing is drawn into a destroyed window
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
    LetTheWindowGo();
}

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

void ReadDesktop() {
    if (SDL_GetDisplayUsableBounds(0, &desktop) != 0) SDL_GetDisplayBounds(0, &desktop);
    SDL_DisplayMode mode;
    if (SDL_GetDesktopDisplayMode(0, &mode) == 0 && mode.refresh_rate > 0)
        frameInterval = NanosecondsPerSecond / mode.refresh_rate;
}

void ForgetPresentation() {
    if (texture) SDL_DestroyTexture(texture);
    texture = nullptr;
    textureWidth = textureHeight = 0;
    presentedGraphics = false;
    shown = Frame{};
    uploaded = Uploaded{};
}

}  // namespace host::sdl_window
