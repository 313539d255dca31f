// The project's drawing against Allegro 4 in one process, on the same buffers: Allegro's bitmaps are
// made to address the virtual screen's buffer and display memory (allegro_side.h), so both libraries
// write the same bytes in the same places.
//
// Before any timing every pair is drawn once by each library into the cleared buffer and the bytes
// compared; a pair that does not draw the same bytes stops the program (exit code 1). The plain
// memcpy and memset of the same bytes are measured too, as the floor of presenting and filling.
// BENCH_ALLEGRO_DIFF=1 in the environment lists the first differing pixels of a failed pair.
// Every case is repeated with the repetitions interleaved at random (ratio_reporter.h), and each ratio
// is a time ratio, project / other: above 1 the project is slower.
#include <cstdio>
#include <algorithm>
#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "allegro_side.h"
#include "machine_setup.h"
#include "platform/pc/display_memory.h"
#include "platform/pc/memory.h"
#include "platform/rtl/random.h"
#include "ratio_reporter.h"
#include "vscreen/driver.h"

namespace {

constexpr int Size = 2000, ViewWidth = 640, ViewHeight = 480, ViewX = 17, ViewY = 33;
constexpr int ShortLines = 100000, RandomPoints = 1000000;
constexpr uint8_t Colour = 9;
const std::string Text = "The quick brown fox";

allegro_side::Surface* virtualSurface = nullptr;  // the virtual screen's page 0
allegro_side::Surface* displaySurface = nullptr;  // the display's first page

struct Point {
    int16_t x, y;
};
struct Segment {
    int16_t x1, y1, x2, y2;
};
std::vector<Point> points;
std::vector<Segment> segments;

// The pictures PutImage puts and Allegro blits: each once as a Graph image (16-bit values) and once as
// the 8-bit rows of an Allegro bitmap of the same pixels.
constexpr int SpriteSize = 16, Sprites = 10000;
struct Picture {
    std::vector<uint8_t> image, bytes;
    allegro_side::Surface* surface = nullptr;
};
Picture noise, scene, sprite;
std::vector<Point> spritePlaces;
std::vector<uint8_t> taken;                 // GetImage's image of the view
allegro_side::Surface* takenSurface = nullptr;  // Allegro's blit of the same view
std::vector<uint8_t> takenBytes;

uint8_t* DisplayMemory() { return const_cast<uint8_t*>(pc::DisplayMemoryView()); }

// The glyphs of Graph's 8 x 8 font, read back from the screen, so that Allegro draws the same letters.
std::vector<uint8_t> GraphGlyphs() {
    std::vector<uint8_t> glyphs(256 * 8, 0);
    graph::SetColor(1);
    for (int c = 0; c < 256; ++c) graph::OutTextXY(static_cast<int16_t>(c * 8), 0, std::string(1, char(c)));
    for (int c = 0; c < 256; ++c)
        for (int row = 0; row < 8; ++row)
            for (int column = 0; column < 8; ++column)
                if (VirtualBuffer()[row * Size + c * 8 + column] != 0) glyphs[c * 8 + row] |= 0x80 >> column;
    return glyphs;
}

// A picture of width x height from `pixel(x, y)`.
template <typename Pixel>
Picture MakePicture(int width, int height, Pixel pixel) {
    Picture p;
    p.image.resize(graph::ImageSize(0, 0, int16_t(width - 1), int16_t(height - 1)));
    const uint32_t header[3] = {uint32_t(width - 1), uint32_t(height - 1), 0};
    std::memcpy(p.image.data(), header, sizeof header);
    p.bytes.resize(size_t(width) * height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const uint16_t value = pixel(x, y);
            p.bytes[size_t(y) * width + x] = uint8_t(value);
            std::memcpy(&p.image[12 + 2 * (size_t(y) * width + x)], &value, 2);
        }
    p.surface = allegro_side::Wrap(p.bytes.data(), width, height, width);
    return p;
}

// Bars in bands of colour, a grid of lines and lines of text over them, like a program's screen.
void DrawScene() {
    for (int16_t band = 0; band < 10; ++band) {
        graph::SetFillStyle(graph::SolidFill, uint16_t(16 + band * 11));
        graph::Bar(0, int16_t(band * 48), ViewWidth - 1, int16_t(band * 48 + 47));
    }
    graph::SetColor(15);
    for (int16_t i = 0; i < ViewWidth; i += 50) graph::Line(i, 0, i, ViewHeight - 1);
    for (int16_t i = 0; i < ViewHeight; i += 50) graph::Line(0, i, ViewWidth - 1, i);
    for (int16_t y = 20; y < ViewHeight - 10; y += 24) graph::OutTextXY(30, y, "The quick brown fox jumps over the lazy dog.");
}

void MakePictures() {
    noise = MakePicture(ViewWidth, ViewHeight, [](int, int) { return uint16_t(rtl::Random(256)); });
    std::memset(VirtualBuffer(), 0, size_t(Size) * Size);
    DrawScene();
    scene = MakePicture(ViewWidth, ViewHeight, [](int x, int y) { return VirtualBuffer()[y * Size + x]; });
    sprite = MakePicture(SpriteSize, SpriteSize, [](int x, int y) { return uint16_t(x == y || x + y == 15 ? 4 : 40 + x * 3 + y); });
    for (int i = 0; i < Sprites; ++i)
        spritePlaces.push_back({int16_t(rtl::Random(Size - SpriteSize)), int16_t(rtl::Random(Size - SpriteSize))});
    taken.resize(graph::ImageSize(0, 0, ViewWidth - 1, ViewHeight - 1));
    takenBytes.resize(size_t(ViewWidth) * ViewHeight);
    takenSurface = allegro_side::Wrap(takenBytes.data(), ViewWidth, ViewHeight, ViewWidth);
}

void SetUp() {
    bench::StartMachine();
    InstallVirtualScreen(Size, Size, 1, false);
    std::memset(VirtualBuffer(), 0, Size * Size);
    if (!allegro_side::Start()) {
        std::fprintf(stderr, "bench_allegro: Allegro does not start\n");
        std::exit(1);
    }
    virtualSurface = allegro_side::Wrap(VirtualBuffer(), Size, Size, Size);
    displaySurface = allegro_side::Wrap(DisplayMemory(), ViewWidth, ViewHeight, ViewWidth);
    allegro_side::SetFont(GraphGlyphs().data());
    rtl::RandSeed = 12345;
    for (int i = 0; i < RandomPoints; ++i)
        points.push_back({int16_t(rtl::Random(Size)), int16_t(rtl::Random(Size))});
    // Short lines of 2 to 8 pixels in every direction. Where the longer axis spans an even count the
    // line passes exactly between two pixels halfway, and the libraries break that tie differently
    // (both classic choices); the segments keep to odd spans, which have no tie, so the pixels agree.
    for (int i = 0; i < ShortLines; ++i) {
        const auto x = int16_t(8 + rtl::Random(Size - 16)), y = int16_t(8 + rtl::Random(Size - 16));
        const int major = 1 + 2 * int(rtl::Random(4)), minor = int(rtl::Random(2 * major + 1)) - major;
        const int sign = rtl::Random(2) ? 1 : -1;
        const bool alongX = rtl::Random(2) != 0;
        const int dx = alongX ? sign * major : minor, dy = alongX ? minor : sign * major;
        segments.push_back({x, y, int16_t(x + dx), int16_t(y + dy)});
    }
    MakePictures();
}

// --- The cases ---------------------------------------------------------------------------------------

// One drawing: `prepare` sets colour and mode (and draws a scene) outside the timing, `draw(i)` is the
// timed work of iteration i (which varies the place, the same for every library), `pixels` the
// pixels it touches (0: not counted).
struct Case {
    std::string name;
    std::function<void()> prepare;
    std::function<void(int)> draw;
    int64_t pixels;
};

// Each row of the comparison: the project's drawing, the other's, the region both write.
struct Pair {
    Case project, other;
    bool onDisplay;  // the presentation writes display memory, all others the virtual screen
};

void ProjectSolid() {
    graph::SetWriteMode(graph::CopyPut);
    graph::SetColor(Colour);
    graph::SetFillStyle(graph::SolidFill, Colour);
}
void ProjectXor() {
    ProjectSolid();
    graph::SetWriteMode(graph::XORPut);
}
void OtherSolid() { allegro_side::SetXor(false); }
void OtherXor() { allegro_side::SetXor(true); }

int16_t Row(int i) { return static_cast<int16_t>(i % Size); }
int16_t TextLine(int i) { return static_cast<int16_t>(10 + i % 16 * 8); }


// A concave cross of about 2 M pixels. FillPoly draws its outline after the fill; Allegro's polygon
// fills only, so its side adds the edges with its own line. The two libraries fill slanted edges by
// different rules (Allegro takes in the pixels an edge passes through, FillPoly the pixel centres
// inside and its outline), so the edges are upright and level, where the rules agree.
const std::vector<graph::PointType> Cross = {{700, 100},   {1300, 100},  {1300, 700},  {1900, 700},
                                                {1900, 1300}, {1300, 1300}, {1300, 1900}, {700, 1900},
                                                {700, 1300},  {100, 1300},  {100, 700},   {700, 700}};
std::vector<int> CrossCorners() {
    std::vector<int> xy;
    for (const graph::PointType& p : Cross) xy.push_back(p.x), xy.push_back(p.y);
    return xy;
}
void AllegroCross(allegro_side::Surface* s) {
    const std::vector<int> xy = CrossCorners();
    const int corners = int(Cross.size());
    allegro_side::Polygon(s, corners, xy.data(), Colour);
    for (int i = 0; i < corners; ++i) {
        const int j = (i + 1) % corners;
        allegro_side::Line(s, xy[2 * i], xy[2 * i + 1], xy[2 * j], xy[2 * j + 1], Colour);
    }
}

// The flood fill's scene: a square border with a disc border inside, filled between the two in
// colours that alternate from one fill to the next, so that every fill has the whole area to do.
constexpr uint8_t Border = 5;
uint8_t FloodColour(int i) { return i % 2 ? Colour : Colour + 1; }
void FloodScene() {
    ProjectSolid();
    graph::SetColor(Border);
    graph::Rectangle(0, 0, 1000, 1000);
    graph::Circle(500, 500, 400);
    graph::SetColor(Colour);
    allegro_side::SetXor(false);
}

std::vector<Pair> Pairs() {
    using namespace allegro_side;
    const int64_t view = int64_t{ViewWidth} * ViewHeight, page = int64_t{Size} * Size;
    auto s = virtualSurface;
    return {
        {{"PresentLinear", [] {}, [](int) { PresentLinear(ViewX, ViewY, 0); }, view},
         {"Allegro/Blit", [] {}, [](int) { Blit(virtualSurface, displaySurface, ViewX, ViewY, ViewWidth, ViewHeight); }, view},
         true},
        {{"PresentBanked", [] {}, [](int) { PresentBanked(ViewX, ViewY, 0); }, view},
         {"Allegro/Blit", [] {}, [](int) { Blit(virtualSurface, displaySurface, ViewX, ViewY, ViewWidth, ViewHeight); }, view},
         true},
        {{"Bar", ProjectSolid, [](int) { graph::Bar(0, 0, Size - 1, Size - 1); }, page},
         {"Allegro/RectFill", OtherSolid, [s](int) { RectFill(s, 0, 0, Size - 1, Size - 1, Colour); }, page},
         false},
        {{"HLine", ProjectSolid, [](int i) { graph::HLine(0, Size - 1, Row(i)); }, Size},
         {"Allegro/HLine", OtherSolid, [s](int i) { HLine(s, 0, Row(i), Size - 1, Colour); }, Size},
         false},
        {{"HLineThroughLine", ProjectSolid, [](int i) { graph::Line(0, Row(i), Size - 1, Row(i)); }, Size},
         {"Allegro/HLine", OtherSolid, [s](int i) { HLine(s, 0, Row(i), Size - 1, Colour); }, Size},
         false},
        {{"HLineXor", ProjectXor, [](int i) { graph::HLine(0, Size - 1, Row(i)); }, Size},
         {"Allegro/HLineXor", OtherXor, [s](int i) { HLine(s, 0, Row(i), Size - 1, Colour); }, Size},
         false},
        {{"VLine", ProjectSolid, [](int i) { graph::VLine(Row(i), 0, Size - 1); }, Size},
         {"Allegro/VLine", OtherSolid, [s](int i) { VLine(s, Row(i), 0, Size - 1, Colour); }, Size},
         false},
        {{"VLineXor", ProjectXor, [](int i) { graph::VLine(Row(i), 0, Size - 1); }, Size},
         {"Allegro/VLineXor", OtherXor, [s](int i) { VLine(s, Row(i), 0, Size - 1, Colour); }, Size},
         false},
        {{"LineDiagonal", ProjectSolid, [](int) { graph::Line(0, 0, Size - 1, Size - 1); }, Size},
         {"Allegro/LineDiagonal", OtherSolid, [s](int) { Line(s, 0, 0, Size - 1, Size - 1, Colour); }, Size},
         false},
        {{"LineDiagonalXor", ProjectXor, [](int) { graph::Line(0, 0, Size - 1, Size - 1); }, Size},
         {"Allegro/LineDiagonalXor", OtherXor, [s](int) { Line(s, 0, 0, Size - 1, Size - 1, Colour); }, Size},
         false},
        {{"ShortLines", ProjectSolid,
          [](int) {
              for (const Segment& g : segments) graph::Line(g.x1, g.y1, g.x2, g.y2);
          },
          ShortLines},
         {"Allegro/ShortLines", OtherSolid,
          [s](int) {
              for (const Segment& g : segments) Line(s, g.x1, g.y1, g.x2, g.y2, Colour);
          },
          ShortLines},
         false},
        {{"PutPixel", ProjectSolid,
          [](int) {
              for (const Point& p : points) graph::PutPixel(p.x, p.y, Colour);
          },
          RandomPoints},
         {"Allegro/PutPixel", OtherSolid,
          [s](int) {
              for (const Point& p : points) PutPixel(s, p.x, p.y, Colour);
          },
          RandomPoints},
         false},
        // A full arc is a circle.
        {{"Arc", ProjectSolid, [](int) { graph::Arc(1000, 1000, 0, 360, 900); }, 0},
         {"Allegro/Circle", OtherSolid, [s](int) { Circle(s, 1000, 1000, 900, Colour); }, 0},
         false},
        {{"FillPoly", ProjectSolid, [](int) { graph::FillPoly(uint16_t(Cross.size()), Cross.data()); }, 0},
         {"Allegro/Polygon", OtherSolid, [s](int) { AllegroCross(s); }, 0},
         false},
        {{"FloodFill", FloodScene,
          [](int i) {
              graph::SetFillStyle(graph::SolidFill, FloodColour(i));
              graph::FloodFill(1, 1, Border);
          },
          0},
         {"Allegro/FloodFill", FloodScene, [s](int i) { FloodFill(s, 1, 1, FloodColour(i)); }, 0},
         false},
        {{"PutImageNoise", ProjectSolid, [](int) { graph::PutImage(ViewX, ViewY, noise.image.data(), graph::NormalPut); }, view},
         {"Allegro/BlitNoise", OtherSolid,
          [s](int) { BlitTo(noise.surface, s, 0, 0, ViewX, ViewY, ViewWidth, ViewHeight); }, view},
         false},
        {{"PutImageScene", ProjectSolid, [](int) { graph::PutImage(ViewX, ViewY, scene.image.data(), graph::NormalPut); }, view},
         {"Allegro/BlitScene", OtherSolid,
          [s](int) { BlitTo(scene.surface, s, 0, 0, ViewX, ViewY, ViewWidth, ViewHeight); }, view},
         false},
        {{"PutImageSprites", ProjectSolid,
          [](int) {
              for (const Point& p : spritePlaces) graph::PutImage(p.x, p.y, sprite.image.data(), graph::NormalPut);
          },
          int64_t{Sprites} * SpriteSize * SpriteSize},
         {"Allegro/BlitSprites", OtherSolid,
          [s](int) {
              for (const Point& p : spritePlaces) BlitTo(sprite.surface, s, 0, 0, p.x, p.y, SpriteSize, SpriteSize);
          },
          int64_t{Sprites} * SpriteSize * SpriteSize},
         false},
        // Sixteen lines of text in turn, few enough to stay in the cache: the cost of drawing the
        // characters, not of reaching memory (which both libraries pay alike).
        {{"OutTextXY", ProjectSolid, [](int i) { graph::OutTextXY(10, TextLine(i), Text); },
          int64_t(Text.size())},
         {"Allegro/TextOut", OtherSolid, [s](int i) { TextOut(s, Text.c_str(), 10, TextLine(i), Colour); },
          int64_t(Text.size())},
         false},
    };
}

// --- The self-check ---------------------------------------------------------------------------------

std::vector<uint8_t> DrawnBytes(const Case& c, bool onDisplay) {
    uint8_t* memory = onDisplay ? DisplayMemory() : VirtualBuffer();
    const size_t bytes = onDisplay ? size_t(ViewWidth) * ViewHeight : size_t(Size) * Size;
    std::memset(memory, 0, bytes);
    if (onDisplay)  // something to present
        for (int i = 0; i < Size * Size; ++i) VirtualBuffer()[i] = static_cast<uint8_t>(i * 31 + i / Size);
    c.prepare();
    c.draw(7);
    return {memory, memory + bytes};
}

bool SameBytes(const Pair& p) {
    const std::vector<uint8_t> mine = DrawnBytes(p.project, p.onDisplay), theirs = DrawnBytes(p.other, p.onDisplay);
    size_t differing = 0, drawn = 0;
    for (size_t i = 0; i < mine.size(); ++i) differing += mine[i] != theirs[i], drawn += mine[i] != 0;
    if (differing == 0 && drawn > 0) {
        std::printf("self-check %s = %s: the same %zu bytes drawn\n", p.project.name.c_str(), p.other.name.c_str(), drawn);
        return true;
    }
    if (std::getenv("BENCH_ALLEGRO_DIFF"))
        for (size_t i = 0, shown = 0; i < mine.size() && shown < 40; ++i)
            if (mine[i] != theirs[i]) ++shown, std::printf("  (%zu, %zu): %d / %d\n", i % Size, i / Size, mine[i], theirs[i]);
    std::printf("self-check %s = %s: FAILED, %zu of %zu bytes differ, %zu drawn\n", p.project.name.c_str(),
                p.other.name.c_str(), differing, mine.size(), drawn);
    return false;
}

// GetImage has no pair of drawn bytes: its image of the view, narrowed, must be Allegro's blit of it.
void GetView(int) { graph::GetImage(ViewX, ViewY, ViewX + ViewWidth - 1, ViewY + ViewHeight - 1, taken.data()); }
void AllegroGetView(int) { allegro_side::Blit(virtualSurface, takenSurface, ViewX, ViewY, ViewWidth, ViewHeight); }

bool SameView() {
    for (int i = 0; i < Size * Size; ++i) VirtualBuffer()[i] = static_cast<uint8_t>(i * 31 + i / Size);
    GetView(0);
    AllegroGetView(0);
    for (size_t i = 0; i < takenBytes.size(); ++i) {
        uint16_t value;
        std::memcpy(&value, &taken[12 + 2 * i], 2);
        if (value != takenBytes[i]) {
            std::printf("self-check GetImage = Allegro/BlitView: FAILED at pixel %zu\n", i);
            return false;
        }
    }
    std::printf("self-check GetImage = Allegro/BlitView: the same %zu bytes drawn\n", takenBytes.size());
    return true;
}

// --- Timing ----------------------------------------------------------------------------------------

void Register(const Case& c) {
    benchmark::RegisterBenchmark(c.name.c_str(), [c](benchmark::State& state) {
        c.prepare();
        int i = 0;
        for (auto _ : state) {
            c.draw(i++);
            benchmark::ClobberMemory();
        }
        if (c.pixels > 0) state.SetItemsProcessed(state.iterations() * c.pixels);
    });
}

// A size the compiler cannot see, so that the floors call the C library's memcpy and memset as the
// drawing does, not an inlined copy of a known size.
size_t Hidden(size_t bytes) {
    benchmark::DoNotOptimize(bytes);
    return bytes;
}

// Rows of `width` bytes from `from` to (x, y) of the virtual screen, a memcpy each.
void MemcpyBlit(const uint8_t* from, int width, int height, int x, int y) {
    const size_t rowBytes = Hidden(size_t(width));
    uint8_t* to = VirtualBuffer() + size_t(y) * Size + x;
    for (int r = 0; r < height; ++r, from += rowBytes, to += Size) std::memcpy(to, from, rowBytes);
}

// The floors: the same bytes moved or filled by the C library, timed through the same harness as the
// cases (one call through a std::function per iteration), so that the harness adds alike to both.
std::vector<Case> Floors() {
    const int64_t view = int64_t{ViewWidth} * ViewHeight, page = int64_t{Size} * Size;
    return {
        {"MemcpyRows", [] {},
         [](int) {
             const size_t rowBytes = Hidden(ViewWidth);
             const uint8_t* row = VirtualBuffer() + ViewY * Size + ViewX;
             for (int y = 0; y < ViewHeight; ++y, row += Size) std::memcpy(DisplayMemory() + y * rowBytes, row, rowBytes);
         },
         view},
        // The emulated machine's own block write of the same rows to the linear frame buffer, which the
        // presentation's move ends in: what the presentation costs beyond it is the driver's.
        {"MachineRowsWrite", [] {},
         [](int) {
             pc::SegWriteRows(LinearSelector(), 0, VirtualBuffer() + ViewY * Size + ViewX, ViewWidth, ViewHeight, Size,
                              ViewWidth);
         },
         view},
        // A page filled row by row, one memset a row, as Bar fills it through HLine.
        {"MemsetPageByRows", [] {},
         [](int) {
             const size_t bytes = Hidden(Size);
             for (int y = 0; y < Size; ++y) std::memset(VirtualBuffer() + size_t(y) * Size, Colour, bytes);
         },
         page},
        // As many bytes as GetImage writes: the view's rows, twice as long, into the image.
        {"MemcpyRowsTwice", [] {},
         [](int) {
             const size_t rowBytes = Hidden(2 * ViewWidth);
             const uint8_t* row = VirtualBuffer() + ViewY * Size + ViewX;
             for (int y = 0; y < ViewHeight; ++y, row += Size) std::memcpy(taken.data() + 12 + y * rowBytes, row, rowBytes);
         },
         view},
        // The pictures' rows moved by memcpy to where PutImage puts them.
        {"MemcpyBlitNoise", [] {}, [](int) { MemcpyBlit(noise.bytes.data(), ViewWidth, ViewHeight, ViewX, ViewY); }, view},
        {"MemcpyBlitSprites", [] {},
         [](int) {
             for (const Point& p : spritePlaces) MemcpyBlit(sprite.bytes.data(), SpriteSize, SpriteSize, p.x, p.y);
         },
         int64_t{Sprites} * SpriteSize * SpriteSize},
        {"MemsetPage", [] {}, [](int) { std::memset(VirtualBuffer(), Colour, Hidden(size_t(Size) * Size)); }, page},
        {"MemsetRow", [] {}, [](int i) { std::memset(VirtualBuffer() + size_t(Row(i)) * Size, Colour, Hidden(Size)); },
         Size},
    };
}

}  // namespace

