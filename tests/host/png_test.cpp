// The PNG writer, read back by a small reader that checks every CRC, the stored deflate blocks and the
// Adler-32; the display picture through the DAC and the attribute registers; screenshot names.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/host/png.h"
#include "platform/host/screenshot.h"
#include "platform/pc/machine.h"
#include "platform/pc/display_memory.h"
#include "platform/pc/vga.h"
#include "platform/pc/video_bios.h"
#include "support/test_machine.h"
#include "temp_path.h"

namespace {

// --- A small PNG reader, for what our writer produces ----------------------------------------------

struct Picture {
    uint32_t width = 0, height = 0;
    uint8_t colourType = 0;
    std::vector<host::Rgb> palette;
    std::vector<uint8_t> pixels;  // one index (palette) or three bytes (RGB) per pixel
    int storedBlocks = 0;
};

uint32_t BigEndian32(const uint8_t* p) { return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3]; }

// Inflates a zlib stream of stored blocks; fails the test on anything else.
std::vector<uint8_t> InflateStored(const std::vector<uint8_t>& z, int& blocks) {
    std::vector<uint8_t> raw;
    EXPECT_GE(z.size(), 6u);
    EXPECT_EQ((z[0] * 256 + z[1]) % 31, 0) << "zlib header check";
    EXPECT_EQ(z[0] & 0x0F, 8) << "deflate";
    size_t at = 2;
    bool last = false;
    while (!last && at + 5 <= z.size()) {
        last = z[at] & 1;
        EXPECT_EQ((z[at] >> 1) & 3, 0) << "stored block";
        const uint16_t length = uint16_t(z[at + 1] | z[at + 2] << 8);
        const uint16_t complement = uint16_t(z[at + 3] | z[at + 4] << 8);
        EXPECT_EQ(uint16_t(~complement), length);
        at += 5;
        raw.insert(raw.end(), z.begin() + at, z.begin() + at + length);
        at += length;
        ++blocks;
    }
    EXPECT_TRUE(last);
    EXPECT_EQ(at + 4, z.size());
    EXPECT_EQ(BigEndian32(&z[at]), host::Adler32(raw.data(), raw.size()));
    return raw;
}

Picture ReadPng(const std::vector<uint8_t>& png) {
    Picture picture;
    const uint8_t signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    EXPECT_EQ(std::memcmp(png.data(), signature, 8), 0);
    std::vector<uint8_t> idat;
    std::vector<std::string> order;
    for (size_t at = 8; at + 12 <= png.size();) {
        const uint32_t length = BigEndian32(&png[at]);
        const std::string type(png.begin() + at + 4, png.begin() + at + 8);
        const uint8_t* data = &png[at + 8];
        EXPECT_EQ(BigEndian32(data + length), host::Crc32(&png[at + 4], length + 4)) << type << " CRC";
        order.push_back(type);
        if (type == "IHDR") {
            picture.width = BigEndian32(data);
            picture.height = BigEndian32(data + 4);
            EXPECT_EQ(data[8], 8);
            picture.colourType = data[9];
        } else if (type == "PLTE") {
            for (uint32_t i = 0; i < length; i += 3) picture.palette.push_back({data[i], data[i + 1], data[i + 2]});
        } else if (type == "IDAT") {
            idat.insert(idat.end(), data, data + length);
        }
        at += 12 + length;
    }
    EXPECT_EQ(order.front(), "IHDR");
    EXPECT_EQ(order.back(), "IEND");
    const std::vector<uint8_t> raw = InflateStored(idat, picture.storedBlocks);
    const size_t rowBytes = picture.width * (picture.colourType == 2 ? 3 : 1);
    EXPECT_EQ(raw.size(), picture.height * (rowBytes + 1));
    for (uint32_t y = 0; y < picture.height && (y + 1) * (rowBytes + 1) <= raw.size(); ++y) {
        EXPECT_EQ(raw[y * (rowBytes + 1)], 0) << "filter of row " << y;
        const auto row = raw.begin() + y * (rowBytes + 1) + 1;
        picture.pixels.insert(picture.pixels.end(), row, row + rowBytes);
    }
    return picture;
}

