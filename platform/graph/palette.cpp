// Graph: the palette, what each colour number shows (graph.h says how the calls map to the hardware).
//
// In 256-colour modes colour i is DAC register i. In modes of up to 16 colours colour i goes through
// palette register i of the attribute controller, whose value selects the DAC register shown.
//
// Owns nothing: the hardware holds the palette. Calls the video BIOS (int 10h, AH = 10h) with blocks
// in the DOS transfer buffer, and the DAC ports 3C8h / 3C9h.
#include <algorithm>
#include <array>

#include "platform/graph/graph_internal.h"
#include "platform/pc/machine.h"
#include "platform/pc/memory.h"
#include "platform/pc/ports.h"

namespace graph {

namespace {

constexpr uint8_t VideoInterrupt = 0x10;
constexpr uint16_t SetPaletteRegister = 0x1000, SetAllPaletteRegisters = 0x1002, SetDacRegister = 0x1010,
                   SetDacBlock = 0x1012, ReadPaletteRegister = 0x1007, ReadOverscan = 0x1008,
                   ReadDacBlock = 0x1017;
constexpr uint8_t ComponentMask = 0x3F;
constexpr int PaletteRegisters = 16;
constexpr int DacRegisters = MaxColors + 1;

using Dac = std::array<RGBRec, DacRegisters>;

// The palette registers as a mode of up to 16 colours sets them: the 16 EGA colours.
constexpr std::array<uint8_t, PaletteRegisters> DefaultPaletteRegisters = {
    0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x14, 0x07, 0x38, 0x39, 0x3A, 0x3B, 0x3C, 0x3D, 0x3E, 0x3F};

// EGA colour number: bits 0-2 blue, green, red at 2/3, bits 3-5 the same at 1/3.
RGBRec EgaColour(uint8_t colour) {
    const auto component = [colour](int bit) {
        return static_cast<uint8_t>(((colour >> bit) & 1) * 42 + ((colour >> (bit + 3)) & 1) * 21);
    };
    return {component(2), component(1), component(0)};
}

// The DAC a 256-colour mode is set with: the 16 colours, 16 greys, nine blocks of 24 hues (three
// brightnesses at three saturations, each block round the colour circle from blue through red,
// yellow, green and cyan), then 8 black.
Dac DefaultDac() {
    Dac dac{};
    int next = 0;
    for (uint8_t colour : DefaultPaletteRegisters) dac[next++] = EgaColour(colour);
    constexpr uint8_t greys[16] = {0, 5, 8, 11, 14, 17, 20, 24, 28, 32, 36, 40, 45, 50, 56, 63};
    for (uint8_t grey : greys) dac[next++] = {grey, grey, grey};
    constexpr uint8_t steps[9][5] = {{0, 16, 31, 47, 63}, {31, 39, 47, 55, 63}, {45, 49, 54, 58, 63},
                                     {0, 7, 14, 21, 28},  {14, 17, 21, 24, 28}, {20, 22, 24, 26, 28},
                                     {0, 4, 8, 12, 16},   {8, 10, 12, 14, 16},  {11, 12, 13, 15, 16}};
    for (const auto& step : steps) {
        // Round the circle in 24 hues: each component climbs, holds or falls over the five steps.
        for (int hue = 0; hue < 24; ++hue) {
            const auto level = [hue](int phase) {  // phase: the hue at which this component starts to fall
                const int at = (hue - phase + 24) % 24;
                return at < 4 ? 4 - at : at < 12 ? 0 : at < 16 ? at - 12 : 4;
            };
            dac[next++] = {step[level(12)], step[level(20)], step[level(4)]};
        }
    }
    return dac;
}

pc::Registers Call(uint16_t function) {
    pc::Registers regs;
    regs.ax = function;
    return regs;
}

uint8_t PaletteRegister(int index) {
    pc::Registers regs = Call(ReadPaletteRegister);
    regs.bl = static_cast<uint8_t>(index);
    pc::Intr(VideoInterrupt, regs);
    return regs.bh;
}

Dac ReadDac() {
    pc::Registers regs = Call(ReadDacBlock);
    regs.bx = 0;
    regs.cx = DacRegisters;
    regs.es = pc::TransferBufferSegment;
    regs.dx = 0;
    pc::Intr(VideoInterrupt, regs);
    Dac dac{};
    std::array<uint8_t, DacRegisters * 3> block{};
    pc::DosMemGet(pc::TransferBufferLinear, block.data(), block.size());
    for (int i = 0; i < DacRegisters; ++i) dac[i] = {block[3 * i], block[3 * i + 1], block[3 * i + 2]};
    return dac;
}

void WriteDac(const RGBRec* colours, uint16_t count) {
    std::array<uint8_t, DacRegisters * 3> block{};
    for (int i = 0; i < count; ++i) {
        block[3 * i] = colours[i].red & ComponentMask;
        block[3 * i + 1] = colours[i].green & ComponentMask;
        block[3 * i + 2] = colours[i].blue & ComponentMask;
    }
    pc::DosMemPut(pc::TransferBufferLinear, block.data(), count * 3u);
    pc::Registers regs = Call(SetDacBlock);
    regs.bx = 0;
    regs.cx = count;
    regs.es = pc::TransferBufferSegment;
    regs.dx = 0;
    pc::Intr(VideoInterrupt, regs);
}

// Palette registers 0 .. count - 1 select DAC registers of their own number; the others and the
// overscan keep their values.
void PaletteRegistersToDac(uint16_t count) {
    std::array<uint8_t, PaletteRegisters + 1> values{};
    for (int i = 0; i < PaletteRegisters; ++i) values[i] = i < count ? static_cast<uint8_t>(i) : PaletteRegister(i);
    pc::Registers overscan = Call(ReadOverscan);
    pc::Intr(VideoInterrupt, overscan);
    values[PaletteRegisters] = overscan.bh;
    pc::DosMemPut(pc::TransferBufferLinear, values.data(), values.size());
    pc::Registers regs = Call(SetAllPaletteRegisters);
    regs.es = pc::TransferBufferSegment;
    regs.dx = 0;
    pc::Intr(VideoInterrupt, regs);
}

bool ThroughPaletteRegisters() { return GetMaxColor() < PaletteRegisters; }

// Graphics open and `count` colours within the palette; records the error otherwise.
bool Fits(uint32_t count) {
    if (!detail::RequireOpen()) return false;
    if (count <= GetPaletteSize()) return true;
    detail::SetResult(grError);
    return false;
}

}  // namespace

uint16_t GetPaletteSize() { return detail::RequireOpen() ? static_cast<uint16_t>(GetMaxColor() + 1) : 0; }

void SetPalette(uint16_t colorNum, int16_t color) {
    if (!Fits(uint32_t{colorNum} + 1)) return;
    const uint8_t ega = static_cast<uint8_t>(color) & ComponentMask;
    if (ThroughPaletteRegisters()) {
        pc::Registers regs = Call(SetPaletteRegister);
        regs.bl = static_cast<uint8_t>(colorNum);
        regs.bh = ega;
        pc::Intr(VideoInterrupt, regs);
        return;
    }
    const RGBRec rgb = EgaColour(ega);
    pc::Registers regs = Call(SetDacRegister);
    regs.bx = colorNum;
    regs.dh = rgb.red;
    regs.ch = rgb.green;
    regs.cl = rgb.blue;
    pc::Intr(VideoInterrupt, regs);
}

void SetAllPalette(const PaletteType& palette) {
    if (!Fits(palette.size) || palette.size == 0) return;
    if (ThroughPaletteRegisters()) PaletteRegistersToDac(palette.size);
    WriteDac(palette.colors.data(), palette.size);
}

void GetPalette(PaletteType& palette) {
    if (!detail::RequireOpen()) return;
    const Dac dac = ReadDac();
    palette = {GetPaletteSize(), {}};
    for (int i = 0; i < palette.size; ++i) palette.colors[i] = dac[ThroughPaletteRegisters() ? PaletteRegister(i) : i];
}

void GetDefaultPalette(PaletteType& palette) {
    if (!detail::RequireOpen()) return;
    palette = {GetPaletteSize(), {}};
    if (!ThroughPaletteRegisters()) {
        palette.colors = DefaultDac();
        return;
    }
    for (int i = 0; i < palette.size; ++i) palette.colors[i] = EgaColour(DefaultPaletteRegisters[i]);
}

void SetRGBPalette(uint16_t colorNum, uint16_t red, uint16_t green, uint16_t blue) {
    if (!detail::RequireOpen()) return;
    if (colorNum >= DacRegisters) {
        detail::SetResult(grError);
        return;
    }
    pc::PortOut(pc::port::DacWriteIndex, static_cast<uint8_t>(colorNum));
    for (uint16_t component : {red, green, blue}) pc::PortOut(pc::port::DacData, static_cast<uint8_t>(component & ComponentMask));
}

}  // namespace graph
