// The exit procedure, the error screen and the exit codes in words. See exit.h.
#include "core/exit.h"

#include <cstdio>

#include "core/keyboard.h"
#include "core/log.h"
#include "platform/graph/graph.h"
#include "platform/pc/bios_data.h"
#include "platform/pc/machine.h"
#include "platform/pc/memory.h"
#include "vscreen/driver.h"

// Runs as a link in the run-time's exit chain: installing saves the handler that was there, and
// the exit procedure puts it back before doing anything else. The exit code then picks the path. A
// non-zero code with graphics open first shows a screen that waits for the user or the host, and
// every path ends with the keyboard cleared and a report line logged. The same table lookup words
// the code for both the screen and the log.
rtl::ExitProcedure SavedExitProc = nullptr;

namespace {

struct CodeText {
    uint8_t code;
    const char* text;
};

constexpr CodeText DosTexts[] = {
    {1, "Invalid function number"}, {2, "File not found"}, {3, "Path not found"},
    {4, "Too many files"}, {5, "File access denied"}, {6, "Invalid file handle"},
    {12, "Invalid file access code"}, {15, "Invalid drive number"},
    {16, "Cannot remove current directory"}, {17, "Cannot rename across drivers"},
    {18, "No more files"}};

constexpr CodeText IoTexts[] = {
    {100, "Disk read error"}, {101, "Disk write error. Maybe, no free space"},
    {102, "File not assigned"}, {103, "File not open"}, {104, "File not open for input"},
    {105, "File not open for output"}, {106, "Invalid numeric format"}};

constexpr CodeText CriticalTexts[] = {
    {150, "Disk is write protected"}, {151, "Unknown unit"}, {152, "Drive not ready"},
    {153, "Unknown command"}, {154, "CRC error in data"}, {155, "Bad drive reguest structure length"},
    {156, "Disk seek error"}, {157, "Unknown media type"}, {158, "Sector not found"},
    {159, "Printer out of paper"}, {160, "Device write fault"}, {161, "Device read fault"},
    {162, "Hardware failure"}};

constexpr CodeText ProgramTexts[] = {
    {200, "Divizion by zero"}, {201, "Range check"}, {202, "Stack overflow"},
    {203, "Heap overflow error"}, {204, "Invalid pointer operation"}, {205, "Floating point operation"},
    {206, "Floatiog point underflow"}, {207, "Invalid floating point operation"},
    {208, "Overlay manager not installed"}, {209, "Overlay file read error"},
    {210, "Objects error"}, {211, "Objects error"}, {212, "Objects error"}, {213, "Objects error"},
    {214, "Objects error"}, {215, "Arithmetic overflow"}, {216, "General protection fault"}};

// A code range with its table. Codes inside the range but absent from the table still get the
// prefix, so a table entry outside its group's range would never be found.
struct Group {
    uint8_t first, last;
    const char* prefix;  // nullptr: outside all groups
    const CodeText* texts;
    size_t count;
};

// N is deduced from the array, so the count follows the table when entries are added.
template <size_t N>
constexpr Group GroupOf(uint8_t first, uint8_t last, const char* prefix, const CodeText (&texts)[N]) {
    return {first, last, prefix, texts, N};
}

// The ranges must not overlap, since the first match wins. The gaps (80 to 99, 140 to 149, 240 to
// 255) belong to no group.
constexpr Group Groups[] = {
    GroupOf(1, 79, "DOS error: ", DosTexts),
    GroupOf(100, 139, "I/O error: ", IoTexts),
    GroupOf(150, 199, "Crytical system error: ", CriticalTexts),
    GroupOf(200, 239, "Fatal program error: ", ProgramTexts)};

// Pads to three places with blanks, so 7 gives two blanks and "7".
std::string CodeField(uint8_t code) {
    char field[8];
    std::snprintf(field, sizeof field, "%3u", unsigned{code});
    return field;
}

// Code 2 in the DOS group gives "DOS error: File not found"; code 7 has no entry and gives the
// prefix, "unknown # " and the padded number.
std::string GroupText(const Group& group, uint8_t code) {
    for (size_t i = 0; i < group.count; ++i) {
        if (group.texts[i].code == code) return std::string(group.prefix) + group.texts[i].text;
    }
    return std::string(group.prefix) + "unknown # " + CodeField(code);
}

bool CtrlAndRightShiftHeld() {
    constexpr uint8_t keys = pc::bios::flags1::Ctrl | pc::bios::flags1::RightShift;
    // Comparing with the whole mask demands both keys; a plain non-zero test would accept either
    // one.
    return (pc::MemB(pc::bios::Segment, pc::bios::KeyboardFlags1) & keys) == keys;
}

void ShowErrorScreen(uint8_t code) {
    SetupPalette();
    const int maxColour = graph::GetMaxColor();
    // Radii run 2, 4, up to 12 around the corner point, each in the next lower colour from the top
    // of the palette.
    for (int i = 0; i <= 5; ++i) {
        graph::SetColor(static_cast<uint16_t>(maxColour - i));
        graph::Circle(0, 0, static_cast<uint16_t>(2 * (i + 1)));
    }
    graph::SetViewPort(0, 0, graph::GetMaxX(), graph::GetMaxY(), true);
    graph::SetTextStyle(graph::DefaultFont, graph::HorizDir, 1);
    graph::SetTextJustify(graph::LeftText, graph::TopText);
    graph::OutTextXY(15, 2, ErrorText(code));
    PresentScreen(0, 0, 0);
    // The frame cycles through the colours in the virtual screen while the user decides; only the
    // presentation above reaches the display. The host ending the program (the window closed, a
    // signal, a headless run out of input) answers the wait too.
    int colour = 5;
    do {
        // Wrapping before the draw keeps the colour within 0 to maxColour.
        if (colour > maxColour) colour = 0;
        DrawScreenFrame(static_cast<uint8_t>(colour));
        ++colour;
    } while (!CtrlAndRightShiftHeld() && !rtl::EndAsked());
}

// Tests for a changed byte, not a larger one, so the wrap from 255 to 0 also counts as a tick.
void WaitForNextTick() {
    const uint8_t start = pc::MemB(pc::bios::Segment, pc::bios::TimerTicks);
    while (pc::MemB(pc::bios::Segment, pc::bios::TimerTicks) == start) {
    }
}

void DropWaitingKeys() {
    uint16_t dropped = 0;
    while (TakeBiosKey(false, dropped)) {
    }
}

}  // namespace

