// A failure at every file step of BMP Save: the n-th host file call fails, for every n in turn, until
// Save makes fewer calls than n. After each, the earlier picture is whole or the new one complete, the
// failure ends the program with its run-time error, and no temporary file is left in the folder.
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <set>
#include <string>

#include "imagefile/bmp.h"
#include "platform/graph/graph.h"
#include "platform/rtl/exit.h"
#include "platform/rtl/files.h"
#include "support/framework_test.h"

namespace {

class SaveFault : public test::FrameworkTest {
protected:
    void SetUp() override {
        FrameworkTest::SetUp();
        StartCore();
        for (int y = 0; y < 30; ++y)
            for (int x = 0; x < 41; ++x) graph::PutPixel(static_cast<int16_t>(x), static_cast<int16_t>(y), (x * 3 + y) & 0xFF);
    }

    std::set<std::string> FolderNames() const {
        std::set<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(Folder())) names.insert(entry.path().filename().string());
        return names;
    }

    // Without the exit procedure, whose error screen would wait for the halt keys.
    static test::ProgramEnd RunBare(const std::function<void()>& body) {
        rtl::ExitProc = nullptr;
        return Run(body);
    }
};

void SavePicture() { Save("rr.bmp", 0, 0, 41, 30); }

TEST_F(SaveFault, TheEarlierPictureStaysWholeOrTheNewOneIsComplete) {
    for (const bool pictureExists : {true, false}) {
        const std::string earlier = pictureExists ? "BM an earlier picture" : "";
        auto prepare = [&] {
            std::filesystem::remove("rr.bmp");
            if (pictureExists) WriteFile("rr.bmp", earlier);
            rtl::ResetExit();
        };
        prepare();
        ASSERT_FALSE(RunBare(SavePicture).ended);
        const std::string saved = ReadFile("rr.bmp");
        ASSERT_EQ(saved.size(), 54u + 1024 + 44 * 30);
        const std::set<std::string> names = FolderNames();

        uint32_t n = 1;
        for (;; ++n) {
            prepare();
            rtl::FailFileOperation(n, EIO);
            const test::ProgramEnd end = RunBare(SavePicture);
            if (rtl::FileFailurePending()) break;
            const std::string step = (pictureExists ? "earlier picture, call " : "no picture, call ") + std::to_string(n);
            EXPECT_TRUE(end.ended && end.errorAddr != 0 && end.exitCode == rtl::error::DiskWriteError)
                << step << ": " << end.exitCode;
            const std::string now = ReadFile("rr.bmp");
            const bool earlierWhole = pictureExists ? now == earlier : !FileExists("rr.bmp");
            EXPECT_TRUE(earlierWhole || now == saved) << step << ": " << now.size() << " bytes";
            std::set<std::string> expected = names;
            if (!FileExists("rr.bmp")) expected.erase("rr.bmp");
            EXPECT_EQ(FolderNames(), expected) << step;
        }
        rtl::FailFileOperation(0, 0);
        EXPECT_GE(n, 6u) << "the steps were not all reached";
        EXPECT_EQ(ReadFile("rr.bmp"), saved);
    }
}

}  // namespace
