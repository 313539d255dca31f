// Installation, removal and presentation of the virtual screen.
#include <string>
#include <vector>

#include "platform/pc/dpmi.h"
#include "platform/pc/machine.h"
#include "platform/rtl/exit.h"
#include "platform/rtl/heap.h"
#include "vscreen_fixture.h"

namespace {

using namespace graph;

TEST_F(VirtualScreenTest, IsRefusedOutsideA256ColourModeAndChangesNothing) {
    StartGraphics(D4bit, m640x480);
    const DriverHooks before = CurrentHooks();
    const uint32_t freeBefore = rtl::MemAvail();
    // The size is larger than the display on both axes, so a half-done installation would show in
    // GetMaxX and GetMaxY.
    EXPECT_FALSE(InstallVirtualScreen(2000, 2000, 1, false));
    EXPECT_EQ(GetMaxX(), 639);
    EXPECT_EQ(GetMaxY(), 479);
    EXPECT_TRUE(CurrentHooks() == before);
    EXPECT_EQ(rtl::MemAvail(), freeBefore);
    EXPECT_EQ(VirtualBuffer(), nullptr);
}

TEST_F(VirtualScreenTest, SecondInstallationIsRefusedAndAllocatesNothing) {
    StartGraphics();
    ASSERT_TRUE(InstallVirtualScreen(800, 600, 1, false));
    const uint32_t freeAfterFirst = rtl::MemAvail();
    // The size differs from the first one, so a replacement would show in the width as well as in
    // the free memory.
    EXPECT_FALSE(InstallVirtualScreen(1000, 1000, 1, false));
    EXPECT_EQ(rtl::MemAvail(), freeAfterFirst);
    EXPECT_EQ(VirtualWidth(), 800);
}

// The requested values go to InstallVirtualScreen unchanged; width and height are what it should
// make of them.
struct SizeCase {
    int16_t requestedX, requestedY;
    uint8_t pages;
    int16_t width, height;
};

class VirtualScreenSizes : public VirtualScreenTest, public testing::WithParamInterface<SizeCase> {};

// Each axis is raised to the display's size if smaller, then to a multiple of four: 1023 x 1021
// becomes 1024 x 1024, and -5 x 700 becomes 640 x 700.
TEST_P(VirtualScreenSizes, RoundUpToMultiplesOfFourAndNeverBelowTheDisplay) {
    const SizeCase c = GetParam();
    StartGraphics();
    const uint32_t freeBefore = rtl::MemAvail();
    ASSERT_TRUE(InstallVirtualScreen(c.requestedX, c.requestedY, c.pages, false));
    EXPECT_EQ(VirtualWidth(), c.width);
    EXPECT_EQ(VirtualHeight(), c.height);
    EXPECT_EQ(GetMaxX(), c.width - 1);
    EXPECT_EQ(GetMaxY(), c.height - 1);
    // The heap must shrink by the pixel bytes alone, with nothing extra: 1024 x 1024 with two
    // pages takes 2 097 152.
    EXPECT_EQ(freeBefore - rtl::MemAvail(), uint32_t(c.width) * c.height * c.pages);
    // The display's limits stay at the real mode while GetMaxX and GetMaxY report the virtual
    // size.
    EXPECT_EQ(DisplayMaxX(), 639);
    EXPECT_EQ(DisplayMaxY(), 479);
}

INSTANTIATE_TEST_SUITE_P(Requests, VirtualScreenSizes,
                         testing::Values(SizeCase{100, 100, 1, 640, 480},    // smaller than the display
                                         SizeCase{639, 479, 1, 640, 480},    // the display's own largest x, y
                                         SizeCase{2000, 2000, 1, 2000, 2000},  // 4 000 000 bytes
                                         SizeCase{1023, 1021, 2, 1024, 1024},
                                         SizeCase{-5, 700, 1, 640, 700}),
                         [](const auto& info) {
                             // The index keeps the names unique, which GoogleTest requires: two of
                             // the cases both end in 640x480.
                             return std::to_string(info.index) + "_" + std::to_string(info.param.width) + "x" +
                                    std::to_string(info.param.height);
                         });

TEST_F(VirtualScreenTest, ViewportCoversTheVirtualScreenAndRemovalGivesTheDisplayBack) {
    StartGraphics();
    // Hooks, free memory and descriptors are noted before the installation, so that the removal
    // can be checked against the exact state it has to restore.
    const DriverHooks libraryHooks = CurrentHooks();
    const uint32_t freeBefore = rtl::MemAvail();
    const int descriptorsBefore = pc::AllocatedDescriptorCount();  // Graph's own, for its LFB access
    ASSERT_TRUE(InstallVirtualScreen(2000, 2000, 1, false));
    EXPECT_EQ(pc::AllocatedDescriptorCount(), descriptorsBefore + 1);
    ViewPortType vp;
    GetViewSettings(vp);
    EXPECT_EQ(vp.x1, 0);
    EXPECT_EQ(vp.y1, 0);
    EXPECT_EQ(vp.x2, 1999);
    EXPECT_EQ(vp.y2, 1999);
    EXPECT_TRUE(vp.clip);
    const DriverHooks installed = CurrentHooks();  // all eight replaced
    EXPECT_NE(installed.directPutPixel, libraryHooks.directPutPixel);
    EXPECT_NE(installed.getPixel, libraryHooks.getPixel);
    EXPECT_NE(installed.putPixel, libraryHooks.putPixel);
    EXPECT_NE(installed.setActivePage, libraryHooks.setActivePage);
    EXPECT_NE(installed.getScanLine, libraryHooks.getScanLine);
    EXPECT_NE(installed.patternLine, libraryHooks.patternLine);
    EXPECT_NE(installed.hLine, libraryHooks.hLine);
    EXPECT_NE(installed.vLine, libraryHooks.vLine);

    const uint16_t selector = LinearSelector();
    ASSERT_NE(selector, 0);
    RemoveVirtualScreen();
    EXPECT_EQ(VirtualBuffer(), nullptr);
    EXPECT_EQ(GetMaxX(), 639);
    EXPECT_EQ(GetMaxY(), 479);
    GetViewSettings(vp);
    EXPECT_EQ(vp.x2, 639);
    EXPECT_EQ(vp.y2, 479);
    // All the hooks must be Graph's own again: a virtual one left behind would draw into a buffer
    // that has been released.
    EXPECT_TRUE(CurrentHooks() == libraryHooks);
    EXPECT_EQ(rtl::MemAvail(), freeBefore);
    EXPECT_EQ(pc::AllocatedDescriptorCount(), descriptorsBefore);
    EXPECT_EQ(LinearSelector(), 0);

    // A later installation starts afresh, with a new descriptor.
    ASSERT_TRUE(InstallVirtualScreen(1000, 1000, 1, false));
    EXPECT_NE(LinearSelector(), 0);
    EXPECT_EQ(pc::AllocatedDescriptorCount(), descriptorsBefore + 1);
}

TEST_F(VirtualScreenTest, IsRefusedOnceGraphicsIsClosed) {
    StartGraphics();
    CloseGraph();
    EXPECT_FALSE(InstallVirtualScreen(640, 480, 1, false));
    EXPECT_EQ(VirtualBuffer(), nullptr);
}

TEST_F(VirtualScreenTest, GraphsOwnBankedDrawingIsRightAfterRemoval) {
    platform::Settings().linearFrameBuffer = false;
    // The reset makes the machine take up the changed setting. It has to come before graphics
    // starts, so that Graph picks banked access.
    ResetMachine();
    StartGraphics();
    graph::PutPixel(0, 0, 1);  // Graph's own driver now has bank 0 in the window
    ASSERT_TRUE(InstallVirtualScreen(640, 480, 1, true));
    // The 307 200 bytes of the display take banks 0 to 4, so bank 4 is the one left in the window.
    PresentScreen(0, 0, 0);  // leaves the window on the last bank
    RemoveVirtualScreen();
    // This pixel is byte 10 * 640 + 10 = 6410, in bank 0. If Graph's driver still believed bank 0
    // was selected, it would skip the switch and write into bank 4 instead.
    graph::PutPixel(10, 10, 0x55);  // bank 0, through Graph's own driver again
    EXPECT_EQ(pc::DisplayMemoryView()[10 * 640 + 10], 0x55);
    EXPECT_EQ(graph::GetPixel(10, 10), 0x55);
}

TEST_F(VirtualScreenTest, PresentationKeepsTheLineLengthOfItsInstallation) {
    StartGraphics();
    ASSERT_TRUE(InstallVirtualScreen(1024, 1024, 2, true));
    FillWithSignatures();
    int16_t driver = D8bit, mode = m1024x768;  // a program changes the mode under the virtual screen
    InitGraph(driver, mode, "");
    // 1024 - 640 = 384 and 1024 - 480 = 544. Measured against the new 1024 x 768 mode this origin
    // would be out of range.
    PresentScreen(384, 544, 1);  // the largest origin for the installation's 640 x 480
    EXPECT_EQ(pc::DisplayMemoryView()[640], Signature(384, 545, 1));  // rows 640 bytes apart
    EXPECT_EQ(pc::DisplayMemoryView()[479 * 640 + 639], Signature(1023, 1023, 1));
}

TEST_F(VirtualScreenTest, PresentingWhileNeverInstalledDoesNothing) {
    StartGraphics();
    pc::FillDisplayMemory(0, 640 * 480, 0x5A);
    PresentScreen(0, 0, 0);
    // Both paths are also called directly, because PresentScreen points to just one of them.
    PresentBanked(0, 0, 0);
    PresentLinear(0, 0, 0);
    EXPECT_EQ(ShownPixel(0, 0), 0x5A);
    EXPECT_EQ(ShownPixel(639, 479), 0x5A);
}

// ---- Presentation, through both paths ---------------------------------------------------------------

struct PathCase {
    bool forceBanked;
    const char* name;
};

// The virtual screen is larger than the display on both axes and has two pages, so a wrong origin,
// line length or page shows up as wrong pixels.
class Presentation : public VirtualScreenTest, public testing::WithParamInterface<PathCase> {
protected:
    void SetUp() override {
        VirtualScreenTest::SetUp();
        StartGraphics();
        ASSERT_TRUE(InstallVirtualScreen(1000, 700, 2, GetParam().forceBanked));
        FillWithSignatures();
    }

