// The palette calls against the emulated VGA's DAC and attribute controller, in 256 colours and in
// modes of up to 16, and SetVisualPage's display start.
#include <gtest/gtest.h>

#include <array>

#include "graph_fixture.h"
#include "platform/pc/vga.h"

namespace test {
namespace {

using namespace graph;

// These tests set colours through the library and check what the emulated hardware would show.
// Shown follows a colour to its DAC entry, Dac copies the whole DAC for before-and-after
// comparisons, and Distinct supplies recognisable palettes. Many tests run in both 256 and 16
// colours, because a colour number reaches the DAC by a different route in each. The last test
// leaves the palette and checks the display start that SetVisualPage requests.
class PaletteTest : public GraphTest {
protected:
    // What colour `i` shows, read from the hardware (6-bit components).
    static RGBRec Shown(int i) {
        // With up to 16 colours the attribute register names the DAC entry, while in 256 colours
        // the number is the entry itself. The result thus depends on the mode open at the time.
        const int dacRegister = GetMaxColor() < 16 ? pc::AttributeRegister(static_cast<uint8_t>(i)) : i;
        const pc::Rgb rgb = pc::DacEntry(static_cast<uint8_t>(dacRegister));
        return {rgb.r, rgb.g, rgb.b};
    }

    static std::array<pc::Rgb, 256> Dac() {
        std::array<pc::Rgb, 256> dac{};
        for (int i = 0; i < 256; ++i) dac[i] = pc::DacEntry(static_cast<uint8_t>(i));
        return dac;
    }

