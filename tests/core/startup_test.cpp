// The framework's configuration and the core's start-up: settings, globals, the information panel and
// the start-up lines.
#include <gtest/gtest.h>

#include "core/startup.h"
#include "platform/graph/graph.h"
#include "platform/pc/display_memory.h"
#include "platform/rtl/args.h"
#include "support/framework_test.h"
#include "vscreen/driver.h"
#include "vscreen/view.h"

namespace {

// Each test writes a tandrel.ini or leaves it out, runs StartCore, and checks the globals, the
// pixels and the log that result. The configuration must be in place before StartCore, which reads
// it and picks the graphics mode from it. In 256 colours the core draws into the virtual screen
// and the display stays black; in 16 colours it draws on the display itself, so each case reads
// the matching helper.
class Startup : public test::FrameworkTest {
protected:
    // Valid only while a virtual screen exists; in 16 colours VirtualBuffer() is null.
    static uint8_t Virtual(int x, int y) { return VirtualBuffer()[y * VirtualWidth() + x]; }
    static uint8_t Shown(int x, int y) { return pc::DisplayMemoryView()[y * 640 + x]; }
};

TEST_F(Startup, WithoutAConfigurationFileTheDefaultsAreUsedAndTheFileHoldsTheHeader) {
    StartCore();
    EXPECT_EQ(ReadFile("tandrel.ini"), "[TandInfo]\r\n");
    EXPECT_EQ(OutWaitState, 40);
    EXPECT_EQ(FontName, "cours16.fnt");
    EXPECT_EQ(GrPath, "");
    EXPECT_EQ(GrDriverFPC, 15);
    EXPECT_EQ(GrModeFPC, 30009);
    EXPECT_EQ(graph::GetMaxX(), 1999);
    EXPECT_EQ(graph::GetMaxY(), 1999);
}

TEST_F(Startup, ConfiguredValuesAreTakenAndBadOnesKeepTheirDefaults) {
    // A leading + turns into a dot, alone or before a path, and $ marks a hexadecimal number:
    // $7531 is 30001. Each value is judged by itself, so VirtualMaxY is taken although VirtualMaxX
    // is out of range.
    WriteFile("tandrel.ini",
              "[TandInfo]\r\nOutWaitState=300\r\nFontName=+\\fonts\\my.fnt\r\nGrPath=+\r\nGrDriverFPC=15 \r\n"
              "GrModeFPC=$7531\r\nVirtualMaxX=70000\r\nVirtualMaxY=1024\r\n");
    StartCore();
    EXPECT_EQ(OutWaitState, 40);               // above 255: not cut to 44
    EXPECT_EQ(FontName, ".\\fonts\\my.fnt");
    EXPECT_EQ(GrPath, ".");
    EXPECT_EQ(GrDriverFPC, 15);                 // a trailing blank is no number
    EXPECT_EQ(GrModeFPC, 30001);                // hexadecimal: 320 x 200
    EXPECT_EQ(VirtualMaxX, 2000);               // above 32767: not cut to 4464
    EXPECT_EQ(VirtualMaxY, 1024);
    EXPECT_EQ(ScreenMaxX, 319);
    EXPECT_EQ(ScreenMaxY, 199);
}

TEST_F(Startup, TheGlobalsAndTheInformationPanelIn256Colours) {
    StartCore();
    EXPECT_FALSE(UnderWindows);
    EXPECT_EQ(ScreenMaxX, 639);
    EXPECT_EQ(ScreenMaxY, 479);
    // The panel starts 40 rows above the last one: 1999 - 40 here, 479 - 40 = 439 on the 16-colour
    // display.
    EXPECT_EQ(InfoPanelY, 1959);
    // The divider stands at 224, or further right when the program's path is wider (it is here: the
    // test program's full path).
    const int pathEnd = graph::TextWidth(rtl::ParamStr(0)) + 20;
    EXPECT_EQ(InfoPanelX, std::max(224, pathEnd));
    const uint8_t white = 250;
    EXPECT_EQ(Virtual(0, 0), white);
    EXPECT_EQ(Virtual(1999, 1999), white);
    EXPECT_EQ(Virtual(1000, 1954), white);       // the separator above the panel
    EXPECT_EQ(Virtual(InfoPanelX, 1959), white);  // the vertical divider ...
    EXPECT_EQ(Virtual(InfoPanelX, 1994), white);
    EXPECT_EQ(Virtual(InfoPanelX, 1995), 0);      // ... to GetMaxY - 5
    // "2000 x 2000" at (10, InfoPanelY): the "2" has pixels in its 8 x 8 cell.
    int lit = 0;
    for (int y = 1959; y < 1967; ++y) {
        for (int x = 10; x < 18; ++x) lit += Virtual(x, y) == white;
    }
    // A loose bound shows that text was drawn without fixing the shape of the glyph.
    EXPECT_GT(lit, 5);
}

TEST_F(Startup, TheCoreDrawsButPresentsNothing) {
    StartCore();
    // Row 0 of the virtual screen holds the white frame, so a presented view would light this row.
    for (int x = 0; x < 640; ++x) ASSERT_EQ(Shown(x, 0), 0) << x;
}

TEST_F(Startup, ASixteenColourModeRefusesTheVirtualScreenAndDrawsThePanelOnTheDisplay) {
    WriteFile("tandrel.ini", "[TandInfo]\r\nGrDriverFPC=13\r\n");
    StartCore();
    EXPECT_EQ(VirtualBuffer(), nullptr);
    EXPECT_EQ(InfoPanelY, 439);
    // Only the lower bound is checked, because a long program path pushes the divider further
    // right.
    EXPECT_GE(InfoPanelX, 176);
    EXPECT_EQ(Shown(0, 0), 10);        // white is colour 10 of 16
    EXPECT_EQ(Shown(639, 479), 10);
    EXPECT_EQ(Shown(300, 434), 10);
}

TEST_F(Startup, AModeTheDisplayCannotShowIsTheFatalInitGraphMessage) {
    WriteFile("tandrel.ini", "[TandInfo]\r\nGrModeFPC=29999\r\n");
    const test::ProgramEnd end = Run([] { StartCore(); });
    EXPECT_TRUE(end.ended);
    EXPECT_EQ(end.exitCode, 0);
    const std::vector<std::string> log = LogMessages();
    // The fatal message is followed by the halt report and by the empty line that a report leaves.
    ASSERT_EQ(log.size(), 3u);
    EXPECT_EQ(log[0], "Tandrel: InitGraph: Graphics error: " + graph::GraphErrorMsg(graph::grInvalidMode) + ".");
    EXPECT_EQ(log[1], ". Tandrel: Halt. Zero ExitCode.");
}

TEST_F(Startup, TheStartUpLinesNameTheProgramAndTheCompiler) {
    StartCore();
    const std::vector<std::string> log = LogMessages();
    ASSERT_EQ(log.size(), 3u);
    EXPECT_EQ(log[0], ": Tandrel: Program file " + rtl::ParamStr(0));
    EXPECT_EQ(log[1], ": Tandrel: Initial in protect mode.");
    EXPECT_EQ(log[2], ": Tandrel: Compiled by " + CompilerName() + ".");
    // The line above is built from CompilerName() itself and would match any text, so a digit, as
    // in a version number, is asked for separately.
    EXPECT_TRUE(CompilerName().find_first_of("0123456789") != std::string::npos) << CompilerName();
}

}  // namespace
