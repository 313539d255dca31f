// The fixture of the run-time library's tests.
//
// Every test starts from the start-of-program state of the run-time: empty exit chain, a process end
// that throws rtl::ProgramEnded (so a Halt ends the test's call instead of the test program), console
// output captured, I/O checking on. FileTest adds a fresh temporary folder as the current directory.
//
// Calls: the run-time's exit, console and files modules.
#pragma once

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>

#include "platform/rtl/console.h"
#include "platform/rtl/exit.h"
#include "platform/rtl/files.h"

namespace rtltest {

class RunTimeTest : public ::testing::Test {
protected:
    void SetUp() override {
        rtl::ResetExit();
        rtl::SetProcessEnd(rtl::ThrowProgramEnded);
        rtl::SetFinalizer(nullptr);
        rtl::CaptureConsole(true);
        rtl::ResetFileState();
    }

    void TearDown() override {
        rtl::CaptureConsole(false);
        rtl::ResetFileState();
        rtl::ResetExit();
    }

    // Runs `body`, which must end the program; gives how it ended.
    static rtl::ProgramEnded EndOf(const std::function<void()>& body) {
        try {
            body();
        } catch (const rtl::ProgramEnded& ended) {
            return ended;
        }
        ADD_FAILURE() << "the program did not end";
        return {-1, 0};
    }

    // The run-time error code `body` ends the program with (-1 when it ends otherwise or not at all).
    static int RunTimeErrorOf(const std::function<void()>& body) {
        const rtl::ProgramEnded ended = EndOf(body);
        return ended.errorAddr != 0 ? ended.exitCode : -1;
    }
};

class FileTest : public RunTimeTest {
protected:
    void SetUp() override {
        RunTimeTest::SetUp();
        savedDirectory_ = std::filesystem::current_path();
        folder_ = std::filesystem::temp_directory_path() /
                  ("tandrel-rtl-" + std::to_string(::getpid()) + "-" +
                   ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(folder_);
        std::filesystem::create_directories(folder_);
        std::filesystem::current_path(folder_);
    }

    void TearDown() override {
        std::filesystem::current_path(savedDirectory_);
        std::filesystem::remove_all(folder_);
        RunTimeTest::TearDown();
    }

    // Host file helpers, beside the code under test.
    static std::string HostContents(const std::string& hostName);
    static void MakeHostFile(const std::string& hostName, const std::string& contents);

private:
    std::filesystem::path savedDirectory_;
    std::filesystem::path folder_;
};

inline std::string FileTest::HostContents(const std::string& hostName) {
    std::string contents;
    if (FILE* f = std::fopen(hostName.c_str(), "rb")) {
        char buffer[4096];
        size_t n = 0;
        while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) contents.append(buffer, n);
        std::fclose(f);
    }
    return contents;
}

inline void FileTest::MakeHostFile(const std::string& hostName, const std::string& contents) {
    FILE* f = std::fopen(hostName.c_str(), "wb");
    ASSERT_NE(f, nullptr) << hostName;
    std::fwrite(contents.data(), 1, contents.size(), f);
    std::fclose(f);
}

}  // namespace rtltest
