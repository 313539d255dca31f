// Text in the stroked fonts: the ten generated fonts found in the driver path, the text box against
// TextWidth x TextHeight in every justification, the write modes, clipping at the viewport's edges,
// the segments, the user's size and fonts, and the refusals.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>
#include <string>

#include "graph_fixture.h"
#include "platform/graph/strokefont.h"
#include "platform/rtl/codepage.h"
#include "platform/rtl/datafiles.h"

namespace test {
namespace {

using namespace graph;
namespace fs = std::filesystem;

// The generated fonts lie in the build's bin folder, beside the tests folder of this program.
fs::path BinFolder() { return fs::read_symlink("/proc/self/exe").parent_path().parent_path() / "bin"; }

struct Extent {
    int left = 100000, top = 100000, right = -1, bottom = -1;
    bool operator==(const Extent&) const = default;
};

Extent ExtentOf(const PointSet& points) {
    Extent e;
    for (auto [x, y] : points)
        e.left = std::min(e.left, x), e.top = std::min(e.top, y), e.right = std::max(e.right, x), e.bottom = std::max(e.bottom, y);
    return e;
}

// A fixture font of cap height 28, so that size 4 draws one pixel per unit: "A" is a rectangle that
// fills its 10-unit cell from the cap line to the baseline, "." one point on the baseline.
strokefont::Font BoxFont() {
    strokefont::Font font;
    font.first = '.';
    font.capHeight = 28;
    font.glyphs.resize('A' - '.' + 1);
    font.glyphs.front() = {4, {{1, 0}}};
    font.glyphs.back() = {10, {{0, -28}, {9, -28}, {9, 0}, {0, 0}, {0, -28}}};
    return font;
}

void WriteFile(const fs::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary);
    out << bytes;
}

class StrokedTextTest : public GraphTest {
protected:
    void SetUp() override {
        GraphTest::SetUp();
        int16_t driver = D8bit, mode = m640x480;
        InitGraph(driver, mode, BinFolder().string());
        ASSERT_EQ(GraphResult(), grOk);
        folder_ = fs::temp_directory_path() / ("stroked_text_test_" + std::to_string(::getpid()));
        fs::create_directories(folder_);
    }
    void TearDown() override {
        fs::remove_all(folder_);
        GraphTest::TearDown();
    }

    // The pixels that are not 0.
    PointSet Ink() const {
        const std::vector<uint8_t> screen = Screen();
        const int width = VesaModeInfo().BytesPerScanLine;
        PointSet ink;
        for (size_t i = 0; i < screen.size(); ++i)
            if (screen[i] != 0) ink.insert({static_cast<int>(i % width), static_cast<int>(i / width)});
        return ink;
    }

    // Writes `font` into the test's folder and installs it.
    uint16_t Install(const strokefont::Font& font, const std::string& name = "box.stf") {
        std::string bytes, error;
        EXPECT_TRUE(strokefont::Encode(font, bytes, error)) << error;
        WriteFile(folder_ / name, bytes);
        return static_cast<uint16_t>(InstallUserFont((folder_ / name).string()));
    }

