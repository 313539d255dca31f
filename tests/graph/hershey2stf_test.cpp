// The Hershey converter hershey2stf, run as the build runs it, on small .jhf fonts made here: every
// glyph and vertex kept (pen-ups, wrapped records, CR LF lines), the baseline and cap height from the
// capital H, the Cyrillic letters at their code page 866 codes (mended where Debian's data is at
// fault, scaled to the font), and malformed fonts and arguments refused by line without touching the
// output.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/graph/strokefont.h"

namespace test {
namespace {

namespace fs = std::filesystem;
using graph::strokefont::PenUp;

fs::path ToolPath() { return fs::read_symlink("/proc/self/exe").parent_path().parent_path() / "tools" / "hershey2stf"; }

// One .jhf record: number, vertex count (the edges' pair included), the pairs.
std::string Record(const std::string& pairs) {
    const std::string count = std::to_string(pairs.size() / 2);
    return "    1" + std::string(3 - count.size(), ' ') + count + pairs;
}

// A font of the space to H (41 glyphs): glyph i spans "MW" (-5 .. 5) with one stroke from (i-20, -5)
// to (0, 0) around "R"; the H stands from y -12 to 9 with a crossbar after a pen-up.
std::vector<std::string> SmallFont() {
    std::vector<std::string> records;
    for (int i = 0; i < 40; ++i) records.push_back(Record(std::string("MW") + char('R' + i - 20) + "MRR"));
    records.push_back(Record("G]KFK[ RYFY[ RKPYP"));
    return records;
}

// The first Cyrillic file's layout: records 20h to 7Eh, record s one stroke from (s % 40 - 20, -6 - s / 40)
// to (0, 0), so that each tells where it stood; its Н (on "N") stands from -12 to 9 as the H, its Е (on
// "[") is an L laid over, its dot (on ".") one point. With `faults` it has Debian's: Й a copy of И, э
// of Э.
std::vector<std::string> PhoneticSet(bool faults) {
    std::vector<std::string> records;
    for (int s = 0; s < 0x7F - 0x20; ++s) records.push_back(Record(std::string("MW") + char('R' + s % 40 - 20) + char('L' - s / 40) + "RR"));
    const auto at = [&](char place) -> std::string& { return records[place - 0x20]; };
    at('N') = Record("G]KFK[ RYFY[ RKPYP");
    at('[') = Record("MWMFM[ RMFWF");
    at('.') = Record("MWRR");
    if (faults) at('E') = at('I'), at('c') = at('C');
    return records;
}

// The second file's: А to Щ on A to Z (here its Й on "J"), its И the first file's, a degree sign on 7Fh.
std::vector<std::string> AlphabeticalSet() {
    std::vector<std::string> records(0x80 - 0x20, Record("MWRR"));
    records['I' - 0x20] = PhoneticSet(false)['I' - 0x20];
    records['J' - 0x20] = Record("MWRFRJ");
    records[0x7F - 0x20] = Record("MWRFSGRHQGRF");
    return records;
}

// The record drawn twice as large about its origin "R".
std::string Doubled(const std::string& record) {
    std::string doubled = record;
    for (size_t at = 8; at + 1 < doubled.size(); at += 2)
        if (!(doubled[at] == ' ' && doubled[at + 1] == 'R'))
            for (size_t c : {at, at + 1}) doubled[c] = static_cast<char>('R' + 2 * (doubled[c] - 'R'));
    return doubled;
}

std::string Joined(const std::vector<std::string>& lines, const std::string& end = "\n") {
    std::string text;
    for (const std::string& line : lines) text += line + end;
    return text;
}

struct ToolRun {
    int exitCode;
    std::string errors;
};

class Hershey2StfTest : public ::testing::Test {
protected:
    void SetUp() override {
        folder_ = fs::temp_directory_path() / ("hershey2stf_test_" + std::to_string(::getpid()));
        fs::create_directories(folder_);
        ASSERT_TRUE(fs::exists(ToolPath())) << ToolPath();
    }
    void TearDown() override { fs::remove_all(folder_); }

