// The font tool psf2fnt, run as the build runs it, on small PSF fonts made here: glyphs found through
// the Unicode table (PSF1 and PSF2), the code page 866 mapping, the replacement box, the two output
// forms, and malformed fonts and arguments refused without touching the output.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

// The tool lies in the build's tools folder, beside the tests folder of this program.
fs::path ToolPath() { return fs::read_symlink("/proc/self/exe").parent_path().parent_path() / "tools" / "psf2fnt"; }

// What one run of the tool left behind: its exit status, or -1 when it did not end by exiting (a
// signal, for example), and everything it wrote to stderr.
struct ToolRun {
    int exitCode;
    std::string errors;
};

// Gives each test a folder that is created before it and removed with its contents after it, so no
// font or out.fnt carries over from one test to the next. The helpers take bare file names and
// resolve them through File.
class Psf2FntTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test programs running at the same time out of each other's folders.
        folder_ = fs::temp_directory_path() / ("psf2fnt_test_" + std::to_string(::getpid()));
        fs::create_directories(folder_);
        // A fatal failure in SetUp makes gtest skip the test body, so a tool that was not built
        // shows up as this one message with its path.
        ASSERT_TRUE(fs::exists(ToolPath())) << ToolPath();
    }
    void TearDown() override { fs::remove_all(folder_); }

    fs::path File(const std::string& name) const { return folder_ / name; }

    // Replaces whatever the file held before, which lets a loop reuse the same names for every
    // case.
    void Write(const std::string& name, const Bytes& bytes) const {
        std::ofstream out(File(name), std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }

    // A file that cannot be opened reads as empty, so compare sizes or contents rather than
    // relying on an error here.
    Bytes Read(const std::string& name) const {
        std::ifstream in(File(name), std::ios::binary);
        return Bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }

    // The command goes through the shell, which splits it at blanks: paths and arguments are
    // passed unquoted and must not contain any. Each run overwrites stderr.txt, so the text is
    // read back before returning.
    ToolRun Tool(const std::string& arguments) const {
        const fs::path errors = File("stderr.txt");
        const std::string command = ToolPath().string() + " " + arguments + " 2> " + errors.string();
        const int status = std::system(command.c_str());
        std::ifstream in(errors);
        // std::system returns a wait status, not the exit code; the macros take the code out of
        // it.
        return {WIFEXITED(status) ? WEXITSTATUS(status) : -1,
                std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>())};
    }

    // Runs the tool on font `name` with `height`, into out.fnt.
    ToolRun Convert(const std::string& name, int height, const std::string& form = "--raw") const {
        return Tool(form + " " + File(name).string() + " " + std::to_string(height) + " " + File("out.fnt").string());
    }

private:
    fs::path folder_;
};

