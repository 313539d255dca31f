// How the window places the display. See scaling.h.
#include "platform/host/scaling.h"

#include <algorithm>
#include <cstdint>

namespace host {

namespace {

struct ModeSize {
    int width, height;
};
constexpr ModeSize NonSquareModes[] = {{320, 200}, {640, 200}, {640, 350}, {640, 400}, {320, 400}};

}  // namespace

int ShownHeight(int width, int height, bool fourByThree) {
    if (!fourByThree) return height;
    // Both sizes must match exactly. 320 x 200 gives 320 * 3 / 4 = 240 and 640 x 350 gives 480; a
    // mode not in the table keeps its height.
    for (const ModeSize& mode : NonSquareModes)
        if (mode.width == width && mode.height == height) return width * 3 / 4;
    return height;
}

DesktopRect DefaultWindowPlace(int width, int height, const DesktopRect& area, const WindowFrame& frame) {
    DesktopRect place;
    // An empty display gets an all-zero place; this also keeps the divisions below from dividing
    // by zero.
    if (width <= 0 || height <= 0) return place;
    // At least 1, so that a frame larger than the work area still leaves FitDisplay a size it
    // accepts.
    const int roomWidth = std::max(1, area.width - frame.left - frame.right);
    const int roomHeight = std::max(1, area.height - frame.top - frame.bottom);
    // Whole division, and the smaller quotient fits both ways: 640 x 480 in a room of 1920 x 1040
    // gives min(3, 2) = 2. It is 0 when the display is larger than the room.
    const int scale = std::min(roomWidth / width, roomHeight / height);
    if (scale >= 1) {
        place.width = width * scale;
        place.height = height * scale;
    } else {  // larger than the work area: scaled down to fit, aspect kept
        const DisplayRect fitted = FitDisplay(roomWidth, roomHeight, width, height);
        // Shrinking a very long or flat display can round one side down to 0.
        place.width = std::max(1, fitted.width);
        place.height = std::max(1, fitted.height);
    }
    place.x = area.x + frame.left + (roomWidth - place.width) / 2;
    place.y = area.y + frame.top + (roomHeight - place.height) / 2;
    return place;
}

DisplayRect FitDisplay(int outputWidth, int outputHeight, int width, int height) {
    DisplayRect rect;
    if (width <= 0 || height <= 0 || outputWidth <= 0 || outputHeight <= 0) return rect;
    // 0 here means that the display does not fit even at scale 1, which selects the shrinking
    // branch.
    rect.scale = std::min(outputWidth / width, outputHeight / height);
    if (rect.scale >= 1) {
        rect.width = width * rect.scale;
        rect.height = height * rect.scale;
    } else {  // smaller than the display: shrink, aspect kept
        rect.scale = 1;
        // Compares outputWidth / width with outputHeight / height by cross products, in 64 bits so
        // that they do not overflow an int. For 640 x 480 in 500 x 400, 240000 <= 256000, so the
        // width limits and the result is 500 x 375.
        const bool widthLimits = int64_t{outputWidth} * height <= int64_t{outputHeight} * width;
        rect.width = widthLimits ? outputWidth : static_cast<int>(int64_t{outputHeight} * width / height);
        rect.height = widthLimits ? static_cast<int>(int64_t{outputWidth} * height / width) : outputHeight;
    }
    // The bars share the space left over; an odd pixel goes to the right or bottom one.
    rect.x = (outputWidth - rect.width) / 2;
    rect.y = (outputHeight - rect.height) / 2;
    return rect;
}

}  // namespace host
