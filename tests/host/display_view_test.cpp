// What the front ends show: the current mode's frame from the display start, through the colours.
#include "platform/host/display_view.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/pc/display_memory.h"
#include "platform/pc/machine.h"
#include "platform/pc/video_bios.h"
#include "support/test_machine.h"

namespace {

class DisplayViewTest : public test::MachineTest {
protected:
    void SetUp() override {
        test::MachineTest::SetUp();
        pc::Registers regs;
        regs.bx = 0x101;  // 640 x 480, 256 colours
        ASSERT_EQ(Call(0x10, 0x4F02, regs).ax, 0x004F);
        // Page 0 in colour 1, page 1 in colour 2 with its first line and last pixel marked.
        pc::FillDisplayMemory(0, PageBytes, 1);
        pc::FillDisplayMemory(PageBytes, PageBytes, 2);
        pc::FillDisplayMemory(PageBytes, 640, 3);
        pc::FillDisplayMemory(2 * PageBytes - 1, 1, 4);
    }

    uint16_t SetDisplayStart(uint16_t pixel, uint16_t line) {
        pc::Registers regs;
        regs.bl = 0;
        regs.cx = pixel;
        regs.dx = line;
        return Call(0x10, 0x4F07, regs).ax;
    }

    static std::vector<uint8_t> Shown() {
        const host::DisplayView view = host::CurrentDisplayView();
        std::vector<uint8_t> pixels(size_t{view.width} * view.height);
        host::PackPixels(view, pixels.data());
        return pixels;
    }

    static constexpr uint32_t PageBytes = 640 * 480;
};

TEST_F(DisplayViewTest, TheFrameIsShownFromTheDisplayStart) {
    EXPECT_EQ(Shown(), std::vector<uint8_t>(PageBytes, 1));

    ASSERT_EQ(SetDisplayStart(0, 480), 0x004F);
    const std::vector<uint8_t> page1 = Shown();
    EXPECT_EQ(page1.front(), 3);
    EXPECT_EQ(page1[639], 3);
    EXPECT_EQ(page1[640], 2);
    EXPECT_EQ(page1.back(), 4);

    const host::DisplayView view = host::CurrentDisplayView();
    std::vector<uint32_t> argb(PageBytes);
    host::ConvertToArgb(view, argb.data(), 640);
    EXPECT_EQ(argb[0], 0xFF00AAAAu);        // DAC 3: cyan
    EXPECT_EQ(argb[640], 0xFF00AA00u);      // DAC 2: green
    EXPECT_EQ(argb.back(), 0xFFAA0000u);    // DAC 4: red

    ASSERT_EQ(SetDisplayStart(1, 479), 0x004F);  // one pixel into page 0's last line
    const std::vector<uint8_t> shifted = Shown();
    EXPECT_EQ(shifted[0], 1);
    EXPECT_EQ(shifted[638], 1);
    EXPECT_EQ(shifted[639], 3);  // the line runs on into page 1's first
    EXPECT_EQ(shifted.back(), 2);
}

// Display memory refuses no offset of its own; the view never reads past its end.
TEST_F(DisplayViewTest, AStartThatWouldRunPastDisplayMemoryIsShownFromZero) {
    pc::SetDisplayStart(pc::DisplayMemorySize - PageBytes + 1);
    EXPECT_EQ(host::CurrentDisplayView().pixels, pc::DisplayMemoryView());
    pc::SetDisplayStart(pc::DisplayMemorySize - PageBytes);
    EXPECT_EQ(host::CurrentDisplayView().pixels, pc::DisplayMemoryView() + pc::DisplayMemorySize - PageBytes);
}

}  // namespace