int main(int argc, char** argv) {
    SetUp();
    const std::vector<Pair> pairs = Pairs();
    bool same = true;
    for (const Pair& p : pairs) same = SameBytes(p) && same;
    if (!SameView() || !same) return 1;

    for (const Case& floor : Floors()) Register(floor);
    const int64_t view = int64_t{ViewWidth} * ViewHeight;
    Register({"GetImage", [] {}, GetView, view});
    Register({"Allegro/BlitView", [] {}, AllegroGetView, view});
    std::vector<std::string> registered;
    // The floors' targets; then every pair, at most 0.8 times Allegro's time where the floor is not
    // the measure (the presentation, the fills and the spans are held to their floors instead).
    std::vector<bench::Ratio> ratios = {
        {"PresentLinear", "MemcpyRows", 1.03}, {"PresentBanked", "MemcpyRows", 1.08},
        {"Bar", "MemsetPage", 1.05},           {"HLine", "MemsetRow", 1.05},
        {"HLineThroughLine", "MemsetRow", 1.05}, {"HLineXor", "HLine", 1.5},
        // Where the remaining cost lies: in the machine's block write, in filling row by row.
        {"PresentLinear", "MachineRowsWrite", 0},  {"MachineRowsWrite", "MemcpyRows", 0},
        {"Bar", "MemsetPageByRows", 0},            {"MemsetPageByRows", "MemsetPage", 0},
        // Images: against the memcpy of their rows too. GetImage writes twice the bytes it reads.
        {"PutImageNoise", "MemcpyBlitNoise", 0},   {"PutImageScene", "MemcpyBlitNoise", 0},
        {"PutImageSprites", "MemcpyBlitSprites", 0},
        {"GetImage", "Allegro/BlitView", 1.5},     {"GetImage", "MemcpyRowsTwice", 0},
    };
    // Where a pair's target is not 0.8 times Allegro's time.
    const std::map<std::string, double> ownTarget = {
        {"PutImageNoise", 1.5}, {"PutImageScene", 1.5}, {"PutImageSprites", 1.5}};
    const std::vector<std::string> heldToFloor = {"PresentLinear", "PresentBanked", "Bar", "HLine", "HLineThroughLine",
                                                  "HLineXor"};
    for (const Pair& p : pairs) {
        for (const Case* c : {&p.project, &p.other}) {
            if (std::find(registered.begin(), registered.end(), c->name) != registered.end()) continue;
            registered.push_back(c->name);
            Register(*c);
        }
        const bool floor = std::find(heldToFloor.begin(), heldToFloor.end(), p.project.name) != heldToFloor.end();
        const auto own = ownTarget.find(p.project.name);
        ratios.push_back({p.project.name, p.other.name, own != ownTarget.end() ? own->second : floor ? 0 : 0.8});
    }
    return bench::RunWithRatios(argc, argv, ratios);
}
