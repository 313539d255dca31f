// The keyboard poll, the user halt, the keyboard flags and lights, the palette and its strip, and the
// Windows check.
#include <gtest/gtest.h>

#include "core/keyboard.h"
#include "core/startup.h"
#include "platform/graph/graph.h"
#include "platform/pc/bios_data.h"
#include "platform/pc/display_memory.h"
#include "platform/pc/dos.h"
#include "platform/pc/keyboard_bios.h"
#include "platform/pc/machine.h"
#include "platform/pc/vga.h"
#include "support/framework_test.h"
#include "vscreen/driver.h"
#include "vscreen/view.h"

namespace {

using namespace pc::bios::flags1;

// These tests drive the core against an emulated PC: they set keys, flags or settings, call one
// core routine, and read the result back from the DAC, display memory, the lights or the log. Most
// begin with StartCore, which sets up the graphics, the panel and the palette, so anything that
// shapes the start, such as GrDriverFPC, has to be set before it. Colours are read from the
// virtual buffer in 256-colour mode and straight from display memory in 16-colour mode, where
// there is no virtual buffer. The Windows checks go through interrupt 2Fh, whose answers come from
// two globals below.
class Keyboard : public test::FrameworkTest {};

TEST_F(Keyboard, PollKeyboardPresentsTheViewAndTakesAtMostOneKey) {
    StartCore();
    // Column 700 lies outside the 640 visible ones. With ViewX at 700 it becomes display column 0,
    // so the pixel turns up at offset 5 * 640 once the poll has copied the view.
    graph::PutPixel(700, 5, 77);
    ViewX = 700;
    LastKey = 0x1234;
    PollKeyboard();
    EXPECT_EQ(LastKey, 0x1234);  // no key waiting: unchanged
    EXPECT_EQ(pc::DisplayMemoryView()[5 * 640], 77);

    // Two keys wait at once: each poll takes one, oldest first, and leaves the other queued.
    pc::EnqueueKey(0x011B);
    pc::EnqueueKey(0xE00D);  // keypad Enter, as the extended read gives it
    PollKeyboard();
    EXPECT_EQ(LastKey, 0x011B);
    PollKeyboard();
    EXPECT_EQ(LastKey, 0xE00D);
}

TEST_F(Keyboard, DefaultPollGivesDosItsIdleCallAndHaltsOnlyOnCtrlWithRightShift) {
    StartCore();
    // Only the difference counts, since the counter may already have moved. The four flag values
    // below make one idle call each, hence + 4.
    const uint64_t idleBefore = pc::DosIdleCalls();
    for (int flags : {0, int{Ctrl}, int{RightShift}, Ctrl | LeftShift}) {
        pc::SetKeyboardFlags(static_cast<uint16_t>(flags));
        EXPECT_FALSE(Run([] { DefaultPoll(); }).ended) << flags;
    }
    EXPECT_EQ(pc::DosIdleCalls(), idleBefore + 4);
    // Left Shift is held as well, to show that an extra key does not prevent the halt.
    pc::SetKeyboardFlags(Ctrl | RightShift | LeftShift);
    const test::ProgramEnd end = Run([] { DefaultPoll(); });
    EXPECT_TRUE(end.ended);
    // Entries 0 to 2 are the start-up lines, so the halt message is the fourth.
    EXPECT_EQ(LogMessages().at(3), "Tandrel: User-halt signal detected...");
}

TEST_F(Keyboard, SetKeyboardFlagsChangesTheFlagByteAndTheLightsOutsideWindowsOnly) {
    pc::SetKeyboardFlags(CapsLock | NumLock | Insert | 0x0100);
    // The first argument is a mask of bits to keep, the second holds bits to set, and the third
    // here removes Insert. Caps+Num+Insert becomes Caps+Insert, then Caps+Scroll+Insert, then
    // Caps+Scroll.
    SetKeyboardFlags(static_cast<uint8_t>(~NumLock), ScrollLock, Insert);
    EXPECT_EQ(pc::KeyboardFlags(), CapsLock | ScrollLock | 0x0100);  // the high byte is not touched
    EXPECT_EQ(pc::KeyboardLights(), 0b101);                           // Caps and Scroll
    SetKeyboardFlags(0, 0, 0);
    EXPECT_EQ(pc::KeyboardFlags(), 0x0100);
    EXPECT_EQ(pc::KeyboardLights(), 0);

    UnderWindows = true;
    pc::SetKeyboardFlags(CapsLock);
    // The count catches a write that repeats the same value, which comparing the lights would
    // miss.
    const uint32_t updates = pc::KeyboardLightsUpdates();
    SetKeyboardFlags(0, 0, 0);
    EXPECT_EQ(pc::KeyboardFlags(), CapsLock);
    EXPECT_EQ(pc::KeyboardLightsUpdates(), updates);
}

TEST_F(Keyboard, TheScreenFrameIsARectangleAndTheLineAboveThePanel) {
    StartCore();
    // StartCore has already drawn a frame and panel; without clearing, the 0 expected just below
    // the line could be hidden by old pixels.
    graph::ClearDevice();
    DrawScreenFrame(9);
    const uint8_t* v = VirtualBuffer();
    const int w = VirtualWidth();
    EXPECT_EQ(v[0], 9);
    EXPECT_EQ(v[1999], 9);
    EXPECT_EQ(v[1999 * w + 1000], 9);
    EXPECT_EQ(v[(InfoPanelY - 5) * w + 1000], 9);
    EXPECT_EQ(v[(InfoPanelY - 4) * w + 1000], 0);
    EXPECT_EQ(graph::GetColor(), 9);
}

TEST_F(Keyboard, ThePaletteIn256ColoursIsAGreyRampAndFiveSignalColours) {
    StartCore();
    EXPECT_EQ(pc::DacEntry(0), (pc::Rgb{0, 0, 0}));
    EXPECT_EQ(pc::DacEntry(125), (pc::Rgb{31, 31, 31}));  // 125 * 63 div 250
    EXPECT_EQ(pc::DacEntry(250), (pc::Rgb{63, 63, 63}));
    EXPECT_EQ(pc::DacEntry(251), (pc::Rgb{63, 63, 0}));
    EXPECT_EQ(pc::DacEntry(252), (pc::Rgb{0, 63, 63}));
    EXPECT_EQ(pc::DacEntry(253), (pc::Rgb{63, 20, 20}));
    EXPECT_EQ(pc::DacEntry(254), (pc::Rgb{0, 63, 0}));
    EXPECT_EQ(pc::DacEntry(255), (pc::Rgb{15, 15, 63}));
    for (uint8_t i = 0; i < 16; ++i) EXPECT_EQ(pc::AttributeRegister(i), i);
}

TEST_F(Keyboard, ThePaletteStripIn256Colours) {
    StartCore();
    // Four grey levels share a column, rounded up: colour c stands at 100 + (c + 3) div 4, so 248
    // falls on 162 and 250 on 163. The five bars then run from 163 to 213, ten pixels apart and
    // eleven wide.
    const uint8_t* row = VirtualBuffer() + (InfoPanelY + 10) * VirtualWidth();
    EXPECT_EQ(row[100], 0);      // colour 0 alone
    EXPECT_EQ(row[101], 4);      // 1..4 share a column, the last drawn on top
    EXPECT_EQ(row[102], 8);
    EXPECT_EQ(row[162], 248);    // 245..248
    EXPECT_EQ(row[163], 251);    // 249 and 250, covered by the first bar
    EXPECT_EQ(row[173], 252);    // the bars overlap by one pixel
    EXPECT_EQ(row[213], 255);
    EXPECT_EQ(row[214], 0);
    EXPECT_EQ(VirtualBuffer()[(InfoPanelY + 25) * VirtualWidth() + 213], 255);
    EXPECT_EQ(VirtualBuffer()[(InfoPanelY + 26) * VirtualWidth() + 213], 0);
}

TEST_F(Keyboard, ThePaletteAndStripIn16ColoursAreDrawnOnTheDisplay) {
    GrDriverFPC = graph::D4bit;
    StartCore();
    EXPECT_EQ(VirtualBuffer(), nullptr);
    EXPECT_EQ(pc::DacEntry(10), (pc::Rgb{63, 63, 63}));
    EXPECT_EQ(pc::DacEntry(11), (pc::Rgb{63, 63, 0}));
    EXPECT_EQ(pc::DacEntry(5), (pc::Rgb{31, 31, 31}));
    const uint8_t* row = pc::DisplayMemoryView() + (InfoPanelY + 10) * 640;
    // With only eleven greys each gets its own column, so the bars start at 111 and end at 161.
    for (int i = 0; i <= 10; ++i) EXPECT_EQ(row[100 + i], i);
    EXPECT_EQ(row[111], 11);
    EXPECT_EQ(row[161], 15);
    EXPECT_EQ(row[162], 0);
}

TEST_F(Keyboard, WithSixColoursOrFewerTheRampSpreadsOverTheColoursThereAre) {
    for (int16_t driver : {graph::D1bit, graph::D2bit}) {
        int16_t d = driver, mode = graph::m640x480;
        graph::InitGraph(d, mode, "");
        ASSERT_EQ(graph::GraphResult(), graph::grOk);
        // StartCore is not run here, so the panel row is set by hand to one inside the 480 lines.
        InfoPanelY = 400;
        SetupPalette();
        const int maxColour = graph::GetMaxColor();
        EXPECT_EQ(pc::DacEntry(0), (pc::Rgb{0, 0, 0}));
        EXPECT_EQ(pc::DacEntry(static_cast<uint8_t>(maxColour)), (pc::Rgb{63, 63, 63}));
        // With two colours entry 1 is already the white end; only four colours have a step between
        // to check: 1 * 63 div 3 = 21.
        if (maxColour == 3) {
            EXPECT_EQ(pc::DacEntry(1), (pc::Rgb{21, 21, 21}));
        }
        graph::CloseGraph();
    }
}

// int 2Fh as a test wants it: AX after 4680h, and AL after 1600h.
uint16_t answer4680 = 0x4680;
uint8_t answer1600 = 0;
// Other functions leave the registers as they came. An AX still at 4680h therefore reads as no
// answer, and the 1600h reply decides.
void Multiplex(pc::Registers& regs) {
    if (regs.ax == 0x4680) regs.ax = answer4680;
    else if (regs.ax == 0x1600) regs.al = answer1600;
}

TEST_F(Keyboard, DetectWindowsForEachAnswerOfTheMultiplexInterrupt) {
    pc::SetInterruptHandler(0x2F, Multiplex);
    struct Case {
        uint16_t ax4680;
        uint8_t al1600;
        bool windows;
    };
    const Case cases[] = {
        {0x0000, 0x00, true},   // Windows 3 in real or standard mode
        {0x4680, 0x00, false},
        {0x4680, 0x01, false},
        {0x4680, 0x80, false},
        {0x4680, 0xFF, false},
        {0x4680, 0x03, true},   // enhanced mode: the major version
        {0x4680, 0x04, true},
    };
    for (const Case& c : cases) {
        answer4680 = c.ax4680;
        answer1600 = c.al1600;
        EXPECT_EQ(DetectWindows(), c.windows) << std::hex << c.ax4680 << " " << int{c.al1600};
    }
}

TEST_F(Keyboard, TheEmulatedDosBoxIsSeenUnderWindows) {
    for (int version : {0, 3, 4}) {
        platform::Settings().windowsVersion = version;
        // The new version is set first, so that the machine is rebuilt with it.
        ResetMachine();
        EXPECT_EQ(DetectWindows(), version != 0) << version;
    }
}

}  // namespace
