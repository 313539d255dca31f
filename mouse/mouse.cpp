// The mouse driver interface and the cursor. See mouse.h.
#include "mouse/mouse.h"

#include "core/startup.h"
#include "mouse/events.h"
#include "platform/graph/graph.h"
#include "platform/pc/machine.h"
#include "platform/rtl/args.h"
#include "platform/rtl/heap.h"
#include "vscreen/view.h"

namespace {
// Where the cursor box starts, at program start and at every MouseStartup.
constexpr uint16_t StartX = 100, StartY = 100;
}  // namespace

uint16_t MouseX = StartX, MouseY = StartY;
uint16_t MouseButtons = NoMouse;
bool CursorShown = false;
CursorProcedure DefaultCursor = ArrowCursor;

namespace {

constexpr uint8_t MouseInterrupt = 0x33;
constexpr uint16_t ResetDriver = 0x0000, HideDriverCursor = 0x0002, ReadPosition = 0x0003,
                   HorizontalRange = 0x0007, VerticalRange = 0x0008, ReadMotion = 0x000B,
                   MickeyRatio = 0x000F;
// Outside Windows the driver counts in eighths of a pixel, so that one mickey is one pixel.
constexpr uint16_t UnitsPerPixel = 8;

void* CursorBack = nullptr;
PollProcedure PrevPoll = nullptr;
uint16_t RawX = 0, RawY = 0;
int16_t MickeyX = 0, MickeyY = 0;
uint16_t SnapX = 0, SnapY = 0;
uint16_t TrailX = 0, TrailY = 0;
bool PaintTrail = false;   // the program's second argument is "P"

pc::Registers CallDriver(uint16_t function, uint16_t cx = 0, uint16_t dx = 0) {
    pc::Registers regs;
    regs.ax = function;
    regs.cx = cx;
    regs.dx = dx;
    pc::Intr(MouseInterrupt, regs);
    return regs;
}

// The largest pointer position on the display in driver units: the whole cursor box stays visible.
uint16_t DriverLimit(int16_t screenMax) {
    const auto pixels = static_cast<uint16_t>(screenMax - CursorBoxSpan);
    return UnderWindows ? pixels : static_cast<uint16_t>(pixels * UnitsPerPixel);
}

uint16_t ScreenPosition(uint16_t raw) { return UnderWindows ? raw : static_cast<uint16_t>(raw / UnitsPerPixel); }

// The motion the other way; the count's lowest value turns into its highest rather than into itself.
int16_t Negated(int16_t value) { return value == INT16_MIN ? INT16_MAX : static_cast<int16_t>(-value); }

// While the pointer rests against an edge, the motion the edge stops moves the view, mickey for pixel.
void PushEdges(uint16_t x, uint16_t y) {
    if (x == 0) ScrollLeft(Negated(MickeyX));
    if (x == ScreenMaxX - CursorBoxSpan) ScrollRight(MickeyX);
    if (y == 0) ScrollUp(Negated(MickeyY));
    if (y == ScreenMaxY - CursorBoxSpan) ScrollDown(MickeyY);
}

void ResetMouseState() {
    MouseX = StartX;
    MouseY = StartY;
    MouseButtons = NoMouse;
    CursorShown = false;
    DefaultCursor = ArrowCursor;
    CursorBack = nullptr;
    PrevPoll = nullptr;
    RawX = RawY = 0;
    MickeyX = MickeyY = 0;
    SnapX = SnapY = 0;
    TrailX = TrailY = 0;
    PaintTrail = false;
}

int16_t At(uint16_t coordinate, int offset) { return static_cast<int16_t>(coordinate + offset); }

}  // namespace

bool MousePresent() { return MouseButtons != NoMouse; }

bool ButtonDown(uint8_t mask) { return MousePresent() && (MouseButtons & mask) != 0; }

void ReadMouse(uint16_t& x, uint16_t& y) {
    if (!MousePresent()) {
        x = MouseX;
        y = MouseY;
        return;
    }
    pc::Registers regs = CallDriver(ReadPosition);
    MouseButtons = regs.bx;
    RawX = regs.cx;
    RawY = regs.dx;
    regs = CallDriver(ReadMotion);
    MickeyX = static_cast<int16_t>(regs.cx);
    MickeyY = static_cast<int16_t>(regs.dx);
    SnapX = static_cast<uint16_t>(ViewX);
    SnapY = static_cast<uint16_t>(ViewY);
    const uint16_t screenX = ScreenPosition(RawX), screenY = ScreenPosition(RawY);
    PushEdges(screenX, screenY);
    // Relative to the origin before this read's scrolling: the next read picks up the new one.
    x = static_cast<uint16_t>(screenX + SnapX);
    y = static_cast<uint16_t>(screenY + SnapY);
}

