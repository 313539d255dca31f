// Graph: the driver hooks and the library's own display driver behind them.
//
// The eight hook variables are the library's only contact with pixels. The own routines: DirectPutPixel,
// PutPixel and GetPixel reach display memory (display.h); HLine, VLine and PatternLine are built on the
// DirectPutPixel hook, one call per pixel, and GetScanLine on the GetPixel hook, so that replacing the
// bottom routines alone carries the others along. Also knows which hook sets may be bypassed a row at a
// time (the own set, and a replacement's declared page memory).
//
// Owns the hook variables. Calls display.h and the drawing state (graph_internal.h).
#include <algorithm>
#include <utility>

#include "platform/graph/display.h"
#include "platform/graph/graph_internal.h"

namespace graph {

namespace {

int16_t Short(int32_t value) { return static_cast<int16_t>(value); }

void OwnDirectPutPixel(int16_t x, int16_t y) {
    const uint8_t mode = CurrentWriteMode();
    const uint8_t stored = WriteModeReadsPixel(mode) ? display::ReadPixel(x, y) : 0;
    display::WritePixel(x, y, ApplyWriteMode(stored, CurrentColor(), mode));
}

void OwnPutPixel(int16_t x, int16_t y, uint16_t color) {
    const ViewPortType& v = CurrentViewPort();
    const int32_t absoluteX = x + v.x1, absoluteY = y + v.y1;
    if (v.clip && (absoluteX < v.x1 || absoluteX > v.x2 || absoluteY < v.y1 || absoluteY > v.y2)) return;
    display::WritePixel(absoluteX, absoluteY, static_cast<uint8_t>(color));
}

uint16_t OwnGetPixel(int16_t x, int16_t y) {
    const ViewPortType& v = CurrentViewPort();
    return display::ReadPixel(x + v.x1, y + v.y1);
}

void OwnHLine(int16_t x1, int16_t x2, int16_t y) {
    SpanType run;
    if (!ClipHorizontalSpan(x1, x2, y, run)) return;
    for (int32_t x = run.from; x <= run.to; ++x) DirectPutPixel(Short(x), Short(run.at));
}

void OwnVLine(int16_t x, int16_t y1, int16_t y2) {
    SpanType run;
    if (!ClipVerticalSpan(x, y1, y2, run)) return;
    for (int32_t y = run.from; y <= run.to; ++y) DirectPutPixel(Short(run.at), Short(y));
}

// Set bits take the current colour (the fills make it the fill colour around their calls), clear
// bits the background colour, both copied. The pattern row is chosen by the absolute line, its phase
// by the span's first (clipped) pixel.
void OwnPatternLine(int16_t x1, int16_t x2, int16_t y) {
    SpanType run;
    if (!ClipHorizontalSpan(x1, x2, y, run)) return;
    const uint8_t row = CurrentFillPattern()[static_cast<uint32_t>(run.at) & 7];
    const detail::Pen callerPen = detail::ReplacePen({});
    for (int32_t x = run.from; x <= run.to; ++x) {
        const bool set = row & (0x80 >> ((x - run.from) & 7));
        detail::ReplacePen({set ? callerPen.color : CurrentBkColor(), CopyPut});
        DirectPutPixel(Short(x), Short(run.at));
    }
    detail::ReplacePen(callerPen);
}

void OwnGetScanLine(int16_t x1, int16_t x2, int16_t y, uint16_t* data) {
    for (int32_t x = x1; x <= x2; ++x) *data++ = GetPixel(Short(x), y);
}

void OwnSetActivePage(uint16_t page) {
    if (!display::SelectPage(page)) detail::SetResult(grError);
}

}  // namespace

DirectPutPixelProc DirectPutPixel = OwnDirectPutPixel;
PutPixelProc PutPixel = OwnPutPixel;
GetPixelProc GetPixel = OwnGetPixel;
HLineProc HLine = OwnHLine;
VLineProc VLine = OwnVLine;
PatternLineProc PatternLine = OwnPatternLine;
GetScanLineProc GetScanLine = OwnGetScanLine;
SetActivePageProc SetActivePage = OwnSetActivePage;

bool ClipHorizontalSpan(int16_t x1, int16_t x2, int16_t y, SpanType& span) {
    return ClipSpan(CurrentViewPort(), true, x1, x2, y, span);
}

bool ClipVerticalSpan(int16_t x, int16_t y1, int16_t y2, SpanType& span) {
    return ClipSpan(CurrentViewPort(), false, y1, y2, x, span);
}

DriverHooks CurrentHooks() {
    return {DirectPutPixel, GetPixel, PutPixel, SetActivePage, GetScanLine, PatternLine, HLine, VLine};
}

void SetHooks(const DriverHooks& hooks) {
    display::ForgetShownBank();
    DirectPutPixel = hooks.directPutPixel;
    GetPixel = hooks.getPixel;
    PutPixel = hooks.putPixel;
    SetActivePage = hooks.setActivePage;
    GetScanLine = hooks.getScanLine;
    PatternLine = hooks.patternLine;
    HLine = hooks.hLine;
    VLine = hooks.vLine;
}

namespace {

constexpr DriverHooks OwnHooks{OwnDirectPutPixel, OwnGetPixel,    OwnPutPixel, OwnSetActivePage,
                               OwnGetScanLine,    OwnPatternLine, OwnHLine,    OwnVLine};

// The one replacement that declared its page memory, and the hooks it holds for.
DriverHooks declaredHooks{};
PageMemoryProc declaredPage = nullptr;

}  // namespace

void detail::InstallOwnHooks() { SetHooks(OwnHooks); }

void DeclarePageMemory(const DriverHooks& hooks, PageMemoryProc page) {
    declaredHooks = page != nullptr ? hooks : DriverHooks{};
    declaredPage = page;
}

detail::RowAccess detail::InstalledRowAccess() {
    const DriverHooks installed = CurrentHooks();
    if (declaredPage != nullptr && installed == declaredHooks) return {RowAccess::PageMemory, declaredPage()};
    if (installed == OwnHooks) return {RowAccess::OwnDisplay, {}};
    return {RowAccess::ThroughHooks, {}};
}

}  // namespace graph
