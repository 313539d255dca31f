// Nyra's status panel. See panel.h.
#include "statuspanel/panel.h"

#include <array>
#include <string>

#include "core/keyboard.h"
#include "core/log.h"
#include "core/startup.h"
#include "font/vyx.h"
#include "mouse/events.h"
#include "mouse/mouse.h"
#include "platform/graph/graph.h"
#include "platform/pc/bios_data.h"
#include "platform/pc/memory.h"
#include "platform/rtl/heap.h"
#include "services/numconv.h"
#include "services/poll.h"
#include "statuspanel/keystate.h"
#include "statuspanel/trail.h"

namespace {

// Offsets from the panel's left x (P) and the information panel's top (T).
constexpr int16_t PanelMargin = 5;        // P = InfoPanelX + PanelMargin
constexpr int16_t PanelWidth = 139;       // InfoPanelX advances by this much
constexpr int16_t ClockDY = 5;
constexpr int16_t KeysDX = 73, KeysDY = 10;
constexpr int16_t MemoryDX = 5, MemoryDY = 30;
constexpr int16_t ButtonDX1 = 99, ButtonDX2 = 129, ButtonDY2 = 20;
constexpr int16_t SeparatorBottomGap = 5;

constexpr double BytesPerMebibyte = 1048576.0;
constexpr uint8_t MemoryFigureWidth = 5;

int16_t PanelX = 0;
uint16_t ExitButton = 0;
PollProcedure PanelPrevPoll = DefaultPoll;
int32_t StartTick = 0;
std::array<int32_t, TimerSlotCount> TimerSlots{};
uint8_t LastSecond = 0;
uint16_t LastFlags = 0;

int16_t MaxColor() { return static_cast<int16_t>(graph::GetMaxColor()); }

// The BIOS tick count, compared signed as the timers' deadlines are.
int32_t TickCount() { return static_cast<int32_t>(pc::MemL(pc::bios::Segment, pc::bios::TimerTicks)); }

uint16_t FlagsWord() { return pc::MemW(pc::bios::Segment, pc::bios::KeyboardFlags1); }

// Two digits, a leading blank turned into "0".
std::string TwoDigits(uint8_t value) {
    std::string digits = std::to_string(value);
    if (digits.size() < 2) digits.insert(0, 1, '0');
    return digits;
}

uint8_t KeyColour(uint16_t flags, const KeyRecord& key) {
    if ((flags & key.HeldMask) != 0) return static_cast<uint8_t>(MaxColor() - 2);
    if ((flags & key.LockMask) != 0) return static_cast<uint8_t>(MaxColor() - 1);
    return static_cast<uint8_t>(MaxColor());
}

void DrawKey(const KeyRecord& key, uint8_t colour) {
    const int16_t x = PanelX + KeysDX + key.X, y = InfoPanelY + KeysDY + key.Y;
    graph::SetFillStyle(graph::SolidFill, colour);
    graph::Bar(x - key.W, y - key.H, x + key.W, y + key.H);
}

bool ExitButtonPressed() { return MouseEventHit(ExitButton) && ButtonDown(LeftButton); }

bool MidnightPassed() { return StartTick > TickCount(); }

}  // namespace

bool TimerDue(uint8_t slot) {
    if (slot >= TimerSlotCount) {
        AddLog("Nyra: TimerDue: slot " + std::to_string(slot) + " out of range.");
        return false;  // only while the program is already ending with an error
    }
    const int32_t now = TickCount();
    const bool due = TimerSlots[slot] < now;
    if (due) TimerSlots[slot] = now + OutWaitState;
    return due;
}

void TimerReset() {
    StartTick = TickCount();
    TimerSlots.fill(0);
}

void ShowClock() {
    if (LastSecond == ClockPart(0)) return;
    const bool wasShown = CursorShown;
    HideMouse();
    const uint8_t hours = ClockPart(4), minutes = ClockPart(2), seconds = ClockPart(0);
    const std::string time = TwoDigits(hours) + ":" + TwoDigits(minutes) + ":" + TwoDigits(seconds);
    const int16_t savedX = TextX, savedY = TextY;
    TextAt(PanelX, InfoPanelY + ClockDY, std::string("\xFF") + "1" + time);
    TextX = savedX;
    TextY = savedY;
    if (wasShown) ShowMouse();
    // What the clock shows, so that a second that turns while it is drawn is drawn on the next pass.
    LastSecond = seconds;
}

void ShowKeys() {
    // One reading for the whole picture, so that it never mixes two states of the keyboard and
    // LastFlags is what it shows.
    const uint16_t flags = FlagsWord();
    if (flags == LastFlags) return;
    const bool wasShown = CursorShown;
    HideMouse();
    for (const KeyRecord& key : KeyTable) DrawKey(key, KeyColour(flags, key));
    if (wasShown) ShowMouse();
    LastFlags = flags;
}

void ShowMemory() {
    graph::SetTextStyle(graph::DefaultFont, graph::HorizDir, 1);
    const Extended mebibytes = rtl::MemAvail() / BytesPerMebibyte;
    BarLabel(PanelX + MemoryDX, InfoPanelY + MemoryDY, ValToStr(mebibytes, MemoryFigureWidth) + " Mb");
}

void CrossCursor() {
    const int16_t x = static_cast<int16_t>(MouseX), y = static_cast<int16_t>(MouseY);
    graph::SetColor(MaxColor() - 5);
    graph::Line(x, y, x + 15, y + 15);
    graph::Line(x + 15, y, x, y + 15);
}

void PanelPoll() {
    PanelPrevPoll();
    ShowClock();
    ShowKeys();
    if (ExitButtonPressed()) AddLog("Nyra: user exit.");
    if (MidnightPassed()) {
        TimerReset();
        AddLog(": Nyra: Midnight detect.");
    }
    if (TimerDue(PanelTimerSlot)) {
        TrailStep();
        ShowMemory();
    }
}

void PanelStartup() {
    LastSecond = 0;
    LastFlags = 0;
    TimerReset();
    TrailStartup();
    PanelPrevPoll = PollHook;
    PollHook = PanelPoll;
    PanelX = InfoPanelX + PanelMargin;
    InfoPanelX += PanelWidth;
    const int16_t top = InfoPanelY;
    MakeButton(PanelX + ButtonDX1, top, PanelX + ButtonDX2, top + ButtonDY2, ExitButton,
               static_cast<uint8_t>(MaxColor() - 2), "X", CrossCursor);
    graph::SetColor(MaxColor() - 5);
    graph::Line(InfoPanelX, top, InfoPanelX, graph::GetMaxY() - SeparatorBottomGap);
}

int16_t PanelLeft() { return PanelX; }
uint16_t ExitButtonRow() { return ExitButton; }
