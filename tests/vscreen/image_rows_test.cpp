// GetImage and PutImage a row at a time: on the virtual screen and on Graph's own display (through
// the linear frame buffer and through the banked window) they must leave every pixel as the hooks, one
// pixel at a time, would. The reference is the same drawing through a program's own hooks that only
// pass each call on, which PutImage and GetImage cannot recognise and so must call for every pixel.
#include <cstring>
#include <string>
#include <vector>

#include "vscreen_fixture.h"

namespace {

using namespace graph;

// A program's own hooks: each passes its call on to the hook set that was installed before.
DriverHooks passedOn{};
int putPixelCalls = 0;

void PassDirectPutPixel(int16_t x, int16_t y) { passedOn.directPutPixel(x, y); }
uint16_t PassGetPixel(int16_t x, int16_t y) { return passedOn.getPixel(x, y); }
void PassPutPixel(int16_t x, int16_t y, uint16_t colour) {
    ++putPixelCalls;
    passedOn.putPixel(x, y, colour);
}
void PassSetActivePage(uint16_t page) { passedOn.setActivePage(page); }
void PassGetScanLine(int16_t x1, int16_t x2, int16_t y, uint16_t* data) { passedOn.getScanLine(x1, x2, y, data); }
void PassPatternLine(int16_t x1, int16_t x2, int16_t y) { passedOn.patternLine(x1, x2, y); }
void PassHLine(int16_t x1, int16_t x2, int16_t y) { passedOn.hLine(x1, x2, y); }
void PassVLine(int16_t x, int16_t y1, int16_t y2) { passedOn.vLine(x, y1, y2); }

constexpr DriverHooks PassingHooks{PassDirectPutPixel, PassGetPixel,    PassPutPixel, PassSetActivePage,
                                   PassGetScanLine,    PassPatternLine, PassHLine,    PassVLine};

// An image of w x h whose values are noise with runs among them, a third of them above 255.
std::vector<uint8_t> NoiseImage(uint32_t w, uint32_t h) {
    std::vector<uint8_t> image(12 + 2 * w * h);
    const uint32_t header[3] = {w - 1, h - 1, 0};
    std::memcpy(image.data(), header, sizeof header);
    uint32_t seed = 7;
    uint16_t value = 0;
    for (uint32_t i = 0; i < w * h; ++i) {
        seed = seed * 1103515245 + 12345;
        if (seed >> 29 != 0) value = static_cast<uint16_t>((seed >> 16) % 0x180);  // else the run goes on
        std::memcpy(&image[12 + 2 * i], &value, 2);
    }
    return image;
}

struct Placement {
    const char* name;
    int16_t x, y;                       // viewport-relative
    ViewPortType viewPort;
};

enum class Surface { VirtualScreen, LinearDisplay, BankedDisplay };

class ImageRowsTest : public VirtualScreenTest, public testing::WithParamInterface<Surface> {
protected:
    void SetUp() override {
        VirtualScreenTest::SetUp();
        platform::Settings().linearFrameBuffer = GetParam() != Surface::BankedDisplay;
        ResetMachine();
        StartGraphics(D8bit, m640x480);
        if (GetParam() == Surface::VirtualScreen) {
            ASSERT_TRUE(InstallVirtualScreen(700, 500, 2, false));
        }
        SetActivePage(1);
    }

    uint32_t PageBytes() const {
        if (GetParam() == Surface::VirtualScreen) return uint32_t(VirtualWidth()) * VirtualHeight();
        return uint32_t{VesaModeInfo().BytesPerScanLine} * VesaModeInfo().YResolution;
    }