    fs::path File(const std::string& name) const { return folder_ / name; }

    void Write(const std::string& name, const std::string& bytes) const {
        std::ofstream out(File(name), std::ios::binary);
        out << bytes;
    }

    std::string Read(const std::string& name) const {
        std::ifstream in(File(name), std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }

    ToolRun Tool(const std::string& arguments) const {
        const std::string command = ToolPath().string() + " " + arguments + " 2> " + File("stderr.txt").string();
        const int status = std::system(command.c_str());
        return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, Read("stderr.txt")};
    }

    ToolRun Convert(const std::string& text) const {
        Write("font.jhf", text);
        return Tool(File("font.jhf").string() + " " + File("out.stf").string());
    }

    // The font with the two Cyrillic files.
    ToolRun ConvertWithCyrillic(const std::string& font, const std::string& phonetic, const std::string& alphabetical) const {
        Write("font.jhf", font);
        Write("cyr.jhf", phonetic);
        Write("cyr1.jhf", alphabetical);
        return Tool(File("font.jhf").string() + " " + File("out.stf").string() + " --cyrillic " +
                    File("cyr.jhf").string() + " " + File("cyr1.jhf").string());
    }

    graph::strokefont::Font Output() const {
        graph::strokefont::Font font;
        std::string error;
        EXPECT_TRUE(graph::strokefont::Decode(Read("out.stf"), font, error)) << error;
        return font;
    }

private:
    fs::path folder_;
};

TEST_F(Hershey2StfTest, EveryGlyphAndVertexIsKeptFromTheLeftEdgeAndTheBaseline) {
    std::vector<std::string> lines = SmallFont();
    const std::string wrapped = lines[33];  // "A": its record goes on over a second line
    lines[33] = wrapped.substr(0, 11);
    lines.insert(lines.begin() + 34, wrapped.substr(11));
    ASSERT_EQ(Convert(Joined(lines, "\r\n")).exitCode, 0);
    const graph::strokefont::Font font = Output();
    EXPECT_EQ(font.first, 0x20);
    EXPECT_EQ(font.capHeight, 21);  // the H from -12 to 9: the baseline is at 9
    EXPECT_EQ(font.descent, 0);
    ASSERT_EQ(font.glyphs.size(), 41u);
    for (int i = 0; i < 40; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(font.glyphs[i].width, 10);
        const std::vector<graph::strokefont::Point> points = {{static_cast<int8_t>(i - 20 + 5), -14}, {5, -9}};
        EXPECT_EQ(font.glyphs[i].points, points);
    }
    const std::vector<graph::strokefont::Point> h = {{4, -21}, {4, 0}, {PenUp, 0}, {18, -21}, {18, 0},
                                                     {PenUp, 0}, {4, -11}, {18, -11}};
    EXPECT_EQ(font.glyphs[40].width, 22);
    EXPECT_EQ(font.glyphs[40].points, h);
}

TEST_F(Hershey2StfTest, MalformedFontsAreRefusedByLineAndTheOutputIsLeftAlone) {
    const auto with = [](int index, const std::string& record) {
        std::vector<std::string> lines = SmallFont();
        lines[index] = record;
        return Joined(lines);
    };
    std::vector<std::string> shortFont = SmallFont();
    shortFont.resize(30);
    const struct {
        const char* name;
        std::string text;
        const char* message;
    } cases[] = {
        {"empty", "", "no capital H"},
        {"no H", Joined(shortFont), "no capital H"},
        {"short record", with(3, "  12"), "line 4: too short"},
        {"count not a number", with(5, "    1 x8MWRR"), "line 6: the vertex count is not a number"},
        {"no edges", with(5, "    1  0"), "line 6: a glyph needs its edges"},
        {"vertices missing at the end", Joined(SmallFont()) + "    1  5MWRRSS", "line 42: the file ends inside"},
        {"too many vertices", with(7, Record("MWRRSS") + "TT"), "line 8: the record holds more"},
        {"no coordinate", with(9, Record("MWR\tSS")), "line 10: a vertex holds a character"},
        {"edges reversed", with(2, Record("WMRR")), "line 3: the right edge"},
        {"flat H", with(40, Record("G]KFYF")), "the capital H has no height"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Write("out.stf", "keep");
        const ToolRun run = Convert(c.text);
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_NE(run.errors.find(c.message), std::string::npos) << run.errors;
        EXPECT_EQ(Read("out.stf"), "keep");
    }
}

// The Latin part is the plain conversion's; each letter is its record's from the first file at its
// code page 866 code, but where Debian's data is at fault; the degree sign is the second file's 7Fh;
// every other code from the font's last (here H) to FFh is empty with the space's width. A face drawn
// at twice the size gives the same letters.
TEST_F(Hershey2StfTest, TheCyrillicLettersTakeTheirCodePagePlaces) {
    using graph::strokefont::Glyph;
    std::vector<std::string> latin = SmallFont();
    latin[0] = Record("JZ");  // a space 16 wide
    ASSERT_EQ(Convert(Joined(latin)).exitCode, 0);
    const graph::strokefont::Font plain = Output();
    // The generic record s, in font units: from the left edge (-5) and the baseline (9).
    const auto generic = [](char place) {
        const int s = place - 0x20;
        return Glyph{10, {{static_cast<int8_t>(s % 40 - 20 + 5), static_cast<int8_t>(-6 - s / 40 - 9)}, {5, -9}}};
    };
    const auto convert = [&](const std::vector<std::string>& phonetic) {
        EXPECT_EQ(ConvertWithCyrillic(Joined(latin), Joined(phonetic), Joined(AlphabeticalSet())).exitCode, 0);
        return Output();
    };
    std::vector<graph::strokefont::Font> faithful;
    for (bool faults : {false, true}) {
        SCOPED_TRACE(faults ? "Debian's faults" : "faithful");
        const graph::strokefont::Font font = convert(PhoneticSet(faults));
        EXPECT_EQ(font.first, 0x20);
        EXPECT_EQ(font.capHeight, 21);
        ASSERT_EQ(font.glyphs.size(), 224u);
        EXPECT_TRUE(std::equal(plain.glyphs.begin(), plain.glyphs.end(), font.glyphs.begin()));
        const auto glyph = [&](uint8_t code) { return font.glyphs[code - 0x20]; };
        for (uint8_t code : {0x49, 0x7F, 0xB0, 0xDF, 0xF2, 0xFF}) EXPECT_EQ(glyph(code), (Glyph{16, {}})) << int{code};
        const struct {
            uint8_t code;
            Glyph glyph;
        } letters[] = {
            {0x80, generic('A')},  // А
            {0x9B, generic('$')},  // Ы
            {0x9D, generic('C')},  // Э
            {0xE3, generic('y')},  // у
            {0xEC, generic('~')},  // ь
            {0xEF, generic('}')},  // я
            // Й: the second file's where the first's is its И
            {0x89, faults ? Glyph{10, {{5, -21}, {5, -17}}} : generic('E')},
            // э: where the first file's is its Э, с (from (-17, -8) to (0, 0)) mirrored, with a crossbar
            {0xED, faults ? Glyph{10, {{22, -17}, {5, -9}, {PenUp, 0}, {11, -13}, {21, -13}}} : generic('c')},
            // Ё and ё: Е and е with the dot 4 above their ink, a quarter of its width either side of its middle
            {0xF0, {10, {{0, -21}, {0, 0}, {PenUp, 0}, {0, -21}, {10, -21}, {PenUp, 0}, {2, -25}, {PenUp, 0}, {8, -25}}}},
            {0xF1, {10, {{-4, -17}, {5, -9}, {PenUp, 0}, {-2, -21}, {PenUp, 0}, {2, -21}}}},
            {0xF8, {10, {{5, -21}, {6, -20}, {5, -19}, {4, -20}, {5, -21}}}},  // °: the second file's 7Fh
        };
        for (const auto& letter : letters) EXPECT_EQ(glyph(letter.code), letter.glyph) << int{letter.code};
        std::vector<Glyph> distinct;  // no two letters from the same record
        for (uint8_t code = 0x80; code != 0xF2; code = code == 0xAF ? 0xE0 : code + 1) distinct.push_back(glyph(code));
        for (size_t i = 0; i < distinct.size(); ++i)
            EXPECT_EQ(std::count(distinct.begin(), distinct.end(), distinct[i]), 1) << "letter " << i;
        if (!faults) faithful.push_back(font);
    }
    std::vector<std::string> doubled = PhoneticSet(false);
    for (std::string& record : doubled) record = Doubled(record);
    const graph::strokefont::Font large = convert(doubled);
    ASSERT_EQ(large.glyphs.size(), 224u);
    for (uint8_t code = 0x80; code != 0xF0; ++code)  // the 64 letters; Ё and ё are built in the source's units
        EXPECT_EQ(large.glyphs[code - 0x20], faithful.at(0).glyphs[code - 0x20]) << int{code};
}

// The Cyrillic files are checked as the font is, by file and line, and must be the two halves of
// one face in the layouts the converter knows.
TEST_F(Hershey2StfTest, CyrillicFilesThatCannotServeAreRefusedAndTheOutputIsLeftAlone) {
    std::vector<std::string> shortSet = PhoneticSet(false), flatEn = PhoneticSet(false), brokenRecord = PhoneticSet(false);
    shortSet.pop_back();
    flatEn['N' - 0x20] = Record("G]KFYF");
    brokenRecord[4] = "  12";
    std::vector<std::string> otherFace = AlphabeticalSet(), longFont = SmallFont();
    otherFace['I' - 0x20] = Record("MWRR");
    longFont.resize(0x81 - 0x20, Record("MWRR"));
    const std::string font = Joined(SmallFont()), phonetic = Joined(PhoneticSet(true)), alphabetical = Joined(AlphabeticalSet());
    const struct {
        const char* name;
        std::string font, phonetic, alphabetical;
        const char* message;
    } cases[] = {
        {"the first file ends early", font, Joined(shortSet), alphabetical, "cyr.jhf: the Cyrillic set ends before its ь (code 7Eh)"},
        {"no EN to measure", font, Joined(flatEn), alphabetical, "cyr.jhf: the Cyrillic capital Н has no height"},
        {"a malformed record", font, Joined(brokenRecord), alphabetical, "cyr.jhf: line 5: too short"},
        {"another face's И", font, phonetic, Joined(otherFace), "cyr1.jhf: its И is not the one of"},
        {"Latin glyphs from 80h on", Joined(longFont), phonetic, alphabetical, "font.jhf: the font has glyphs of its own from 80h"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Write("out.stf", "keep");
        const ToolRun run = ConvertWithCyrillic(c.font, c.phonetic, c.alphabetical);
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_NE(run.errors.find(c.message), std::string::npos) << run.errors;
        EXPECT_EQ(Read("out.stf"), "keep");
    }
    for (const char* arguments : {" --cyrillic", " --latin a b"}) {
        const ToolRun run = Tool(File("font.jhf").string() + " " + File("out.stf").string() + arguments);
        EXPECT_EQ(run.exitCode, 2) << arguments;
        EXPECT_EQ(Read("out.stf"), "keep");
    }
}

TEST_F(Hershey2StfTest, UnreadableSourcesAndBadArgumentsAreRefused) {
    Write("out.stf", "keep");
    ToolRun run = Tool(File("missing.jhf").string() + " " + File("out.stf").string());
    EXPECT_EQ(run.exitCode, 255);
    EXPECT_NE(run.errors.find("missing.jhf"), std::string::npos) << run.errors;
    run = Tool(File("out.stf").string());
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_NE(run.errors.find("usage"), std::string::npos);
    EXPECT_EQ(Read("out.stf"), "keep");
}

}  // namespace
}  // namespace test
