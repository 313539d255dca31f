// BMP files: what Save writes, what Load draws and programs, and what either refuses.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/exit.h"
#include "core/startup.h"
#include "imagefile/bmp.h"
#include "platform/graph/graph.h"
#include "platform/pc/bios_data.h"
#include "platform/pc/keyboard_bios.h"
#include "platform/pc/vga.h"
#include "support/framework_test.h"

namespace {

uint16_t U16(const std::string& s, size_t at) {
    return static_cast<uint16_t>(static_cast<uint8_t>(s[at]) | static_cast<uint8_t>(s[at + 1]) << 8);
}
uint32_t U32(const std::string& s, size_t at) { return U16(s, at) | static_cast<uint32_t>(U16(s, at + 2)) << 16; }
void Put16(std::string& s, uint16_t v) {
    s += static_cast<char>(v);
    s += static_cast<char>(v >> 8);
}
void Put32(std::string& s, uint32_t v) {
    Put16(s, static_cast<uint16_t>(v));
    Put16(s, static_cast<uint16_t>(v >> 16));
}

uint32_t RowBytesOf(uint16_t bits, int32_t width) {
    return bits == 8 ? (static_cast<uint32_t>(width) + 3) & ~3u : ((static_cast<uint32_t>(width) + 7) / 2) & ~3u;
}

// A pixel value of the test pattern: neighbours differ along a row and down a column.
uint8_t Pattern(int32_t c, int32_t r, uint32_t colours) { return static_cast<uint8_t>((c * 7 + r * 13 + c * r) % colours); }

// An 8-bit file colour whose two lowest bits are set in most components, so that a DAC value
// rounded instead of shifted shows.
pc::Rgb FileColour(uint32_t i) {
    return {static_cast<uint8_t>(i * 3 + 1), static_cast<uint8_t>(255 - i), static_cast<uint8_t>(i * 5 + 2)};
}
pc::Rgb ShiftedDown(pc::Rgb c) {
    return {static_cast<uint8_t>(c.r >> 2), static_cast<uint8_t>(c.g >> 2), static_cast<uint8_t>(c.b >> 2)};
}

// A BMP file as other programs may write it: the pixel rows follow the table of `tableEntries`.
struct BmpFile {
    std::string signature = "BM";
    uint32_t infoSize = 40;
    int32_t width = 6, height = 3;
    uint16_t bits = 8;
    uint32_t compression = 0;
    uint32_t clrUsed = 0;
    uint32_t tableEntries = 256;
    uint32_t colours() const { return bits == 4 ? 16 : 256; }
    // The pixels use only the colours the table has.
    uint32_t pixelColours() const { return std::min(tableEntries, colours()); }

    std::string Bytes() const {
        const uint32_t offBits = 54 + 4 * tableEntries;
        const uint32_t rowBytes = width > 0 ? RowBytesOf(bits, width) : 0;
        const uint32_t rows = height > 0 ? static_cast<uint32_t>(height) : 0;
        std::string s = signature;
        Put32(s, offBits + rowBytes * rows);
        Put32(s, 0);
        Put32(s, offBits);
        Put32(s, infoSize);
        Put32(s, static_cast<uint32_t>(width));
        Put32(s, static_cast<uint32_t>(height));
        Put16(s, 1);
        Put16(s, bits);
        Put32(s, compression);
        Put32(s, rowBytes * rows);
        Put32(s, 0);
        Put32(s, 0);
        Put32(s, clrUsed);
        Put32(s, 0);
        for (uint32_t i = 0; i < tableEntries; ++i) {
            const pc::Rgb c = FileColour(i);
            s += {static_cast<char>(c.b), static_cast<char>(c.g), static_cast<char>(c.r), 0};
        }
        for (uint32_t fileRow = 0; fileRow < rows; ++fileRow) {
            std::string row(rowBytes, '\xAA');  // padding that must not be drawn
            for (int32_t c = 0; c < width; ++c) {
                const uint8_t v = Pattern(c, height - 1 - static_cast<int32_t>(fileRow), pixelColours());
                if (bits == 8) row[c] = static_cast<char>(v);
                else row[c / 2] = static_cast<char>(c % 2 == 0 ? (row[c / 2] & 0x0F) | v << 4 : (row[c / 2] & 0xF0) | v);
            }
            s += row;
        }
        return s;
    }
};

class Bmp : public test::FrameworkTest {
protected:
    void Start(int16_t driver = graph::D8bit) {
        GrDriverFPC = driver;
        StartCore();
        colours_ = graph::GetMaxColor() + 1u;
        HoldHaltKeys();  // an unexpected run-time error then ends the test instead of waiting
    }

