// Every writer of the programs and tools against what may stand at its file's name where others can
// write: a link at the temporary name or at the target, a device, a FIFO, a folder, a read-only file,
// and a file with its own mode. Writers: the INI rewrite, BMP Save, the swap file, the log (appended,
// not replaced), the display picture (the end's picture, the script's and the hotkey's screenshots)
// and the two font tools' output.
//
// Each case holds for every writer: the node at the name is left as it was (a refusal: run-time error
// 5 where the writer has run-time errors, the log's own message, a tool's message naming the path) or
// the file is replaced whole, keeping its mode, and no other file is touched. A refusal comes at once:
// nothing waits on a FIFO or a device.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <string>

#include "core/ini.h"
#include "core/log.h"
#include "imagefile/bmp.h"
#include "platform/graph/graph.h"
#include "platform/host/png.h"
#include "platform/rtl/exit.h"
#include "platform/rtl/files.h"
#include "services/swap.h"
#include "support/framework_test.h"

namespace {

namespace fs = std::filesystem;

// The fixture's helpers, for the writers of the table.
struct Framework : test::FrameworkTest {
    using FrameworkTest::Console;
    using FrameworkTest::ReadFile;
    using FrameworkTest::Run;
    using FrameworkTest::WriteFile;
};

// What a writer did with the name it was given.
struct Outcome {
    bool written = false;  // it went through
    bool refused = false;  // it ended as the writer reports a file it may not write (see above)
    std::string detail;    // for a failure's message
};

struct Writer {
    const char* name;
    const char* fileName;         // the target's name in the working folder
    const char* oldTemporary;     // the fixed temporary name the writer once used
    bool replaces;                // false: appends (the log)
    bool inProcess;               // the replacement's temporary names can be made predictable
    Outcome (*write)(const std::string& target);
};

Outcome FromProgramEnd(const test::ProgramEnd& end) {
    Outcome outcome;
    outcome.written = !end.ended;
    outcome.refused = end.ended && end.errorAddr != 0 && end.exitCode == rtl::error::FileAccessDenied;
    outcome.detail = "ended " + std::to_string(end.ended) + ", exit code " + std::to_string(end.exitCode);
    return outcome;
}

// Without the exit procedure, whose error screen would wait for the halt keys.
test::ProgramEnd RunBare(const std::function<void()>& body) {
    rtl::ResetExit();
    rtl::ExitProc = nullptr;
    return Framework::Run(body);
}

Outcome RewriteIni(const std::string& target) {
    ResetIni();
    IniFileName = target;
    const Outcome outcome = FromProgramEnd(RunBare([] {
        IniOpenSection("TandInfo");
        IniWriteString("Written", "yes");
        IniCloseSection();
    }));
    ResetIni();
    return outcome;
}

Outcome SaveBmp(const std::string& target) {
    return FromProgramEnd(RunBare([&] { Save(target, 0, 0, 8, 4); }));
}

Outcome PutScreenAside(const std::string& target) {
    return FromProgramEnd(RunBare([&] { SwapScreen(false, target); }));
}

// The log has a name of its own, the target's.
Outcome AppendToLog(const std::string&) {
    const test::ProgramEnd end = RunBare([] { AddLog(": Tandrel: a line"); });
    Outcome outcome;
    outcome.written = !end.ended;
    outcome.refused = end.ended && end.exitCode == 255 &&
                      Framework::Console().find("Error # 5 at time open log file...") != std::string::npos;
    outcome.detail = "exit code " + std::to_string(end.exitCode);
    return outcome;
}

Outcome WritePicture(const std::string& target) {
    std::string error;
    Outcome outcome;
    outcome.written = host::WriteDisplayPng(target, error);
    outcome.refused = !outcome.written && error.rfind(target + ": ", 0) == 0;
    outcome.detail = error;
    return outcome;
}

// A tool of the build's tools folder (beside the tests folder of this program) run on `source`, with
// its output at `target`: a refusal is exit code 1 with "cannot write TARGET: why".
Outcome RunTool(const char* tool, const std::string& arguments, const std::string& target) {
    const fs::path program = fs::read_symlink("/proc/self/exe").parent_path().parent_path() / "tools" / tool;
    const std::string errors = (fs::temp_directory_path() / ("tandrel-tool-" + std::to_string(::getpid()))).string();
    const int status = std::system((program.string() + " " + arguments + " '" + target + "' 2> " + errors).c_str());
    Outcome outcome;
    outcome.written = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    outcome.detail = Framework::ReadFile(errors);
    outcome.refused = WIFEXITED(status) && WEXITSTATUS(status) == 1 &&
                      outcome.detail.find("cannot write " + target + ": ") != std::string::npos;
    fs::remove(errors);
    return outcome;
}

// The bitmap font tool, with a font of one glyph.
Outcome ConvertBitmapFont(const std::string& target) {
    std::string font = "\x72\xB5\x4A\x86";
    for (uint32_t field : {0u, 32u, 1u, 1u, 4u, 4u, 8u})
        for (int i = 0; i < 4; ++i) font += char(field >> (8 * i));
    font += std::string("\x18\x24\x3C\x24", 4) + "A\xFF";
    const fs::path source = fs::temp_directory_path() / ("tandrel-font-" + std::to_string(::getpid()) + ".psf");
    Framework::WriteFile(source.string(), font);
    const Outcome outcome = RunTool("psf2fnt", "--raw " + source.string() + " 4", target);
    fs::remove(source);
    return outcome;
}

// The stroked font tool, with a Hershey font of the system's (hershey-fonts-data).
Outcome ConvertStrokedFont(const std::string& target) {
    return RunTool("hershey2stf", "/usr/share/hershey-fonts/rowmans.jhf", target);
}

const Writer EveryWriter[] = {
    {"INI rewrite", "tandrel.ini", "tandrel.in", true, true, RewriteIni},
    {"BMP Save", "rr.bmp", "rr.bmp.$$$", true, true, SaveBmp},
    {"swap file", "screen.swp", "screen.swp.$$$", true, true, PutScreenAside},
    {"log", LogFileName, "", false, true, AppendToLog},
    {"display picture", "last-display.png", "", true, true, WritePicture},
    {"bitmap font tool", "out.fnt", "", true, false, ConvertBitmapFont},
    {"stroked font tool", "out.stf", "", true, false, ConvertStrokedFont},
};

// A valid earlier file for every writer: the INI reader must be able to read it.
const std::string EarlierFile = "[TandInfo]\r\nOutWaitState=40\r\n\r\n";

class Writers : public test::FrameworkTest {
protected:
    void SetUp() override {
        FrameworkTest::SetUp();
        FreshScreen();
        fs::create_directory("elsewhere");
    }

