// Loading the font file: where it is looked for, and the file errors.
#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "core/startup.h"
#include "font_fixture.h"
#include "platform/pc/bios_data.h"
#include "platform/pc/keyboard_bios.h"
#include "platform/rtl/args.h"

namespace {

using test::FontTest;

// The synthetic font with every glyph inverted: tells which of two files was read.
std::string InvertedFont() {
    std::string bytes = test::SyntheticFont();
    for (char& b : bytes) b = static_cast<char>(~b);
    return bytes;
}

TEST_F(FontTest, OnlyTheFirst4096BytesOfALongerFileAreRead) {
    WriteFile("cours16.fnt", test::SyntheticFont() + InvertedFont());
    StartCore();
    EXPECT_FALSE(Run(LoadFont).ended);
    graph::SetColor(Max());
    TextAt(0, 0, "\x01\xFE");
    EXPECT_TRUE(CellShows(0x01, 0, 0, Max()));
    EXPECT_TRUE(CellShows(0xFE, 8, 0, Max()));
}

TEST_F(FontTest, AConfiguredNameIsReadAsItStands) {
    std::filesystem::create_directory("fonts");
    WriteFile("fonts/other.fnt", test::SyntheticFont());
    WriteFile("tandrel.ini", "[TandInfo]\r\nFontName=fonts\\other.fnt\r\n");
    StartCore();
    ASSERT_EQ(FontName, "fonts\\other.fnt");
    EXPECT_FALSE(Run(LoadFont).ended);
    graph::SetColor(Max());
    WriteText("g");
    EXPECT_TRUE(CellShows('g', 0, 0, Max()));
}

struct FileErrorCase {
    const char* name;
    const char* fileName;   // FontName
    int bytes;              // written to fileName; -1: no file
    int exitCode;
};

class FontFileErrors : public FontTest, public testing::WithParamInterface<FileErrorCase> {};

TEST_P(FontFileErrors, EndTheProgramWithTheRunTimeErrorAndKeepTheLoadedFont) {
    const FileErrorCase& c = GetParam();
    WriteFile("good.fnt", test::SyntheticFont());
    FontName = "good.fnt";
    ASSERT_FALSE(Run(LoadFont).ended);
    if (c.bytes >= 0) WriteFile(c.fileName, InvertedFont().substr(0, c.bytes));
    FontName = c.fileName;

    const test::ProgramEnd end = Run(LoadFont);

    EXPECT_TRUE(end.ended);
    EXPECT_EQ(end.exitCode, c.exitCode);
    EXPECT_NE(end.errorAddr, 0u);
    // Nothing of the bad file reached the glyphs.
    StartCore();
    graph::SetColor(Max());
    TextAt(0, 0, std::string("\x00\x01" "AZ\xFE", 5));
    EXPECT_TRUE(CellShows(0x00, 0, 0, Max()));
    EXPECT_TRUE(CellShows(0x01, 8, 0, Max()));
    EXPECT_TRUE(CellShows('A', 16, 0, Max()));
    EXPECT_TRUE(CellShows('Z', 24, 0, Max()));
    EXPECT_TRUE(CellShows(0xFE, 32, 0, Max()));
}

INSTANTIATE_TEST_SUITE_P(
    Table, FontFileErrors,
    testing::Values(FileErrorCase{"Missing", "missing.fnt", -1, 2},
                    FileErrorCase{"MissingFolder", "nowhere\\font.fnt", -1, 3},
                    FileErrorCase{"Empty", "short.fnt", 0, 100},
                    FileErrorCase{"OneByteShort", "short.fnt", 4095, 100}),
    [](const testing::TestParamInfo<FileErrorCase>& info) { return std::string(info.param.name); });

TEST_F(FontTest, AMissingFontAtStartUpIsReportedInTheLog) {
    FontName = "missing.fnt";
    StartCore();
    pc::SetKeyboardFlags(pc::bios::flags1::RightShift | pc::bios::flags1::Ctrl);  // past the error screen
    const test::ProgramEnd end = Run(LoadFont);
    EXPECT_EQ(end.exitCode, 2);
    const std::vector<std::string> log = LogMessages();
    const bool reported = std::any_of(log.begin(), log.end(), [](const std::string& line) {
        return line.rfind(". Tandrel: DOS error: File not found at $", 0) == 0;
    });
    EXPECT_TRUE(reported);
}

// The program's folder is shared by every test of this program: the file written there is removed
// at once, and the other tests use a font of their own folder or a configured name.
class FontBesideTheProgram : public FontTest {
protected:
    void TearDown() override {
        std::error_code ignored;
        std::filesystem::remove(besideProgram_, ignored);
        std::filesystem::remove(std::filesystem::path(besideProgram_).replace_filename("mine.fnt"), ignored);
        FontTest::TearDown();
    }
    std::filesystem::path ProgramFolder() { return std::filesystem::path(rtl::ParamStr(0)).parent_path(); }
    std::filesystem::path besideProgram_;
};

// One test for both orders: two tests writing the same file beside the program would race.
TEST_F(FontBesideTheProgram, TheDefaultNameIsFoundThereWhenTheWorkingFolderHasNone) {
    besideProgram_ = ProgramFolder() / "cours16.fnt";
    WriteFile(besideProgram_.string(), InvertedFont());
    StartCore();
    ASSERT_EQ(FontName, "cours16.fnt");

    EXPECT_FALSE(Run(LoadFont).ended);
    graph::SetColor(Max());
    WriteText("k");
    for (int row = 0; row < CharHeight; ++row)
        for (int column = 0; column < CharWidth; ++column) {
            const bool set = (static_cast<uint8_t>(~test::FontRow('k', row)) >> (7 - column)) & 1;
            EXPECT_EQ(graph::GetPixel(static_cast<int16_t>(column), static_cast<int16_t>(row)), set ? Max() : 0);
        }

    WriteFile("cours16.fnt", test::SyntheticFont());  // the working folder comes first
    LoadFont();
    TextAt(0, 0, "k");
    EXPECT_TRUE(CellShows('k', 0, 0, Max()));
}

TEST_F(FontBesideTheProgram, IsNotSearchedForAConfiguredName) {
    besideProgram_ = ProgramFolder() / "mine.fnt";
    WriteFile(besideProgram_.string(), test::SyntheticFont());
    FontName = "mine.fnt";
    EXPECT_EQ(Run(LoadFont).exitCode, 2);
}

}  // namespace
