// Graph: the library's state and its life: InitGraph, CloseGraph, GraphDefaults, ClearDevice, the
// settings (colours, write mode, line and fill styles, viewport, current point, largest coordinates)
// and the start-up that joins the run-time's exit chain.
//
// Owns the drawing state and whether graphics is open. Calls vesa.h to find the mode, display.h to
// reach it, the hooks for ClearDevice/ClearViewPort, and the exit chain of platform/rtl/exit.h.
#include <algorithm>
#include <array>
#include <utility>

#include "platform/graph/display.h"
#include "platform/graph/graph_internal.h"
#include "platform/graph/vesa.h"
#include "platform/rtl/exit.h"

namespace graph {

namespace {

struct ModeSize {
    uint16_t width, height;
};

// Mode numbers m320x200 ... m2048x1536, in order.
constexpr std::array<ModeSize, 15> SizeOfMode = {{{320, 200},   {320, 256},   {320, 400},  {512, 384},
                                                  {640, 200},   {640, 256},   {640, 350},  {640, 400},
                                                  {640, 480},   {800, 600},   {832, 624},  {1024, 768},
                                                  {1280, 1024}, {1600, 1200}, {2048, 1536}}};

// Drivers D1bit ... D16bit, in order.
constexpr std::array<uint8_t, 8> BitsPerPixelOfDriver = {1, 2, 4, 6, 8, 12, 15, 16};

// Line styles SolidLn ... CenterLn, DashedLn; UserBitLn takes the user's bits.
constexpr std::array<uint16_t, 4> LineStylePatterns = {0xFFFF, 0xCCCC, 0xFC78, 0xF8F8};

// Fill patterns EmptyFill ... CloseDotFill, 8 rows each, bit 7 the leftmost pixel.
constexpr std::array<FillPatternType, 12> FillPatterns = {{
    {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00},  // EmptyFill: background colour
    {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF},  // SolidFill
    {0xFF, 0xFF, 0x00, 0x00, 0xFF, 0xFF, 0x00, 0x00},  // LineFill: ---
    {0x01, 0x02, 0x04, 0x08, 0x10, 0x20, 0x40, 0x80},  // LtSlashFill: ///
    {0xE0, 0xC1, 0x83, 0x07, 0x0E, 0x1C, 0x38, 0x70},  // SlashFill: /// thick
    {0xF0, 0x78, 0x3C, 0x1E, 0x0F, 0x87, 0xC3, 0xE1},  // BkSlashFill: \\\ thick
    {0xA5, 0xD2, 0x69, 0xB4, 0x5A, 0x2D, 0x96, 0x4B},  // LtBkSlashFill: \\\ light
    {0xFF, 0x88, 0x88, 0x88, 0xFF, 0x88, 0x88, 0x88},  // HatchFill
    {0x81, 0x42, 0x24, 0x18, 0x18, 0x24, 0x42, 0x81},  // XHatchFill
    {0xCC, 0x33, 0xCC, 0x33, 0xCC, 0x33, 0xCC, 0x33},  // InterleaveFill
    {0x80, 0x00, 0x08, 0x00, 0x80, 0x00, 0x08, 0x00},  // WideDotFill
    {0x88, 0x00, 0x22, 0x00, 0x88, 0x00, 0x22, 0x00},  // CloseDotFill
}};

constexpr FillPatternType SolidRows = FillPatterns[SolidFill];

struct State {
    bool open = false;
    VesaModeInfoType modeInfo{};
    int16_t maxX = 0, maxY = 0;
    uint16_t maxColor = 0;
    PenType pen{0, CopyPut};
    uint8_t bkColor = 0;
    LineSettingsType line{SolidLn, 0xFFFF, NormWidth};
    uint16_t fillPattern = SolidFill;
    uint8_t fillColor = 0;
    FillPatternType userFill = SolidRows;
    FillPatternType fillRows = SolidRows;  // the rows in force, user pattern included
    ViewPortType viewPort{0, 0, 0, 0, true};
    int16_t currentX = 0, currentY = 0;  // relative to the viewport
    rtl::ExitProcedure savedExitProc = nullptr;
};

State state;
detail::LineState lineState{};

void RefreshLineState() {
    lineState = {state.open, detail::SolidThinLineStyle(), detail::DrawingClip()};
}

// Fills `area` (absolute) with the background colour through HLine, whatever the caller's viewport,
// colour and write mode, which are all put back afterwards.
void FillWithBackground(const ViewPortType& area) {
    const ViewPortType callerViewPort = detail::ReplaceViewPort({area.x1, area.y1, area.x2, area.y2, true});
    const detail::Pen callerPen = detail::ReplacePen({state.bkColor, CopyPut});
    const auto width = static_cast<int16_t>(area.x2 - area.x1);
    for (int32_t y = 0; y <= area.y2 - area.y1; ++y) HLine(0, width, static_cast<int16_t>(y));
    detail::ReplacePen(callerPen);
    detail::ReplaceViewPort(callerViewPort);
}

// The checks of InitGraph's request that need no hardware: grOk, grInvalidDriver or grInvalidMode.
int16_t CheckRequest(int16_t driver, int16_t mode) {
    if (driver < D1bit || driver > D16bit) return grInvalidDriver;
    if (mode < m320x200 || mode > m2048x1536) return grInvalidMode;
    return grOk;
}

void GraphExit() {
    rtl::ExitProc = state.savedExitProc;
    if (state.open) CloseGraph();
}

// Without a graphics mode there is no surface: no size, no colours, no mode information, so that
// nothing (the virtual screen's installation included) takes the closed mode for the current one.
void ForgetMode() {
    state.modeInfo = {};
    state.maxX = state.maxY = 0;
    state.maxColor = 0;
    RefreshLineState();
}

}  // namespace

// --- Internal interface ---------------------------------------------------------------------------

bool detail::RequireOpen() {
    if (!state.open) SetResult(grNoInitGraph);
    return state.open;
}

detail::ClipBox detail::DrawingClip() {
    ClipBox box{0, 0, state.maxX, state.maxY};
    if (state.viewPort.clip) {
        box.left = std::max<int32_t>(box.left, state.viewPort.x1);
        box.top = std::max<int32_t>(box.top, state.viewPort.y1);
        box.right = std::min<int32_t>(box.right, state.viewPort.x2);
        box.bottom = std::min<int32_t>(box.bottom, state.viewPort.y2);
    }
    return box;
}

detail::Pen detail::ReplacePen(Pen pen) {
    const Pen previous{state.pen.color, state.pen.writeMode};
    state.pen = {pen.color, pen.writeMode};
    return previous;
}

ViewPortType detail::ReplaceViewPort(const ViewPortType& viewPort) {
    const ViewPortType previous = std::exchange(state.viewPort, viewPort);
    RefreshLineState();
    return previous;
}

const detail::LineState& detail::CurrentLineState() { return lineState; }

uint16_t detail::LinePattern() { return state.line.pattern; }
uint16_t detail::LineThickness() { return state.line.thickness; }
bool detail::SolidThinLineStyle() { return state.line.pattern == 0xFFFF && state.line.thickness == NormWidth; }
uint16_t detail::FillPatternNumber() { return state.fillPattern; }

// --- State as hook routines read it ---------------------------------------------------------------

const ViewPortType& CurrentViewPort() { return state.viewPort; }
uint8_t CurrentColor() { return state.pen.color; }
uint8_t CurrentWriteMode() { return state.pen.writeMode; }
const PenType& CurrentPen() { return state.pen; }
uint8_t CurrentBkColor() { return state.bkColor; }
uint8_t CurrentFillColor() { return state.fillColor; }
const FillPatternType& CurrentFillPattern() { return state.fillRows; }
const VesaModeInfoType& VesaModeInfo() { return state.modeInfo; }

void SetMaxCoordinates(int16_t maxX, int16_t maxY) {
    state.maxX = maxX;
    state.maxY = maxY;
    RefreshLineState();
}

// --- Life -----------------------------------------------------------------------------------------

// Detect chooses 256 colours at 640 x 480. On failure `driver` receives the error code, as BGI
// programs expect.
void InitGraph(int16_t& driver, int16_t& mode, const std::string& path) {
    detail::SetFontPath(path);  // no driver files; the stroked fonts' files are looked for there
    if (driver == Detect) driver = D8bit, mode = m640x480;
    if (state.open) CloseGraph();
    detail::ResetAspectRatio();  // a program's own ratio was for the mode it had
    int16_t code = CheckRequest(driver, mode);
    vesa::FoundMode found{};
    if (code == grOk) {
        const ModeSize size = SizeOfMode[mode - m320x200];
        code = vesa::FindMode(size.width, size.height, BitsPerPixelOfDriver[driver - D1bit], found);
    }
    if (code == grOk && !display::Open(found)) code = grNotDetected;
    detail::SetResult(code);
    if (code != grOk) {
        driver = code;
        ForgetMode();
        return;
    }
    state.open = true;
    state.modeInfo = found.info;
    state.maxX = static_cast<int16_t>(found.info.XResolution - 1);
    state.maxY = static_cast<int16_t>(found.info.YResolution - 1);
    state.maxColor = static_cast<uint16_t>((1u << found.info.BitsPerPixel) - 1);
    GraphDefaults();
}

void CloseGraph() {
    if (!detail::RequireOpen()) return;
    display::Close();
    vesa::SetTextMode();
    state.open = false;
    ForgetMode();
}

bool GraphIsOpen() { return state.open; }

void GraphDefaults() {
    const auto white = static_cast<uint8_t>(state.maxColor);
    state.viewPort = {0, 0, state.maxX, state.maxY, true};
    state.currentX = state.currentY = 0;
    state.pen = {white, CopyPut};
    state.bkColor = 0;
    state.line = {SolidLn, LineStylePatterns[SolidLn], NormWidth};
    state.fillPattern = SolidFill;
    state.fillColor = white;
    state.userFill = state.fillRows = SolidRows;
    detail::ResetTextSettings();
    RefreshLineState();
}

void ClearDevice() {
    if (!detail::RequireOpen()) return;
    FillWithBackground({0, 0, state.maxX, state.maxY, true});
    state.currentX = state.currentY = 0;
}

void StartGraphUnit() {
    detail::InstallOwnHooks();
    if (rtl::ExitProc == GraphExit) return;
    state.savedExitProc = rtl::ExitProc;
    rtl::ExitProc = GraphExit;
}

// --- Settings -------------------------------------------------------------------------------------

int16_t GetMaxX() { return state.maxX; }
int16_t GetMaxY() { return state.maxY; }
uint16_t GetMaxColor() { return state.maxColor; }

void SetColor(uint16_t color) { state.pen.color = static_cast<uint8_t>(color); }
uint16_t GetColor() { return state.pen.color; }
void SetBkColor(uint16_t color) { state.bkColor = static_cast<uint8_t>(color); }
uint16_t GetBkColor() { return state.bkColor; }
void SetWriteMode(uint16_t mode) { state.pen.writeMode = static_cast<uint8_t>(mode); }

void SetLineStyle(uint16_t lineStyle, uint16_t pattern, uint16_t thickness) {
    if (lineStyle > UserBitLn || (thickness != NormWidth && thickness != ThickWidth)) {
        detail::SetResult(grError);
        return;
    }
    state.line = {lineStyle, lineStyle == UserBitLn ? pattern : LineStylePatterns[lineStyle], thickness};
    RefreshLineState();
}

void GetLineSettings(LineSettingsType& settings) { settings = state.line; }

void SetFillStyle(uint16_t pattern, uint16_t color) {
    if (pattern > UserFill) {
        detail::SetResult(grError);
        return;
    }
    state.fillPattern = pattern;
    state.fillColor = static_cast<uint8_t>(color);
    state.fillRows = pattern == UserFill ? state.userFill : FillPatterns[pattern];
}

void SetFillPattern(const FillPatternType& pattern, uint16_t color) {
    state.userFill = pattern;
    SetFillStyle(UserFill, color);
}

void GetFillSettings(FillSettingsType& settings) { settings = {state.fillPattern, state.fillColor}; }

void SetViewPort(int16_t x1, int16_t y1, int16_t x2, int16_t y2, bool clip) {
    if (x1 < 0 || y1 < 0 || x2 > state.maxX || y2 > state.maxY || x1 > x2 || y1 > y2) {
        detail::SetResult(grError);
        return;
    }
    state.viewPort = {x1, y1, x2, y2, clip};
    state.currentX = state.currentY = 0;
    RefreshLineState();
}

void GetViewSettings(ViewPortType& viewPort) { viewPort = state.viewPort; }

void ClearViewPort() {
    if (!detail::RequireOpen()) return;
    FillWithBackground(state.viewPort);
    state.currentX = state.currentY = 0;
}

void MoveTo(int16_t x, int16_t y) {
    state.currentX = x;
    state.currentY = y;
}

void MoveRel(int16_t dx, int16_t dy) {
    MoveTo(static_cast<int16_t>(state.currentX + dx), static_cast<int16_t>(state.currentY + dy));
}

int16_t GetX() { return state.currentX; }
int16_t GetY() { return state.currentY; }

}  // namespace graph
