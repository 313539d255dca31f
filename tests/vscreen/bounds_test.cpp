// Both hook sets, Graph's own (display memory) and the virtual screen's, at every edge of the page:
// with clipping off nothing a program passes may write outside the page or read from outside it.
// Drawing goes to the middle one of three pages, so that a stray write past the top or the bottom
// lands on a neighbouring page, where the check sees it, instead of outside any memory.
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "vscreen_fixture.h"

namespace {

using namespace graph;

constexpr int Width = 640, Height = 480, Pages = 3, DrawnPage = 1;
constexpr uint8_t Ink = 0x5A;

enum class HookSet { Own, Virtual };

struct Edge {
    const char* name;
    int x, y;    // the pixel exactly on the edge
    int dx, dy;  // one step off the page
};

constexpr Edge Edges[] = {
    {"left", 0, 100, -1, 0},
    {"right", Width - 1, 100, 1, 0},
    {"top", 100, 0, 0, -1},
    {"bottom", 100, Height - 1, 0, 1},
};

using Points = std::set<std::pair<int, int>>;

bool OnPage(int x, int y) { return x >= 0 && x < Width && y >= 0 && y < Height; }

// The stored byte of every pixel: never 0, so that a read of 0 means "off the page".
uint8_t Stored(int x, int y, int page) { return static_cast<uint8_t>((x * 7 + y * 13 + page * 101) | 1); }

class HooksAtTheEdges : public VirtualScreenTest, public ::testing::WithParamInterface<HookSet> {
protected:
    void SetUp() override {
        VirtualScreenTest::SetUp();
        StartGraphics();
        if (GetParam() == HookSet::Virtual) {
            ASSERT_TRUE(InstallVirtualScreen(Width, Height, Pages, true));
        }
        Prepare();
    }

    // Every page filled with its stored bytes, drawing on the middle page with clipping off.
    static void Prepare() {
        for (int p = 0; p < Pages; ++p)
            for (int y = 0; y < Height; ++y)
                for (int x = 0; x < Width; ++x) *Byte(x, y, p) = Stored(x, y, p);
        SetActivePage(DrawnPage);
        SetViewPort(0, 0, Width - 1, Height - 1, false);
        SetColor(Ink);
        SetFillStyle(SolidFill, Ink);
    }

    // The byte of (x, y) of `page` in the memory the hook set draws into.
    static uint8_t* Byte(int x, int y, int page) {
        const size_t offset = (size_t(page) * Height + y) * Width + x;
        if (GetParam() == HookSet::Virtual) return VirtualBuffer() + offset;
        return const_cast<uint8_t*>(pc::DisplayMemoryView()) + offset;
    }