char HexDigit(uint8_t digit) { return "0123456789ABCDEF"[digit & 0x0F]; }

std::string HexStr8(uint32_t value) {
    std::string text;
    // Takes the highest four bits first; HexDigit masks off the rest. For 0x12345678, shift 24
    // leaves 0x12, which gives "2".
    for (int shift = 28; shift >= 0; shift -= 4) text += HexDigit(static_cast<uint8_t>(value >> shift));
    return text;
}

std::string ErrorText(uint8_t code) {
    if (code == 0) return "Your program correct halted";
    for (const Group& group : Groups) {
        if (code >= group.first && code <= group.last) return GroupText(group, code);
    }
    return "Unknow # " + CodeField(code);
}

void FrameworkExit() {
    rtl::ExitProc = SavedExitProc;  // Graph's exit handlers run after this one, and this one only once
    const uint8_t code = static_cast<uint8_t>(rtl::ExitCode);
    if (code != 0 && graph::GraphIsOpen()) ShowErrorScreen(code);
    SetKeyboardFlags(0, 0, 0);
    WaitForNextTick();
    DropWaitingKeys();
    if (!rtl::EndNotice().empty()) AddLog(": " + rtl::EndNotice());
    if (code == 0) {
        AddLog(NormalEndReport);
    } else {
        AddLog(". Tandrel: " + ErrorText(code) + " at $" + HexStr8(rtl::ErrorAddr) + ".");
    }
}

// Must not run again while FrameworkExit is installed: it would save FrameworkExit as its own
// successor and lose the earlier handler.
void InstallFrameworkExit() {
    SavedExitProc = rtl::ExitProc;
    rtl::ExitProc = FrameworkExit;
}
