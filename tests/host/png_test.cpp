// The PNG writer, read back by libpng; the display picture through the DAC and the attribute
// registers; what a picture that cannot be written leaves; screenshot names.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <png.h>
#include <sys/resource.h>

#include <csignal>

#include "platform/host/png.h"
#include "platform/host/screenshot.h"
#include "platform/pc/machine.h"
#include "platform/pc/display_memory.h"
#include "platform/pc/vga.h"
#include "platform/pc/video_bios.h"
#include "support/test_machine.h"
#include "temp_path.h"

namespace {

// --- libpng's reader, for what our writer produces ------------------------------------------------

struct Picture {
    uint32_t width = 0, height = 0;
    uint8_t colourType = 0;
    // Filled only when the file has a PLTE chunk; otherwise it stays empty.
    std::vector<host::Rgb> palette;
    std::vector<uint8_t> pixels;  // one index (palette) or three bytes (RGB) per pixel
};

// The read position handed to libpng as its I/O pointer. It does not own the bytes, so the vector
// must outlive the decoding.
struct Source {
    const std::vector<uint8_t>* bytes;
    size_t at;
};

void ReadFromMemory(png_structp png, png_bytep data, size_t size) {
    auto* source = static_cast<Source*>(png_get_io_ptr(png));
    // libpng expects the full size or no return at all. png_error does not return: it jumps to the
    // setjmp in Decode, so a truncated picture becomes a failed decode and the copy below stays in
    // bounds.
    if (source->at + size > source->bytes->size()) png_error(png, "read past the end");
    std::memcpy(data, source->bytes->data() + source->at, size);
    source->at += size;
}

// Decodes with libpng, which checks every CRC and the zlib stream; an unreadable file fails the test.
// The rows are read into storage made before setjmp, so a longjmp leaves nothing behind.
bool Decode(const std::vector<uint8_t>& png, Picture& picture, std::vector<png_bytep>& rows) {
    png_structp read = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(read);
    Source source{&png, 0};
    // setjmp gives 0 when first called and nonzero when libpng reports an error. Both pointers are
    // set before it and left alone until the cleanup, so they are still valid here after a jump.
    // The picture may be partly filled by then.
    if (setjmp(png_jmpbuf(read))) {
        png_destroy_read_struct(&read, &info, nullptr);
        return false;
    }
    png_set_read_fn(read, &source, ReadFromMemory);
    png_read_info(read, info);
    picture.width = png_get_image_width(read, info);
    picture.height = png_get_image_height(read, info);
    picture.colourType = png_get_color_type(read, info);
    // At 8 bits a sample is one byte, which the layout of Picture::pixels relies on.
    EXPECT_EQ(png_get_bit_depth(read, info), 8);
    png_colorp colours = nullptr;
    int count = 0;
    // The colours are copied because libpng owns the array and frees it with the info structure
    // below.
    if (png_get_PLTE(read, info, &colours, &count))
        for (int i = 0; i < count; ++i) picture.palette.push_back({colours[i].red, colours[i].green, colours[i].blue});
    // One byte per pixel for a palette picture and three for RGB: a row 300 pixels wide takes 900
    // bytes in RGB.
    const size_t rowBytes = png_get_rowbytes(read, info);
    picture.pixels.resize(rowBytes * picture.height);
    rows.resize(picture.height);
    // The row pointers point into pixels, so it must not be resized between here and the end of
    // the read.
    for (uint32_t y = 0; y < picture.height; ++y) rows[y] = &picture.pixels[y * rowBytes];
    png_read_image(read, rows.data());
    // Reads on through the closing IEND chunk, so damage after the pixel data also fails the
    // decode.
    png_read_end(read, nullptr);
    png_destroy_read_struct(&read, &info, nullptr);
    return true;
}

Picture ReadPng(const std::vector<uint8_t>& png) {
    Picture picture;
    std::vector<png_bytep> rows;
    EXPECT_TRUE(Decode(png, picture, rows)) << "libpng could not read the picture";
    return picture;
}

// A missing file gives an empty vector, which ReadPng then reports as unreadable.
std::vector<uint8_t> ReadFile(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// --- Checksums and encoders ----------------------------------------------------------------------

TEST(PngEncoder, APaletteImageReadsBackExactly) {
    const std::vector<host::Rgb> palette{{0, 0, 0}, {255, 0, 128}, {1, 2, 3}};
    const std::vector<uint8_t> indices{0, 1, 2, 2, 1, 0};
    const Picture p = ReadPng(host::EncodePalettePng(3, 2, palette, indices.data()));
    EXPECT_EQ(p.width, 3u);
    EXPECT_EQ(p.height, 2u);
    // 3 is the PNG colour type for palette pictures; 2, in the next test, is RGB.
    EXPECT_EQ(p.colourType, 3);
    EXPECT_EQ(p.palette, palette);
    EXPECT_EQ(p.pixels, indices);
}

TEST(PngEncoder, AnRgbImageReadsBackExactly) {
    const uint32_t width = 300, height = 200;
    std::vector<uint8_t> rgb(width * height * 3);
    // The i / 13 term shifts the pattern as it goes, so misplaced bytes or rows show up. Byte 40
    // is 280 + 3 = 283, stored as 27.
    for (size_t i = 0; i < rgb.size(); ++i) rgb[i] = uint8_t(i * 7 + i / 13);
    const Picture p = ReadPng(host::EncodeRgbPng(width, height, rgb.data()));
    EXPECT_EQ(p.colourType, 2);
    EXPECT_EQ(p.pixels, rgb);
}

TEST(PngEncoder, ADrawnScreenIsCompressed) {
    // Bands and a diagonal, as a program's screen has: 307 200 bytes of pixels.
    const uint32_t width = 640, height = 480;
    std::vector<uint8_t> indices(width * height);
    // y / 30 makes sixteen bands, 0 to 15. The diagonal also uses 15, so it merges into the last
    // band from row 450 on.
    for (uint32_t y = 0; y < height; ++y)
        for (uint32_t x = 0; x < width; ++x) indices[y * width + x] = x == y ? 15 : uint8_t(y / 30);
    std::vector<host::Rgb> palette(256);
    for (int i = 0; i < 256; ++i) palette[i] = {uint8_t(i), uint8_t(255 - i), uint8_t(i * 3)};
    const std::vector<uint8_t> png = host::EncodePalettePng(width, height, palette, indices.data());
    // Less than a fifteenth of the raw pixels, so rows that were merely stored would fail here.
    EXPECT_LT(png.size(), 20'000u);
    const Picture p = ReadPng(png);
    EXPECT_EQ(p.pixels, indices);
    EXPECT_EQ(p.palette, palette);
}

// --- The display picture -------------------------------------------------------------------------

class DisplayPictureTest : public test::MachineTest {
protected:
    void SetUp() override {
        MachineTest::SetUp();
        path_ = hosttest::TestTempPath(".png").string();
    }
    void TearDown() override {
        // Removing a path that does not exist is no error, so tests that never write to path_ need
        // no special case.
        std::filesystem::remove(path_);
        MachineTest::TearDown();
    }
    void SetVesaMode(uint16_t width, uint16_t height, uint8_t bits) {
        pc::Registers regs;
        regs.bx = pc::FindVesaMode(width, height, bits);
        // A failed ASSERT leaves only this helper and the test body goes on, so later failures in
        // the same test may stem from here.
        ASSERT_NE(regs.bx, 0);
        EXPECT_EQ(Call(0x10, 0x4F02, regs).ax, 0x004F);
    }
    // Components run from 0 to 63. One index write to 3C8h is followed by three data writes to
    // 3C9h, in the order red, green, blue.
    void SetDac(uint8_t index, uint8_t r, uint8_t g, uint8_t b) {
        pc::PortOut(0x3C8, index);
        for (uint8_t c : {r, g, b}) pc::PortOut(0x3C9, c);
    }
    void SetAttribute(uint8_t index, uint8_t value) {
        // Port 3C0h takes index and value in turn. Reading 3DAh resets it to expect an index;
        // without that the two writes could be taken the wrong way round.
        pc::PortIn(0x3DA);
        pc::PortOut(0x3C0, index);
        pc::PortOut(0x3C0, value);
        // Bit 5 of the index gives the palette registers back to the display; with it clear the
        // screen stays blank.
        pc::PortOut(0x3C0, 0x20);
    }
    Picture Written() {
        std::string error;
        EXPECT_TRUE(host::WriteDisplayPng(path_, error)) << error;
        return ReadPng(ReadFile(path_));
    }
    // For palette pictures only, where pixels holds one index per pixel, row by row.
    host::Rgb ColourAt(const Picture& p, uint32_t x, uint32_t y) { return p.palette[p.pixels[y * p.width + x]]; }
    std::string path_;
};

TEST_F(DisplayPictureTest, A256ColourModeShowsDisplayMemoryThroughTheDac) {
    SetVesaMode(640, 480, 8);
    SetDac(5, 63, 0, 31);
    SetDac(200, 1, 62, 32);
    const uint8_t pixels[] = {5, 200};
    // The offset is 307 198, so the two bytes end exactly at the frame's last pixel, 307 199.
    pc::WriteDisplayMemory(479 * 640 + 638, pixels, 2);  // the last two pixels of the last row
    const Picture p = Written();
    EXPECT_EQ(p.width, 640u);
    EXPECT_EQ(p.height, 480u);
    EXPECT_EQ(ColourAt(p, 638, 479), (host::Rgb{255, 0, 125}));  // 63 -> 255 exactly, 31 -> 125
    // The widened values match a shift left by two with the top two bits copied to the bottom: 62
    // gives 248 + 3 = 251, and 32 gives 128 + 2 = 130.
    EXPECT_EQ(ColourAt(p, 639, 479), (host::Rgb{4, 251, 130}));
    EXPECT_EQ(ColourAt(p, 0, 0), pc::DisplayColour(0));
}

TEST_F(DisplayPictureTest, A16ColourModeGoesThroughTheAttributeRegisters) {
    SetVesaMode(800, 600, 4);
    SetAttribute(1, 0x3F);  // colour 1 shows DAC entry 3Fh
    SetDac(0x3F, 10, 20, 30);
    // DAC entry 1 is made white so that a picture that skipped the attribute registers would show
    // the wrong colour.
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
    // ASSERT stops at the first wrong pixel; EXPECT could report 256 000 of them.
    for (uint8_t index : p.pixels) ASSERT_EQ(p.palette[index], (host::Rgb{0, 0, 0}));
}

TEST_F(DisplayPictureTest, AnUnwritableFileIsReportedAndLeavesNothing) {
    std::string error;
    const std::string path = "/nonexistent-folder/picture.png";
    EXPECT_FALSE(host::WriteDisplayPng(path, error));
    EXPECT_NE(error.find(path), std::string::npos) << error;
    EXPECT_FALSE(std::filesystem::exists(path));
}

TEST_F(DisplayPictureTest, APictureThatCannotBeWrittenLeavesTheOldFileWhole) {
    // The disk takes no more than 100 bytes of any file (a full disk, even for root): the picture is
    // cut short, and the file that was at the path before must stay as it was.
    const std::string folder = path_ + ".folder";
    std::filesystem::create_directories(folder);
    const std::string old = folder + "/old.png";
    std::ofstream(old) << "the picture before";
    struct rlimit saved;
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    struct rlimit small = saved;
    // Only the soft limit is lowered. The hard limit stays, so the process may raise the soft one
    // again afterwards.
    small.rlim_cur = 100;
    // Passing the limit raises SIGXFSZ, which by default ends the process. Ignored, it lets the
    // write fail with an error instead, so this must come before the limit is set.
    const auto savedSignal = std::signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    std::string error;
    // The limit holds for the whole process, so it covers this one call, and the result is checked
    // only after limit and signal are restored.
    const bool written = host::WriteDisplayPng(old, error);
    ::setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, savedSignal);
    EXPECT_FALSE(written);
    EXPECT_NE(error.find(old), std::string::npos) << error;
    const std::vector<uint8_t> kept = ReadFile(old);
    EXPECT_EQ(std::string(kept.begin(), kept.end()), "the picture before");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder), {}), 1) << "no temporary file stays";
    std::filesystem::remove_all(folder);
}