    // Every pixel of all pages that no longer holds its stored byte, as (x, y + page * Height).
    static Points Changed() {
        Points changed;
        for (int p = 0; p < Pages; ++p)
            for (int y = 0; y < Height; ++y)
                for (int x = 0; x < Width; ++x)
                    if (*Byte(x, y, p) != Stored(x, y, p)) changed.insert({x, y + p * Height});
        return changed;
    }
};

struct Writer {
    const char* hook;
    // Draws at the edge point (x, y) of `edge`; returns the pixels it asks for (on or off the page).
    Points (*draw)(const Edge& edge, int x, int y);
};

Points Span(int x1, int y1, int x2, int y2) {
    Points points;
    for (int y = std::min(y1, y2); y <= std::max(y1, y2); ++y)
        for (int x = std::min(x1, x2); x <= std::max(x1, x2); ++x) points.insert({x, y});
    return points;
}

// Spans run from the point five pixels outwards across an edge they meet, along one they do not.
const Writer Writers[] = {
    {"DirectPutPixel", [](const Edge&, int x, int y) { graph::DirectPutPixel(x, y); return Span(x, y, x, y); }},
    {"PutPixel", [](const Edge&, int x, int y) { graph::PutPixel(x, y, 0x100 | Ink); return Span(x, y, x, y); }},
    {"HLine", [](const Edge& e, int x, int y) {
         const int x2 = e.dx != 0 ? x + 5 * e.dx : x + 5;
         graph::HLine(x, x2, y);
         return Span(x, y, x2, y);
     }},
    {"PatternLine", [](const Edge& e, int x, int y) {
         const int x2 = e.dx != 0 ? x + 5 * e.dx : x + 5;
         graph::PatternLine(x2, x, y);
         return Span(x, y, x2, y);
     }},
    {"VLine", [](const Edge& e, int x, int y) {
         const int y2 = e.dy != 0 ? y + 5 * e.dy : y + 5;
         graph::VLine(x, y, y2);
         return Span(x, y, x, y2);
     }},
};

TEST_P(HooksAtTheEdges, WritesLandOnlyOnTheActivePage) {
    for (const Writer& writer : Writers)
        for (const Edge& edge : Edges)
            for (int off : {0, 1}) {
                SCOPED_TRACE(std::string(writer.hook) + " at the " + edge.name + (off ? " edge, one past" : " edge, on it"));
                Prepare();
                const Points asked = writer.draw(edge, edge.x + off * edge.dx, edge.y + off * edge.dy);
                Points expected;
                for (auto [x, y] : asked)
                    if (OnPage(x, y)) expected.insert({x, y + DrawnPage * Height});
                EXPECT_EQ(Changed(), expected);
                if (off == 0) {
                    EXPECT_FALSE(expected.empty());
                }
                for (auto [x, y] : expected) EXPECT_EQ(*Byte(x, y - DrawnPage * Height, DrawnPage), Ink);
            }
}

TEST_P(HooksAtTheEdges, ReadsOffThePageGiveZero) {
    for (const Edge& edge : Edges)
        for (int off : {0, 1}) {
            SCOPED_TRACE(std::string(edge.name) + (off ? " edge, one past" : " edge, on it"));
            const int x = edge.x + off * edge.dx, y = edge.y + off * edge.dy;
            EXPECT_EQ(graph::GetPixel(x, y), off ? 0 : Stored(x, y, DrawnPage));

            // Five pixels on each side of the point, across the edge where it is a left or right one.
            uint16_t data[12];
            std::fill(std::begin(data), std::end(data), 0xAAAA);
            graph::GetScanLine(x - 5, x + 5, y, data);
            for (int i = 0; i <= 10; ++i) {
                const int px = x - 5 + i;
                EXPECT_EQ(data[i], OnPage(px, y) ? Stored(px, y, DrawnPage) : 0) << "element " << i;
            }
            EXPECT_EQ(data[11], 0xAAAA);  // nothing past the last element
        }
}

// Cut at the page's left edge, a patterned span keeps the phase it started with off the page, as
// Graph's own routine does (it draws the whole span pixel by pixel and drops those off the surface).
TEST_P(HooksAtTheEdges, APatternSpanCutAtTheLeftEdgeKeepsItsPhase) {
    constexpr uint8_t Bits = 0xE1, Background = 0x33;
    FillPatternType rows;
    rows.fill(Bits);
    SetFillPattern(rows, Ink);
    SetBkColor(Background);
    graph::PatternLine(-3, 20, 100);
    for (int x = 0; x <= 20; ++x) {
        const bool set = Bits & (0x80 >> ((x + 3) & 7));
        EXPECT_EQ(*Byte(x, 100, DrawnPage), set ? Ink : Background) << x;
    }
    EXPECT_EQ(*Byte(21, 100, DrawnPage), Stored(21, 100, DrawnPage));
}

INSTANTIATE_TEST_SUITE_P(BothHookSets, HooksAtTheEdges, ::testing::Values(HookSet::Own, HookSet::Virtual),
                         [](const auto& info) { return info.param == HookSet::Own ? "Own" : "Virtual"; });

}  // namespace
