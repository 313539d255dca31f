// Every reader against what may stand at its file's name: a device that never ends, a FIFO nobody
// writes, a file far larger than any real one. Each ends the program at once with its message and
// holds no more than it must.
//
// The configuration file is read by the real showcase program, started in a folder of its own, so
// that its time and its peak memory (getrusage of the ended child) are the program's own.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>

#include "font/vyx.h"
#include "core/startup.h"
#include "imagefile/bmp.h"
#include "platform/rtl/exit.h"
#include "services/swap.h"
#include "support/framework_test.h"

namespace {

namespace fs = std::filesystem;

constexpr long PeakKilobytesAllowed = 64 * 1024;

#if defined(__SANITIZE_ADDRESS__)
constexpr bool UnderAddressSanitizer = true;
#elif defined(__has_feature)
constexpr bool UnderAddressSanitizer = __has_feature(address_sanitizer);
#else
constexpr bool UnderAddressSanitizer = false;
#endif

struct ChildEnd {
    bool ended = false;  // within the time given
    int exitCode = -1;
    double seconds = 0;
    long peakKilobytes = 0;
    std::string console;
};

// Runs the showcase program headless in `folder`, waiting at most `limit`.
ChildEnd RunShowcase(const fs::path& folder, std::chrono::milliseconds limit) {
    const fs::path program = fs::read_symlink("/proc/self/exe").parent_path().parent_path() / "bin" / "showcase";
    const fs::path console = folder / "console.txt";
    const auto start = std::chrono::steady_clock::now();
    const pid_t child = ::fork();
    if (child == 0) {
        if (::chdir(folder.c_str()) != 0) ::_exit(126);
        const int out = ::open(console.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        ::dup2(out, 1);
        ::dup2(out, 2);
        ::setenv("TANDREL_DISPLAY", "headless", 1);
        ::unsetenv("TANDREL_SCRIPT");
        ::execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ChildEnd end;
    int status = 0;
    struct rusage usage {};
    while (::wait4(child, &status, WNOHANG, &usage) == 0) {
        if (std::chrono::steady_clock::now() - start > limit) {
            ::kill(child, SIGKILL);
            ::wait4(child, &status, 0, &usage);
            return end;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    end.ended = true;
    end.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    end.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    end.peakKilobytes = usage.ru_maxrss;
    std::ifstream in(console);
    end.console.assign(std::istreambuf_iterator<char>(in), {});
    return end;
}

class Readers : public test::FrameworkTest {};

TEST_F(Readers, AConfigurationFileThatIsNoneEndsTheProgramAtOnceWithItsMessage) {
    const std::string fiftyMegabytes(50u << 20, 'x');  // one line, no line end
    const struct {
        const char* what;
        std::function<void()> make;
        int exitCode;
        const char* message;
    } cases[] = {
        {"/dev/zero", [] { fs::create_symlink("/dev/zero", "tandrel.ini"); }, 5, "Runtime error 5 at $"},
        {"a FIFO", [] { ASSERT_EQ(::mkfifo("tandrel.ini", 0644), 0); }, 5, "Runtime error 5 at $"},
        {"50 MB in one line", [&] { WriteFile("tandrel.ini", fiftyMegabytes); }, 255, "ini: файл слишком велик.\n"},
    };
    // The address sanitizer's own memory alone is above the limit: there, the limit is counted from
    // what the program takes when it ends at its first file operation (a folder as tandrel.ini).
    long floorKilobytes = 0;
    if (UnderAddressSanitizer) {
        fs::create_directory("tandrel.ini");
        const ChildEnd floor = RunShowcase(Folder(), std::chrono::seconds(20));
        ASSERT_TRUE(floor.ended && floor.exitCode == 5) << floor.console;
        floorKilobytes = floor.peakKilobytes;
    }
    for (const auto& c : cases) {
        fs::remove_all("tandrel.ini");
        c.make();
        struct stat before {};
        ::lstat("tandrel.ini", &before);
        // Far more than the program takes, so that a loaded machine does not fail it; the second is
        // checked below.
        const ChildEnd end = RunShowcase(Folder(), std::chrono::seconds(20));
        ASSERT_TRUE(end.ended) << c.what << ": still running after 20 s";
        EXPECT_LT(end.seconds, 1.0) << c.what;
        EXPECT_EQ(end.exitCode, c.exitCode) << c.what << ": " << end.console;
        EXPECT_NE(end.console.find(c.message), std::string::npos) << c.what << ": " << end.console;
        EXPECT_LT(end.peakKilobytes - floorKilobytes, PeakKilobytesAllowed) << c.what;
        struct stat after {};
        ::lstat("tandrel.ini", &after);
        EXPECT_TRUE(after.st_mode == before.st_mode && after.st_size == before.st_size &&
                    after.st_mtim.tv_sec == before.st_mtim.tv_sec && after.st_mtim.tv_nsec == before.st_mtim.tv_nsec)
            << c.what << ": changed";
    }
    EXPECT_FALSE(fs::exists("tandrel.log")) << "the program ended before its log";
}

// The font, a BMP picture and a swap file to bring back: run-time error 5 at once, the node kept.
TEST_F(Readers, TheOtherReadersRefuseADeviceOrAFifoAtOnce) {
    StartCore();
    ASSERT_EQ(::mkfifo("fifo", 0644), 0);
    const struct {
        const char* what;
        void (*read)(const std::string& name);
    } readers[] = {
        {"font", [](const std::string& name) { FontName = name; LoadFont(); }},
        {"BMP Load", [](const std::string& name) { int32_t w = 0, h = 0; Load(name, 0, 0, w, h); }},
        {"swap file", [](const std::string& name) { SwapScreen(true, name); }},
    };
    for (const auto& r : readers) {
        for (const std::string name : {"/dev/zero", "fifo"}) {
            const auto start = std::chrono::steady_clock::now();
            rtl::ResetExit();
            rtl::ExitProc = nullptr;  // its error screen would wait for the halt keys
            const test::ProgramEnd end = Run([&] { r.read(name); });
            EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1)) << r.what << ", " << name;
            EXPECT_TRUE(end.ended && end.errorAddr != 0 && end.exitCode == rtl::error::FileAccessDenied)
                << r.what << ", " << name << ": exit code " << end.exitCode;
        }
        struct stat status {};
        EXPECT_TRUE(::stat("fifo", &status) == 0 && S_ISFIFO(status.st_mode)) << r.what;
    }
}

}  // namespace