TEST_F(DisplayPictureTest, APathNamingAFolderIsRefusedAndTheFolderStays) {
    const std::string folder = path_ + ".folder";
    std::filesystem::create_directories(folder + "/inside");
    std::string error;
    EXPECT_FALSE(host::WriteDisplayPng(folder, error));
    EXPECT_NE(error.find("folder"), std::string::npos) << error;
    EXPECT_TRUE(std::filesystem::is_directory(folder + "/inside"));
    std::filesystem::remove_all(folder);
}

TEST_F(DisplayPictureTest, APictureReplacesTheFileALinkNamesAndKeepsTheLink) {
    const std::string target = path_ + ".target", link = path_ + ".link";
    std::ofstream(target) << "old";
    std::filesystem::create_symlink(target, link);
    std::string error;
    ASSERT_TRUE(host::WriteDisplayPng(link, error)) << error;
    // Renaming a new file onto the link's own path would replace the link, so the writer has to
    // follow it to the target first.
    EXPECT_TRUE(std::filesystem::is_symlink(link));
    EXPECT_EQ(ReadPng(ReadFile(target)).width, 640u);
    std::filesystem::remove(link);
    std::filesystem::remove(target);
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
    // The default content makes an empty file, enough where only the name matters.
    void Touch(const std::string& name, const std::string& content = "") { std::ofstream(folder_ + "/" + name) << content; }
    std::string folder_;
};

