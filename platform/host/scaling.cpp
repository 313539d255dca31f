// How the window places the display. See scaling.h.
#include "platform/host/scaling.h"

#include <algorithm>
#include <cstdint>

namespace host {

namespace {

constexpr int SmallModeMinimumScale = 2;  // 640 x 480 and smaller are never shown at 1x by default
constexpr int SmallModeWidth = 640, SmallModeHeight = 480;

struct ModeSize {
    int width, height;
};
constexpr ModeSize NonSquareModes[] = {{320, 200}, {640, 200}, {640, 350}, {640, 400}, {320, 400}};

}  // namespace

int ShownHeight(int width, int height, bool fourByThree) {
    if (!fourByThree) return height;
    for (const ModeSize& mode : NonSquareModes)
        if (mode.width == width && mode.height == height) return width * 3 / 4;
    return height;
}

int DefaultWindowScale(int width, int height, int desktopWidth, int desktopHeight) {
    if (width <= 0 || height <= 0) return 1;
    const int fits = std::min(desktopWidth / width, (desktopHeight - TitleBarAllowance) / height);
    const int minimum = width <= SmallModeWidth && height <= SmallModeHeight ? SmallModeMinimumScale : 1;
    return std::max(fits, minimum);
}

DisplayRect FitDisplay(int outputWidth, int outputHeight, int width, int height) {
    DisplayRect rect;
    if (width <= 0 || height <= 0 || outputWidth <= 0 || outputHeight <= 0) return rect;
    rect.scale = std::min(outputWidth / width, outputHeight / height);
    if (rect.scale >= 1) {
        rect.width = width * rect.scale;
        rect.height = height * rect.scale;
    } else {  // smaller than the display: shrink, aspect kept
        rect.scale = 1;
        const bool widthLimits = int64_t{outputWidth} * height <= int64_t{outputHeight} * width;
        rect.width = widthLimits ? outputWidth : static_cast<int>(int64_t{outputHeight} * width / height);
        rect.height = widthLimits ? static_cast<int>(int64_t{outputWidth} * height / width) : outputHeight;
    }
    rect.x = (outputWidth - rect.width) / 2;
    rect.y = (outputHeight - rect.height) / 2;
    return rect;
}

}  // namespace host
