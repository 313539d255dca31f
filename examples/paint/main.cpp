// paint: drawing with the mouse, screen buttons, the line input box and BMP files.
//
// Hold the left button over the canvas to draw in the chosen colour; click a colour swatch to choose
// another. "Save" asks for a file name in the line input box and writes the canvas as a BMP file;
// "Load" asks for one and draws that file onto the canvas; "Clear" empties it. Escape ends the program.
//
// What it shows: screen buttons (MakeButton) and plain mouse regions (NewMouseEvent) tested with
// MouseEventHit and ButtonDown; the rule that drawing hides the mouse cursor first; a clipping
// viewport for the canvas; EditLine for a file name; Save and Load of a region; a missing file
// checked before Load, which would otherwise end the program with run-time error 2.
#include <cstdint>
#include <string>

#include "core/keyboard.h"
#include "core/log.h"
#include "font/editor.h"
#include "font/vyx.h"
#include "framework/framework.h"
#include "imagefile/bmp.h"
#include "mouse/events.h"
#include "mouse/mouse.h"
#include "platform/graph/graph.h"
#include "platform/platform.h"
#include "platform/rtl/exit.h"
#include "platform/rtl/files.h"
#include "services/poll.h"

namespace {

// The canvas, absolute corners (both included), inside the display's first 640 x 480 pixels.
constexpr int16_t CanvasLeft = 8, CanvasTop = 40, CanvasRight = 631, CanvasBottom = 439;
constexpr int16_t SwatchLeft = 240, SwatchWidth = 24, SwatchStep = 28, SwatchCount = 8;
constexpr int16_t StatusY = 448;

uint16_t saveButton, loadButton, clearButton;
uint16_t swatchRow[SwatchCount];
uint8_t swatchColour[SwatchCount];
uint8_t penColour;
std::string fileName = "paint.bmp";

// White in the framework's palette, a grey ramp below five signal colours.
uint8_t White() { return static_cast<uint8_t>(graph::GetMaxColor() - 5); }

bool Inside(int16_t x, int16_t y) {
    return x >= CanvasLeft && x <= CanvasRight && y >= CanvasTop && y <= CanvasBottom;
}

// The framework draws the mouse cursor into the virtual screen: drawing hides it first and shows it
// again only if it was shown, so that the cursor never saves or restores a stale picture.
template <typename Drawing>
void WithMouseHidden(Drawing draw) {
    const bool wasShown = CursorShown;
    HideMouse();
    draw();
    if (wasShown) ShowMouse();
}

void ShowStatus(const std::string& text) {
    WithMouseHidden([&] {
        graph::SetFillStyle(graph::SolidFill, 0);
        graph::Bar(CanvasLeft, StatusY, CanvasRight, StatusY + 15);
        graph::SetColor(White());
        TextAt(CanvasLeft, StatusY, text.substr(0, 78));
    });
}

void ClearCanvas() {
    WithMouseHidden([] {
        graph::SetFillStyle(graph::SolidFill, 0);
        graph::Bar(CanvasLeft, CanvasTop, CanvasRight, CanvasBottom);
    });
}

void DrawScreen() {
    const uint8_t white = White();
    graph::SetColor(white);
    graph::Rectangle(CanvasLeft - 1, CanvasTop - 1, CanvasRight + 1, CanvasBottom + 1);
    MakeButton(8, 4, 72, 28, saveButton, white, "Save", ArrowCursor);
    MakeButton(80, 4, 144, 28, loadButton, white, "Load", ArrowCursor);
    MakeButton(152, 4, 216, 28, clearButton, white, "Clear", ArrowCursor);
    // The swatches are mouse regions without a button's picture: a bar each, and a row of the table.
    // Colours 1 to 7 of the grey ramp become the paint colours (DAC components 0 to 63).
    const uint8_t rgb[SwatchCount - 1][3] = {{63, 0, 0}, {0, 63, 0}, {0, 0, 63}, {63, 63, 0}, {0, 63, 63}, {63, 0, 63}, {63, 32, 0}};
    for (uint8_t i = 0; i < SwatchCount - 1; ++i) graph::SetRGBPalette(i + 1, rgb[i][0], rgb[i][1], rgb[i][2]);
    const uint8_t colours[SwatchCount] = {white, 1, 2, 3, 4, 5, 6, 7};
    for (int16_t i = 0; i < SwatchCount; ++i) {
        const int16_t x1 = SwatchLeft + i * SwatchStep, x2 = x1 + SwatchWidth - 1;
        swatchColour[i] = colours[i];
        graph::SetFillStyle(graph::SolidFill, colours[i]);
        graph::Bar(x1, 4, x2, 28);
        NewMouseEvent(swatchRow[i]);
        SetMouseEvent(swatchRow[i], MouseEventActive, x1, 4, x2, 28, ArrowCursor);
    }
    penColour = white;
    ShowStatus("Draw with the left button. Escape ends.");
}

// Whether the file can be opened for reading, without the run-time error a missing one would raise.
bool FileExists(const std::string& name) {
    rtl::SetIOChecks(false);
    rtl::File file;
    rtl::Assign(file, name);
    rtl::Reset(file, 1);
    const bool opened = rtl::IOResult() == 0;
    if (opened) rtl::Close(file);
    rtl::IOResult();
    rtl::SetIOChecks(true);
    return opened;
}

// The line input box over the canvas; false when the user pressed Escape.
bool AskFileName(const std::string& prompt) {
    return !EditLine(fileName, prompt, 180, 200);
}

void SavePicture() {
    if (!AskFileName("Save as:")) return ShowStatus("Not saved.");
    // Hidden, the cursor stays out of the file.
    WithMouseHidden([] {
        Save(fileName, CanvasLeft, CanvasTop, CanvasRight - CanvasLeft + 1, CanvasBottom - CanvasTop + 1);
    });
    AddLog(": paint: saved " + fileName);
    ShowStatus("Saved " + fileName);
}

void LoadPicture() {
    if (!AskFileName("Load:")) return ShowStatus("Not loaded.");
    if (!FileExists(fileName)) return ShowStatus("No file " + fileName);
    ClearCanvas();
    int32_t width = 0, height = 0;
    WithMouseHidden([&] {
        // The canvas as a clipping viewport: a larger picture is cut to it.
        graph::SetViewPort(CanvasLeft, CanvasTop, CanvasRight, CanvasBottom, true);
        Load(fileName, 0, 0, width, height);
        graph::SetViewPort(0, 0, graph::GetMaxX(), graph::GetMaxY(), true);
    });
    AddLog(": paint: loaded " + fileName + " " + std::to_string(width) + " x " + std::to_string(height));
    ShowStatus("Loaded " + fileName);
}

// A click: the left button down now and up at the previous pass.
bool Clicked(uint16_t row, bool pressedNow) { return pressedNow && MouseEventHit(row); }

void Draw(int16_t fromX, int16_t fromY, int16_t toX, int16_t toY) {
    WithMouseHidden([&] {
        graph::SetViewPort(CanvasLeft, CanvasTop, CanvasRight, CanvasBottom, true);
        graph::SetColor(penColour);
        graph::SetLineStyle(graph::SolidLn, 0, graph::ThickWidth);
        graph::Line(fromX - CanvasLeft, fromY - CanvasTop, toX - CanvasLeft, toY - CanvasTop);
        graph::SetLineStyle(graph::SolidLn, 0, graph::NormWidth);
        graph::SetViewPort(0, 0, graph::GetMaxX(), graph::GetMaxY(), true);
    });
}

}  // namespace