TEST_F(ScreenshotNames, FollowTheHighestNumberAndIgnoreOtherFiles) {
    EXPECT_EQ(host::ScreenshotFileName(1), "tandrel-0001.png");
    // Numbers are padded to at least four digits, and longer ones are kept whole.
    EXPECT_EQ(host::ScreenshotFileName(12345), "tandrel-12345.png");
    EXPECT_EQ(host::NextScreenshotNumber(folder_), 1u);
    Touch("tandrel-0001.png");
    Touch("tandrel-0007.png");
    for (const char* other : {"tandrel-0099.txt", "tandrel-.png", "tandrel-12x.png", "other-0050.png"}) Touch(other);
    // One past the highest number, 7, although 2 to 6 are free. Counting the .txt file would give
    // 100, and the file with the other prefix 51.
    EXPECT_EQ(host::NextScreenshotNumber(folder_), 8u);
}

TEST_F(ScreenshotNames, NeverOverwriteAFile) {
    Touch("tandrel-0001.png", "mine");
    std::string path, error;
    ASSERT_TRUE(host::WriteScreenshot(folder_, path, error)) << error;
    EXPECT_EQ(path, folder_ + "/tandrel-0002.png");
    // The picture just written counts as well, so the second call moves on from 2 to 3, and path
    // now names the newest file.
    ASSERT_TRUE(host::WriteScreenshot(folder_, path, error)) << error;
    EXPECT_EQ(path, folder_ + "/tandrel-0003.png");
    const std::vector<uint8_t> mine = ReadFile(folder_ + "/tandrel-0001.png");
    EXPECT_EQ(std::string(mine.begin(), mine.end()), "mine");
    EXPECT_EQ(ReadPng(ReadFile(path)).width, 640u);
}

TEST_F(ScreenshotNames, AFolderThatCannotBeWrittenIsReported) {
    std::string path, error;
    // The missing folder is not created on demand; the call fails and the message names it.
    EXPECT_FALSE(host::WriteScreenshot(folder_ + "/missing", path, error));
    EXPECT_NE(error.find("missing"), std::string::npos) << error;
}

}  // namespace
