// The host's own files: what is refused when read whole, and what a replacement leaves behind.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>

#include "platform/host/host_files.h"
#include "temp_path.h"

namespace {

namespace fs = std::filesystem;

class HostFilesTest : public ::testing::Test {
protected:
    // Clearing before creating means leftovers of a run that stopped before TearDown cannot upset
    // the counts from Entries().
    void SetUp() override {
        folder_ = hosttest::TestTempPath().string();
        fs::remove_all(folder_);
        fs::create_directories(folder_);
    }
    void TearDown() override { fs::remove_all(folder_); }
    std::string Path(const std::string& name) const { return folder_ + "/" + name; }
    // The stream is a temporary that ends with its statement, so the bytes are flushed and the
    // file closed before the path is returned.
    std::string Make(const std::string& name, const std::string& text) const {
        std::ofstream(Path(name), std::ios::binary) << text;
        return Path(name);
    }
    static std::string Contents(const std::string& path) {
        std::ifstream file(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    }
    // Counts only what lies directly in the folder: a subfolder is one entry, whatever it holds.
    // The {} is the end iterator.
    size_t Entries() const { return size_t(std::distance(fs::directory_iterator(folder_), {})); }
    std::string folder_;
};

TEST_F(HostFilesTest, WhatCannotBeReadWholeIsRefusedWithItsReason) {
    const std::string big = Make("big.txt", std::string(2000, 'x'));
    const std::string fits = Make("fits.txt", std::string(1000, 'y'));
    const std::string fifo = Path("fifo");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // The size message gives the limit in whole megabytes, so a limit of 1000 bytes reads as "0
    // MB".
    struct Case {
        std::string path;
        size_t largest;
        std::string error;
    } cases[] = {
        {folder_, 1000, folder_ + ": is a folder, not a file"},
        {big, 1000, big + ": larger than 0 MB, not read"},
        {"/dev/zero", size_t{1} << 20, "/dev/zero: is a device, a FIFO or a socket, not a file"},  // never ends
        {fifo, 1000, fifo + ": is a device, a FIFO or a socket, not a file"},  // no writer: would wait
        {Path("missing.txt"), 1000, Path("missing.txt") + ": No such file or directory"},
    };
    for (const Case& c : cases) {
        // The marker shows a refusal that clears or partly fills the buffer, which an empty string
        // would hide.
        std::string bytes = "kept", error;
        EXPECT_FALSE(host::ReadWholeFile(c.path, bytes, error, c.largest)) << c.path;
        EXPECT_EQ(error, c.error);
        EXPECT_EQ(bytes, "kept") << "nothing is taken from a refused file";
    }
    std::string bytes, error;
    // The file is exactly as long as the limit, so the limit itself is still accepted.
    ASSERT_TRUE(host::ReadWholeFile(fits, bytes, error, 1000)) << error;
    EXPECT_EQ(bytes, std::string(1000, 'y'));
    EXPECT_EQ(host::LargestReadFile, size_t{64} << 20);
}

// An input script may come through a pipe from the program that drives it.
TEST_F(HostFilesTest, AReaderThatTakesPipesReadsOneToItsEnd) {
    const std::string fifo = Path("script");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // Opening a FIFO for writing waits until a reader opens it, so the writer needs its own
    // thread. The temporary stream closes after the line, and that gives the reader its end of
    // file.
    std::thread writer([&] { std::ofstream(fifo) << "press right\n"; });
    std::string bytes, error;
    EXPECT_TRUE(host::ReadWholeFile(fifo, bytes, error, 1000, rtl::ReadFrom::FileOrPipe)) << error;
    writer.join();
    EXPECT_EQ(bytes, "press right\n");
}

TEST_F(HostFilesTest, AReplacementTakesTheOldFilesPlaceAndMode) {
    // 0640 differs from the 0644 a new file gets under the common umask 022, so the mode check
    // below shows that the old file's mode was carried over.
    const std::string path = Make("out.fnt", "old");
    ::chmod(path.c_str(), 0640);
    std::string error;
    ASSERT_TRUE(host::ReplaceFile(path, "new bytes", 9, error)) << error;
    EXPECT_EQ(Contents(path), "new bytes");
    EXPECT_EQ(fs::status(path).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    EXPECT_EQ(Entries(), 1u) << "no temporary file stays";

    // With no old file to take a mode from and no bytes to write, an empty file must still appear.
    ASSERT_TRUE(host::ReplaceFile(Path("fresh.png"), "", 0, error)) << error;
    EXPECT_TRUE(fs::exists(Path("fresh.png")));
}

TEST_F(HostFilesTest, AReplacementThatCannotBeMadeLeavesEverythingAsItWas) {
    fs::create_directories(Path("folder/inside"));
    std::string error;
    EXPECT_FALSE(host::ReplaceFile(Path("folder"), "x", 1, error));
    EXPECT_EQ(error, Path("folder") + ": is a folder, not a file");
    EXPECT_TRUE(fs::is_directory(Path("folder/inside")));
    EXPECT_FALSE(host::ReplaceFile(Path("no/such/file"), "x", 1, error));
    EXPECT_EQ(error, Path("no/such/file") + ": No such file or directory");
    // The one entry is "folder" from the setup: neither refusal left a temporary file, and the
    // missing parent "no" was not created.
    EXPECT_EQ(Entries(), 1u);
}

}  // namespace
