// The VGA DAC and attribute controller (see vga.h).
//
// Owns: the 256 DAC entries, the DAC read and write cycles, the attribute registers, the
// address/data flip-flop and the index register. Calls: the video BIOS (current mode), the machine.
#include "platform/pc/vga.h"

#include <array>

#include "platform/pc/clock.h"
#include "platform/pc/machine.h"
#include "platform/pc/ports.h"
#include "platform/pc/video_bios.h"

namespace pc {
namespace {

constexpr uint8_t ComponentMask = 0x3F;
constexpr uint8_t PaletteSourceBit = 0x20;
constexpr uint8_t AttributeIndexMask = 0x1F;
constexpr uint8_t OverscanRegister = 0x11;
constexpr int ComponentsPerEntry = 3;

std::array<Rgb, DacEntries> dac{};
std::array<uint8_t, AttributeRegisterCount> attribute{};

// One DAC cycle: the entry it is at and how many of its three components have passed.
struct DacCycle {
    uint8_t index = 0;
    int component = 0;
    uint8_t latch[ComponentsPerEntry] = {};
};
DacCycle writeCycle, readCycle;
bool dacReading = false;  // the index last set was the read index

bool expectingIndex = true;  // the attribute controller's flip-flop
uint8_t attributeIndex = PaletteSourceBit;

uint8_t* Component(Rgb& colour, int which) { return which == 0 ? &colour.r : which == 1 ? &colour.g : &colour.b; }

// The power-on DAC of the 256-colour modes.
std::array<Rgb, DacEntries> DefaultDac() {
    std::array<Rgb, DacEntries> table{};
    int next = 0;
    // The 16 EGA colours: each component 2/3 when its bit is set, plus 1/3 for the bright ones;
    // brown (6) has half its green.
    for (int colour = 0; colour < 16; ++colour) {
        const uint8_t bright = (colour & 8) ? 0x15 : 0;
        Rgb entry{uint8_t(((colour & 4) ? 0x2A : 0) + bright), uint8_t(((colour & 2) ? 0x2A : 0) + bright),
                  uint8_t(((colour & 1) ? 0x2A : 0) + bright)};
        if (colour == 6) entry.g = 0x15;
        table[next++] = entry;
    }
    constexpr uint8_t greys[16] = {0x00, 0x05, 0x08, 0x0B, 0x0E, 0x11, 0x14, 0x18,
                                   0x1C, 0x20, 0x24, 0x28, 0x2D, 0x32, 0x38, 0x3F};
    for (uint8_t grey : greys) table[next++] = {grey, grey, grey};
    // Nine blocks of 24 hues: three brightnesses, each at three saturations. A block walks the
    // colour circle blue, magenta, red, yellow, green, cyan and back, through five levels from its
    // low component to its high one.
    constexpr uint8_t levels[9][5] = {
        {0x00, 0x10, 0x1F, 0x2F, 0x3F}, {0x1F, 0x27, 0x2F, 0x37, 0x3F}, {0x2D, 0x31, 0x36, 0x3A, 0x3F},
        {0x00, 0x07, 0x0E, 0x15, 0x1C}, {0x0E, 0x11, 0x15, 0x18, 0x1C}, {0x14, 0x16, 0x18, 0x1A, 0x1C},
        {0x00, 0x04, 0x08, 0x0C, 0x10}, {0x08, 0x0A, 0x0C, 0x0E, 0x10}, {0x0B, 0x0C, 0x0D, 0x0F, 0x10}};
    // For each of the 24 hues, the level of red, green and blue.
    constexpr uint8_t hues[24][3] = {
        {0, 0, 4}, {1, 0, 4}, {2, 0, 4}, {3, 0, 4}, {4, 0, 4}, {4, 0, 3}, {4, 0, 2}, {4, 0, 1},
        {4, 0, 0}, {4, 1, 0}, {4, 2, 0}, {4, 3, 0}, {4, 4, 0}, {3, 4, 0}, {2, 4, 0}, {1, 4, 0},
        {0, 4, 0}, {0, 4, 1}, {0, 4, 2}, {0, 4, 3}, {0, 4, 4}, {0, 3, 4}, {0, 2, 4}, {0, 1, 4}};
    for (const auto& level : levels) {
        for (const auto& hue : hues) table[next++] = {level[hue[0]], level[hue[1]], level[hue[2]]};
    }
    return table;  // the last 8 entries stay black
}

constexpr std::array<uint8_t, AttributeRegisterCount> DefaultAttributes() {
    return {0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x14, 0x07, 0x38, 0x39, 0x3A,
            0x3B, 0x3C, 0x3D, 0x3E, 0x3F, 0x41, 0x00, 0x0F, 0x00, 0x00};
}

// --- Ports ---

void WriteDacWriteIndex(uint16_t, uint8_t value) {
    writeCycle = DacCycle{value};
    dacReading = false;
}
uint8_t ReadDacWriteIndex(uint16_t) { return writeCycle.index; }
void WriteDacReadIndex(uint16_t, uint8_t value) {
    readCycle = DacCycle{value};
    dacReading = true;
}
// 3C7h read: the DAC state, 3 after a read index was set, 0 after a write index.
uint8_t ReadDacState(uint16_t) { return dacReading ? 3 : 0; }

// The entry changes when its third component arrives.
void WriteDacData(uint16_t, uint8_t value) {
    writeCycle.latch[writeCycle.component++] = value & ComponentMask;
    if (writeCycle.component < ComponentsPerEntry) return;
    dac[writeCycle.index] = {writeCycle.latch[0], writeCycle.latch[1], writeCycle.latch[2]};
    writeCycle.component = 0;
    ++writeCycle.index;
}

uint8_t ReadDacData(uint16_t) {
    const uint8_t value = *Component(dac[readCycle.index], readCycle.component);
    if (++readCycle.component == ComponentsPerEntry) {
        readCycle.component = 0;
        ++readCycle.index;
    }
    return value;
}

void WriteAttribute(uint16_t, uint8_t value) {
    if (expectingIndex) {
        attributeIndex = value;
    } else {
        SetAttributeRegister(attributeIndex & AttributeIndexMask, value);
    }
    expectingIndex = !expectingIndex;
}

uint8_t ReadAttributeIndex(uint16_t) { return attributeIndex; }
uint8_t ReadAttributeData(uint16_t) { return AttributeRegister(attributeIndex & AttributeIndexMask); }

// 3DAh: input status 1, the beam's position at the clock's present moment; reading it also resets
// the flip-flop.
uint8_t ReadInputStatus(uint16_t) {
    expectingIndex = true;
    return InputStatusAt(CurrentVideoMode(), NanosecondOfDay(CurrentDateTime().time));
}

}  // namespace

FrameTiming FrameTimingOf(const VideoModeState& mode) {
    constexpr FrameTiming Lines480{60, 525, 480, 490};
    constexpr FrameTiming Lines400{70, 449, 400, 412};
    constexpr FrameTiming Lines350{70, 449, 350, 387};
    if (mode.text || mode.height == 200 || mode.height == 400) return Lines400;  // 200 lines are scanned twice
    if (mode.height == 350) return Lines350;
    return Lines480;
}

// Whole days hold whole frames at both refresh rates, so the phase taken from the time of day has
// no jump at midnight. The product stays below 2^63: 86 400 s * 1e9 * 70 * 449 is about 2.7e18.
uint8_t InputStatusAt(const VideoModeState& mode, int64_t nanosecondOfDay) {
    constexpr int64_t NanosecondsPerSecond = 1'000'000'000;
    const FrameTiming timing = FrameTimingOf(mode);
    const int64_t linesElapsed = nanosecondOfDay * timing.refreshHz * timing.linesPerFrame;  // in 1e-9 lines
    const int64_t line = linesElapsed / NanosecondsPerSecond % timing.linesPerFrame;
    const int64_t withinLine = linesElapsed % NanosecondsPerSecond;
    const bool verticalBlank = line >= timing.visibleLines;
    const bool verticalRetrace = line >= timing.retraceStartLine && line < timing.retraceStartLine + RetraceLines;
    const bool horizontalBlank = withinLine * DotsPerLine >= int64_t{VisibleDotsPerLine} * NanosecondsPerSecond;
    return uint8_t((verticalRetrace ? VerticalRetraceBit : 0) |
                   (verticalBlank || horizontalBlank ? DisplayBlankedBit : 0));
}

Rgb DacEntry(uint8_t index) { return dac[index]; }

void SetDacEntry(uint8_t index, Rgb colour) {
    dac[index] = {uint8_t(colour.r & ComponentMask), uint8_t(colour.g & ComponentMask),
                  uint8_t(colour.b & ComponentMask)};
}

uint8_t AttributeRegister(uint8_t index) { return index < AttributeRegisterCount ? attribute[index] : 0; }

void SetAttributeRegister(uint8_t index, uint8_t value) {
    if (index < AttributeRegisterCount) attribute[index] = value;
}

void LoadDefaultPalette() {
    dac = DefaultDac();
    attribute = DefaultAttributes();
}

void LoadEgaCompatibleDac() {
    constexpr uint8_t Primary = 0x2A, Secondary = 0x15;
    for (int index = 0; index < 64; ++index) {
        const auto component = [index](int primaryBit, int secondaryBit) {
            return uint8_t(((index >> primaryBit) & 1) * Primary + ((index >> secondaryBit) & 1) * Secondary);
        };
        dac[index] = {component(2, 5), component(1, 4), component(0, 3)};
    }
}

bool PaletteEnabled() { return (attributeIndex & PaletteSourceBit) != 0; }

uint8_t WidenDacComponent(uint8_t component) {
    return uint8_t(((component & ComponentMask) * 255 + 31) / 63);
}

Rgb DisplayColour(uint8_t pixel) {
    const uint32_t colours = CurrentVideoMode().colours;
    uint8_t entry;
    if (!PaletteEnabled()) {
        entry = attribute[OverscanRegister];
    } else if (colours >= DacEntries) {
        entry = pixel;
    } else {
        entry = attribute[pixel & (colours - 1) & 0x0F];
    }
    const Rgb colour = dac[entry];
    return {WidenDacComponent(colour.r), WidenDacComponent(colour.g), WidenDacComponent(colour.b)};
}

std::array<Rgb, DacEntries> DisplayColours() {
    std::array<Rgb, DacEntries> colours;
    for (int pixel = 0; pixel < DacEntries; ++pixel) colours[pixel] = DisplayColour(uint8_t(pixel));
    return colours;
}

void ResetVga() {
    LoadDefaultPalette();
    writeCycle = readCycle = DacCycle{};
    dacReading = false;
    expectingIndex = true;
    attributeIndex = PaletteSourceBit;
    SetPortHandlers(port::Attribute, ReadAttributeIndex, WriteAttribute);
    SetPortHandlers(port::AttributeData, ReadAttributeData, nullptr);
    SetPortHandlers(port::DacReadIndex, ReadDacState, WriteDacReadIndex);
    SetPortHandlers(port::DacWriteIndex, ReadDacWriteIndex, WriteDacWriteIndex);
    SetPortHandlers(port::DacData, ReadDacData, WriteDacData);
    SetPortHandlers(port::InputStatus, ReadInputStatus, nullptr);
}

}  // namespace pc