std::vector<uint8_t> ReadFile(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// --- Checksums and encoders ----------------------------------------------------------------------

TEST(PngChecksums, MatchTheirReferenceValues) {
    const std::string digits = "123456789";
    EXPECT_EQ(host::Crc32(reinterpret_cast<const uint8_t*>(digits.data()), digits.size()), 0xCBF43926u);
    const std::string word = "Wikipedia";
    EXPECT_EQ(host::Adler32(reinterpret_cast<const uint8_t*>(word.data()), word.size()), 0x11E60398u);
    // Continued over two pieces, and over a run long enough to need the modulus on the way.
    std::vector<uint8_t> ones(100000, 0xFF);
    const uint32_t whole = host::Adler32(ones.data(), ones.size());
    EXPECT_EQ(host::Adler32(ones.data() + 40000, 60000, host::Adler32(ones.data(), 40000)), whole);
    EXPECT_EQ(host::Crc32(ones.data() + 3, 99997, host::Crc32(ones.data(), 3)), host::Crc32(ones.data(), 100000));
}

TEST(PngEncoder, APaletteImageReadsBackExactly) {
    const std::vector<host::Rgb> palette{{0, 0, 0}, {255, 0, 128}, {1, 2, 3}};
    const std::vector<uint8_t> indices{0, 1, 2, 2, 1, 0};
    const Picture p = ReadPng(host::EncodePalettePng(3, 2, palette, indices.data()));
    EXPECT_EQ(p.width, 3u);
    EXPECT_EQ(p.height, 2u);
    EXPECT_EQ(p.colourType, 3);
    EXPECT_EQ(p.palette, palette);
    EXPECT_EQ(p.pixels, indices);
}

TEST(PngEncoder, AnRgbImageLargerThanOneStoredBlockReadsBackExactly) {
    const uint32_t width = 300, height = 200;  // 180 200 bytes of rows: three stored blocks
    std::vector<uint8_t> rgb(width * height * 3);
    for (size_t i = 0; i < rgb.size(); ++i) rgb[i] = uint8_t(i * 7 + i / 13);
    const Picture p = ReadPng(host::EncodeRgbPng(width, height, rgb.data()));
    EXPECT_EQ(p.colourType, 2);
    EXPECT_EQ(p.storedBlocks, 3);
    EXPECT_EQ(p.pixels, rgb);
}

// --- The display picture -------------------------------------------------------------------------

class DisplayPictureTest : public test::MachineTest {
protected:
    void SetUp() override {
        MachineTest::SetUp();
        path_ = hosttest::TestTempPath(".png").string();
    }
    void TearDown() override {
        std::filesystem::remove(path_);
        MachineTest::TearDown();
    }
    void SetVesaMode(uint16_t width, uint16_t height, uint8_t bits) {
        pc::Registers regs;
        regs.bx = pc::FindVesaMode(width, height, bits);
        ASSERT_NE(regs.bx, 0);
        EXPECT_EQ(Call(0x10, 0x4F02, regs).ax, 0x004F);
    }
    void SetDac(uint8_t index, uint8_t r, uint8_t g, uint8_t b) {
        pc::PortOut(0x3C8, index);
        for (uint8_t c : {r, g, b}) pc::PortOut(0x3C9, c);
    }
    void SetAttribute(uint8_t index, uint8_t value) {
        pc::PortIn(0x3DA);
        pc::PortOut(0x3C0, index);
        pc::PortOut(0x3C0, value);
        pc::PortOut(0x3C0, 0x20);
    }
    Picture Written() {
        std::string error;
        EXPECT_TRUE(host::WriteDisplayPng(path_, error)) << error;
        return ReadPng(ReadFile(path_));
    }
    host::Rgb ColourAt(const Picture& p, uint32_t x, uint32_t y) { return p.palette[p.pixels[y * p.width + x]]; }
    std::string path_;
};

TEST_F(DisplayPictureTest, A256ColourModeShowsDisplayMemoryThroughTheDac) {
    SetVesaMode(640, 480, 8);
    SetDac(5, 63, 0, 31);
    SetDac(200, 1, 62, 32);
    const uint8_t pixels[] = {5, 200};
    pc::WriteDisplayMemory(479 * 640 + 638, pixels, 2);  // the last two pixels of the last row
    const Picture p = Written();
    EXPECT_EQ(p.width, 640u);
    EXPECT_EQ(p.height, 480u);
    EXPECT_EQ(ColourAt(p, 638, 479), (host::Rgb{255, 0, 125}));  // 63 -> 255 exactly, 31 -> 125
    EXPECT_EQ(ColourAt(p, 639, 479), (host::Rgb{4, 251, 130}));
    EXPECT_EQ(ColourAt(p, 0, 0), pc::DisplayColour(0));
}

TEST_F(DisplayPictureTest, A16ColourModeGoesThroughTheAttributeRegisters) {
    SetVesaMode(800, 600, 4);
    SetAttribute(1, 0x3F);  // colour 1 shows DAC entry 3Fh
    SetDac(0x3F, 10, 20, 30);
    SetDac(1, 63, 63, 63);
    const uint8_t pixels[] = {1, 0x11};  // in 16 colours only the low four bits count
    pc::WriteDisplayMemory(0, pixels, 2);
    const Picture p = Written();
    EXPECT_EQ(p.width, 800u);
    EXPECT_EQ(p.height, 600u);
    const host::Rgb expected{pc::WidenDacComponent(10), pc::WidenDacComponent(20), pc::WidenDacComponent(30)};
    EXPECT_EQ(ColourAt(p, 0, 0), expected);
    EXPECT_EQ(ColourAt(p, 1, 0), expected);
}

TEST_F(DisplayPictureTest, ATextModeScreenIsWrittenBlank) {
    ASSERT_TRUE(pc::CurrentVideoMode().text);
    const Picture p = Written();
    EXPECT_EQ(p.width, 640u);
    EXPECT_EQ(p.height, 400u);
    for (uint8_t index : p.pixels) ASSERT_EQ(p.palette[index], (host::Rgb{0, 0, 0}));
}

TEST_F(DisplayPictureTest, AnUnwritableFileIsReportedAndLeavesNothing) {
    std::string error;
    const std::string path = "/nonexistent-folder/picture.png";
    EXPECT_FALSE(host::WriteDisplayPng(path, error));
    EXPECT_NE(error.find(path), std::string::npos) << error;
    EXPECT_FALSE(std::filesystem::exists(path));
}

// --- Screenshot names ----------------------------------------------------------------------------

class ScreenshotNames : public test::MachineTest {
protected:
    void SetUp() override {
        MachineTest::SetUp();
        folder_ = hosttest::TestTempPath().string();
        std::filesystem::remove_all(folder_);
        std::filesystem::create_directories(folder_);
    }
    void TearDown() override {
        std::filesystem::remove_all(folder_);
        MachineTest::TearDown();
    }
    void Touch(const std::string& name, const std::string& content = "") { std::ofstream(folder_ + "/" + name) << content; }
    std::string folder_;
};

TEST_F(ScreenshotNames, FollowTheHighestNumberAndIgnoreOtherFiles) {
    EXPECT_EQ(host::ScreenshotFileName(1), "tandrel-0001.png");
    EXPECT_EQ(host::ScreenshotFileName(12345), "tandrel-12345.png");
    EXPECT_EQ(host::NextScreenshotNumber(folder_), 1u);
    Touch("tandrel-0001.png");
    Touch("tandrel-0007.png");
    for (const char* other : {"tandrel-0099.txt", "tandrel-.png", "tandrel-12x.png", "other-0050.png"}) Touch(other);
    EXPECT_EQ(host::NextScreenshotNumber(folder_), 8u);
}

TEST_F(ScreenshotNames, NeverOverwriteAFile) {
    Touch("tandrel-0001.png", "mine");
    std::string path, error;
    ASSERT_TRUE(host::WriteScreenshot(folder_, path, error)) << error;
    EXPECT_EQ(path, folder_ + "/tandrel-0002.png");
    ASSERT_TRUE(host::WriteScreenshot(folder_, path, error)) << error;
    EXPECT_EQ(path, folder_ + "/tandrel-0003.png");
    const std::vector<uint8_t> mine = ReadFile(folder_ + "/tandrel-0001.png");
    EXPECT_EQ(std::string(mine.begin(), mine.end()), "mine");
    EXPECT_EQ(ReadPng(ReadFile(path)).width, 640u);
}

TEST_F(ScreenshotNames, AFolderThatCannotBeWrittenIsReported) {
    std::string path, error;
    EXPECT_FALSE(host::WriteScreenshot(folder_ + "/missing", path, error));
    EXPECT_NE(error.find("missing"), std::string::npos) << error;
}

}  // namespace
