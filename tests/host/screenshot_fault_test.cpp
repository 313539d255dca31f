// A failure at every file step of the pictures (the script's and the end's picture, the screenshot
// hotkey's numbered files): the n-th of the host calls that write a file fails, for every n in turn,
// until the picture takes fewer calls than n. After each, the earlier file is whole or the new one
// complete, the failure is reported with the path, and no temporary or claimed file is left behind.
//
// The n-th call is failed as for every file the run-time writes (rtl::FailFileOperation).
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>

#include "platform/host/png.h"
#include "platform/host/screenshot.h"
#include "platform/rtl/host_io.h"
#include "support/test_machine.h"
#include "tests/host/temp_path.h"

namespace {

namespace fs = std::filesystem;

class PictureFault : public test::MachineTest {
protected:
    void SetUp() override {
        MachineTest::SetUp();
        folder_ = hosttest::TestTempPath().string();
        fs::create_directories(folder_);
    }
    void TearDown() override {
        rtl::FailFileOperation(0, 0);
        fs::remove_all(folder_);
        MachineTest::TearDown();
    }

    std::set<std::string> Names() const {
        std::set<std::string> names;
        for (const auto& entry : fs::directory_iterator(folder_)) names.insert(entry.path().filename().string());
        return names;
    }
    static std::string Contents(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    std::string folder_;
};

TEST_F(PictureFault, APictureKeepsTheEarlierFileOrReplacesItWhole) {
    const std::string path = folder_ + "/last-display.png";
    std::string error;
    ASSERT_TRUE(host::WriteDisplayPng(path, error)) << error;
    const std::string picture = Contents(path);
    const std::string earlier = "the picture before";

    unsigned n = 1;
    for (;; ++n) {
        std::ofstream(path, std::ios::binary | std::ios::trunc) << earlier;
        error.clear();
        rtl::FailFileOperation(n, EIO);
        const bool written = host::WriteDisplayPng(path, error);
        const bool reached = !rtl::FileFailurePending();
        rtl::FailFileOperation(0, 0);
        const std::string step = "call " + std::to_string(n);
        if (!reached) {
            EXPECT_TRUE(written) << step << ": " << error;
            EXPECT_EQ(Contents(path), picture) << step;
            break;
        }
        EXPECT_FALSE(written) << step;
        EXPECT_EQ(error.rfind(path + ": ", 0), 0u) << step << ": " << error;
        EXPECT_EQ(Contents(path), earlier) << step;
        EXPECT_EQ(Names(), std::set<std::string>{"last-display.png"}) << step;
    }
    EXPECT_GE(n, 5u) << "the steps were not all reached";
}

TEST_F(PictureFault, AScreenshotIsWrittenWholeOrLeavesNoFile) {
    std::string error;
    ASSERT_TRUE(host::WriteDisplayPng(folder_ + "/reference", error)) << error;
    const std::string picture = Contents(folder_ + "/reference");
    fs::remove(folder_ + "/reference");
    unsigned n = 1;
    for (;; ++n) {
        fs::remove(folder_ + "/tandrel-0002.png");
        std::ofstream(folder_ + "/tandrel-0001.png") << "an earlier screenshot";
        std::string path;
        error.clear();
        rtl::FailFileOperation(n, EIO);
        const bool written = host::WriteScreenshot(folder_, path, error);
        const bool reached = !rtl::FileFailurePending();
        rtl::FailFileOperation(0, 0);
        const std::string step = "call " + std::to_string(n);
        EXPECT_EQ(Contents(folder_ + "/tandrel-0001.png"), "an earlier screenshot") << step;
        if (written) {
            // A failure the claim of the name can take (its empty file's close) changes nothing.
            EXPECT_EQ(Names(), (std::set<std::string>{"tandrel-0001.png", "tandrel-0002.png"})) << step;
            EXPECT_EQ(Contents(path), picture) << step;
        } else {
            EXPECT_NE(error.find("tandrel-0002.png: "), std::string::npos) << step << ": " << error;
            EXPECT_EQ(Names(), std::set<std::string>{"tandrel-0001.png"}) << step;
        }
        if (!reached) {
            EXPECT_TRUE(written) << step;
            break;
        }
    }
    EXPECT_GE(n, 6u) << "the steps were not all reached";
}

}  // namespace