    fs::path folder_;
};

struct SizeCase {
    uint16_t size;  // UserCharSize takes the factors
    uint16_t multX, divX, multY, divY;
};
constexpr SizeCase Sizes[] = {{1, 1, 1, 1, 1}, {4, 1, 1, 1, 1}, {10, 1, 1, 1, 1}, {UserCharSize, 5, 3, 3, 4}};

void Choose(uint16_t font, uint16_t direction, const SizeCase& size) {
    SetUserCharSize(size.multX, size.divX, size.multY, size.divY);
    SetTextStyle(font, direction, size.size);
}

TEST_F(StrokedTextTest, TheTenFontsLoadFromTheDriverPathAndDifferFromEachOther) {
    std::vector<PointSet> drawn;
    for (uint16_t font = TriplexFont; font <= BoldFont; ++font) {
        SCOPED_TRACE(font);
        ClearDevice();
        SetTextStyle(font, HorizDir, 4);
        ASSERT_EQ(GraphResult(), grOk);
        TextSettingsType settings{};
        GetTextSettings(settings);
        EXPECT_EQ(settings.font, font);
        EXPECT_EQ(TextHeight("x"), 29);  // capitals 28 pixels tall, cap line and baseline included
        OutTextXY(10, 100, "Abg");
        drawn.push_back(Ink());
        EXPECT_GT(drawn.back().size(), 60u);
        // Small and Simplex come from Hershey's two single-stroke romans, which share most glyphs.
        for (size_t other = 0; other + 1 < drawn.size(); ++other)
            if (!(other + 1 == SmallFont && font == SimplexFont)) {
                EXPECT_NE(drawn[other], drawn.back());
            }
    }
}

// Every font (one per test, so that the tables run side by side), size and direction, all nine
// justifications: "H" spans the box across the text exactly (the cap line is the box's first row or
// column, the baseline its last) and lies inside it along the text (the slanted fonts' strokes,
// scripts and italics, reach the next cell's first pixel); the drawing is the top-left-justified one
// moved by exactly what TextWidth and TextHeight say.
class StrokedTextBoxTest : public StrokedTextTest, public ::testing::WithParamInterface<uint16_t> {};

TEST_P(StrokedTextBoxTest, TheTextBoxIsTextWidthByTextHeightAtTheJustifiedPlace) {
    const std::string text = "HIH";
    constexpr int16_t X = 320, Y = 240;
    const uint16_t font = GetParam();
    for (const SizeCase& size : Sizes)
        for (uint16_t direction : {HorizDir, VertDir}) {
            SCOPED_TRACE("font " + std::to_string(font) + " size " + std::to_string(size.size) + " direction " +
                         std::to_string(direction));
            Choose(font, direction, size);
            const int w = TextWidth(text), h = TextHeight(text);
            const int boxWidth = direction == HorizDir ? w : h, boxHeight = direction == HorizDir ? h : w;
            SetTextJustify(LeftText, TopText);
            ClearDevice();
            OutTextXY(X, Y, text);
            const PointSet reference = Ink();
            const Extent ink = ExtentOf(reference);
            const bool slanted = font == ScriptFont || font == TriplexScrFont || font == EuropeanFont || font == BoldFont;
            const int joining = slanted ? 1 : 0;
            if (direction == HorizDir) {
                EXPECT_EQ(ink.top, Y);
                EXPECT_EQ(ink.bottom, Y + h - 1);
                EXPECT_GE(ink.left, X);
                EXPECT_LE(ink.right, X + w - 1 + joining);
            } else {
                EXPECT_EQ(ink.left, X);
                EXPECT_EQ(ink.right, X + h - 1);
                EXPECT_GE(ink.top, Y - joining);
                EXPECT_LE(ink.bottom, Y + w - 1);
            }
            for (uint16_t horiz : {LeftText, CenterText, RightText})
                for (uint16_t vert : {BottomText, CenterText, TopText}) {
                    SetTextJustify(horiz, vert);
                    ClearDevice();
                    OutTextXY(X, Y, text);
                    const int left = X - boxWidth * horiz / 2, top = Y - boxHeight * (2 - vert) / 2;
                    ASSERT_EQ(Ink(), Shifted(reference, left - X, top - Y)) << "justify " << horiz << vert;
                }
        }
}

INSTANTIATE_TEST_SUITE_P(EveryFont, StrokedTextBoxTest, ::testing::Range<uint16_t>(TriplexFont, BoldFont + 1));

TEST_F(StrokedTextTest, AGlyphThatFillsItsCellDrawsExactlyTheBox) {
    const uint16_t font = Install(BoxFont());
    for (uint16_t direction : {HorizDir, VertDir}) {
        ClearDevice();
        SetTextStyle(font, direction, 4);
        ASSERT_EQ(GraphResult(), grOk);
        OutTextXY(100, 50, "A");
        EXPECT_EQ(TextWidth("A"), 10);
        EXPECT_EQ(TextHeight("A"), 29);
        const Extent box = direction == HorizDir ? Extent{100, 50, 109, 78} : Extent{100, 50, 128, 59};
        EXPECT_EQ(ExtentOf(Ink()), box);
    }
    ClearDevice();  // a stroke of one point is a pixel; a code the font lacks takes the space's width
    SetTextStyle(font, HorizDir, 8);
    OutTextXY(100, 50, ".");
    EXPECT_EQ(Ink(), (PointSet{{102, 106}}));
    EXPECT_EQ(TextWidth("."), 8);
    EXPECT_EQ(TextWidth("z"), 0);  // the fixture has no space either
}

// A font of codes 20h to FFh, as the generated ones are: a code past 7Fh is drawn as any other, and an
// empty code (the converter gives it the space's width) only advances.
TEST_F(StrokedTextTest, CodesPast7FhAreDrawnAsTheOthers) {
    strokefont::Font font = BoxFont();
    const strokefont::Glyph box = font.glyphs.back();
    font.first = ' ';
    font.glyphs.assign(256 - ' ', {6, {}});
    font.glyphs[0x86 - ' '] = box;
    SetTextStyle(Install(font, "wide.stf"), HorizDir, 4);
    ASSERT_EQ(GraphResult(), grOk);
    OutTextXY(100, 50, "\xB0\x86\xFF");
    EXPECT_EQ(ExtentOf(Ink()), (Extent{106, 50, 115, 78}));
    EXPECT_EQ(TextWidth("\xB0\x86\xFF"), 22);
}

// The generated fonts carry code page 866's Cyrillic letters and its degree sign, each drawn, the
// letters standing from the cap line to the baseline as the Latin capitals do; box drawing and the
// further signs are empty.
TEST_F(StrokedTextTest, EveryFontWritesRussianAndLeavesTheOtherHighCodesEmpty) {
    const std::string russian = rtl::Utf8ToCp866("НИН");
    constexpr int16_t X = 200, Y = 200;
    for (uint16_t font = TriplexFont; font <= BoldFont; ++font) {
        SCOPED_TRACE(font);
        SetTextStyle(font, HorizDir, 4);
        ClearDevice();
        OutTextXY(X, Y, russian);
        const Extent ink = ExtentOf(Ink());
        EXPECT_EQ(ink.top, Y);
        EXPECT_EQ(ink.bottom, Y + TextHeight(russian) - 1);
        EXPECT_GE(ink.left, X);
        EXPECT_LE(ink.right, X + TextWidth(russian) - 1);
        for (int code = 0x80; code <= 0xFF; ++code) {
            const std::string one(1, static_cast<char>(code));
            const bool letter = code <= 0xAF || (code >= 0xE0 && code <= 0xF1) || code == 0xF8;  // and °
            EXPECT_EQ(TextSegments(0, 100, one).empty(), !letter) << code;
            if (!letter) {
                EXPECT_EQ(TextWidth(one), TextWidth(" ")) << code;
            }
        }
    }
}

// The same text over a patterned background in every write mode: the pixels it touches are the copy
// mode's, each changed by the mode once (so XORPut twice gives the screen back).
TEST_F(StrokedTextTest, EveryWriteModeTouchesTheSamePixelsOnceAndXorTwiceRestores) {
    constexpr uint8_t Colour = 0x3C;
    const auto background = [] {
        SetFillStyle(HatchFill, 0xA5);
        SetBkColor(0x11);
        Bar(0, 0, GetMaxX(), GetMaxY());
    };
    for (uint16_t font : {TriplexFont, GothicFont, TriplexScrFont})
        for (uint16_t direction : {HorizDir, VertDir}) {
            SCOPED_TRACE("font " + std::to_string(font) + " direction " + std::to_string(direction));
            SetTextStyle(font, direction, 3);
            SetWriteMode(CopyPut);
            SetColor(Colour);
            SetBkColor(0);
            ClearDevice();
            OutTextXY(100, 100, "Text & Writing");
            const PointSet touched = Ink();
            ASSERT_FALSE(touched.empty());
            for (uint8_t mode : {CopyPut, XORPut, OrPut, AndPut, NotPut}) {
                background();
                const std::vector<uint8_t> before = Screen();
                SetWriteMode(mode);
                OutTextXY(100, 100, "Text & Writing");
                std::vector<uint8_t> expected = before;
                const int width = VesaModeInfo().BytesPerScanLine;
                for (auto [x, y] : touched) {
                    uint8_t& pixel = expected[y * width + x];
                    pixel = ApplyWriteMode(pixel, Colour, mode);
                }
                EXPECT_EQ(Screen(), expected) << "mode " << int{mode};
                if (mode == XORPut) {
                    OutTextXY(100, 100, "Text & Writing");
                    EXPECT_EQ(Screen(), before);
                }
                SetWriteMode(CopyPut);
            }
        }
}

// Text across each edge of a clipping viewport: what lies inside of the text drawn whole.
TEST_F(StrokedTextTest, TextIsClippedAtEachEdgeOfTheViewport) {
    constexpr int Left = 200, Top = 150, Right = 420, Bottom = 330;
    const struct {
        const char* edge;
        int16_t x, y;  // absolute, the justification point of centred text
    } edges[] = {{"left", Left, 240}, {"right", Right, 240}, {"top", 310, Top}, {"bottom", 310, Bottom}};
    for (uint16_t direction : {HorizDir, VertDir})
        for (const auto& e : edges) {
            SCOPED_TRACE(std::string(e.edge) + " direction " + std::to_string(direction));
            SetTextStyle(SansSerifFont, direction, 5);
            SetTextJustify(CenterText, CenterText);
            SetViewPort(0, 0, GetMaxX(), GetMaxY(), true);
            ClearDevice();
            OutTextXY(e.x, e.y, "Edge");
            PointSet expected;
            for (auto [x, y] : Ink())
                if (x >= Left && x <= Right && y >= Top && y <= Bottom) expected.insert({x, y});
            ASSERT_LT(expected.size(), Ink().size());  // the text crosses the edge
            ASSERT_FALSE(expected.empty());
            ClearDevice();
            SetViewPort(Left, Top, Right, Bottom, true);
            OutTextXY(static_cast<int16_t>(e.x - Left), static_cast<int16_t>(e.y - Top), "Edge");
            EXPECT_EQ(Ink(), expected);
        }
}

TEST_F(StrokedTextTest, TheSegmentsDrawnWithLineAreTheText) {
    SetViewPort(30, 20, 600, 460, true);
    for (uint16_t direction : {HorizDir, VertDir}) {
        SetTextStyle(ScriptFont, direction, 4);
        ClearDevice();
        OutTextXY(250, 220, "Segments");
        const PointSet text = Ink();
        ClearDevice();
        for (const TextSegmentType& s : TextSegments(250, 220, "Segments"))
            Line(static_cast<int16_t>(s.x1), static_cast<int16_t>(s.y1), static_cast<int16_t>(s.x2), static_cast<int16_t>(s.y2));
        EXPECT_EQ(Ink(), text);
    }
    SetTextStyle(DefaultFont, HorizDir, 1);
    EXPECT_TRUE(TextSegments(0, 0, "bitmap").empty());
}

TEST_F(StrokedTextTest, OutTextMovesPastHorizontalLeftJustifiedTextByItsWidth) {
    SetTextStyle(ComplexFont, HorizDir, 2);
    MoveTo(10, 50);
    OutText("Moves");
    EXPECT_EQ(GetX(), 10 + TextWidth("Moves"));
    EXPECT_GT(TextWidth("Moves"), TextWidth("Move"));
    EXPECT_EQ(TextWidth(""), 0);
    SetTextStyle(ComplexFont, VertDir, 2);
    OutText("Stays");
    EXPECT_EQ(GetX(), 10 + TextWidth("Moves"));
}

TEST_F(StrokedTextTest, UserSizesScaleEachAxisAndAreHeld) {
    const uint16_t font = Install(BoxFont());
    SetUserCharSize(3, 1, 1, 2);
    SetTextStyle(font, HorizDir, UserCharSize);
    EXPECT_EQ(TextWidth("AA"), 60);
    EXPECT_EQ(TextHeight("A"), 15);
    SetUserCharSize(0, 1, 1, 1);
    EXPECT_EQ(GraphResult(), grError);
    EXPECT_EQ(TextWidth("AA"), 60);  // unchanged
    SetUserCharSize(65535, 1, 65535, 1);  // held at 64: a capital 1792 pixels tall, drawn and clipped
    EXPECT_EQ(TextHeight("A"), 28 * 64 + 1);
    OutTextXY(-100, -100, "A");
    EXPECT_EQ(GraphResult(), grOk);
    EXPECT_FALSE(Ink().empty());
}

TEST_F(StrokedTextTest, ABareNameIsFoundInTheCurrentFolder) {
    std::string bytes, error;
    ASSERT_TRUE(strokefont::Encode(BoxFont(), bytes, error));
    WriteFile(folder_ / "here.stf", bytes);
    const fs::path previous = fs::current_path();
    fs::current_path(folder_);
    const uint16_t font = static_cast<uint16_t>(InstallUserFont("here.stf"));
    SetTextStyle(font, HorizDir, 4);
    fs::current_path(previous);
    EXPECT_EQ(GraphResult(), grOk);
    EXPECT_EQ(TextWidth("A"), 10);
}

TEST_F(StrokedTextTest, FontsThatCannotBeHadAreRefusedAndChangeNothing) {
    std::string good, error;
    ASSERT_TRUE(strokefont::Encode(BoxFont(), good, error));
    WriteFile(folder_ / "bad.stf", "TSF1 not a font");
    WriteFile(folder_ / "cut.stf", good.substr(0, good.size() - 1));
    fs::create_directories(folder_ / "folder.stf");
    SetTextStyle(SmallFont, VertDir, 3);
    const struct {
        std::string name;
        int16_t result;
    } cases[] = {
        {(folder_ / "missing.stf").string(), grFontNotFound},
        {"nowhere.stf", grFontNotFound},
        {(folder_ / "folder.stf").string(), grFontNotFound},
        {(folder_ / "bad.stf").string(), grInvalidFont},
        {(folder_ / "cut.stf").string(), grInvalidFont},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const int16_t font = InstallUserFont(c.name);
        EXPECT_GE(font, 11);
        EXPECT_EQ(InstallUserFont(c.name), font);  // the same name, the same number
        SetTextStyle(static_cast<uint16_t>(font), HorizDir, 1);
        EXPECT_EQ(GraphResult(), c.result);
        TextSettingsType settings{};
        GetTextSettings(settings);
        EXPECT_EQ(settings.font, SmallFont);
        EXPECT_EQ(settings.direction, VertDir);
        EXPECT_EQ(settings.charSize, 3);
    }
    SetTextStyle(21, HorizDir, 1);
    EXPECT_EQ(GraphResult(), grInvalidFontNum);
    SetTextStyle(SmallFont, 2, 1);
    EXPECT_EQ(GraphResult(), grError);
    for (int i = 0; i < 20; ++i) InstallUserFont("extra" + std::to_string(i) + ".stf");
    EXPECT_EQ(InstallUserFont("one-too-many.stf"), grError);
    EXPECT_EQ(GraphResult(), grError);
}

TEST_F(StrokedTextTest, AMissingFontFileIsFontNotFound) {
    int16_t driver = D8bit, mode = m640x480;
    // A machine where the package is installed has the font in the configured data folder, which
    // every search reaches last: there it is found, rightly.
    if (std::filesystem::exists(rtl::ConfiguredDataFolder() + "european.stf")) {
        GTEST_SKIP() << "the fonts are installed in " << rtl::ConfiguredDataFolder();
    }
    InitGraph(driver, mode, (folder_ / "empty").string());  // no fonts there, nor here or beside the tests
    SetTextStyle(EuropeanFont, HorizDir, 1);
    EXPECT_EQ(GraphResult(), grFontNotFound);
}

}  // namespace
}  // namespace test
