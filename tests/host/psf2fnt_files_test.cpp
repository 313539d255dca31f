// The font tool's files: a source it cannot read ends it with 255, the output is replaced whole or
// not at all, and the list of codes without a glyph waits for a verbose build.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "temp_path.h"

namespace {

namespace fs = std::filesystem;

// The tool lies in the build's tools folder, beside the tests folder of this program.
fs::path ToolPath() { return fs::read_symlink("/proc/self/exe").parent_path().parent_path() / "tools" / "psf2fnt"; }

// exitCode is the tool's own status, or -1 when the command did not exit normally. errors holds
// all it wrote to stderr.
struct ToolRun {
    int exitCode;
    std::string errors;
};

// A PSF2 font of one 8 x 4 glyph for 'A', with its Unicode table.
std::string OneGlyphFont() {
    std::string font = "\x72\xB5\x4A\x86";
    for (uint32_t field : {0u, 32u, 1u, 1u, 4u, 4u, 8u}) {  // version, header size, flags, glyphs, bytes, height, width
        // Little-endian, low byte first: the header size 32 becomes 20 00 00 00. Seven fields and
        // the four bytes before them make the 32 bytes that field promises.
        for (int i = 0; i < 4; ++i) font += char(field >> (8 * i));
    }
    // One byte a row, the high bit at the left: 18h is ...XX... across the 8 pixels.
    font += std::string("\x18\x24\x3C\x24", 4);
    // The table's entry for glyph 0: its character, then FFh as the end of the entry.
    font += "A\xFF";
    return font;
}

class Psf2FntFilesTest : public ::testing::Test {
protected:
    void SetUp() override {
        folder_ = hosttest::TestTempPath().string();
        fs::remove_all(folder_);
        fs::create_directories(folder_);
        // A fatal failure here skips the test's body, so a tool that was not built is named
        // instead of showing up as odd exit codes.
        ASSERT_TRUE(fs::exists(ToolPath())) << ToolPath();
    }
    void TearDown() override { fs::remove_all(folder_); }
    std::string Path(const std::string& name) const { return folder_ + "/" + name; }
    std::string Make(const std::string& name, const std::string& text) const {
        // The unnamed stream closes at the end of the statement, so the tool finds the whole file.
        std::ofstream(Path(name), std::ios::binary) << text;
        return Path(name);
    }
    static std::string Contents(const std::string& path) {
        std::ifstream file(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    }
    // The default environment takes out a VERBOSE inherited from whoever runs the tests. The
    // command goes through the shell unquoted, so paths must hold no blanks. Each run overwrites
    // stderr.txt in the test's folder.
    ToolRun Tool(const std::string& arguments, const std::string& environment = "env -u VERBOSE") const {
        const std::string errors = Path("stderr.txt");
        const std::string command = environment + " " + ToolPath().string() + " " + arguments + " 2> " + errors;
        const int status = std::system(command.c_str());
        return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, Contents(errors)};
    }
    std::string folder_;
};

TEST_F(Psf2FntFilesTest, ASourceThatCannotBeReadEndsTheToolWith255AndLeavesTheOutput) {
    const std::string out = Make("out.fnt", "keep");
    fs::create_directories(Path("folder.psf"));
    const std::string big = Make("big.psf", "");
    // 67 108 865 bytes, one more than the 64 MB the message names.
    fs::resize_file(big, (size_t{64} << 20) + 1);  // sparse: no disk taken
    struct Case {
        std::string source, message;
    } cases[] = {
        {Path("folder.psf"), Path("folder.psf") + ": is a folder, not a file"},
        {big, big + ": larger than 64 MB, not read"},
        {"/dev/zero", "/dev/zero: is a device, a FIFO or a socket, not a file"},  // it would never end
        {Path("missing.psf"), Path("missing.psf") + ": No such file or directory"},
    };
    for (const Case& c : cases) {
        const ToolRun run = Tool("--raw " + c.source + " 4 " + out);
        EXPECT_EQ(run.exitCode, 255) << c.source;
        // Compared whole: one line, and nothing else on stderr.
        EXPECT_EQ(run.errors, "psf2fnt: " + c.message + "\n");
        EXPECT_EQ(Contents(out), "keep");
    }
}

TEST_F(Psf2FntFilesTest, AnOutputThatCannotBeWrittenLeavesWhatWasThere) {
    const std::string font = Make("font.psf", OneGlyphFont());
    // A folder with something in it stands where the output should go, so no file can take its
    // place.
    fs::create_directories(Path("out.fnt/inside"));
    const ToolRun run = Tool("--raw " + font + " 4 " + Path("out.fnt"));
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.errors.find("cannot write " + Path("out.fnt") + ": is a folder"), std::string::npos) << run.errors;
    EXPECT_TRUE(fs::is_directory(Path("out.fnt/inside")));
    // A temporary file left behind would be a fourth entry.
    EXPECT_EQ(std::distance(fs::directory_iterator(folder_), {}), 3) << "font.psf, out.fnt, stderr.txt only";
}

TEST_F(Psf2FntFilesTest, TheCodesWithoutAGlyphAreCountedAndListedOnlyWhenVerbose) {
    const std::string font = Make("font.psf", OneGlyphFont()), out = Path("out.fnt");
    // The font has a glyph for 'A' alone: 256 - 1 = 255.
    const std::string counted = "psf2fnt: " + font + ": 255 of 256 codes got the replacement glyph";
    const ToolRun plain = Tool("--raw " + font + " 4 " + out);
    ASSERT_EQ(plain.exitCode, 0) << plain.errors;
    EXPECT_EQ(plain.errors, counted + " (--verbose or VERBOSE=1 lists them)\n");
    // 256 glyphs of 4 rows, one byte a row: 1024 bytes with no header.
    EXPECT_EQ(fs::file_size(out), 256u * 4);
    // The option and the variable must each give the list; the second run replaces the default
    // environment that would remove VERBOSE.
    for (const ToolRun& run : {Tool("--verbose --raw " + font + " 4 " + out), Tool("--raw " + font + " 4 " + out, "env VERBOSE=1")}) {
        ASSERT_EQ(run.exitCode, 0) << run.errors;
        EXPECT_EQ(run.errors.rfind(counted + ": 00h 01h ", 0), 0u) << run.errors;
        EXPECT_EQ(run.errors.find(" 41h "), std::string::npos) << "A has its glyph";
    }
}

}  // namespace