// Appends the low `size` bytes of `value`, lowest first, whatever the host's byte order: 32 in 4
// bytes becomes 20 00 00 00.
void AppendLe(Bytes& bytes, uint32_t value, int size) {
    for (int i = 0; i < size; ++i) bytes.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

// Encodes in one to three bytes, so `c` must not lie above U+FFFF. U+0410 gives D0 90 and U+263A
// gives E2 98 BA.
void AppendUtf8(Bytes& bytes, char32_t c) {
    if (c < 0x80) bytes.push_back(static_cast<uint8_t>(c));
    else if (c < 0x800) bytes.push_back(static_cast<uint8_t>(0xC0 | c >> 6)), bytes.push_back(0x80 | (c & 0x3F));
    else {
        bytes.push_back(static_cast<uint8_t>(0xE0 | c >> 12));
        bytes.push_back(static_cast<uint8_t>(0x80 | ((c >> 6) & 0x3F)));
        bytes.push_back(static_cast<uint8_t>(0x80 | (c & 0x3F)));
    }
}

// A PSF2 font of 4-row glyphs: glyph i has rows i+1, i+2, i+3, i+4 and shows `characters[i]`.
Bytes Psf2Font(const std::vector<std::vector<char32_t>>& characters, uint32_t flags = 1) {
    Bytes font = {0x72, 0xB5, 0x4A, 0x86};
    AppendLe(font, 0, 4);   // version
    AppendLe(font, 32, 4);  // header size
    // Bit 0 announces the Unicode table. The table is written below even when `flags` is 0, so
    // such a font is without one only by its header.
    AppendLe(font, flags, 4);
    AppendLe(font, static_cast<uint32_t>(characters.size()), 4);
    AppendLe(font, 4, 4);  // bytes per glyph
    AppendLe(font, 4, 4);  // height
    AppendLe(font, 8, 4);  // width
    for (size_t i = 0; i < characters.size(); ++i)
        for (int row = 1; row <= 4; ++row) font.push_back(static_cast<uint8_t>(i + row));
    // One entry per glyph, in glyph order. 0xFF can end an entry because it never occurs in UTF-8.
    for (const auto& glyph : characters) {
        for (char32_t c : glyph) AppendUtf8(font, c);
        font.push_back(0xFF);
    }
    return font;
}

// Must follow the row values Psf2Font writes: Glyph(2) is 03 04 05 06.
Bytes Glyph(int index) { return {uint8_t(index + 1), uint8_t(index + 2), uint8_t(index + 3), uint8_t(index + 4)}; }
const Bytes Box = {0x00, 0x7E, 0x7E, 0x00};  // the replacement at 4 rows

// The raw output is the glyphs in code order, `height` bytes each: code 0x41 at 4 rows is bytes
// 260 to 263.
Bytes CodeOf(const Bytes& font, int code, int height = 4) {
    return Bytes(font.begin() + code * height, font.begin() + (code + 1) * height);
}

TEST_F(Psf2FntTest, CodesFindTheirGlyphsThroughTheUnicodeTable) {
    // The first glyph lists two characters, so two codes have to lead to it.
    Write("font.psf", Psf2Font({{U'A', U'\u0410'}, {U'\u263A'}, {U'\u25B6'}, {U'\u2302'}, {U'p'}}));
    const ToolRun run = Convert("font.psf", 4);
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    const Bytes out = Read("out.fnt");
    ASSERT_EQ(out.size(), 256u * 4);
    EXPECT_EQ(CodeOf(out, 0x41), Glyph(0));  // A
    EXPECT_EQ(CodeOf(out, 0x80), Glyph(0));  // Cyrillic А, the same glyph in this font
    EXPECT_EQ(CodeOf(out, 0x01), Glyph(1));  // the smiley
    EXPECT_EQ(CodeOf(out, 0x10), Glyph(2));  // the right pointer, drawn by fonts as a triangle
    EXPECT_EQ(CodeOf(out, 0x7F), Glyph(3));  // the house
    EXPECT_EQ(CodeOf(out, 0x70), Glyph(4));
    EXPECT_EQ(CodeOf(out, 0xE0), Box);  // Cyrillic р is not in this font
    EXPECT_EQ(CodeOf(out, 0x42), Box);
    // Six codes find a glyph (01, 10, 41, 70, 7F and 80), which leaves 250 for the box.
    EXPECT_NE(run.errors.find("250 of 256"), std::string::npos) << run.errors;
}

TEST_F(Psf2FntTest, Psf1FontsAreReadAndUnicodeSequencesAreSkipped) {
    Bytes font = {0x36, 0x04, 0x02, 4};  // 256 glyphs with a table, 4 rows
    for (int i = 0; i < 256; ++i) font.insert(font.end(), {uint8_t(i), uint8_t(i), uint8_t(i), uint8_t(i)});
    for (int i = 0; i < 256; ++i) {
        // Glyph 0x30 gets no character of its own, so code 0x30 must become the box. Taking the B
        // after the FFFE mark for a plain character would offer a second glyph for code 0x42,
        // which has to keep its own.
        if (i == 0x30) AppendLe(font, 0xFFFE, 2), AppendLe(font, 'B', 2);  // a sequence, not a character
        else if (i >= 0x20 && i < 0x7F) AppendLe(font, static_cast<uint32_t>(i), 2);
        // Glyphs without characters need their end mark too, or the following entries would belong
        // to the wrong glyphs.
        AppendLe(font, 0xFFFF, 2);
    }
    Write("font.psf", font);
    const ToolRun run = Convert("font.psf", 4);
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    const Bytes out = Read("out.fnt");
    EXPECT_EQ(CodeOf(out, 0x41), Bytes(4, 0x41));
    EXPECT_EQ(CodeOf(out, 0x42), Bytes(4, 0x42));
    EXPECT_EQ(CodeOf(out, 0x30), Box);
    EXPECT_EQ(CodeOf(out, 0x31), Bytes(4, 0x31));
}

TEST_F(Psf2FntTest, TheIncludeFormHoldsTheSameBytesAsTheRawOne) {
    Write("font.psf", Psf2Font({{U'A'}, {U'\u2591'}}));
    ASSERT_EQ(Convert("font.psf", 4).exitCode, 0);
    // Both forms are written to out.fnt, so the raw bytes are read before the second run replaces
    // them.
    const Bytes raw = Read("out.fnt");
    ASSERT_EQ(Convert("font.psf", 4, "--include").exitCode, 0);
    const Bytes text = Read("out.fnt");
    const std::string source(text.begin(), text.end());
    const std::string body = source.substr(source.find('\n') + 1);  // after the leading comment line
    ASSERT_EQ(body.front(), '{');
    Bytes parsed;
    // Accepts just two upper-case digits followed by a comma, the last byte included; a byte
    // written otherwise would be missing from `parsed` and fail the comparison.
    const std::regex number("0x([0-9A-F]{2}),");
    for (auto it = std::sregex_iterator(body.begin(), body.end(), number); it != std::sregex_iterator(); ++it)
        parsed.push_back(static_cast<uint8_t>(std::stoi((*it)[1], nullptr, 16)));
    EXPECT_EQ(parsed, raw);
    EXPECT_EQ(body.substr(body.size() - 2), "}\n");
}

TEST_F(Psf2FntTest, MalformedFontsAreRefusedAndTheOutputIsLeftAlone) {
    const Bytes good = Psf2Font({{U'A'}});
    // The header takes 32 bytes and the only glyph 4, so 34 bytes end after its second row.
    Bytes truncatedGlyphs(good.begin(), good.begin() + 34);
    Bytes unterminatedTable(good.begin(), good.end() - 1);
    Bytes badUtf8 = Psf2Font({{U'A'}});
    // The font ends in 'A' and 0xFF, so this replaces the 'A'; C3 calls for a continuation byte
    // and meets 0xFF.
    badUtf8[badUtf8.size() - 2] = 0xC3;  // a lead byte followed by the end mark
    Bytes glyphSizeMismatch = good;
    // Offset 20 is the low byte of the bytes-per-glyph field: 5 contradicts 4 rows of one byte
    // each.
    glyphSizeMismatch[20] = 5;
    const struct {
        const char* name;
        Bytes font;
        int height;
        const char* message;
    } cases[] = {
        {"empty", {}, 4, "not a PSF font"},
        {"bad magic", {0x37, 0x04, 0x02, 0x08}, 8, "not a PSF font"},
        {"short PSF2 header", Bytes(good.begin(), good.begin() + 20), 4, "too short"},
        {"glyphs cut off", truncatedGlyphs, 4, "ends inside the glyph data"},
        {"table cut off", unterminatedTable, 4, "Unicode table ends"},
        {"no table", Psf2Font({{U'A'}}, 0), 4, "no Unicode table"},
        {"PSF1 without table", {0x36, 0x04, 0x00, 0x01}, 1, "no Unicode table"},
        {"bad UTF-8", badUtf8, 4, "invalid UTF-8"},
        {"glyph size", glyphSizeMismatch, 4, "glyph size"},
        {"wrong height", good, 8, "4 pixels high, 8 were asked for"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Write("font.psf", c.font);
        // Known contents in the output file show whether a refused run opened or truncated it.
        Write("out.fnt", {'k', 'e', 'e', 'p'});
        const ToolRun run = Convert("font.psf", c.height);
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_NE(run.errors.find(c.message), std::string::npos) << run.errors;
        EXPECT_EQ(Read("out.fnt"), (Bytes{'k', 'e', 'e', 'p'}));
    }
}

TEST_F(Psf2FntTest, BadArgumentsAreRefusedWithUsage) {
    Write("font.psf", Psf2Font({{U'A'}}));
    const std::string font = File("font.psf").string(), out = File("out.fnt").string();
    // In turn: a height that is no number, a height of zero, an unknown form, and no output file.
    for (const std::string& arguments : {"--raw " + font + " abc " + out, "--raw " + font + " 0 " + out,
                                         "--bitmap " + font + " 4 " + out, "--raw " + font + " 4"}) {
        SCOPED_TRACE(arguments);
        const ToolRun run = Tool(arguments);
        EXPECT_EQ(run.exitCode, 2);
        EXPECT_NE(run.errors.find("psf2fnt"), std::string::npos);
        // Nothing in this test writes out.fnt, so its existence would mean the tool had created
        // it.
        EXPECT_FALSE(fs::exists(out));
    }
    EXPECT_EQ(Tool("--raw " + File("missing.psf").string() + " 4 " + out).exitCode, 255);  // a source that cannot be read
}

}  // namespace