    // Both pages, every byte a signature of its place.
    void FillPages() const {
        std::vector<uint8_t> bytes(2 * PageBytes());
        for (uint32_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<uint8_t>(i * 7 + i / 640 * 13);
        if (GetParam() == Surface::VirtualScreen) std::memcpy(VirtualBuffer(), bytes.data(), bytes.size());
        else pc::WriteDisplayMemory(0, bytes.data(), uint32_t(bytes.size()));
    }

    std::vector<uint8_t> Pages() const {
        if (GetParam() == Surface::VirtualScreen) return {VirtualBuffer(), VirtualBuffer() + 2 * PageBytes()};
        return DisplayBytes(0, 2 * PageBytes());
    }

    // The pages after `draw` at `p`, drawn with the hooks installed now or through the passing ones.
    std::vector<uint8_t> Drawn(const Placement& p, bool throughOwnHooks, void (*draw)(const Placement&)) const {
        FillPages();
        const DriverHooks installed = CurrentHooks();
        if (throughOwnHooks) passedOn = installed, SetHooks(PassingHooks);
        SetViewPort(p.viewPort.x1, p.viewPort.y1, p.viewPort.x2, p.viewPort.y2, p.viewPort.clip);
        draw(p);
        SetHooks(installed);
        return Pages();
    }
};

// Across the surface: inside, cut by a clipping viewport on every side, hanging off the surface with
// clipping off (negative places too), over the bank boundary in row 102 of the banked window, with
// fewer columns on the surface than a block of the row loops moves, and with no pixel on it at all.
const Placement Placements[] = {
    {"inside", 30, 40, {0, 0, 639, 479, true}},
    {"cut by the viewport", -20, -15, {50, 60, 130, 100, true}},
    {"off the surface, clipping off", 600, 450, {0, 0, 639, 479, false}},
    {"before the surface, clipping off", -40, -30, {0, 0, 639, 479, false}},
    {"over a bank boundary", 200, 95, {0, 0, 639, 479, true}},
    {"a sliver of columns on the surface", -120, 10, {0, 0, 639, 479, false}},
    {"wholly below the surface", 10, 600, {0, 0, 639, 479, false}},
};

const std::vector<uint8_t> Image = NoiseImage(131, 57);
uint16_t operation = NormalPut;

TEST_P(ImageRowsTest, PutImageDrawsWhatTheHooksWouldInEveryOperation) {
    // The five operations, and two numbers beyond them: 5 stores as a copy, 103h acts by its low
    // byte (AndPut), as the pen's write mode takes it. In that order: NormalPut, XORPut, OrPut, AndPut, NotPut.
    for (const uint16_t op : {0, 1, 2, 3, 4, 5, 0x103})
        for (const Placement& p : Placements) {
            SCOPED_TRACE(testing::Message() << "operation " << op << ", " << p.name);
            operation = op;
            const auto put = [](const Placement& at) { PutImage(at.x, at.y, Image.data(), operation); };
            const std::vector<uint8_t> reference = Drawn(p, true, put);
            ASSERT_EQ(Drawn(p, false, put), reference);
        }
}

// The low bytes of the image's values as rows of bytes, stored bottom-up (the last row first) when
// `bottomUp`, each row followed by three bytes of padding that must not be drawn.
constexpr int32_t Padding = 3;
std::vector<uint8_t> ByteRows(const std::vector<uint8_t>& image, bool bottomUp) {
    uint32_t header[3];
    std::memcpy(header, image.data(), sizeof header);
    const uint32_t w = header[0] + 1, h = header[1] + 1;
    std::vector<uint8_t> rows((w + Padding) * h, 0xA5);
    for (uint32_t r = 0; r < h; ++r)
        for (uint32_t c = 0; c < w; ++c) rows[(bottomUp ? h - 1 - r : r) * (w + Padding) + c] = image[12 + 2 * (r * w + c)];
    return rows;
}

// PutPixelRows draws what PutImage draws through the hooks from an image of the same values, in every
// operation and placement, with the rows stored either way up and whether the hooks are recognised or
// a program's own.
TEST_P(ImageRowsTest, PutPixelRowsDrawsWhatPutImageOfTheSameValuesWould) {
    static std::vector<uint8_t> lowBytes;  // the image with its values cut to bytes
    static std::vector<uint8_t> rows;
    static bool bottomUp = false;
    lowBytes = Image;
    for (size_t i = 12; i < lowBytes.size(); i += 2) lowBytes[i + 1] = 0;
    for (const uint16_t op : {0, 1, 2, 3, 4, 5, 0x103})
        for (const bool upwards : {false, true})
            for (const bool throughOwnHooks : {false, true})
                for (const Placement& p : Placements) {
                    SCOPED_TRACE(testing::Message() << "operation " << op << (upwards ? ", bottom-up" : ", top-down")
                                                    << (throughOwnHooks ? ", own hooks, " : ", ") << p.name);
                    operation = op, bottomUp = upwards;
                    rows = ByteRows(lowBytes, bottomUp);
                    const auto put = [](const Placement& at) { PutImage(at.x, at.y, lowBytes.data(), operation); };
                    const auto putRows = [](const Placement& at) {
                        const int32_t w = 131, h = 57, stride = w + Padding;
                        const uint8_t* top = bottomUp ? rows.data() + (h - 1) * stride : rows.data();
                        PutPixelRows(at.x, at.y, top, w, h, bottomUp ? -stride : stride, operation);
                    };
                    const std::vector<uint8_t> reference = Drawn(p, true, put);
                    ASSERT_EQ(Drawn(p, throughOwnHooks, putRows), reference);
                }
}

std::vector<uint8_t> taken;

TEST_P(ImageRowsTest, GetImageReadsWhatTheHooksWould) {
    for (const Placement& p : Placements) {
        SCOPED_TRACE(p.name);
        const auto get = [](const Placement& at) {
            taken.assign(ImageSize(at.x, at.y, at.x + 130, at.y + 56), 0xEE);
            GetImage(at.x + 130, at.y, at.x, at.y + 56, taken.data());  // the corners in any order
        };
        Drawn(p, true, get);
        const std::vector<uint8_t> reference = taken;
        Drawn(p, false, get);
        ASSERT_EQ(taken, reference);
    }
}

// Rows are moved in blocks of pixels, the last block of a row overlapping the one before it: every
// width from one pixel to past two blocks of the widest loop reads, and puts, what the hooks would.
TEST_P(ImageRowsTest, ImagesOfEveryWidthMoveWhatTheHooksWould) {
    static int16_t width = 0;
    static std::vector<uint8_t> image;
    const Placement inside{"inside", 3, 5, {0, 0, 639, 479, true}};
    const auto get = [](const Placement& at) {
        taken.assign(ImageSize(at.x, at.y, at.x + width - 1, at.y + 2), 0xEE);
        GetImage(at.x, at.y, at.x + width - 1, at.y + 2, taken.data());
    };
    const auto put = [](const Placement& at) { PutImage(at.x, at.y, image.data(), NormalPut); };
    for (width = 1; width <= 140; ++width) {
        SCOPED_TRACE(testing::Message() << "width " << width);
        Drawn(inside, true, get);
        const std::vector<uint8_t> reference = taken;
        Drawn(inside, false, get);
        ASSERT_EQ(taken, reference);
        image = NoiseImage(static_cast<uint32_t>(width), 3);
        ASSERT_EQ(Drawn(inside, false, put), Drawn(inside, true, put));
    }
}

// GetPixelRows reads the low bytes of what GetImage reads, in every placement, into rows stored either
// way up with room between them that it leaves alone, whether the hooks are recognised or a program's own.
TEST_P(ImageRowsTest, GetPixelRowsReadsTheLowBytesOfWhatGetImageReads) {
    constexpr int32_t w = 131, h = 57, stride = w + Padding;
    static std::vector<uint8_t> rows;
    static bool bottomUp = false;
    const auto getRows = [](const Placement& at) {
        rows.assign(size_t{stride} * h, 0xA5);
        uint8_t* top = bottomUp ? rows.data() + (h - 1) * stride : rows.data();
        GetPixelRows(at.x, at.y, top, w, h, bottomUp ? -stride : stride);
    };
    const auto get = [](const Placement& at) {
        taken.assign(ImageSize(at.x, at.y, at.x + w - 1, at.y + h - 1), 0xEE);
        GetImage(at.x, at.y, at.x + w - 1, at.y + h - 1, taken.data());
    };
    for (const bool upwards : {false, true})
        for (const bool throughOwnHooks : {false, true})
            for (const Placement& p : Placements) {
                SCOPED_TRACE(testing::Message() << (upwards ? "bottom-up, " : "top-down, ")
                                                << (throughOwnHooks ? "own hooks, " : "") << p.name);
                bottomUp = upwards;
                Drawn(p, true, get);
                Drawn(p, throughOwnHooks, getRows);
                ASSERT_EQ(ByteRows(taken, bottomUp), rows);
            }
}

// Replacing one hook is enough for PutImage and PutPixelRows to go through the hooks again: a program's
// own PutPixel sees every pixel of a NormalPut of a picture in which no two neighbours agree.
TEST_P(ImageRowsTest, AProgramsOwnPutPixelSeesEveryPixel) {
    std::vector<uint8_t> image(12 + 2 * 40 * 10);
    const uint32_t header[3] = {39, 9, 0};
    std::memcpy(image.data(), header, sizeof header);
    for (uint16_t i = 0; i < 400; ++i) {
        const auto value = static_cast<uint16_t>(i * 37 % 0x180);
        std::memcpy(&image[12 + 2 * i], &value, 2);
    }
    passedOn = CurrentHooks();
    DriverHooks own = passedOn;
    own.putPixel = PassPutPixel;
    SetHooks(own);
    putPixelCalls = 0;
    PutImage(10, 10, image.data(), NormalPut);
    EXPECT_EQ(putPixelCalls, 400);

    std::vector<uint8_t> bytes(400);
    for (int i = 0; i < 400; ++i) bytes[i] = static_cast<uint8_t>(i * 37);
    putPixelCalls = 0;
    PutPixelRows(10, 10, bytes.data(), 40, 10, 40, NormalPut);
    EXPECT_EQ(putPixelCalls, 400);
}

std::string SurfaceName(const testing::TestParamInfo<Surface>& info) {
    const char* names[] = {"VirtualScreen", "LinearDisplay", "BankedDisplay"};
    return names[int(info.param)];
}

INSTANTIATE_TEST_SUITE_P(Surfaces, ImageRowsTest,
                         testing::Values(Surface::VirtualScreen, Surface::LinearDisplay, Surface::BankedDisplay),
                         SurfaceName);

}  // namespace