    uint32_t colours_ = 0;

    static uint8_t Pixel(int32_t x, int32_t y) {
        return static_cast<uint8_t>(graph::GetPixel(static_cast<int16_t>(x), static_cast<int16_t>(y)));
    }
    static void Fill(int32_t x, int32_t y, int32_t w, int32_t h, uint8_t colour) {
        for (int32_t r = 0; r < h; ++r)
            for (int32_t c = 0; c < w; ++c) graph::PutPixel(static_cast<int16_t>(x + c), static_cast<int16_t>(y + r), colour);
    }
    void DrawPattern(int32_t x, int32_t y, int32_t w, int32_t h) const {
        for (int32_t r = 0; r < h; ++r)
            for (int32_t c = 0; c < w; ++c)
                graph::PutPixel(static_cast<int16_t>(x + c), static_cast<int16_t>(y + r), Pattern(c, r, colours_));
    }
    static testing::AssertionResult ShowsPattern(int32_t x, int32_t y, int32_t w, int32_t h, uint32_t colours) {
        for (int32_t r = 0; r < h; ++r)
            for (int32_t c = 0; c < w; ++c)
                if (Pixel(x + c, y + r) != Pattern(c, r, colours))
                    return testing::AssertionFailure() << "pixel " << c << ", " << r << " is " << int(Pixel(x + c, y + r))
                                                       << ", not " << int(Pattern(c, r, colours));
        return testing::AssertionSuccess();
    }
    // Distinct 6-bit colours in every DAC entry.
    static std::vector<pc::Rgb> SetDistinctDac() {
        std::vector<pc::Rgb> dac;
        for (int i = 0; i < pc::DacEntries; ++i) {
            dac.push_back({static_cast<uint8_t>(i % 64), static_cast<uint8_t>(63 - i % 64), static_cast<uint8_t>((i * 7 + i / 64) % 64)});
            pc::SetDacEntry(static_cast<uint8_t>(i), dac.back());
        }
        return dac;
    }
    static void ScrambleDac() {
        for (int i = 0; i < pc::DacEntries; ++i) pc::SetDacEntry(static_cast<uint8_t>(i), {1, 2, 3});
    }

    static test::ProgramEnd LoadFile(const std::string& name, int32_t x, int32_t y, int32_t* w = nullptr, int32_t* h = nullptr) {
        int32_t width = -1, height = -1;
        const test::ProgramEnd end = Run([&] { Load(name, x, y, width, height); });
        if (w) *w = width;
        if (h) *h = height;
        return end;
    }

    // The program ended through the fatal message, followed by the normal end's report.
    static void ExpectEndedWith(const test::ProgramEnd& end, const std::string& message) {
        EXPECT_TRUE(end.ended);
        EXPECT_EQ(end.exitCode, 0);
        const std::vector<std::string> log = LogMessages();
        ASSERT_GE(log.size(), 3u);
        EXPECT_EQ(log[log.size() - 3], message);
        EXPECT_EQ(log[log.size() - 2], NormalEndReport);
        EXPECT_NE(Console().find("AddLog: " + message), std::string::npos);
    }

