// The keyboard, poll and VGA helpers. See keyboard.h.
#include "core/keyboard.h"

#include "core/log.h"
#include "core/startup.h"
#include "platform/graph/graph.h"
#include "platform/pc/bios_data.h"
#include "platform/pc/machine.h"
#include "platform/pc/memory.h"
#include "platform/pc/ports.h"
#include "vscreen/driver.h"
#include "vscreen/view.h"

// PollKeyboard overwrites this only when a key is waiting, so a key stays here across polls until
// a consumer sets it to 0 or the next key replaces it.
uint16_t LastKey = 0;

namespace {

using namespace pc::port;
constexpr uint8_t SetLightsCommand = 0xED;
constexpr uint8_t PaletteToDisplay = 0x20;

constexpr int16_t StripX = 100;
constexpr int16_t StripHeight = 25;
constexpr int16_t SignalBarWidth = 10;

uint8_t FlagByte() { return pc::MemB(pc::bios::Segment, pc::bios::KeyboardFlags1); }

// The signal colours, M-4 .. M.
constexpr uint8_t SignalColours[5][3] = {
    {63, 63, 0}, {0, 63, 63}, {63, 20, 20}, {0, 63, 0}, {15, 15, 63}};

}  // namespace

// The first call only peeks and reports an empty buffer through the zero flag. The second removes
// the key, but would wait for one if the buffer were empty, so it must come after the peek.
bool TakeBiosKey(bool extended, uint16_t& key) {
    pc::Registers regs;
    regs.ah = extended ? 0x11 : 0x01;
    pc::Intr(0x16, regs);
    if (regs.zero) return false;
    regs = {};
    regs.ah = extended ? 0x10 : 0x00;
    pc::Intr(0x16, regs);
    key = regs.ax;
    return true;
}

void PollKeyboard() {
    PresentScreen(ViewX, ViewY, 0);
    TakeBiosKey(true, LastKey);
}

void DefaultPoll() {
    PollKeyboard();
    pc::Registers regs;
    pc::Intr(0x28, regs);
    constexpr uint8_t haltKeys = pc::bios::flags1::RightShift | pc::bios::flags1::Ctrl;
    // Both bits must be set, so either key alone does nothing. The message does not begin with
    // ":", so AddLog treats it as fatal.
    if ((FlagByte() & haltKeys) == haltKeys) AddLog(UserHaltMessage);
}

void SetKeyboardFlags(uint8_t andMask, uint8_t orMask, uint8_t xorMask) {
    if (UnderWindows) return;
    pc::PortOut(KeyboardData, SetLightsCommand);
    // The masks apply in the order and, or, xor: with FFh, 0 and 40h, the call toggles Caps Lock
    // and keeps the other flags.
    const uint8_t flags = static_cast<uint8_t>(((FlagByte() & andMask) | orMask) ^ xorMask);
    pc::SetMemB(pc::bios::Segment, pc::bios::KeyboardFlags1, flags);
    // The lock flags sit in bits 4 to 6 and the lights in bits 0 to 2: flags 60h send 06h, Num
    // Lock and Caps Lock lit.
    pc::PortOut(KeyboardData, static_cast<uint8_t>(flags >> 4));
}

void DrawScreenFrame(uint8_t colour) {
    graph::SetColor(colour);
    graph::Rectangle(0, 0, graph::GetMaxX(), graph::GetMaxY());
    graph::Line(0, static_cast<int16_t>(InfoPanelY - 5), graph::GetMaxX(), static_cast<int16_t>(InfoPanelY - 5));
}

void SetDacColor(uint8_t red, uint8_t green, uint8_t blue) {
    pc::PortOut(DacData, red);
    pc::PortOut(DacData, green);
    pc::PortOut(DacData, blue);
}

void SetAttributeRegister(uint8_t index, uint8_t value) {
    // Reading the input status register puts the attribute controller's flip-flop back to "index".
    pc::PortIn(InputStatus);
    pc::PortOut(Attribute, index);
    pc::PortOut(Attribute, value);
    // Writing an index below 20h takes the palette away from the display; this last write gives it
    // back, and without it the screen would stay blank.
    pc::PortOut(Attribute, PaletteToDisplay);
}

void SetupPalette() {
    // The index is set once and advances after three components, so each pass of the loop must
    // load exactly one colour, in order.
    pc::PortOut(DacWriteIndex, 0);
    const int maxColour = graph::GetMaxColor();
    // With six colours or fewer there is no room for the five signal colours beside a ramp: the ramp
    // then spreads over every colour there is.
    const bool withSignals = maxColour > 5;
    // With maxColour 255 the ramp is 0 to 250 and the signals 251 to 255; with 15 they are 0 to 10
    // and 11 to 15.
    const int rampTop = withSignals ? maxColour - 5 : maxColour;
    const int16_t top = InfoPanelY, bottom = static_cast<int16_t>(InfoPanelY + StripHeight);
    int16_t x = StripX;
    for (int i = 0; i <= maxColour; ++i) {
        if (i < 16) SetAttributeRegister(static_cast<uint8_t>(i), static_cast<uint8_t>(i));
        if (i > rampTop) {
            const uint8_t* rgb = SignalColours[i - (maxColour - 4)];
            SetDacColor(rgb[0], rgb[1], rgb[2]);
            graph::SetFillStyle(graph::SolidFill, static_cast<uint16_t>(i));
            graph::Bar(x, top, static_cast<int16_t>(x + SignalBarWidth), bottom);
            x = static_cast<int16_t>(x + SignalBarWidth);
        } else {
            // DAC components run from 0 to 63: colour 125 of a ramp up to 250 gives 125 * 63 / 250
            // = 31. The test avoids dividing by zero when there is only colour 0.
            const uint8_t grey = static_cast<uint8_t>(rampTop > 0 ? i * 63 / rampTop : 0);
            SetDacColor(grey, grey, grey);
            graph::SetColor(static_cast<uint16_t>(i));
            graph::Line(x, top, x, bottom);
            // With 256 colours four ramp colours share a column, so the strip stays narrow.
            if (maxColour != 255 || i % 4 == 0) x = static_cast<int16_t>(x + 1);
        }
    }
}

bool DetectWindows() {
    pc::Registers regs;
    regs.ax = 0x4680;
    pc::Intr(0x2F, regs);
    if (regs.ax == 0) return true;
    regs = {};
    regs.ax = 0x1600;
    pc::Intr(0x2F, regs);
    // An answer outside these four values is taken as a Windows version number, for example 3 or
    // 4.
    switch (regs.al) {
        case 0x00: case 0x01: case 0x80: case 0xFF: return false;
        default: return true;
    }
}