    // Every name under the working folder with its contents ("<dir>", "<link to ...>" ...), so that a
    // case can tell which files changed.
    std::map<std::string, std::string> Snapshot() const {
        std::map<std::string, std::string> names;
        for (const auto& entry : fs::recursive_directory_iterator(Folder())) {
            const std::string name = entry.path().lexically_relative(Folder()).string();
            const fs::file_status status = fs::symlink_status(entry.path());
            if (fs::is_symlink(status)) names[name] = "<link to " + fs::read_symlink(entry.path()).string() + ">";
            else if (fs::is_directory(status)) names[name] = "<dir>";
            else if (fs::is_regular_file(status)) names[name] = ReadFile(entry.path().string());
            else names[name] = "<node>";
        }
        return names;
    }

    // Runs the writer on `name` and checks that nothing but `changed` (if given) changed.
    Outcome WriteOnly(const Writer& w, const std::string& name, const std::string& changed) {
        std::map<std::string, std::string> before = Snapshot();
        const Outcome outcome = w.write(name);
        std::map<std::string, std::string> after = Snapshot();
        before.erase(changed);
        after.erase(changed);
        EXPECT_EQ(after, before) << w.name << ": a file other than " << changed << " changed";
        return outcome;
    }

    // The screen as the writers take it: the log's refusal closes the graphics system.
    static void FreshScreen() {
        StartCore();
        graph::SetMaxCoordinates(63, 39);  // a small screen: three bands of swap file
        graph::SetViewPort(0, 0, 63, 39, true);
        fs::remove(LogFileName);  // the start-up's lines: each case starts without a log
    }

    // A node at the target that the writer must refuse at once and leave as it was.
    void ExpectRefusedAndKept(const char* what, const std::function<void(const std::string&)>& make,
                              const std::function<bool(const std::string&)>& unchanged) {
        for (const Writer& w : EveryWriter) {
            FreshScreen();
            fs::remove_all(w.fileName);
            make(w.fileName);
            const auto start = std::chrono::steady_clock::now();
            const Outcome outcome = WriteOnly(w, w.fileName, "");
            EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1)) << w.name << ": " << what;
            EXPECT_TRUE(outcome.refused) << w.name << ": " << what << ": " << outcome.detail;
            EXPECT_TRUE(unchanged(w.fileName)) << w.name << ": " << what;
            fs::remove_all(w.fileName);
        }
    }
};

mode_t ModeOf(const std::string& path) {
    struct stat status {};
    ::lstat(path.c_str(), &status);
    return status.st_mode;
}

TEST_F(Writers, ALinkAtTheTemporaryNameIsPassedByAndTheFileItNamesUntouched) {
    const uint64_t first = 0x1000;
    for (const Writer& w : EveryWriter) {
        if (!w.replaces || !w.inProcess) continue;
        WriteFile(w.fileName, EarlierFile);
        WriteFile("elsewhere/victim", "not to be written");
        // The name the replacement tries first, and the fixed name of old.
        rtl::PredictableTemporaryNames(first);
        fs::create_symlink(fs::absolute("elsewhere/victim"), rtl::TemporaryNameFor(w.fileName, first));
        if (*w.oldTemporary != 0) fs::create_symlink(fs::absolute("elsewhere/victim"), w.oldTemporary);
        const Outcome outcome = WriteOnly(w, w.fileName, w.fileName);
        EXPECT_TRUE(outcome.written) << w.name << ": " << outcome.detail;
        EXPECT_NE(ReadFile(w.fileName), EarlierFile) << w.name;
        EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(w.fileName))) << w.name;
        for (const auto& entry : fs::directory_iterator(Folder()))
            if (fs::is_symlink(entry.symlink_status())) fs::remove(entry.path());
        fs::remove(w.fileName);
        rtl::PredictableTemporaryNames(0);
    }
}