    // Every display pixel against the virtual screen's pixel it should show.
    static void ExpectDisplayShows(int originX, int originY, int page) {
        // Mismatches are counted and checked once, as a check for each pixel could print 307 200
        // failures.
        int wrong = 0;
        for (int y = 0; y < 480; ++y)
            for (int x = 0; x < 640; ++x)
                wrong += ShownPixel(x, y) != Signature(originX + x, originY + y, page);
        EXPECT_EQ(wrong, 0) << "at origin " << originX << ", " << originY << " page " << page;
    }
};

TEST_P(Presentation, UsesThePathTheModeAndTheCallerChose) {
    // PresentScreen is a function pointer, so comparing it shows directly which path the
    // installation chose.
    EXPECT_EQ(PresentScreen == PresentBanked, GetParam().forceBanked);
    EXPECT_EQ(PresentScreen == PresentLinear, !GetParam().forceBanked);
}

TEST_P(Presentation, ShowsTheWindowAtEveryValidOrigin) {
    PresentScreen(0, 0, 0);
    ExpectDisplayShows(0, 0, 0);
    // 1000 - 640 = 360 and 700 - 480 = 220, so one more in either direction would read past the
    // virtual screen.
    PresentScreen(360, 220, 0);  // the largest origin: last column and line on the display's last
    ExpectDisplayShows(360, 220, 0);
    EXPECT_EQ(ShownPixel(639, 479), VirtualByte(999, 699));
    // An origin that is no multiple of four, on the second page, tests the start address without
    // any alignment to help it.
    PresentScreen(123, 45, 1);
    ExpectDisplayShows(123, 45, 1);
}

TEST_P(Presentation, InvalidOriginsAndPagesCopyNothing) {
    pc::FillDisplayMemory(0, 640 * 480, 0xEE);
    // The first two are one past the largest origin on one axis. The extreme values catch a range
    // check done in 16 bits, where 32767 + 640 would wrap to a negative number.
    const int16_t invalid[][2] = {{361, 0}, {0, 221}, {-1, 0}, {0, -1}, {-32768, -32768}, {32767, 32767}};
    for (auto& origin : invalid) PresentScreen(origin[0], origin[1], 0);
    // The installation has two pages, 0 and 1, so 2 is the first invalid number.
    PresentScreen(0, 0, 2);  // past the last page
    EXPECT_EQ(ShownPixel(0, 0), 0xEE);
    EXPECT_EQ(ShownPixel(639, 479), 0xEE);
}

TEST_P(Presentation, SwitchesBanksOnlyOnTheBankedPathStartingWithBankZero) {
    // SetUp has already started graphics and installed the screen; their interrupt calls must not
    // be counted here.
    pc::ClearRecordedInterruptCalls();
    PresentScreen(0, 0, 0);
    // The second presentation shows that each one selects bank 0 afresh, although the first has
    // left bank 4 in the window.
    PresentScreen(1, 1, 0);
    std::vector<uint16_t> banks;
    for (const pc::InterruptCall& call : pc::RecordedInterruptCalls()) {
        if (call.number != 0x10) continue;
        // VESA function 4F05h with BX = 0 sets the position of window A, and DX holds the bank.
        EXPECT_EQ(call.in.ax, 0x4F05);
        EXPECT_EQ(call.in.bx, 0);
        banks.push_back(call.in.dx);
    }
    if (GetParam().forceBanked) {
        // 307 200 bytes: banks 0 to 4 for each presentation.
        EXPECT_EQ(banks, (std::vector<uint16_t>{0, 1, 2, 3, 4, 0, 1, 2, 3, 4}));
    } else {
        EXPECT_TRUE(banks.empty());
    }
}

INSTANTIATE_TEST_SUITE_P(Paths, Presentation,
                         testing::Values(PathCase{true, "Banked"}, PathCase{false, "Linear"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(VirtualScreenTest, ModeWithoutLinearFrameBufferPresentsBanked) {
    platform::Settings().linearFrameBuffer = false;
    ResetMachine();
    StartGraphics();
    ASSERT_TRUE(InstallVirtualScreen(640, 480, 1, false));
    // The caller did not force banks here; the mode's lack of a linear frame buffer decides alone,
    // and no selector is allocated.
    EXPECT_TRUE(PresentScreen == PresentBanked);
    EXPECT_EQ(LinearSelector(), 0);
}

// ---- The linear frame buffer's set-up ----------------------------------------------------------------

TEST_F(VirtualScreenTest, LinearSetUpCallsDpmiWithExactRegisters) {
    StartGraphics();
    const uint32_t physical = VesaModeInfo().PhysBasePtr;
    ASSERT_NE(physical, 0u);
    // Graph makes DPMI calls of its own when it starts, so the record is emptied to leave just
    // those of the installation.
    pc::ClearRecordedInterruptCalls();
    ASSERT_TRUE(InstallVirtualScreen(640, 480, 1, false));
    std::vector<pc::InterruptCall> dpmi;
    for (const pc::InterruptCall& call : pc::RecordedInterruptCalls())
        if (call.number == 0x31) dpmi.push_back(call);
    ASSERT_EQ(dpmi.size(), 4u);

    EXPECT_EQ(dpmi[0].in.ax, 0x0800);  // map 307 200 bytes of the frame buffer
    EXPECT_EQ(dpmi[0].in.bx, physical >> 16);
    EXPECT_EQ(dpmi[0].in.cx, physical & 0xFFFF);
    // SI:DI holds the size: 640 * 480 = 307 200 = 0004B000h, split into 0004h and B000h.
    EXPECT_EQ(dpmi[0].in.si, 0x0004);
    EXPECT_EQ(dpmi[0].in.di, 0xB000);
    // The mapping returns the linear address in BX:CX, but setting the base takes it in CX:DX, so
    // the halves change registers below.
    const uint16_t linearHigh = dpmi[0].out.bx, linearLow = dpmi[0].out.cx;

    EXPECT_EQ(dpmi[1].in.ax, 0x0000);  // one descriptor
    EXPECT_EQ(dpmi[1].in.cx, 1);
    const uint16_t selector = dpmi[1].out.ax;
    EXPECT_EQ(selector, LinearSelector());

    EXPECT_EQ(dpmi[2].in.ax, 0x0007);  // its base: the mapped address
    EXPECT_EQ(dpmi[2].in.bx, selector);
    EXPECT_EQ(dpmi[2].in.cx, linearHigh);
    EXPECT_EQ(dpmi[2].in.dx, linearLow);

    EXPECT_EQ(dpmi[3].in.ax, 0x0008);  // its limit: the last of the 307 200 bytes
    EXPECT_EQ(dpmi[3].in.bx, selector);
    // A limit is the last valid offset, not the size: 4B000h - 1 = 4AFFFh, again split into two
    // halves.
    EXPECT_EQ(dpmi[3].in.cx, 0x0004);
    EXPECT_EQ(dpmi[3].in.dx, 0xAFFF);
}

struct FailureCase {
    uint16_t function;
    int runtimeError;  // 0: installation goes on
};

// Each case lets one DPMI step of the linear set-up fail and names the run-time error that should
// follow.
class LinearSetUpFailure : public VirtualScreenTest, public testing::WithParamInterface<FailureCase> {};

TEST_P(LinearSetUpFailure, StopsWithItsRunTimeError) {
    StartGraphics();
    // Set after graphics has started, because Graph allocates a descriptor itself and would
    // otherwise use up the failure.
    pc::FailNextDpmiCall(GetParam().function);
    if (GetParam().runtimeError == 0) {
        EXPECT_TRUE(InstallVirtualScreen(640, 480, 1, false));  // a refused limit is not reported
        return;
    }
    try {
        InstallVirtualScreen(640, 480, 1, false);
        FAIL() << "the installation went on";
    } catch (const rtl::ProgramEnded& end) {
        EXPECT_EQ(end.exitCode, GetParam().runtimeError);
        // A run-time error carries an address; a plain Halt with the same exit code would leave it
        // at 0.
        EXPECT_NE(end.errorAddr, 0u);
    }
}

INSTANTIATE_TEST_SUITE_P(Steps, LinearSetUpFailure,
                         testing::Values(FailureCase{0x0800, 124}, FailureCase{0x0000, 125},
                                         FailureCase{0x0007, 126}, FailureCase{0x0008, 0}),
                         [](const auto& info) { return "Function" + std::to_string(info.param.function); });

TEST_F(VirtualScreenTest, ExhaustedHeapIsRunTimeError203) {
    // More than the 64 MiB heap; and more than a signed 32-bit size can say.
    const int16_t sizes[][3] = {{10000, 10000, 1}, {32767, 32767, 3}};
    // 10000 x 10000 needs 100 000 000 bytes, and the heap has 67 108 864. The second needs over
    // 3.2 thousand million, which would turn negative in a signed 32-bit size and could pass for a
    // small request.
    for (auto& size : sizes) {
        StartGraphics();  // the run-time error's end closed graphics
        try {
            InstallVirtualScreen(size[0], size[1], static_cast<uint8_t>(size[2]), false);
            // ADD_FAILURE does not return, unlike FAIL, so the second size is still tried when the
            // first one fails.
            ADD_FAILURE() << "a buffer for " << size[0] << " x " << size[1] << " was allocated";
        } catch (const rtl::ProgramEnded& end) {
            EXPECT_EQ(end.exitCode, 203);
        }
        // The error must leave no buffer pointer set, or the next round would count as a second
        // installation and be refused before it reaches the heap.
        EXPECT_EQ(VirtualBuffer(), nullptr);
    }
}

}  // namespace
