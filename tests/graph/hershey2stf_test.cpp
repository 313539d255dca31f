// The Hershey converter hershey2stf, run as the build runs it, on small .jhf fonts made here: every
// glyph and vertex kept (pen-ups, wrapped records, CR LF lines), the baseline and cap height from the
// capital H, and malformed fonts and arguments refused by line without touching the output.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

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