int main(int argc, char** argv) {
    platform::DescribeProgram(  // what --help shows; the start-up answers --help and --version
        "paint: the left button draws on the canvas, the swatches choose the colour; Save and Load ask\n"
        "for a BMP file's name, Clear empties the canvas; Escape ends.");
    StartFramework(argc, argv);
    WithMouseHidden(DrawScreen);  // the start-up has drawn the first cursor already
    bool wasDown = false;
    int16_t lastX = 0, lastY = 0;
    do {
        PollHook();  // presents, reads the mouse (MouseX, MouseY, the buttons) and the keyboard
        const bool down = ButtonDown(LeftButton);
        const bool pressed = down && !wasDown;
        // The arrow cursor points at the cursor box's top-left corner.
        const auto x = static_cast<int16_t>(MouseX), y = static_cast<int16_t>(MouseY);
        if (Clicked(saveButton, pressed)) SavePicture();
        else if (Clicked(loadButton, pressed)) LoadPicture();
        else if (Clicked(clearButton, pressed)) ClearCanvas();
        for (int16_t i = 0; i < SwatchCount; ++i) {
            if (Clicked(swatchRow[i], pressed)) penColour = swatchColour[i];
        }
        if (down && Inside(x, y)) {
            if (wasDown && Inside(lastX, lastY)) Draw(lastX, lastY, x, y);
            lastX = x;
            lastY = y;
        }
        wasDown = down;
    } while ((LastKey & 0xFF) != 27);
    rtl::Halt(0);
}