TEST_F(Writers, ALinkAtTheTargetStaysALinkAndTheFileItNamesIsReplacedBesideItself) {
    for (const Writer& w : EveryWriter) {
        fs::remove(w.fileName);
        for (const bool relative : {false, true}) {
            WriteFile("elsewhere/real", EarlierFile);
            fs::create_symlink(relative ? fs::path("elsewhere/real") : fs::absolute("elsewhere/real"), w.fileName);
            const Outcome outcome = WriteOnly(w, w.fileName, "elsewhere/real");
            EXPECT_TRUE(outcome.written) << w.name << ": " << outcome.detail;
            EXPECT_TRUE(fs::is_symlink(w.fileName)) << w.name;
            const std::string now = ReadFile("elsewhere/real");
            if (w.replaces) EXPECT_TRUE(now != EarlierFile && !now.empty()) << w.name;
            else EXPECT_TRUE(now.size() > EarlierFile.size() && now.rfind(EarlierFile, 0) == 0) << w.name;
            fs::remove(w.fileName);
        }
        // A link to a file not yet there makes that file.
        fs::remove("elsewhere/real");
        fs::create_symlink("elsewhere/real", w.fileName);
        if (w.replaces) {
            const Outcome outcome = WriteOnly(w, w.fileName, "elsewhere/real");
            EXPECT_TRUE(outcome.written) << w.name << ", a link to nothing yet: " << outcome.detail;
            EXPECT_TRUE(fs::is_symlink(w.fileName) && fs::is_regular_file("elsewhere/real")) << w.name;
        }
        fs::remove(w.fileName);
        fs::remove("elsewhere/real");
    }
}

TEST_F(Writers, AFolderAtTheTargetIsRefusedAndKept) {
    ExpectRefusedAndKept(
        "a folder", [](const std::string& name) { fs::create_directories(name + "/inside"); },
        [](const std::string& name) { return fs::is_directory(name + "/inside"); });
}

TEST_F(Writers, AFifoAtTheTargetIsRefusedAtOnceAndKept) {
    ExpectRefusedAndKept(
        "a FIFO", [](const std::string& name) { ASSERT_EQ(::mkfifo(name.c_str(), 0666), 0); },
        [](const std::string& name) { return S_ISFIFO(ModeOf(name)); });
}

TEST_F(Writers, ADeviceAtTheTargetOrBehindALinkIsRefusedAtOnceAndKept) {
    if (::geteuid() != 0) GTEST_SKIP() << "making a device node (mknod) needs root, as CI runs the tests";
    const dev_t null = ::makedev(1, 3);  // the device /dev/null is
    if (::mknod("probe", S_IFCHR | 0666, null) != 0) GTEST_SKIP() << "mknod refused here: " << std::strerror(errno);
    fs::remove("probe");
    auto isTheDevice = [null](const std::string& path) {
        struct stat status {};
        return ::stat(path.c_str(), &status) == 0 && S_ISCHR(status.st_mode) && status.st_rdev == null;
    };
    ExpectRefusedAndKept(
        "a device", [null](const std::string& name) { ASSERT_EQ(::mknod(name.c_str(), S_IFCHR | 0666, null), 0); },
        isTheDevice);
    ASSERT_EQ(::mknod("elsewhere/device", S_IFCHR | 0666, null), 0);
    ExpectRefusedAndKept(
        "a link to a device", [](const std::string& name) { fs::create_symlink("elsewhere/device", name); },
        [&](const std::string& name) { return fs::is_symlink(name) && isTheDevice("elsewhere/device"); });
}

TEST_F(Writers, AReadOnlyTargetIsRefusedAndKeptWithItsMode) {
    ExpectRefusedAndKept(
        "a read-only file",
        [](const std::string& name) {
            WriteFile(name, EarlierFile);
            ::chmod(name.c_str(), 0444);
        },
        [](const std::string& name) { return ReadFile(name) == EarlierFile && (ModeOf(name) & 07777) == 0444; });
}

TEST_F(Writers, AReplacedFileKeepsItsPermissionBits) {
    for (const Writer& w : EveryWriter) {
        for (const mode_t mode : {mode_t{0600}, mode_t{0640}, mode_t{0666}, mode_t{0755}}) {
            WriteFile(w.fileName, EarlierFile);
            ::chmod(w.fileName, mode);  // past the umask of 022 for the last two
            const Outcome outcome = WriteOnly(w, w.fileName, w.fileName);
            EXPECT_TRUE(outcome.written) << w.name << ": " << outcome.detail;
            EXPECT_NE(ReadFile(w.fileName), EarlierFile) << w.name;
            EXPECT_EQ(ModeOf(w.fileName) & 07777, mode) << w.name << " " << std::oct << mode;
            fs::remove(w.fileName);
        }
    }
}

}  // namespace