void DrawCursor() {
    if (!MousePresent() || CursorShown) return;
    const CursorProcedure regionCursor = CursorOfFirstHit();
    graph::GetImage(At(MouseX, 0), At(MouseY, 0), At(MouseX, CursorBoxSpan), At(MouseY, CursorBoxSpan),
                    CursorBack);
    const CursorProcedure draw = regionCursor ? regionCursor : DefaultCursor;
    if (draw) draw();
    CursorShown = true;
}

void ShowMouse() {
    if (!MousePresent() || CursorShown) return;
    ReadMouse(MouseX, MouseY);
    DrawCursor();
}

void HideMouse() {
    if (!MousePresent() || !CursorShown) return;
    graph::PutImage(At(MouseX, 0), At(MouseY, 0), CursorBack, graph::NormalPut);
    CursorShown = false;
}

void ArrowCursor() {
    const uint16_t maxColor = graph::GetMaxColor();
    graph::SetColor(UnderWindows ? maxColor - 2 : maxColor - 4);
    graph::SetLineStyle(graph::SolidLn, 0, graph::ThickWidth);
    graph::Line(At(MouseX, 1), At(MouseY, 1), At(MouseX, 14), At(MouseY, 14));
    graph::Line(At(MouseX, 1), At(MouseY, 1), At(MouseX, 6), At(MouseY, 1));
    graph::PutPixel(At(MouseX, 7), At(MouseY, 0), maxColor - 1);
    graph::PutPixel(At(MouseX, 8), At(MouseY, 0), maxColor - 1);
    graph::PutPixel(At(MouseX, 7), At(MouseY, 1), maxColor - 1);
    graph::Line(At(MouseX, 1), At(MouseY, 1), At(MouseX, 1), At(MouseY, 6));
    graph::PutPixel(At(MouseX, 0), At(MouseY, 7), maxColor - 3);
    graph::PutPixel(At(MouseX, 0), At(MouseY, 8), maxColor - 3);
    graph::PutPixel(At(MouseX, 1), At(MouseY, 7), maxColor - 3);
    graph::SetLineStyle(graph::SolidLn, 0, graph::NormWidth);
}

void MousePoll() {
    if (PrevPoll) PrevPoll();
    // While a caller keeps the cursor hidden the pointer is not followed.
    if (!MousePresent() || !CursorShown) return;
    uint16_t newX = 0, newY = 0;
    ReadMouse(newX, newY);
    const bool scrolled = SnapX != static_cast<uint16_t>(ViewX) || SnapY != static_cast<uint16_t>(ViewY);
    if (newX == MouseX && newY == MouseY && !scrolled) return;
    HideMouse();
    // The trail runs one poll behind the pointer and lies under the cursor.
    if (PaintTrail && MouseButtons == LeftButton) {
        graph::Line(At(TrailX, 0), At(TrailY, 0), At(MouseX, 0), At(MouseY, 0));
    }
    TrailX = MouseX;
    TrailY = MouseY;
    MouseX = newX;
    MouseY = newY;
    DrawCursor();
}

void SetupMouseDriver() {
    CallDriver(HorizontalRange, 0, DriverLimit(ScreenMaxX));
    CallDriver(MickeyRatio, 1, 1);
    CallDriver(VerticalRange, 0, DriverLimit(ScreenMaxY));
    CallDriver(HideDriverCursor);
}

void MouseStartup() {
    ResetMouseState();
    // Before the first cursor, which looks up the region under it.
    FreeAllMouseEvents();
    // An installed driver answers FFFFh; without one the call comes back as it went, AX = 0.
    MouseButtons = static_cast<uint16_t>(~CallDriver(ResetDriver).ax);
    PaintTrail = rtl::ParamStr(2) == "P";
    if (MousePresent()) {
        SetupMouseDriver();
        CursorBack = rtl::GetMem(graph::ImageSize(At(MouseX, 0), At(MouseY, 0), At(MouseX, CursorBoxSpan),
                                                  At(MouseY, CursorBoxSpan)));
        ShowMouse();
        PrevPoll = PollHook;
        PollHook = MousePoll;
    }
}

MouseReading LastMouseReading() {
    return {RawX, RawY, MickeyX, MickeyY, SnapX, SnapY, TrailX, TrailY};
}
