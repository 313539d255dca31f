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
#include "platform/rtl/datafiles.h"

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

// Whether a glyph drawn now at (0, 0) is the one of the font file `bytes`: which file was read.
bool DrawsGlyphOf(const std::string& bytes, uint8_t c) {
    graph::SetColor(graph::GetMaxColor());
    TextAt(0, 0, std::string(1, static_cast<char>(c)));
    for (int row = 0; row < CharHeight; ++row)
        for (int column = 0; column < CharWidth; ++column) {
            const bool set = (static_cast<uint8_t>(bytes[c * CharHeight + row]) >> (7 - column)) & 1;
            const uint16_t pixel = graph::GetPixel(static_cast<int16_t>(column), static_cast<int16_t>(row));
            if (pixel != (set ? graph::GetMaxColor() : 0)) return false;
        }
    return true;
}

// The program's folder, and the data folder beside it, are shared by every test of this program: the
// files written there are removed at once, and the other tests use a font of their own folder or a
// configured name.
class FontBesideTheProgram : public FontTest {
protected:
    void TearDown() override {
        std::error_code ignored;
        for (const std::filesystem::path& file : written_) std::filesystem::remove(file, ignored);
        FontTest::TearDown();
    }
    static std::filesystem::path ProgramFolder() {
        return std::filesystem::path(rtl::ParamStr(0)).parent_path();
    }
    // The installed data folder as seen from this program's folder (<program folder>/../share/tandrel).
    static std::filesystem::path DataFolder() { return ProgramFolder() / rtl::DataFolderFromPrograms(); }
    void WriteShared(const std::filesystem::path& file, const std::string& bytes) {
        if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path());
        written_.push_back(file);
        WriteFile(file.string(), bytes);
    }
    std::vector<std::filesystem::path> written_;
};

// One test for the whole order: two tests writing the same files beside the program would race.
TEST_F(FontBesideTheProgram, TheDefaultNameIsLookedForHereThenBesideTheProgramThenInTheDataFolder) {
    std::string third = test::SyntheticFont();
    for (char& b : third) b = static_cast<char>(b ^ 0x5A);
    const struct {
        const char* where;
        std::filesystem::path file;
        std::string bytes;
    } places[] = {
        {"the current folder", "cours16.fnt", test::SyntheticFont()},
        {"beside the program", ProgramFolder() / "cours16.fnt", InvertedFont()},
        {"the data folder beside the program's", DataFolder() / "cours16.fnt", third},
    };
    for (const auto& place : places) WriteShared(place.file, place.bytes);
    StartCore();
    ASSERT_EQ(FontName, "cours16.fnt");
    for (const auto& place : places) {
        SCOPED_TRACE(place.where);
        EXPECT_FALSE(Run(LoadFont).ended);
        EXPECT_TRUE(DrawsGlyphOf(place.bytes, 'k'));
        std::filesystem::remove(place.file);  // the next place is read when this one has none
    }
    // Found nowhere: the missing file is reported by the name as configured.
    if (!std::filesystem::exists(rtl::ConfiguredDataFolder() + "cours16.fnt")) {
        pc::SetKeyboardFlags(pc::bios::flags1::RightShift | pc::bios::flags1::Ctrl);  // past the error screen
        EXPECT_EQ(Run(LoadFont).exitCode, 2);
    }
}

TEST_F(FontBesideTheProgram, IsNotSearchedForAConfiguredName) {
    WriteShared(ProgramFolder() / "mine.fnt", test::SyntheticFont());
    WriteShared(DataFolder() / "mine.fnt", test::SyntheticFont());
    FontName = "mine.fnt";
    EXPECT_EQ(Run(LoadFont).exitCode, 2);
}

// The places of a data file for a given program path and configured data folder.
TEST(DataFilePlaces, FollowTheCurrentFolderWithTheProgramsFolderAndTheDataFolders) {
    using Places = std::vector<std::string>;
    const struct {
        std::string name, programPath, configured;
        Places places;
    } cases[] = {
        {"cours16.fnt", "/opt/t/bin/showcase", "/usr/share/tandrel/",
         {"cours16.fnt", "/opt/t/bin/cours16.fnt", "/opt/t/bin/../share/tandrel/cours16.fnt",
          "/usr/share/tandrel/cours16.fnt"}},
        // The configured folder with or without its last separator.
        {"triplex.stf", "/opt/t/bin/fonts", "/usr/share/tandrel",
         {"triplex.stf", "/opt/t/bin/triplex.stf", "/opt/t/bin/../share/tandrel/triplex.stf",
          "/usr/share/tandrel/triplex.stf"}},
        // A program path without a folder (a web page's) gives no places of the program's.
        {"cours16.fnt", "showcase", "/usr/share/tandrel/", {"cours16.fnt", "/usr/share/tandrel/cours16.fnt"}},
        {"cours16.fnt", "/opt/t/bin/showcase", "",
         {"cours16.fnt", "/opt/t/bin/cours16.fnt", "/opt/t/bin/../share/tandrel/cours16.fnt"}},
        // A name that says where it is is used only there.
        {"fonts\\mine.fnt", "/opt/t/bin/showcase", "/usr/share/tandrel/", {"fonts\\mine.fnt"}},
        {"./cours16.fnt", "/opt/t/bin/showcase", "/usr/share/tandrel/", {"./cours16.fnt"}},
        {"/tmp/cours16.fnt", "/opt/t/bin/showcase", "/usr/share/tandrel/", {"/tmp/cours16.fnt"}},
        {"C:cours16.fnt", "/opt/t/bin/showcase", "/usr/share/tandrel/", {"C:cours16.fnt"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name + " of " + c.programPath + " configured " + c.configured);
        EXPECT_EQ(rtl::DataFilePlaces(c.name, c.programPath, c.configured), c.places);
    }
}

// The running program's places end in the data folder the build was configured with.
TEST(DataFilePlaces, OfTheRunningProgramEndInTheConfiguredDataFolder) {
    const std::vector<std::string> places = rtl::DataFilePlaces("cours16.fnt");
    ASSERT_EQ(places.size(), 4u);
    EXPECT_EQ(places[1], rtl::FolderOf(rtl::ParamStr(0)) + "cours16.fnt");
    const std::string& configured = places.back();
    EXPECT_EQ(configured.front(), '/');
    EXPECT_TRUE(configured.ends_with("/share/tandrel/cours16.fnt")) << configured;
}

}  // namespace