    // Past the error screen of a program ending with a run-time error.
    static void HoldHaltKeys() { pc::SetKeyboardFlags(pc::bios::flags1::RightShift | pc::bios::flags1::Ctrl); }
};

// --- Save and Load back ------------------------------------------------------------------------------

struct RoundTripCase {
    const char* name;
    int16_t driver;
    int32_t width, height;
    uint32_t rowBytes;
};

class BmpRoundTrip : public Bmp, public testing::WithParamInterface<RoundTripCase> {};

TEST_P(BmpRoundTrip, SaveWritesPaddedRowsAndLoadDrawsThemBackWithThePalette) {
    const RoundTripCase& c = GetParam();
    Start(c.driver);
    const uint16_t bits = colours_ == 16 ? 4 : 8;
    DrawPattern(10, 10, c.width, c.height);
    const std::vector<pc::Rgb> dac = SetDistinctDac();

    ASSERT_FALSE(Run([&] { Save("rt.bmp", 10, 10, c.width, c.height); }).ended);

    const std::string file = ReadFile("rt.bmp");
    const uint32_t offBits = 54 + 4 * colours_;
    EXPECT_EQ(file.size(), offBits + c.rowBytes * c.height);
    EXPECT_EQ(U16(file, 28), bits);
    EXPECT_EQ(U32(file, 34), c.rowBytes * c.height);
    for (uint32_t i = 0; i < colours_; ++i) {  // DAC components times 4, blue first
        EXPECT_EQ(static_cast<uint8_t>(file[54 + 4 * i]), dac[i].b * 4) << i;
        EXPECT_EQ(static_cast<uint8_t>(file[55 + 4 * i]), dac[i].g * 4) << i;
        EXPECT_EQ(static_cast<uint8_t>(file[56 + 4 * i]), dac[i].r * 4) << i;
        EXPECT_EQ(file[57 + 4 * i], 0) << i;
    }

    // Elsewhere, on a background of another colour: exactly Width pixels of each row change.
    const int32_t x = 200, y = 150;
    Fill(x - 1, y - 1, c.width + 10, c.height + 2, 3);
    ScrambleDac();
    int32_t width = 0, height = 0;
    ASSERT_FALSE(LoadFile("rt.bmp", x, y, &width, &height).ended);

    EXPECT_EQ(width, c.width);
    EXPECT_EQ(height, c.height);
    EXPECT_TRUE(ShowsPattern(x, y, c.width, c.height, colours_));
    for (int32_t r = -1; r <= c.height; ++r) {
        EXPECT_EQ(Pixel(x - 1, y + r), 3) << r;
        for (int32_t col = c.width; col < c.width + 9; ++col) EXPECT_EQ(Pixel(x + col, y + r), 3) << col << ", " << r;
    }
    for (uint32_t i = 0; i < colours_; ++i) EXPECT_EQ(pc::DacEntry(static_cast<uint8_t>(i)), dac[i]) << i;
}

INSTANTIATE_TEST_SUITE_P(
    Table, BmpRoundTrip,
    testing::Values(RoundTripCase{"Colours256Width1", graph::D8bit, 1, 2, 4},
                    RoundTripCase{"Colours256Width4", graph::D8bit, 4, 3, 4},
                    RoundTripCase{"Colours256Width10", graph::D8bit, 10, 5, 12},
                    RoundTripCase{"Colours256Width13", graph::D8bit, 13, 4, 16},
                    RoundTripCase{"Colours16Width1", graph::D4bit, 1, 2, 4},
                    RoundTripCase{"Colours16Width8", graph::D4bit, 8, 3, 4},
                    RoundTripCase{"Colours16Width9", graph::D4bit, 9, 4, 8},
                    RoundTripCase{"Colours16Width10", graph::D4bit, 10, 5, 8},
                    RoundTripCase{"Colours16Width17", graph::D4bit, 17, 3, 12}),
    [](const testing::TestParamInfo<RoundTripCase>& info) { return std::string(info.param.name); });

TEST_F(Bmp, SavingTheShowcaseRegionWritesItsHeadersAndTheBottomRowFirst) {
    Start();
    DrawPattern(10, 10, 1400, 1023);
    ASSERT_FALSE(Run([] { Save("rr.bmp", 10, 10, 1400, 1023); }).ended);

    const std::string f = ReadFile("rr.bmp");
    ASSERT_EQ(f.size(), 1'433'278u);
    EXPECT_EQ(f.substr(0, 2), "BM");
    EXPECT_EQ(U32(f, 2), 1'433'278u);
    EXPECT_EQ(U32(f, 6), 0u);
    EXPECT_EQ(U32(f, 10), 1078u);
    EXPECT_EQ(U32(f, 14), 40u);
    EXPECT_EQ(U32(f, 18), 1400u);
    EXPECT_EQ(U32(f, 22), 1023u);
    EXPECT_EQ(U16(f, 26), 1);
    EXPECT_EQ(U16(f, 28), 8);
    EXPECT_EQ(U32(f, 30), 0u);
    EXPECT_EQ(U32(f, 34), 1'432'200u);
    for (size_t at : {38, 42, 46, 50}) EXPECT_EQ(U32(f, at), 0u) << at;
    for (int32_t c = 0; c < 1400; ++c) {
        ASSERT_EQ(static_cast<uint8_t>(f[1078 + c]), Pattern(c, 1022, 256)) << c;
        ASSERT_EQ(static_cast<uint8_t>(f[1078 + 1022 * 1400 + c]), Pattern(c, 0, 256)) << c;
    }

    Fill(10, 10, 1400, 1023, 0);
    ASSERT_FALSE(LoadFile("rr.bmp", 10, 10).ended);
    EXPECT_TRUE(ShowsPattern(10, 10, 1400, 1023, 256));
}

TEST_F(Bmp, SixteenColourSaveTakesEachColourThroughTheAttributePalette) {
    Start(graph::D4bit);
    pc::SetAttributeRegister(5, 0x2A);
    pc::SetDacEntry(0x2A, {10, 20, 30});
    pc::SetDacEntry(5, {63, 0, 0});
    Fill(0, 0, 2, 1, 5);
    ASSERT_FALSE(Run([] { Save("attr.bmp", 0, 0, 2, 1); }).ended);
    const std::string f = ReadFile("attr.bmp");
    EXPECT_EQ(f.substr(54 + 4 * 5, 4), std::string({120, 80, 40, 0}));

    // Load makes pixel value 5 show DAC entry 5 again, with the saved colour.
    ASSERT_FALSE(LoadFile("attr.bmp", 0, 0).ended);
    EXPECT_EQ(pc::AttributeRegister(5), 5);
    EXPECT_EQ(pc::DacEntry(5), (pc::Rgb{10, 20, 30}));
}

TEST_F(Bmp, LoadDividesEachFileComponentByFour) {
    Start();
    BmpFile bmp;
    WriteFile("p.bmp", bmp.Bytes());
    ASSERT_FALSE(LoadFile("p.bmp", 0, 0).ended);
    for (uint32_t i = 0; i < 256; ++i) EXPECT_EQ(pc::DacEntry(static_cast<uint8_t>(i)), ShiftedDown(FileColour(i))) << i;
    EXPECT_TRUE(ShowsPattern(0, 0, bmp.width, bmp.height, 256));
}

// --- Short colour tables --------------------------------------------------------------------------

struct TableCase {
    const char* name;
    uint16_t bits;
    uint32_t clrUsed, tableEntries;
    uint32_t entriesSet;  // the first entriesSet DAC entries come from the file, the rest stay
};

class BmpColourTable : public Bmp, public testing::WithParamInterface<TableCase> {};

TEST_P(BmpColourTable, SetsTheEntriesTheFileHasAndKeepsTheOthers) {
    const TableCase& c = GetParam();
    Start(c.bits == 4 ? graph::D4bit : graph::D8bit);
    const std::vector<pc::Rgb> before = SetDistinctDac();
    BmpFile bmp;
    bmp.bits = c.bits;
    bmp.width = 11;
    bmp.clrUsed = c.clrUsed;
    bmp.tableEntries = c.tableEntries;
    WriteFile("t.bmp", bmp.Bytes());

    ASSERT_FALSE(LoadFile("t.bmp", 20, 30).ended);

    EXPECT_TRUE(ShowsPattern(20, 30, bmp.width, bmp.height, bmp.pixelColours()));
    for (uint32_t i = 0; i < 256; ++i) {
        const pc::Rgb expected = i < c.entriesSet ? ShiftedDown(FileColour(i)) : before[i];
        EXPECT_EQ(pc::DacEntry(static_cast<uint8_t>(i)), expected) << i;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, BmpColourTable,
    testing::Values(TableCase{"Bits8ThreeColours", 8, 3, 3, 3},
                    TableCase{"Bits8OneColour", 8, 1, 1, 1},
                    TableCase{"Bits8TwoHundredColours", 8, 200, 200, 200},
                    TableCase{"Bits4TwoColours", 4, 2, 2, 2},
                    TableCase{"Bits4FifteenColours", 4, 15, 15, 15},
                    // A full table is read whole, whatever biClrUsed says.
                    TableCase{"Bits8FullTableWithFewColoursUsed", 8, 3, 256, 256},
                    TableCase{"Bits4FullTable", 4, 0, 16, 16}),
    [](const testing::TestParamInfo<TableCase>& info) { return std::string(info.param.name); });

// --- What Load refuses ----------------------------------------------------------------------------

struct RefusalCase {
    const char* name;
    std::function<void(BmpFile&)> change;
    int32_t x, y;
    const char* message;
};

class BmpRefusal : public Bmp, public testing::WithParamInterface<RefusalCase> {};

TEST_P(BmpRefusal, EndsTheProgramWithTheMessageAndTheFileName) {
    const RefusalCase& c = GetParam();
    Start();
    BmpFile bmp;
    c.change(bmp);
    WriteFile("BAD.BMP", bmp.Bytes());
    ExpectEndedWith(LoadFile("BAD.BMP", c.x, c.y), std::string(c.message) + "\"BAD.BMP\".");
}

INSTANTIATE_TEST_SUITE_P(
    Table, BmpRefusal,
    testing::Values(
        RefusalCase{"Signature", [](BmpFile& b) { b.signature = "MB"; }, 0, 0, UnknownSignatureMessage},
        RefusalCase{"V5Header", [](BmpFile& b) { b.infoSize = 124; }, 0, 0, InfoLengthMessage},
        RefusalCase{"CoreHeader", [](BmpFile& b) { b.infoSize = 12; }, 0, 0, InfoLengthMessage},
        RefusalCase{"Bits24", [](BmpFile& b) { b.bits = 24; }, 0, 0, BitCountMessage},
        RefusalCase{"Bits1", [](BmpFile& b) { b.bits = 1; }, 0, 0, BitCountMessage},
        RefusalCase{"Rle8", [](BmpFile& b) { b.compression = 1; }, 0, 0, CompressionMessage},
        RefusalCase{"Rle4", [](BmpFile& b) { b.bits = 4, b.tableEntries = 16, b.compression = 2; }, 0, 0, CompressionMessage},
        RefusalCase{"WidthZero", [](BmpFile& b) { b.width = 0; }, 0, 0, WidthMessage},
        RefusalCase{"WidthNegative", [](BmpFile& b) { b.width = -6; }, 0, 0, WidthMessage},
        RefusalCase{"WidthPastTheRowBuffer", [](BmpFile& b) { b.width = MaxBmpWidth + 1, b.height = 1; }, 0, 0, WidthMessage},
        RefusalCase{"HeightZero", [](BmpFile& b) { b.height = 0; }, 0, 0, HeightMessage},
        RefusalCase{"TopDown", [](BmpFile& b) { b.height = -3; }, 0, 0, HeightMessage},
        RefusalCase{"RowsPastTheLastColumn", [](BmpFile&) {}, 32767 - 4, 0, LoadCoordinatesMessage},
        RefusalCase{"RowsPastTheLastLine", [](BmpFile&) {}, 0, 32767 - 1, LoadCoordinatesMessage},
        RefusalCase{"LeftOfTheFirstColumn", [](BmpFile&) {}, -40000, 0, LoadCoordinatesMessage},
        RefusalCase{"AboveTheFirstLine", [](BmpFile&) {}, 0, -32769, LoadCoordinatesMessage},
        RefusalCase{"WideImageFromFarRight", [](BmpFile& b) { b.width = 16000, b.height = 1; }, 20000, 0,
                    LoadCoordinatesMessage}),
    [](const testing::TestParamInfo<RefusalCase>& info) { return std::string(info.param.name); });

TEST_F(Bmp, TheLimitsThemselvesLoad) {
    Start();
    BmpFile wide;
    wide.width = MaxBmpWidth;
    wide.height = 1;
    WriteFile("wide.bmp", wide.Bytes());
    EXPECT_FALSE(LoadFile("wide.bmp", 0, 5).ended);
    EXPECT_TRUE(ShowsPattern(0, 5, graph::GetMaxX() + 1, 1, 256));

    BmpFile corner;
    WriteFile("corner.bmp", corner.Bytes());
    EXPECT_FALSE(LoadFile("corner.bmp", 32767 - 5, 32767 - 2).ended);  // drawn off the surface
    EXPECT_FALSE(LoadFile("corner.bmp", -32768, -32768).ended);
}

TEST_F(Bmp, AFourBitRowPastTheSurfaceDoesNotSpillIntoTheNextLine) {
    Start();
    graph::SetViewPort(0, 0, graph::GetMaxX(), graph::GetMaxY(), false);
    Fill(0, 0, 20, 3, 9);
    Fill(graph::GetMaxX() - 20, 0, 21, 3, 9);
    BmpFile bmp;
    bmp.bits = 4;
    bmp.tableEntries = 16;
    bmp.width = 10;
    bmp.height = 1;
    WriteFile("edge.bmp", bmp.Bytes());

    ASSERT_FALSE(LoadFile("edge.bmp", graph::GetMaxX() - 4, 1).ended);

    EXPECT_TRUE(ShowsPattern(graph::GetMaxX() - 4, 1, 5, 1, 16));
    for (int32_t x = 0; x < 20; ++x)
        for (int32_t y = 0; y < 3; ++y) EXPECT_EQ(Pixel(x, y), 9) << x << ", " << y;
}

// --- How Load draws ------------------------------------------------------------------------------

// A program's own PutPixel, which passes each pixel on to the virtual screen's and counts it.
graph::PutPixelProc screenPutPixel = nullptr;
int ownPutPixelCalls = 0;
void CountingPutPixel(int16_t x, int16_t y, uint16_t colour) {
    ++ownPutPixelCalls;
    screenPutPixel(x, y, colour);
}

// A file of several blocks that fits the 16-colour screen too: 632 or 316 bytes a row, 103 or 207 rows
// a block.
constexpr int32_t LargeWidth = 629, LargeHeight = 470;

class BmpDepth : public Bmp, public testing::WithParamInterface<uint16_t> {
protected:
    BmpFile File(int32_t width, int32_t height) const {
        BmpFile bmp;
        bmp.bits = GetParam();
        bmp.tableEntries = bmp.colours();
        bmp.width = width, bmp.height = height;
        return bmp;
    }
};

// With a program's own hook installed, Load gives it every pixel (no two neighbours of the pattern
// agree, so none goes as a span) and draws the same picture.
TEST_P(BmpDepth, AProgramsOwnPutPixelSeesEveryPixelOfTheFile) {
    Start(GetParam() == 4 ? graph::D4bit : graph::D8bit);
    const BmpFile bmp = File(21, 5);
    WriteFile("own.bmp", bmp.Bytes());
    graph::DriverHooks hooks = graph::CurrentHooks();
    screenPutPixel = hooks.putPixel;
    hooks.putPixel = CountingPutPixel;
    graph::SetHooks(hooks);
    ownPutPixelCalls = 0;
    ASSERT_FALSE(LoadFile("own.bmp", 7, 9).ended);
    EXPECT_EQ(ownPutPixelCalls, bmp.width * bmp.height);
    EXPECT_TRUE(ShowsPattern(7, 9, bmp.width, bmp.height, colours_));
}

// Rows are read and drawn a block of about 64 KB at a time: a file of several blocks lands whole, each
// row in its place.
TEST_P(BmpDepth, AFileOfSeveralBlocksDrawsEveryRowInItsPlace) {
    Start(GetParam() == 4 ? graph::D4bit : graph::D8bit);
    const BmpFile bmp = File(LargeWidth, LargeHeight);
    WriteFile("big.bmp", bmp.Bytes());
    Fill(2, 3, bmp.width + 2, bmp.height + 2, 1);
    ASSERT_FALSE(LoadFile("big.bmp", 3, 4).ended);
    EXPECT_TRUE(ShowsPattern(3, 4, bmp.width, bmp.height, colours_));
    for (int32_t r = 3; r <= bmp.height + 4; ++r) {
        EXPECT_EQ(Pixel(2, r), 1) << r;
        EXPECT_EQ(Pixel(bmp.width + 3, r), 1) << r;
    }
    for (int32_t c = 2; c <= bmp.width + 3; ++c) {
        EXPECT_EQ(Pixel(c, 3), 1) << c;
        EXPECT_EQ(Pixel(c, bmp.height + 4), 1) << c;
    }
}

// A program's own GetScanLine, which passes each read on to the screen's and counts its pixels.
graph::GetScanLineProc screenGetScanLine = nullptr;
int ownScanLinePixels = 0;
void CountingGetScanLine(int16_t x1, int16_t x2, int16_t y, uint16_t* data) {
    ownScanLinePixels += x2 - x1 + 1;
    screenGetScanLine(x1, x2, y, data);
}

// Save reads whole rows of the screen a block at a time, and through a program's own hooks when one is
// installed: a region of several blocks whose rows run past the surface's right edge is written the
// same either way (the columns beyond the edge 0), the program's GetScanLine seeing every pixel on the
// surface once.
TEST_P(BmpDepth, SaveWritesTheSameFileThroughAProgramsOwnGetScanLine) {
    Start(GetParam() == 4 ? graph::D4bit : graph::D8bit);
    const int32_t x = graph::GetMaxX() + 1 - LargeWidth + 3, y = 2;
    DrawPattern(x, y, LargeWidth - 3, LargeHeight);
    ASSERT_FALSE(Run([&] { Save("screen.bmp", x, y, LargeWidth, LargeHeight); }).ended);
    graph::DriverHooks hooks = graph::CurrentHooks();
    screenGetScanLine = hooks.getScanLine;
    hooks.getScanLine = CountingGetScanLine;
    graph::SetHooks(hooks);
    ownScanLinePixels = 0;
    ASSERT_FALSE(Run([&] { Save("own.bmp", x, y, LargeWidth, LargeHeight); }).ended);
    EXPECT_EQ(ownScanLinePixels, (LargeWidth - 3) * LargeHeight);

    const std::string screen = ReadFile("screen.bmp");
    ASSERT_EQ(screen, ReadFile("own.bmp"));
    const uint32_t offBits = 54 + 4 * colours_, rowBytes = GetParam() == 4 ? 316 : 632;
    ASSERT_EQ(screen.size(), offBits + rowBytes * LargeHeight);
    for (int32_t r = 0; r < LargeHeight; ++r) {  // the file's row r is the screen's row LargeHeight - 1 - r
        const int32_t screenRow = LargeHeight - 1 - r;
        const auto at = [&](int32_t c) {
            const auto byte = static_cast<uint8_t>(screen[offBits + r * rowBytes + (GetParam() == 4 ? c / 2 : c)]);
            return GetParam() == 4 ? (c % 2 == 0 ? byte >> 4 : byte & 0x0F) : byte;
        };
        for (int32_t c = 0; c < LargeWidth - 3; ++c) ASSERT_EQ(at(c), Pattern(c, screenRow, colours_)) << c << ", " << r;
        for (int32_t c = LargeWidth - 3; c < LargeWidth; ++c) ASSERT_EQ(at(c), 0) << c << ", " << r;
    }
}

INSTANTIATE_TEST_SUITE_P(Table, BmpDepth, testing::Values(uint16_t{4}, uint16_t{8}),
                         [](const testing::TestParamInfo<uint16_t>& info) { return "Bits" + std::to_string(info.param); });

// A file that ends inside a row draws the whole rows before it, bottom up from the last line, the
// first of them beyond a block boundary, then ends the program with the read error. The picture keeps
// clear of the error screen's frame and text. (In 16 colours the end of the program leaves no picture
// to look at: the rows of both depths go through the same loop.)
TEST_F(Bmp, ACutFileDrawsItsWholeRowsBeforeTheReadError) {
    Start();
    BmpFile bmp;
    bmp.width = 599, bmp.height = 440;  // 600 bytes a row: 109 rows a block
    const int32_t x = 10, y = 20;
    const uint32_t rowBytes = RowBytesOf(bmp.bits, bmp.width), wholeRows = 300;
    WriteFile("cut.bmp", bmp.Bytes().substr(0, 54 + 4 * bmp.colours() + wholeRows * rowBytes + rowBytes / 2));
    Fill(x, y, bmp.width, bmp.height, 1);
    const test::ProgramEnd end = LoadFile("cut.bmp", x, y);
    EXPECT_TRUE(end.ended);
    EXPECT_EQ(end.exitCode, 100);
    const int32_t firstDrawn = bmp.height - static_cast<int32_t>(wholeRows);
    for (int32_t r = 0; r < bmp.height; ++r)
        for (int32_t c = 0; c < bmp.width; ++c) {
            const uint8_t expected = r >= firstDrawn ? Pattern(c, r, colours_) : 1;
            ASSERT_EQ(Pixel(x + c, y + r), expected) << c << ", " << r;
        }
}

// --- File errors ----------------------------------------------------------------------------------

struct FileErrorCase {
    const char* name;
    int bytes;  // of a good file of 6 x 3 pixels (1078 + 24 bytes) written; -1: no file
    int exitCode;
};

class BmpFileError : public Bmp, public testing::WithParamInterface<FileErrorCase> {};

TEST_P(BmpFileError, EndsTheProgramWithTheRunTimeError) {
    const FileErrorCase& c = GetParam();
    Start();
    if (c.bytes >= 0) WriteFile("cut.bmp", BmpFile{}.Bytes().substr(0, c.bytes));
    const test::ProgramEnd end = LoadFile("cut.bmp", 0, 0);
    EXPECT_TRUE(end.ended);
    EXPECT_EQ(end.exitCode, c.exitCode);
    EXPECT_NE(end.errorAddr, 0u);
}

INSTANTIATE_TEST_SUITE_P(Table, BmpFileError,
                         testing::Values(FileErrorCase{"Missing", -1, 2}, FileErrorCase{"Empty", 0, 100},
                                         FileErrorCase{"InTheFileHeader", 10, 100},
                                         FileErrorCase{"InTheInformationHeader", 53, 100},
                                         FileErrorCase{"InTheColourTable", 54 + 1023, 100},
                                         FileErrorCase{"BeforeTheRows", 1078, 100},
                                         FileErrorCase{"InTheLastRow", 1078 + 23, 100}),
                         [](const testing::TestParamInfo<FileErrorCase>& info) { return std::string(info.param.name); });

// --- What Save refuses ----------------------------------------------------------------------------

class BmpUnsupportedMode : public Bmp, public testing::WithParamInterface<int16_t> {};

TEST_P(BmpUnsupportedMode, EndsTheProgramWithoutAFile) {
    Start(GetParam());
    ExpectEndedWith(Run([] { Save("rr.bmp", 0, 0, 10, 10); }), UnsupportedModeMessage);
    EXPECT_FALSE(FileExists("rr.bmp"));
}

INSTANTIATE_TEST_SUITE_P(Table, BmpUnsupportedMode, testing::Values(graph::D1bit, graph::D2bit));

struct RegionCase {
    const char* name;
    int16_t driver;
    int32_t x, y, width, height;
};

class BmpInvalidRegion : public Bmp, public testing::WithParamInterface<RegionCase> {};

TEST_P(BmpInvalidRegion, EndsTheProgramAndLeavesAnExistingFile) {
    const RegionCase& c = GetParam();
    Start(c.driver);
    WriteFile("keep.bmp", "old contents");
    ExpectEndedWith(Run([&] { Save("keep.bmp", c.x, c.y, c.width, c.height); }), SaveRegionMessage);
    EXPECT_EQ(ReadFile("keep.bmp"), "old contents");
}

INSTANTIATE_TEST_SUITE_P(
    Table, BmpInvalidRegion,
    testing::Values(RegionCase{"WidthZero", graph::D8bit, 0, 0, 0, 5}, RegionCase{"HeightZero", graph::D8bit, 0, 0, 5, 0},
                    RegionCase{"NegativeHeight", graph::D8bit, 0, 0, 5, -5},
                    // 9 pixels are stored as 12: the row reads 3 columns past the last.
                    RegionCase{"PaddingPastTheLastColumn", graph::D8bit, 32760, 0, 9, 1},
                    // 9 pixels at 4 bits are stored as 8 bytes, 16 columns.
                    RegionCase{"FourBitPaddingPastTheLastColumn", graph::D4bit, 32767 - 14, 0, 9, 1},
                    RegionCase{"PastTheLastLine", graph::D8bit, 0, 32767, 1, 2},
                    RegionCase{"LeftOfTheFirstColumn", graph::D8bit, -32769, 0, 4, 1},
                    RegionCase{"WiderThanTheCoordinates", graph::D8bit, 0, 0, 70000, 1}),
    [](const testing::TestParamInfo<RegionCase>& info) { return std::string(info.param.name); });

TEST_F(Bmp, ARegionWhosePaddingJustFitsIsSaved) {
    Start();
    EXPECT_FALSE(Run([] { Save("far.bmp", 32760, 0, 8, 1); }).ended);  // columns 32760 .. 32767
    EXPECT_EQ(ReadFile("far.bmp").size(), 1078u + 8);
}

}  // namespace
