// InitGraph, CloseGraph, the result codes and the exit chain: modes found through the video BIOS, the
// linear frame buffer and the banked window, DPMI failures, and what happens once graphics is closed.
#include <gtest/gtest.h>

#include <string>

#include "graph_fixture.h"
#include "platform/pc/dpmi.h"
#include "platform/pc/video_bios.h"
#include "platform/rtl/exit.h"

namespace test {
namespace {

using namespace graph;

// These tests open and close graphics on an emulated machine and compare what the library reports
// with what the hardware side recorded: the current video mode, the interrupt calls and the number
// of allocated descriptors. A changed machine setting is followed by ResetMachine before the mode
// is opened, while a DPMI failure is armed just before the opening it should disturb. Reading
// GraphResult also resets it, so the order of the checks matters. The later tests cover drawing
// after CloseGraph, the exit chain and the error texts.
struct DriverCase {
    int16_t driver, mode;
    int16_t result;
    uint16_t maxColor;  // when it opens
};

TEST_F(GraphTest, InitGraphOpensTheDepthsTheAdapterShowsAndRefusesTheRest) {
    // The refusals are of three kinds, each with its own code: a depth the adapter does not show,
    // an unknown mode number and an unknown driver number.
    const DriverCase cases[] = {
        {D1bit, m640x480, grOk, 1},           {D2bit, m640x480, grOk, 3},
        {D4bit, m640x480, grOk, 15},          {D8bit, m640x480, grOk, 255},
        {D6bit, m640x480, grNotDetected, 0},  {D12bit, m640x480, grNotDetected, 0},
        {D15bit, m640x480, grNotDetected, 0}, {D16bit, m640x480, grNotDetected, 0},
        {D8bit, 30000, grInvalidMode, 0},     {D8bit, 30016, grInvalidMode, 0},
        {10, m640x480, grInvalidDriver, 0},   {19, m640x480, grInvalidDriver, 0},
    };
    for (const DriverCase& c : cases) {
        SCOPED_TRACE("driver " + std::to_string(c.driver) + " mode " + std::to_string(c.mode));
        // InitGraph writes to its arguments, so it gets copies and the table stays intact for the
        // comparison below.
        int16_t driver = c.driver, mode = c.mode;
        InitGraph(driver, mode, "");
        EXPECT_EQ(GraphResult(), c.result);
        EXPECT_EQ(GraphIsOpen(), c.result == grOk);
        if (c.result != grOk) {
            EXPECT_EQ(driver, c.result);  // BGI programs read the error from the driver variable
            EXPECT_TRUE(pc::CurrentVideoMode().text);
            continue;
        }
        EXPECT_EQ(GetMaxColor(), c.maxColor);
        EXPECT_EQ(pc::CurrentVideoMode().colours, c.maxColor + 1u);
        EXPECT_EQ(GetColor(), c.maxColor);  // the default colour is the brightest one
        // The refused cases expect text mode, so a mode that did open must be closed before the
        // next round.
        CloseGraph();
    }
}

TEST_F(GraphTest, EveryModeNumberGetsItsSizeAndModeInformation) {
    const struct {
        int16_t mode;
        uint16_t width, height;
    } sizes[] = {{m320x200, 320, 200},   {m320x256, 320, 256},   {m320x400, 320, 400},
                 {m512x384, 512, 384},   {m640x200, 640, 200},   {m640x256, 640, 256},
                 {m640x350, 640, 350},   {m640x400, 640, 400},   {m640x480, 640, 480},
                 {m800x600, 800, 600},   {m832x624, 832, 624},   {m1024x768, 1024, 768},
                 {m1280x1024, 1280, 1024}, {m1600x1200, 1600, 1200}, {m2048x1536, 2048, 1536}};
    for (const auto& size : sizes) {
        SCOPED_TRACE(size.mode);
        // There is no CloseGraph between the sizes, so from the second round on a graphics mode is
        // already open when the next is asked for.
        Open(D8bit, size.mode);
        EXPECT_EQ(GetMaxX(), size.width - 1);
        EXPECT_EQ(GetMaxY(), size.height - 1);
        const VesaModeInfoType& info = VesaModeInfo();
        EXPECT_EQ(info.XResolution, size.width);
        EXPECT_EQ(info.YResolution, size.height);
        // At 8 bits a pixel takes one byte, and a line is expected to have no padding after its
        // last pixel.
        EXPECT_EQ(info.BytesPerScanLine, size.width);
        EXPECT_EQ(info.BitsPerPixel, 8);
        EXPECT_EQ(info.ModeNumber, pc::FindVesaMode(size.width, size.height, 8));
        EXPECT_EQ(pc::CurrentVideoMode().number, info.ModeNumber);
        ViewPortType viewPort{};
        GetViewSettings(viewPort);
        EXPECT_EQ(viewPort.x2, size.width - 1);
        EXPECT_EQ(viewPort.y2, size.height - 1);
        EXPECT_TRUE(viewPort.clip);
    }
}

TEST_F(GraphTest, DetectChoosesTwoHundredFiftySixColoursAt640x480) {
    // Detect leaves the choice to the library, which must replace both variables; the mode passed
    // in does not count.
    int16_t driver = Detect, mode = 0;
    InitGraph(driver, mode, "");
    EXPECT_EQ(GraphResult(), grOk);
    EXPECT_EQ(driver, D8bit);
    EXPECT_EQ(mode, m640x480);
    EXPECT_EQ(GetMaxX(), 639);
}

TEST_F(GraphTest, WithALinearFrameBufferTheLibraryMapsItAndDrawsThroughIt) {
    Open(D8bit, m640x480);
    EXPECT_NE(VesaModeInfo().PhysBasePtr, 0u);
    const auto setMode = VideoCalls(0x4F02);
    ASSERT_EQ(setMode.size(), 1u);
    // Bit 14 of BX asks the VESA BIOS for the linear frame buffer along with the mode.
    EXPECT_EQ(setMode[0].in.bx, VesaModeInfo().ModeNumber | 0x4000);
    EXPECT_TRUE(pc::CurrentVideoMode().linearFrameBuffer);
    // The mapped buffer is reached through a descriptor of its own, which CloseGraph has to give
    // back.
    EXPECT_EQ(pc::AllocatedDescriptorCount(), 1);

    PutPixel(100, 300, 77);  // 192100 bytes in: well past the first 64 KB
    EXPECT_EQ(Pixel(100, 300), 77);
    EXPECT_TRUE(VideoCalls(0x4F05).empty());

    CloseGraph();
    EXPECT_EQ(pc::AllocatedDescriptorCount(), 0);
}

TEST_F(GraphTest, WithoutALinearFrameBufferTheLibrarySwitchesBanksOnlyWhenTheBankChanges) {
    // The setting has to be in place before the mode is opened, since the library chooses between
    // buffer and window at that point.
    platform::Settings().linearFrameBuffer = false;
    ResetMachine();
    Open(D8bit, m640x480);
    EXPECT_EQ(VesaModeInfo().PhysBasePtr, 0u);
    EXPECT_EQ(VideoCalls(0x4F02)[0].in.bx, VesaModeInfo().ModeNumber);
    EXPECT_EQ(pc::AllocatedDescriptorCount(), 0);

    SetColor(9);
    // Even bank 0 is expected to be selected explicitly at first use, which accounts for the first
    // of the three switches.
    Line(0, 0, 99, 0);      // bank 0
    Line(0, 110, 99, 110);  // offset 70400: bank 1
    Line(0, 111, 99, 111);  // still bank 1
    // The offset is 479 * 640 + 639 = 307199, and divided by 65536 that gives bank 4.
    PutPixel(639, 479, 5);  // the last pixel: bank 4
    // The calls are collected before GetPixel below, which goes back to row 110 in bank 1 and
    // could add a switch.
    const auto switches = VideoCalls(0x4F05);
    ASSERT_EQ(switches.size(), 3u);
    EXPECT_EQ(switches[0].in.dx, 0);
    EXPECT_EQ(switches[1].in.dx, 1);
    EXPECT_EQ(switches[2].in.dx, 4);
    EXPECT_EQ(Pixel(99, 0), 9);
    EXPECT_EQ(Pixel(50, 111), 9);
    EXPECT_EQ(Pixel(639, 479), 5);
    EXPECT_EQ(GetPixel(50, 110), 9);
}

TEST_F(GraphTest, AFailedFrameBufferMappingFallsBackToTheWindowAndLeavesNoDescriptor) {
    // These are the DPMI steps of mapping: physical address mapping, descriptor allocation, then
    // setting the base and the limit. When one of the last two fails, a descriptor already exists
    // and must be freed.
    for (uint16_t failing : {uint16_t{0x0800}, uint16_t{0x0000}, uint16_t{0x0007}, uint16_t{0x0008}}) {
        SCOPED_TRACE(failing);
        pc::FailNextDpmiCall(failing);
        Open(D8bit, m640x480);
        EXPECT_FALSE(pc::CurrentVideoMode().linearFrameBuffer);
        EXPECT_EQ(pc::AllocatedDescriptorCount(), 0);
        // The offset is 200 * 640 + 10 = 128010, beyond the first 64 KB, so drawing through the
        // window has to reach bank 1.
        PutPixel(10, 200, 33);
        EXPECT_EQ(Pixel(10, 200), 33);
        CloseGraph();
    }
}

TEST_F(GraphTest, CloseGraphReturnsToTextModeAndLaterCallsDrawNothing) {
    Open();
    CloseGraph();
    // AX 0003h is the BIOS call that sets the 80x25 colour text mode.
    const auto textMode = VideoCalls(0x0003);
    ASSERT_EQ(textMode.size(), 1u);
    EXPECT_TRUE(pc::CurrentVideoMode().text);
    EXPECT_FALSE(GraphIsOpen());

    const std::vector<uint8_t> before = DisplayBytes(0, 64000);
    // The record is emptied after closing, so any call found at the end was made by the drawing
    // routines.
    pc::ClearRecordedInterruptCalls();
    SetColor(3);
    Line(0, 0, 100, 100);
    Rectangle(5, 5, 50, 50);
    Bar(0, 0, 319, 199);
    Circle(50, 50, 20);
    OutTextXY(0, 0, "text");
    ClearDevice();
    PutPixel(1, 1, 1);
    HLine(0, 10, 2);
    EXPECT_EQ(GraphResult(), grNoInitGraph);
    EXPECT_EQ(DisplayBytes(0, 64000), before);
    EXPECT_TRUE(Calls().empty());
}

TEST_F(GraphTest, InitGraphAgainSwitchesModesWithoutLeakingTheDescriptor) {
    Open(D8bit, m640x480);
    Open(D4bit, m800x600);
    EXPECT_EQ(GetMaxColor(), 15);
    EXPECT_EQ(GetMaxX(), 799);
    // A count of 2 would mean that the first mode's descriptor was still held after the second
    // opening.
    EXPECT_EQ(pc::AllocatedDescriptorCount(), 1);
}

TEST_F(GraphTest, TheExitChainClosesGraphicsAndPutsThePreviousProcedureBack) {
    // A lambda without captures can only reach a static variable here; it is set again below
    // because its value would outlast one run of the test.
    static bool earlierRan;
    earlierRan = false;
    rtl::ResetExit();
    // The earlier procedure is installed before the graph unit starts, so that the unit finds it
    // and can pass control on to it.
    rtl::ExitProc = [] { earlierRan = true; };
    StartGraphUnit();
    StartGraphUnit();  // a second start does not join twice
    Open();
    try {
        // Halt ends in a ProgramEnded exception here, which is caught so that the effects of the
        // exit chain can be checked.
        rtl::Halt(0);
    } catch (const rtl::ProgramEnded&) {
    }
    EXPECT_FALSE(GraphIsOpen());
    EXPECT_TRUE(pc::CurrentVideoMode().text);
    EXPECT_TRUE(earlierRan);
}

TEST_F(GraphTest, GraphResultHandsOutTheLastCodeOnce) {
    // Two calls come before the first read, yet a single code is handed out: the second read
    // already returns grOk.
    SetLineStyle(SolidLn, 0, 2);
    SetFillStyle(13, 1);
    EXPECT_EQ(GraphResult(), grError);
    EXPECT_EQ(GraphResult(), grOk);
}

TEST_F(GraphTest, ErrorMessagesHaveTheClassicTexts) {
    const struct {
        int16_t code;
        const char* text;
    } messages[] = {
        {grOk, "No error"},
        {grNoInitGraph, "(BGI) graphics not installed (use initgraph)"},
        {grNotDetected, "Graphics hardware not detected"},
        {grFileNotFound, "Device driver file not found"},
        {grInvalidDriver, "Invalid device driver file"},
        {grNoLoadMem, "Not enough memory to load driver"},
        {grNoScanMem, "Out of memory in scan fill"},
        {grNoFloodMem, "Out of memory in flood fill"},
        {grFontNotFound, "Font file not found"},
        {grNoFontMem, "Not enough memory to load font"},
        {grInvalidMode, "Invalid graphics mode for selected driver"},
        {grError, "Graphics error"},
        {grIOerror, "Graphics I/O error"},
        {grInvalidFont, "Invalid font file"},
        {grInvalidFontNum, "Invalid font number"},
        {grInvalidVersion, "Invalid version number"},
        {-15, "Graphics error (-15)"},
        {7, "Graphics error (7)"},
    };
    // The last two entries are codes without a text of their own, one negative and one positive;
    // they get the general message with the number appended.
    for (const auto& m : messages) EXPECT_EQ(GraphErrorMsg(m.code), m.text) << m.code;
}

}  // namespace
}  // namespace test
