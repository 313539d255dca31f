// Images: the size formula, the format, GetImage outside the surface, the PutImage operations and
// clipping.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "graph_fixture.h"

namespace test {
namespace {

using namespace graph;

// These tests check how a screen rectangle becomes an image in memory and comes back. The fixture
// opens 320x200 in 256 colours, so a pixel is one byte on screen but a 16-bit value in an image.
// Images come either from the screen through Take or ready-made from Uniform. PutImage then draws
// them, and the result is read pixel by pixel or as a block of one colour. HeaderWord and
// ImagePixel decode the same layout that Uniform writes: three 32-bit words, then the pixels row
// by row.
class ImageTest : public GraphTest {
protected:
    void SetUp() override {
        GraphTest::SetUp();
        Open(D8bit, m320x200);
    }

    // The corners are inclusive. The 0xEE filling makes bytes that GetImage leaves unwritten stand
    // out from the zeros it must store in the third header word and outside the surface.
    std::vector<uint8_t> Take(int16_t x1, int16_t y1, int16_t x2, int16_t y2) {
        std::vector<uint8_t> image(ImageSize(x1, y1, x2, y2), 0xEE);
        GetImage(x1, y1, x2, y2, image.data());
        return image;
    }

    // A w x h image whose pixels all hold `value`.
    static std::vector<uint8_t> Uniform(uint32_t w, uint32_t h, uint16_t value) {
        std::vector<uint8_t> image(12 + 2 * w * h);
        const uint32_t header[3] = {w - 1, h - 1, 0};
        std::memcpy(image.data(), header, sizeof header);
        for (uint32_t i = 0; i < w * h; ++i) std::memcpy(&image[12 + 2 * i], &value, 2);
        return image;
    }
};

// Words 0 and 1 hold the width and height less one, so a 32x20 image gives 31 and 19; word 2 is
// zero.
uint32_t HeaderWord(const std::vector<uint8_t>& image, int index) {
    uint32_t value = 0;
    std::memcpy(&value, &image[4 * index], 4);
    return value;
}

// The index counts pixels in row order, y * width + x, and the 12 header bytes are skipped here.
uint16_t ImagePixel(const std::vector<uint8_t>& image, uint32_t index) {
    uint16_t value = 0;
    std::memcpy(&value, &image[12 + 2 * index], 2);
    return value;
}

TEST_F(ImageTest, ImageSizeIsTwelvePlusTwoBytesPerPixel) {
    // Inclusive corners make this 10 x 5 = 50 pixels, so 12 + 2 * 50 = 112; swapping the corners
    // must not change it.
    EXPECT_EQ(ImageSize(0, 0, 9, 4), 112u);
    EXPECT_EQ(ImageSize(9, 4, 0, 0), 112u);
    EXPECT_EQ(ImageSize(5, 5, 5, 5), 14u);
    EXPECT_EQ(ImageSize(-100, -100, 1000, 1000), 12u + 2u * 1101 * 1101);
    EXPECT_EQ(GraphResult(), grOk);
    EXPECT_EQ(ImageSize(-32768, -32768, 32767, 32767), 0u);  // 8 GB does not fit the 32-bit size
    EXPECT_EQ(GraphResult(), grError);
}

TEST_F(ImageTest, GetImageStoresTheSizeAndThePixelsRowByRowAndPutImageBringsThemBack) {
    // Hatching with text over it gives uneven rows, so a shifted or swapped row would show up in
    // the comparison.
    SetFillStyle(XHatchFill, 9);
    SetBkColor(3);
    Bar(10, 10, 41, 29);
    SetColor(12);
    OutTextXY(12, 12, "Im");
    const std::vector<uint8_t> image = Take(10, 10, 41, 29);
    EXPECT_EQ(HeaderWord(image, 0), 31u);
    EXPECT_EQ(HeaderWord(image, 1), 19u);
    EXPECT_EQ(HeaderWord(image, 2), 0u);
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 32; ++x) ASSERT_EQ(ImagePixel(image, y * 32 + x), Pixel(10 + x, 10 + y));

    // The copy fills 200..231 x 150..169, clear of the source, which can therefore still serve as
    // the reference.
    PutImage(200, 150, image.data(), NormalPut);
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 32; ++x) ASSERT_EQ(Pixel(200 + x, 150 + y), Pixel(10 + x, 10 + y));
}

TEST_F(ImageTest, GetImageIsViewportRelativeAndStoresZeroOutsideTheSurface) {
    SetFillStyle(SolidFill, 0x5A);
    Bar(0, 0, 319, 199);
    SetViewPort(300, 180, 319, 199, true);
    const std::vector<uint8_t> image = Take(-5, -5, 30, 30);  // absolute 295..330 x 175..210
    for (int y = 0; y < 36; ++y)
        for (int x = 0; x < 36; ++x) {
            // Only the surface limits the reading: columns 295..299 lie left of the viewport, yet
            // their real pixels are expected.
            const bool inside = 295 + x <= 319 && 175 + y <= 199;
            ASSERT_EQ(ImagePixel(image, y * 36 + x), inside ? 0x5A : 0) << x << "," << y;
        }
}

