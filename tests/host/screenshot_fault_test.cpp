// A failure at every file step of the pictures (the script's and the end's picture, the screenshot
// hotkey's numbered files): the n-th of the host calls that write a file fails, for every n in turn,
// until the picture takes fewer calls than n. After each, the earlier file is whole or the new one
// complete, the failure is reported with the path, and no temporary or claimed file is left behind.
//
// The pictures are written by POSIX calls, not by the run-time's files, so the failure is injected
// here: this test program's own definitions of the calls stand in front of the C library's and fail
// the n-th one while a count is armed.
#include <gtest/gtest.h>

#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>

#include "platform/host/png.h"
#include "platform/host/screenshot.h"
#include "support/test_machine.h"
#include "tests/host/temp_path.h"

namespace {

// Calls still to pass before the failing one; 0: nothing armed.
unsigned callsToFailure = 0;

// True when this call is the one to fail (errno set).
bool FailsNow() {
    if (callsToFailure == 0) return false;
    if (--callsToFailure > 0) return false;
    errno = EIO;
    return true;
}

template <typename Function>
Function Real(const char* name) {
    return reinterpret_cast<Function>(::dlsym(RTLD_NEXT, name));
}

}  // namespace

extern "C" {

int mkostemp(char* pattern, int flags) {
    static const auto real = Real<int (*)(char*, int)>("mkostemp");
    if (FailsNow()) return -1;
    return real(pattern, flags);
}

int fchmod(int fd, mode_t mode) noexcept {
    static const auto real = Real<int (*)(int, mode_t)>("fchmod");
    if (FailsNow()) return -1;
    return real(fd, mode);
}

ssize_t write(int fd, const void* data, size_t size) {
    static const auto real = Real<ssize_t (*)(int, const void*, size_t)>("write");
    if (FailsNow()) return -1;
    return real(fd, data, size);
}

// A failing close still lets the descriptor go, as the host's does.
int close(int fd) {
    static const auto real = Real<int (*)(int)>("close");
    const bool fail = FailsNow();
    const int result = real(fd);
    if (!fail) return result;
    errno = EIO;
    return -1;
}

int rename(const char* from, const char* to) noexcept {
    static const auto real = Real<int (*)(const char*, const char*)>("rename");
    if (FailsNow()) return -1;
    return real(from, to);
}

}  // extern "C"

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
        callsToFailure = 0;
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
        callsToFailure = n;
        const bool written = host::WriteDisplayPng(path, error);
        const bool reached = callsToFailure == 0;
        callsToFailure = 0;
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
        callsToFailure = n;
        const bool written = host::WriteScreenshot(folder_, path, error);
        const bool reached = callsToFailure == 0;
        callsToFailure = 0;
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
