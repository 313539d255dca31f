// The mouse event table and screen buttons. See events.h.
#include "mouse/events.h"

#include "core/log.h"
#include "font/vyx.h"
#include "platform/graph/graph.h"

namespace {

MouseEventTable Table{};

// The inner square of the cursor box that regions are tested against.
constexpr int32_t InnerNear = 2, InnerFar = 14;

// Button captions start this far below the button's top edge.
constexpr int16_t CaptionTop = 2;

const char* const TableFullMessage =
    "Tandrel: NewMouseEvent: "
    "\xAD\xA5\xE2 \xE1\xA2\xAE\xA1\xAE\xA4\xAD\xEB\xE5 \xE1\xE2\xE0\xAE\xAA \xA4\xAB\xEF "
    "\xAD\xAE\xA2\xAE\xA3\xAE \xE1\xAE\xA1\xEB\xE2\xA8\xEF \xAC\xEB\xE8\xA8.";

// A fatal AddLog returns only while the program is already ending; the caller then leaves the table
// alone.
bool RowInTable(const char* operation, uint16_t index) {
    if (index < MouseEventRows) return true;
    AddLog(std::string("Tandrel: ") + operation + ": row number " + std::to_string(index) +
           " out of range.");
    return false;
}

bool Hits(const MouseEvent& row) {
    const int32_t x = MouseX, y = MouseY;
    return row.State == MouseEventActive && row.X1 <= x + InnerFar && row.X2 >= x + InnerNear &&
           row.Y1 <= y + InnerFar && row.Y2 >= y + InnerNear;
}

// The lowest free row, made active with the built-in arrow; false (after the fatal message, while the
// program is already ending) when the table is full.
bool TakeFreeRow(uint16_t& index) {
    for (uint16_t i = 0; i < MouseEventRows; ++i) {
        if (Table[i].State != MouseEventFree) continue;
        Table[i].State = MouseEventActive;
        Table[i].Cursor = ArrowCursor;
        index = i;
        return true;
    }
    AddLog(TableFullMessage);
    return false;
}

}  // namespace

void NewMouseEvent(uint16_t& index) { TakeFreeRow(index); }

void SetMouseEvent(uint16_t index, uint8_t state, int16_t x1, int16_t y1, int16_t x2, int16_t y2,
                   CursorProcedure cursor) {
    if (!RowInTable("SetMouseEvent", index)) return;
    Table[index] = {state, x1, y1, x2, y2, cursor};
}

void GetMouseEvent(uint16_t index, uint8_t& state, int16_t& x1, int16_t& y1, int16_t& x2, int16_t& y2,
                   CursorProcedure& cursor) {
    if (!RowInTable("GetMouseEvent", index)) return;
    const MouseEvent& row = Table[index];
    state = row.State;
    x1 = row.X1;
    y1 = row.Y1;
    x2 = row.X2;
    y2 = row.Y2;
    cursor = row.Cursor;
}

bool MouseEventHit(uint16_t index) { return RowInTable("MouseEventHit", index) && Hits(Table[index]); }

void SaveMouseEvents(MouseEventTable& saved) {
    saved = Table;
    for (MouseEvent& row : Table) {
        if (row.State == MouseEventActive) row.State = MouseEventSuspended;
    }
}

void RestoreMouseEvents(const MouseEventTable& saved) { Table = saved; }

CursorProcedure CursorOfFirstHit() {
    for (const MouseEvent& row : Table) {
        if (Hits(row)) return row.Cursor;
    }
    return nullptr;
}

void FreeAllMouseEvents() {
    for (MouseEvent& row : Table) row.State = MouseEventFree;
}

void MakeButton(int16_t x1, int16_t y1, int16_t x2, int16_t y2, uint16_t& index, uint8_t color,
                const std::string& caption, CursorProcedure cursor) {
    uint16_t row = 0;
    if (!TakeFreeRow(row)) return;
    index = row;
    SetMouseEvent(row, MouseEventActive, x1, y1, x2, y2, cursor);
    graph::SetFillStyle(graph::InterleaveFill, graph::GetMaxColor() / 2);
    graph::Bar(x1, y1, x2, y2);
    graph::SetColor(color);
    graph::Rectangle(x1, y1, x2, y2);
    TextCentered = true;
    TextBlock(x1, x2, static_cast<int16_t>(y1 + CaptionTop), caption);
    TextCentered = false;
}