TEST_F(ImageTest, PutImageOperationsCombineThePixelsWithTheScreen) {
    const struct {
        uint16_t op;
        uint8_t result;  // of image pixel 0Fh over 5Ah
    } ops[] = {{NormalPut, 0x0F}, {XORPut, 0x55}, {OrPut, 0x5F}, {AndPut, 0x0A}, {NotPut, 0xF0}};
    const std::vector<uint8_t> image = Uniform(4, 3, 0x0F);
    for (const auto& o : ops) {
        SCOPED_TRACE(o.op);
        // OrPut is still set from the round before, so Bar has to overwrite regardless of the
        // write mode for each round to start from 5Ah.
        SetFillStyle(SolidFill, 0x5A);
        Bar(0, 0, 20, 20);
        SetColor(7);
        SetWriteMode(OrPut);
        PutImage(5, 6, image.data(), o.op);
        // The 4x3 image covers 5..8 x 6..8, so two pixels inside it and the neighbours just past
        // its right and bottom edges are checked.
        EXPECT_EQ(Pixel(5, 6), o.result);
        EXPECT_EQ(Pixel(8, 8), o.result);
        EXPECT_EQ(Pixel(9, 8), 0x5A);
        EXPECT_EQ(Pixel(8, 9), 0x5A);
        EXPECT_EQ(GetColor(), 7);  // the caller's colour and write mode are put back
        EXPECT_EQ(CurrentWriteMode(), OrPut);
    }
}

TEST_F(ImageTest, NormalPutStoresTheLowByteOfEachValue) {
    const std::vector<uint8_t> image = Uniform(2, 2, 0x1FF);
    PutImage(0, 0, image.data(), NormalPut);
    EXPECT_EQ(Pixel(1, 1), 0xFF);
}

// Rows of runs from one pixel long to long enough to go as spans, values above 255 among them, over a
// screen of varied pixels, for every operation, whole and cut by the viewport inside runs: each pixel
// must end as that one pixel alone under the operation would leave it.
TEST_F(ImageTest, RunsOfEqualPixelsDrawWhatTheirPixelsOneByOneWould) {
    constexpr uint32_t W = 30, H = 3;
    // The lengths add up to 30, the image width, so each row holds every length once.
    const int runLengths[] = {1, 2, 3, 4, 5, 6, 9};
    std::vector<uint8_t> image(12 + 2 * W * H);
    const uint32_t header[3] = {W - 1, H - 1, 0};
    std::memcpy(image.data(), header, sizeof header);
    std::vector<uint16_t> values(W * H);
    for (uint32_t y = 0, i = 0; y < H; ++y)
        for (uint32_t x = 0, run = 0, left = 0; x < W; ++x, --left, ++i) {
            if (left == 0) left = runLengths[run++ % 7];
            // Since run was already incremented, it goes from 1 to 7. Runs 3 and 6 get 0x103 and
            // 0x106, whose low bytes are 3 and 6; run 5 of row 2 gets 37.
            values[i] = uint16_t(run % 3 == 0 ? 0x100 + run : 16 * y + run);
            std::memcpy(&image[12 + 2 * i], &values[i], 2);
        }
    const struct {
        // With the image at column 2, the edges 7 and 20 fall on image columns 5 and 18, inside
        // the runs covering 3..5 and 15..20.
        int16_t x1, x2;  // the viewport's columns, clipping on
    } viewPorts[] = {{0, 319}, {7, 20}};
    for (uint16_t op : {NormalPut, XORPut, OrPut, AndPut, NotPut})
        for (const auto& vp : viewPorts) {
            SCOPED_TRACE(testing::Message() << "op " << op << ", viewport " << vp.x1 << ".." << vp.x2);
            // The full viewport comes back first, because the narrow one of the previous round
            // would shift and clip the background.
            SetViewPort(0, 0, 319, 199, true);
            for (int16_t y = 0; y < 10; ++y)
                for (int16_t x = 0; x < 40; ++x) PutPixel(x, y, uint16_t((x * 7 + y * 13) & 0xFF));
            const std::vector<uint8_t> before = Screen();
            SetViewPort(vp.x1, 0, vp.x2, 199, true);
            // Subtracting the viewport's left edge keeps the image at absolute column 2 in both
            // cases.
            PutImage(int16_t(2 - vp.x1), 4, image.data(), op);
            for (int y = 0; y < 10; ++y)
                for (int x = 0; x < 40; ++x) {
                    const uint8_t stored = before[y * 320 + x];
                    uint8_t expected = stored;
                    const int ix = x - 2, iy = y - 4;
                    if (ix >= 0 && ix < int(W) && iy >= 0 && iy < int(H) && x >= vp.x1 && x <= vp.x2) {
                        const auto value = static_cast<uint8_t>(values[iy * W + ix]);
                        expected = op == NormalPut ? value : ApplyWriteMode(stored, value, uint8_t(op));
                    }
                    ASSERT_EQ(Pixel(x, y), expected) << x << "," << y;
                }
        }
}

TEST_F(ImageTest, PutImageIsClippedToTheViewport) {
    const std::vector<uint8_t> image = Uniform(20, 20, 4);
    SetViewPort(10, 10, 19, 19, true);
    // The image would cover 5..24 both ways, and the viewport keeps the 10x10 pixels from 10 to
    // 19.
    PutImage(-5, -5, image.data(), XORPut);
    EXPECT_EQ(PixelsOf(4), Block(10, 10, 10, 10));

    ClearDevice();
    SetViewPort(300, 190, 319, 199, false);  // clipping off: cut at the surface only
    // The image starts at absolute 295,185; its rows 200..204 fall off the surface, which leaves
    // 15 of 20.
    PutImage(-5, -5, image.data(), NormalPut);
    EXPECT_EQ(PixelsOf(4), Block(295, 185, 20, 15));
}

}  // namespace
}  // namespace test
