// A failure at every file step of the INI rewrite and of the log: the n-th host file call fails, for
// every n in turn, until the operation makes fewer calls than n. After each, the earlier file is whole
// or the new one complete, the failure ends the program with its run-time error (or the log's own
// message), and nothing but the file itself is left in the folder.
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <set>
#include <string>

#include "core/ini.h"
#include "core/log.h"
#include "platform/rtl/exit.h"
#include "platform/rtl/files.h"
#include "support/framework_test.h"

namespace {

// Arms one host file failure, runs a whole operation through Run, then checks the program's end,
// the file and the folder. rtl::FileFailurePending drives both loops: while the armed failure gets
// used up, the n-th call existed and n goes on; once it is still pending, the operation finished
// in fewer calls and that last run must have succeeded. The INI reader and the run-time's exit
// state outlive a run, so each round resets what it uses before arming the failure, and each loop
// disarms the one left over.
class FileStepFault : public test::FrameworkTest {
protected:
    std::set<std::string> FolderNames() const {
        std::set<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(Folder())) names.insert(entry.path().filename().string());
        return names;
    }
};

constexpr const char* EarlierIni =
    "[Other]\r\nKey=1\r\n\r\n[TandInfo]\r\nOutWaitState=40\r\nFontName=cours16.fnt\r\n\r\n[Last]\r\nx=y\r\n";

// Opening, changing and closing run as one operation, so n counts through the load first and then
// through the rewrite.
void ChangeOneSetting() {
    IniOpenSection("TandInfo");
    IniWriteString("OutWaitState", "41");
    IniCloseSection();
}

TEST_F(FileStepFault, IniRewriteKeepsTheOldFileOrWritesTheNewOneWhole) {
    for (const bool fileExists : {true, false}) {
        const std::string earlier = fileExists ? EarlierIni : "";
        // A failed run can leave a section open and the program ended; both are cleared here,
        // along with the file, so that every n starts from the same state.
        auto prepare = [&] {
            std::filesystem::remove("tandrel.ini");
            if (fileExists) WriteFile("tandrel.ini", earlier);
            ResetIni();
            rtl::ResetExit();
        };
        prepare();
        // A run without a failure supplies the reference text. It must succeed and differ from the
        // earlier text, or the old-or-new comparison below would prove nothing.
        ASSERT_FALSE(Run(ChangeOneSetting).ended);
        const std::string rewritten = ReadFile("tandrel.ini");
        ASSERT_NE(rewritten, earlier);

        uint32_t n = 1;
        for (;; ++n) {
            prepare();
            rtl::FailFileOperation(n, EIO);
            const test::ProgramEnd end = Run(ChangeOneSetting);
            if (rtl::FileFailurePending()) break;
            const std::string step = (fileExists ? "existing file, call " : "missing file, call ") + std::to_string(n);
            // A nonzero errorAddr marks a run-time error, as opposed to the reader halting with a
            // message of its own.
            EXPECT_TRUE(end.ended && end.errorAddr != 0) << step;
            EXPECT_TRUE(end.exitCode == rtl::error::DiskReadError || end.exitCode == rtl::error::DiskWriteError)
                << step << ": " << end.exitCode;
            const std::string now = ReadFile("tandrel.ini");
            EXPECT_TRUE(now == earlier || now == rewritten) << step << ": " << now;
            // When creation itself failed there may be no file at all, so the expected set follows
            // what exists and just an extra name fails the check.
            const std::set<std::string> expected =
                FileExists("tandrel.ini") ? std::set<std::string>{"tandrel.ini"} : std::set<std::string>{};
            EXPECT_EQ(FolderNames(), expected) << step;
        }
        rtl::FailFileOperation(0, 0);
        // n ends one above the number of calls made: 8 means that at least seven calls were each
        // made to fail.
        EXPECT_GE(n, fileExists ? 8u : 4u) << "the steps were not all reached";
        EXPECT_EQ(ReadFile("tandrel.ini"), rewritten);
    }
}

TEST_F(FileStepFault, TheLogKeepsItsLinesOrGetsTheNewOneWhole) {
    const std::string message = ": Tandrel: a line of its own";
    for (const bool logExists : {true, false}) {
        const std::string earlier = logExists ? " 1. 1  0: 0: 0 : earlier line\r\n" : "";
        uint32_t n = 1;
        for (;; ++n) {
            std::filesystem::remove(LogFileName);
            if (logExists) WriteFile(LogFileName, earlier);
            rtl::ResetExit();
            // Discards output of earlier rounds, so the search for the open error sees this run's
            // text.
            Console();
            rtl::FailFileOperation(n, EIO);
            const test::ProgramEnd end = Run([&] { AddLog(message); });
            const std::string now = ReadFile(LogFileName);
            // The stamp before the message is 15 characters and its text is not compared. With no
            // earlier log the size is 15 + 28 + 2 = 45. The size test stands first because a
            // shorter text would make the offset in the last comparison wrap around.
            const bool lineWhole = now.size() == earlier.size() + 15 + message.size() + 2 &&
                                   now.compare(0, earlier.size(), earlier) == 0 &&
                                   now.compare(now.size() - message.size() - 2, std::string::npos, message + "\r\n") == 0;
            const std::string step = (logExists ? "existing log, call " : "missing log, call ") + std::to_string(n);
            if (rtl::FileFailurePending()) {
                EXPECT_FALSE(end.ended) << step;
                EXPECT_TRUE(lineWhole) << step;
                break;
            }
            EXPECT_TRUE(now == earlier || lineWhole) << step << ": " << now;
            EXPECT_TRUE(end.ended) << step;
            if (n == 1) {
                // The log cannot be opened: its own message, exit code 255.
                EXPECT_EQ(end.exitCode, 255) << step;
                EXPECT_NE(Console().find("Error # 101 at time open log file..."), std::string::npos) << step;
            } else {
                EXPECT_TRUE(end.errorAddr != 0 && end.exitCode == rtl::error::DiskWriteError) << step << ": " << end.exitCode;
            }
            const std::set<std::string> expected =
                FileExists(LogFileName) ? std::set<std::string>{LogFileName} : std::set<std::string>{};
            EXPECT_EQ(FolderNames(), expected) << step;
        }
        // The failure armed for the last n was not used; without this it would strike in the next
        // round.
        rtl::FailFileOperation(0, 0);
        EXPECT_GE(n, 3u) << "the steps were not all reached";
    }
}

}  // namespace
