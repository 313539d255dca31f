// The presentation's moves: whole units, then the rest of each line. No mode of the adapter has
// lines that are not whole units, so the test gives the mode information a line of 642 bytes.
#include "vscreen_fixture.h"

namespace {

TEST_F(VirtualScreenTest, LinesOfPartUnitsArePresentedWhole) {
    StartGraphics();
    auto& modeInfo = const_cast<graph::VesaModeInfoType&>(graph::VesaModeInfo());
    modeInfo.BytesPerScanLine = 642;  // 160 units of 4 (80 of 8) and 2 bytes more
    ASSERT_TRUE(InstallVirtualScreen(800, 600, 1, true));
    FillWithSignatures();
    PresentScreen(100, 50, 0);
    for (int row : {0, 101, 102, 479})  // rows 101 and 102 straddle the first two banks
        for (int x = 0; x < 642; ++x)
            ASSERT_EQ(pc::DisplayMemoryView()[row * 642 + x], Signature(100 + x, 50 + row, 0)) << row << ", " << x;
}

}  // namespace