    // A palette of `size` colours, each different from the power-on ones.
    static PaletteType Distinct(uint16_t size) {
        // The size may exceed what the mode has, which the refusal test uses with 17 entries.
        // Masking with 63 keeps six bits: colour 10 gets red 71 & 63 = 7, green 70 & 63 = 6 and
        // blue 53.
        PaletteType palette{size, {}};
        for (int i = 0; i < size; ++i)
            palette.colors[i] = {uint8_t((i * 7 + 1) & 63), uint8_t((i * 3 + 40) & 63), uint8_t((63 - i) & 63)};
        return palette;
    }
};

const struct DepthCase {
    const char* name;
    int16_t driver, mode;
    uint16_t size;
} Depths[] = {{"256 colours", D8bit, m320x200, 256},
              {"16 colours", D4bit, m640x480, 16},
              {"4 colours", D2bit, m640x480, 4},
              {"2 colours", D1bit, m640x480, 2}};

TEST_F(PaletteTest, TheDefaultPaletteIsWhatEachModeShowsWhenSet) {
    for (const DepthCase& d : Depths) {
        SCOPED_TRACE(d.name);
        Open(d.driver, d.mode);
        EXPECT_EQ(GetPaletteSize(), d.size);
        PaletteType palette{}, shown{};
        GetDefaultPalette(palette);
        GetPalette(shown);
        ASSERT_EQ(palette.size, d.size);
        ASSERT_EQ(shown.size, d.size);
        for (int i = 0; i < d.size; ++i) {
            EXPECT_EQ(palette.colors[i], Shown(i)) << i;
            EXPECT_EQ(shown.colors[i], Shown(i)) << i;
        }
        // Entry 0 is changed in the hardware first, so a default palette read back from the DAC
        // would give 1, 2, 3 instead of black.
        SetRGBPalette(0, 1, 2, 3);  // the default does not follow the hardware
        GetDefaultPalette(palette);
        EXPECT_EQ(palette.colors[0], RGBRec({0, 0, 0}));
    }
}

TEST_F(PaletteTest, SetAllPaletteAndGetPaletteRoundTripThroughTheDac) {
    for (const DepthCase& d : Depths) {
        SCOPED_TRACE(d.name);
        Open(d.driver, d.mode);
        const PaletteType wanted = Distinct(d.size);
        SetAllPalette(wanted);
        EXPECT_EQ(GraphResult(), grOk);
        PaletteType read{};
        GetPalette(read);
        ASSERT_EQ(read.size, d.size);
        for (int i = 0; i < d.size; ++i) {
            // Checking the hardware apart from GetPalette keeps matching mistakes in writing and
            // reading from cancelling out.
            EXPECT_EQ(Shown(i), wanted.colors[i]) << i;
            EXPECT_EQ(read.colors[i], wanted.colors[i]) << i;
        }
    }
}

TEST_F(PaletteTest, APartialPaletteLeavesTheOtherColoursAsTheyWere) {
    Open(D4bit, m640x480);
    PaletteType before{};
    GetPalette(before);
    // The size field limits how many colours are loaded: entries 0..3 change and 4..15 must stay.
    SetAllPalette(Distinct(4));
    PaletteType after{};
    GetPalette(after);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(after.colors[i], Distinct(4).colors[i]) << i;
    for (int i = 4; i < 16; ++i) EXPECT_EQ(after.colors[i], before.colors[i]) << i;
    EXPECT_EQ(pc::AttributeRegister(6), 0x14);  // brown still selects DAC register 20
}

TEST_F(PaletteTest, SetRGBPaletteLoadsOneDacRegisterWithSixBitComponents) {
    const struct {
        uint16_t red, green, blue;
        // Only the low six bits of a component survive, so 64 becomes 0, 65 becomes 1 and 127
        // becomes 63.
        RGBRec stored;
    } colours[] = {{63, 0, 31, {63, 0, 31}}, {64, 65, 127, {0, 1, 63}}, {0, 0, 0, {0, 0, 0}}};
    Open(D8bit, m320x200);
    for (const auto& c : colours) {
        SetRGBPalette(77, c.red, c.green, c.blue);
        EXPECT_EQ(Shown(77), c.stored);
        PaletteType read{};
        GetPalette(read);
        EXPECT_EQ(read.colors[77], c.stored);
    }
    Open(D4bit, m640x480);  // here too a DAC register, whatever palette register shows it
    // Colour 6 selects DAC register 20 by default, so the change to register 20 is visible through
    // colour 6.
    SetRGBPalette(20, 10, 20, 30);
    EXPECT_EQ(Shown(6), RGBRec({10, 20, 30}));
}

TEST_F(PaletteTest, SetPaletteTakesAnEgaColourNumber) {
    Open(D4bit, m640x480);
    SetPalette(3, 0x3C);  // bright red: red 2/3 + 1/3, green 1/3, blue 1/3
    // In 16 colours the EGA number itself goes into the attribute register, and the DAC entry of
    // that number supplies the shade.
    EXPECT_EQ(pc::AttributeRegister(3), 0x3C);
    EXPECT_EQ(Shown(3), RGBRec({63, 21, 21}));
    Open(D8bit, m320x200);
    // Here no palette register stands between, so the number has to be turned into components in
    // DAC register 200: red 42 + 21 = 63, green and blue 21.
    SetPalette(200, 0x3C);
    EXPECT_EQ(Shown(200), RGBRec({63, 21, 21}));
    SetPalette(201, 0x06);  // EGA 6 is dark yellow; the default's brown comes from register 0x14
    EXPECT_EQ(Shown(201), RGBRec({42, 42, 0}));
}

TEST_F(PaletteTest, ColoursPastThePaletteAreRefusedAndChangeNothing) {
    Open(D4bit, m640x480);
    PaletteType before{};
    GetPalette(before);
    // GetPalette covers just the 16 colours of this mode, so the full DAC is saved to catch a
    // stray write to other entries.
    const std::array<pc::Rgb, 256> dacBefore = Dac();
    // Each value is the first one past its limit: colour 16 of 0..15, a 17th entry, and DAC
    // register 256 of 0..255.
    SetPalette(16, 1);
    EXPECT_EQ(GraphResult(), grError);
    SetAllPalette(Distinct(17));
    EXPECT_EQ(GraphResult(), grError);
    SetRGBPalette(256, 1, 1, 1);
    EXPECT_EQ(GraphResult(), grError);
    PaletteType after{};
    GetPalette(after);
    for (int i = 0; i < 16; ++i) EXPECT_EQ(after.colors[i], before.colors[i]) << i;
    EXPECT_EQ(Dac(), dacBefore);
    CloseGraph();
    // This read discards any pending code, so the next one can only stem from GetPaletteSize.
    GraphResult();
    EXPECT_EQ(GetPaletteSize(), 0);
    EXPECT_EQ(GraphResult(), grNoInitGraph);
    SetRGBPalette(1, 1, 1, 1);
    EXPECT_EQ(GraphResult(), grNoInitGraph);
}

TEST_F(PaletteTest, ThePaletteGoesThroughTheVideoBiosAndTheDacPorts) {
    Open(D8bit, m320x200);
    // Opening the mode may already have loaded a DAC block, so the calls are counted relative to
    // this point.
    const size_t before = VideoCalls(0x1012).size();
    SetAllPalette(Distinct(256));
    EXPECT_EQ(VideoCalls(0x1012).size(), before + 1);
    SetPalette(5, 1);
    ASSERT_FALSE(VideoCalls(0x1010).empty());
    EXPECT_EQ(VideoCalls(0x1010).back().in.bx, 5);
    PaletteType read{};
    GetPalette(read);
    EXPECT_FALSE(VideoCalls(0x1017).empty());
    Open(D4bit, m640x480);
    SetPalette(2, 7);
    ASSERT_FALSE(VideoCalls(0x1000).empty());
    // BL carries the palette register and BH its value, so colour 2 set to 7 gives 0702h.
    EXPECT_EQ(VideoCalls(0x1000).back().in.bx, 0x0702);
    SetAllPalette(Distinct(16));
    EXPECT_FALSE(VideoCalls(0x1002).empty());
}

// --- SetVisualPage ----------------------------------------------------------------------------------

TEST_F(PaletteTest, SetVisualPageAsksForTheDisplayStartAtThePagesFirstLine) {
    Open(D8bit, m640x480);
    for (uint16_t page : {1, 0, 3}) {
        SCOPED_TRACE(page);
        SetVisualPage(page);
        const std::vector<pc::InterruptCall> calls = VideoCalls(0x4F07);
        ASSERT_FALSE(calls.empty());
        EXPECT_EQ(calls.back().in.bx, 0);
        EXPECT_EQ(calls.back().in.cx, 0);
        EXPECT_EQ(calls.back().in.dx, page * 480);
        EXPECT_EQ(GraphResult(), calls.back().out.ax == 0x004F ? grOk : grError);  // as the BIOS answers
    }
    const size_t asked = VideoCalls(0x4F07).size();
    SetVisualPage(137);  // line 65760: past what DX can say
    EXPECT_EQ(GraphResult(), grError);
    EXPECT_EQ(VideoCalls(0x4F07).size(), asked);
}

}  // namespace
}  // namespace test
