// A failure at every file step of the swap file, putting the screen aside and bringing it back: the
// n-th host file call fails, for every n in turn, until SwapScreen makes fewer calls than n. After
// each, the earlier swap file is whole or the new one complete, the failure ends the program with its
// run-time error, and no temporary file is left in the folder.
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "platform/graph/graph.h"
#include "platform/rtl/exit.h"
#include "platform/rtl/files.h"
#include "services/swap.h"
#include "support/framework_test.h"
#include "vscreen/driver.h"

namespace {

constexpr const char* SwapName = "screen.swp";

class SwapFault : public test::FrameworkTest {
protected:
    void SetUp() override {
        FrameworkTest::SetUp();
        StartCore();
        graph::SetMaxCoordinates(63, 39);  // three bands
        graph::SetViewPort(0, 0, 63, 39, true);
    }

    static void Paint(uint8_t seed) {
        for (int y = 0; y < 40; ++y)
            for (int x = 0; x < 64; ++x) VirtualBuffer()[y * VirtualWidth() + x] = static_cast<uint8_t>(x * 7 + y * 13 + seed);
    }
    static std::vector<uint8_t> Screen() {
        std::vector<uint8_t> pixels;
        for (int y = 0; y < 40; ++y) pixels.insert(pixels.end(), VirtualBuffer() + y * VirtualWidth(), VirtualBuffer() + y * VirtualWidth() + 64);
        return pixels;
    }

    std::set<std::string> FolderNames() const {
        std::set<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(Folder())) names.insert(entry.path().filename().string());
        return names;
    }

    // Without the exit procedure, whose error screen would wait for the halt keys.
    static test::ProgramEnd RunBare(const std::function<void()>& body) {
        rtl::ResetExit();
        rtl::ExitProc = nullptr;
        return Run(body);
    }
};

TEST_F(SwapFault, PuttingAsideKeepsTheEarlierFileOrWritesTheNewOneWhole) {
    Paint(3);
    ASSERT_FALSE(RunBare([] { SwapScreen(false, SwapName); }).ended);
    const std::string earlier = ReadFile(SwapName);
    Paint(9);
    ASSERT_FALSE(RunBare([] { SwapScreen(false, SwapName); }).ended);
    const std::string written = ReadFile(SwapName);
    ASSERT_NE(written, earlier);
    const std::set<std::string> names = FolderNames();

    uint32_t n = 1;
    for (;; ++n) {
        WriteFile(SwapName, earlier);
        rtl::FailFileOperation(n, EIO);
        const test::ProgramEnd end = RunBare([] { SwapScreen(false, SwapName); });
        if (rtl::FileFailurePending()) break;
        const std::string step = "call " + std::to_string(n);
        EXPECT_TRUE(end.ended && end.errorAddr != 0 && end.exitCode == rtl::error::DiskWriteError) << step << ": " << end.exitCode;
        const std::string now = ReadFile(SwapName);
        EXPECT_TRUE(now == earlier || now == written) << step << ": " << now.size() << " bytes";
        EXPECT_EQ(FolderNames(), names) << step;
    }
    rtl::FailFileOperation(0, 0);
    EXPECT_GE(n, 6u) << "the steps were not all reached";
    EXPECT_EQ(ReadFile(SwapName), written);
}

TEST_F(SwapFault, BringingBackKeepsTheFileUntilEveryBandIsDrawn) {
    Paint(3);
    const std::vector<uint8_t> painted = Screen();
    ASSERT_FALSE(RunBare([] { SwapScreen(false, SwapName); }).ended);
    const std::string file = ReadFile(SwapName);
    std::set<std::string> names = FolderNames();

    uint32_t n = 1;
    for (;; ++n) {
        WriteFile(SwapName, file);
        Paint(77);
        rtl::FailFileOperation(n, EIO);
        const test::ProgramEnd end = RunBare([] { SwapScreen(true, SwapName); });
        if (rtl::FileFailurePending()) break;
        const std::string step = "call " + std::to_string(n);
        EXPECT_TRUE(end.ended && end.errorAddr != 0) << step;
        EXPECT_TRUE(end.exitCode == rtl::error::DiskReadError || end.exitCode == rtl::error::DiskWriteError)
            << step << ": " << end.exitCode;
        // The file goes only once the screen is back; a failing removal leaves it, whole.
        EXPECT_EQ(ReadFile(SwapName), file) << step;
        EXPECT_EQ(FolderNames(), names) << step;
    }
    rtl::FailFileOperation(0, 0);
    EXPECT_GE(n, 5u) << "the steps were not all reached";
    EXPECT_TRUE(Screen() == painted);
    EXPECT_FALSE(FileExists(SwapName));
}

}  // namespace
