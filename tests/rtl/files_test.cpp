// Untyped and text files: records, lines, names, and the DOS error codes of their failures.
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/rtl/files.h"
#include "tests/rtl/rtl_test.h"

namespace {

using rtltest::FileTest;
namespace fs = std::filesystem;

// ---- Untyped files --------------------------------------------------------------------------------

TEST_F(FileTest, RecordsComeBackAsWritten) {
    rtl::File f;
    rtl::Assign(f, "records.dat");
    // The record size is 12 bytes, and from here on counts, positions and sizes are in records:
    // the three records make 36 bytes.
    rtl::Rewrite(f, 12);
    const std::string records = "first record" "second recor" "third record";
    rtl::BlockWrite(f, records.data(), 3);
    EXPECT_EQ(rtl::FilePos(f), 3u);
    rtl::Close(f);
    EXPECT_EQ(HostContents("records.dat"), records);

    // The variable keeps its name after Close, so it can be opened again without another Assign.
    rtl::Reset(f, 12);
    EXPECT_EQ(rtl::FileSize(f), 3u);
    EXPECT_FALSE(rtl::Eof(f));
    // Record 2 starts at byte 24 and is the last one. Reading it moves the position to 3, the size
    // of the file, and Eof becomes true.
    rtl::Seek(f, 2);
    EXPECT_EQ(rtl::FilePos(f), 2u);
    char record[12];
    rtl::BlockRead(f, record, 1);
    EXPECT_EQ(std::string(record, 12), "third record");
    EXPECT_TRUE(rtl::Eof(f));
    // Going back from the end makes the whole file readable again without reopening it.
    rtl::Seek(f, 0);
    std::vector<char> all(36);
    rtl::BlockRead(f, all.data(), 3);
    EXPECT_EQ(std::string(all.begin(), all.end()), records);
    rtl::Close(f);
    EXPECT_EQ(rtl::CapturedConsole(), "");
}

TEST_F(FileTest, WhatWasWrittenIsInTheFileBeforeClose) {
    rtl::File f;
    rtl::Assign(f, "open.dat");
    rtl::Rewrite(f, 1);
    rtl::BlockWrite(f, "abc", 3);
    // Read through a second handle while the file is still open, so the bytes must have reached
    // the host with the BlockWrite itself.
    EXPECT_EQ(HostContents("open.dat"), "abc") << "a run-time error now must not lose it";
    rtl::TextFile t;
    rtl::Assign(t, "open.txt");
    rtl::Rewrite(t);
    rtl::WriteLn(t, "line");
    EXPECT_EQ(HostContents("open.txt"), "line\r\n");
    rtl::Close(t);
    rtl::Close(f);
}

TEST_F(FileTest, ReadingPastTheEndIsAReadErrorUnlessTheCountIsAskedFor) {
    MakeHostFile("short.fnt", std::string(100, 'x'));
    // Statics can be used in a lambda that captures nothing. The variable is given a fresh value
    // because it outlives the test.
    static rtl::File f;
    f = rtl::File{};
    rtl::Assign(f, "short.fnt");
    rtl::Reset(f, 4096);
    static char font[4096];
    // The file has 100 bytes and one record is 4096, so not even one whole record can be read.
    // Without a count variable that is a run-time error.
    EXPECT_EQ(RunTimeErrorOf([] { rtl::BlockRead(f, font, 1); }), rtl::error::DiskReadError);
    // The first 22 characters reach up to and including the $; the address after it varies.
    EXPECT_EQ(rtl::CapturedConsole().substr(0, 22), "Runtime error 100 at $");
    rtl::Close(f);

    // With records of 30 bytes the 100 bytes hold three whole records and 10 bytes more. Asking
    // for five gives 3, and the next read gives 0 because the remainder is no whole record.
    rtl::Reset(f, 30);
    // A value that no read here can give, so the check shows that BlockRead set it.
    uint32_t done = 99;
    rtl::BlockRead(f, font, 5, &done);
    EXPECT_EQ(done, 3u) << "whole records only";
    rtl::BlockRead(f, font, 1, &done);
    EXPECT_EQ(done, 0u);
    rtl::Close(f);
}

TEST_F(FileTest, TruncateCutsAtThePosition) {
    rtl::File f;
    rtl::Assign(f, "cut.dat");
    rtl::Rewrite(f, 2);
    rtl::BlockWrite(f, "aabbccdd", 4);
    // Record 1 starts at byte 2, so of the eight bytes only the first two remain.
    rtl::Seek(f, 1);
    rtl::Truncate(f);
    rtl::Close(f);
    EXPECT_EQ(HostContents("cut.dat"), "aa");
}

// ---- Text files -----------------------------------------------------------------------------------

TEST_F(FileTest, TextLinesEndWithCrLf) {
    rtl::TextFile t;
    rtl::Assign(t, "tandrel.log");
    rtl::Rewrite(t);
    rtl::WriteLn(t, " 5. 3  9: 7: 2 : Tandrel: start");
    rtl::Write(t, "no end yet");
    rtl::Close(t);
    // Append goes on right after "no end yet", with no line end put in between. The first WriteLn
    // finishes that line and the second adds an empty one.
    rtl::Append(t);
    rtl::WriteLn(t);
    rtl::WriteLn(t, "");
    rtl::Close(t);
    EXPECT_EQ(HostContents("tandrel.log"), " 5. 3  9: 7: 2 : Tandrel: start\r\nno end yet\r\n\r\n");
}

TEST_F(FileTest, ReadLnTakesCrLfAndLfAndKeepsAShortStringsLength) {
    const std::string long300(300, 'L');
    const std::string exactly255(255, 'E');
    // Mixes both line ends, an empty line, lines of 300 and exactly 255 characters, a CR in the
    // middle of a line and a last line with no end.
    MakeHostFile("tandrel.ini", "[TandInfo]\r\nOutWaitState=40\n\r\n" + long300 + "\r\n" + exactly255 +
                                    "\r\nlone\rCR\r\nlast line without end");
    rtl::TextFile t;
    rtl::Assign(t, "tandrel.ini");
    rtl::Reset(t);
    std::vector<std::string> lines;
    while (!rtl::Eof(t)) {
        std::string line;
        rtl::ReadLn(t, line);
        lines.push_back(line);
    }
    // Of the 300 characters 255 are kept, and the other 45 are dropped instead of turning up as
    // the next line. A CR with no LF after it stays in the text. The unfinished last line counts
    // as a line, with no empty one after it.
    EXPECT_EQ(lines, (std::vector<std::string>{"[TandInfo]", "OutWaitState=40", "", std::string(255, 'L'),
                                               exactly255, "lone\rCR", "last line without end"}));
    std::string after = "untouched";
    // Reading at the end raises no error, but it does overwrite the variable with an empty string.
    rtl::ReadLn(t, after);
    EXPECT_EQ(after, "") << "at the end of the file";
    rtl::Close(t);
}

TEST_F(FileTest, ACrThatEndsALineOfMoreThan255IsNotKept) {
    // In the first line the CR is character 256, just past the longest string, and must still be
    // taken as part of the line end. In the second the last b is dropped and the CR follows it.
    // Either way the next ReadLn has to start after the LF.
    MakeHostFile("wide.txt", std::string(255, 'a') + "\r\n" + std::string(256, 'b') + "\r\nnext\r\n");
    rtl::TextFile t;
    rtl::Assign(t, "wide.txt");
    rtl::Reset(t);
    std::string line;
    rtl::ReadLn(t, line);
    EXPECT_EQ(line, std::string(255, 'a'));
    rtl::ReadLn(t, line);
    EXPECT_EQ(line, std::string(255, 'b'));
    rtl::ReadLn(t, line);
    EXPECT_EQ(line, "next");
    rtl::Close(t);
}

// ---- Names ----------------------------------------------------------------------------------------

TEST_F(FileTest, NamesAreCodePage866InDosForm) {
    // Made under its host name, while the program's name for the file uses backslashes and code
    // page 866. Both must meet in the same folder.
    fs::create_directory("FONTS");
    rtl::TextFile t;
    rtl::Assign(t, ".\\FONTS\\\x8F\xE0\xA8\xA2\xA5\xE2.txt");  // .\FONTS\Привет.txt
    rtl::Rewrite(t);
    rtl::Write(t, "x");
    rtl::Close(t);
    EXPECT_EQ(HostContents("FONTS/Привет.txt"), "x");
}

TEST_F(FileTest, RenameAndErase) {
    MakeHostFile("tandrel.in", "new");
    MakeHostFile("tandrel.ini", "old");
    static rtl::TextFile t;
    t = rtl::TextFile{};
    rtl::Assign(t, "tandrel.in");
    // The refused Rename leaves both files and the name in t as they were, so the same variable is
    // used again for the second try.
    EXPECT_EQ(RunTimeErrorOf([] { rtl::Rename(t, "tandrel.ini"); }), rtl::error::FileAccessDenied)
        << "DOS does not rename onto an existing file";
    EXPECT_EQ(HostContents("tandrel.ini"), "old");
    rtl::ResetExit();

    rtl::TextFile old;
    rtl::Assign(old, "tandrel.ini");
    // Erase has to come first, because Rename refuses a name that is taken.
    rtl::Erase(old);
    rtl::Rename(t, "tandrel.ini");
    // A successful Rename also changes the name in the variable, so later operations on t reach
    // the renamed file.
    EXPECT_EQ(t.name, "tandrel.ini");
    EXPECT_EQ(HostContents("tandrel.ini"), "new");
    EXPECT_FALSE(fs::exists("tandrel.in"));
    static rtl::File gone;
    rtl::Assign(gone, "gone.dat");
    EXPECT_EQ(RunTimeErrorOf([] { rtl::Erase(gone); }), rtl::error::FileNotFound);
}

// ---- Errors ---------------------------------------------------------------------------------------

struct ErrorCase {
    const char* what;
    // A plain function pointer, so the table's lambdas cannot capture and work on the
    // namespace-scope variables below instead.
    void (*operation)();
    int code;
};

rtl::File untyped;
rtl::TextFile text;
char buffer[64];

void CloseWhatIsOpen() {
    // The mode is tested first because closing a file that is not open is itself a run-time error,
    // as the "closed twice" row shows. Some rows fail with the file open, such as reading one
    // opened for writing.
    if (untyped.mode == rtl::FileMode::Input || untyped.mode == rtl::FileMode::Output) rtl::Close(untyped);
    if (text.mode == rtl::FileMode::Input || text.mode == rtl::FileMode::Output) rtl::Close(text);
}

void OpenForReading(const char* name) {
    // A fresh variable drops whatever the row before left in it. The record size of 1 makes the
    // counts in the rows count bytes.
    untyped = rtl::File{};
    rtl::Assign(untyped, name);
    rtl::Reset(untyped, 1);
}

void OpenForWriting(const char* name) {
    untyped = rtl::File{};
    rtl::Assign(untyped, name);
    rtl::Rewrite(untyped, 1);
}

const ErrorCase ErrorCases[] = {
    {"missing file", [] { OpenForReading("missing.fnt"); }, rtl::error::FileNotFound},
    {"missing folder", [] { OpenForReading("nowhere/missing.fnt"); }, rtl::error::PathNotFound},
    {"missing folder, DOS form", [] { OpenForWriting("nowhere\\new.bmp"); }, rtl::error::PathNotFound},
    {"a file as a folder", [] { OpenForReading("present.dat/x"); }, rtl::error::PathNotFound},
    {"append to a missing log",
     [] { text = rtl::TextFile{}; rtl::Assign(text, "tandrel.log"); rtl::Append(text); },
     rtl::error::FileNotFound},
    {"a folder as a file", [] { OpenForReading("folder"); }, rtl::error::FileAccessDenied},
    {"writing a folder", [] { OpenForWriting("folder"); }, rtl::error::FileAccessDenied},
    {"a device read", [] { OpenForReading("/dev/zero"); }, rtl::error::FileAccessDenied},
    {"a device written", [] { OpenForWriting("/dev/full"); }, rtl::error::FileAccessDenied},
    {"a FIFO read, no writer", [] { OpenForReading("fifo"); }, rtl::error::FileAccessDenied},
    {"a FIFO written, no reader", [] { OpenForWriting("fifo"); }, rtl::error::FileAccessDenied},
    {"appending to a FIFO", [] { text = rtl::TextFile{}; rtl::Assign(text, "fifo"); rtl::Append(text); },
     rtl::error::FileAccessDenied},
    {"a read-only file written", [] { OpenForWriting("readonly.dat"); }, rtl::error::FileAccessDenied},
    {"appending to a read-only file",
     [] { text = rtl::TextFile{}; rtl::Assign(text, "readonly.dat"); rtl::Append(text); }, rtl::error::FileAccessDenied},
    {"replacing a read-only file",
     [] { untyped = rtl::File{}; rtl::Assign(untyped, "readonly.dat"); rtl::RewriteReplacing(untyped, 1); },
     rtl::error::FileAccessDenied},
    {"replacing a folder", [] { untyped = rtl::File{}; rtl::Assign(untyped, "folder"); rtl::RewriteReplacing(untyped, 1); },
     rtl::error::FileAccessDenied},
    {"committing what was never begun",
     [] { untyped = rtl::File{}; rtl::Assign(untyped, "present.dat"); rtl::CommitReplacement(untyped); },
     rtl::error::FileNotOpen},
    {"never assigned", [] { untyped = rtl::File{}; rtl::Reset(untyped); }, rtl::error::FileNotAssigned},
    {"record size 0", [] { untyped = rtl::File{}; rtl::Assign(untyped, "present.dat"); rtl::Reset(untyped, 0); },
     rtl::error::InvalidFileAccessCode},
    {"read, not open", [] { untyped = rtl::File{}; rtl::Assign(untyped, "present.dat"); rtl::BlockRead(untyped, buffer, 1); },
     rtl::error::FileNotOpen},
    {"closed twice", [] { OpenForReading("present.dat"); rtl::Close(untyped); rtl::Close(untyped); },
     rtl::error::FileNotOpen},
    {"text read, not open", [] { std::string s; text = rtl::TextFile{}; rtl::ReadLn(text, s); },
     rtl::error::FileNotOpen},
    {"reading a file opened for writing", [] { OpenForWriting("new.dat"); rtl::BlockRead(untyped, buffer, 1); },
     rtl::error::FileNotOpenForInput},
    {"writing a file opened for reading", [] { OpenForReading("present.dat"); rtl::BlockWrite(untyped, buffer, 1); },
     rtl::error::FileNotOpenForOutput},
    {"text written while open for reading",
     [] { text = rtl::TextFile{}; rtl::Assign(text, "present.dat"); rtl::Reset(text); rtl::WriteLn(text, "x"); },
     rtl::error::FileNotOpenForOutput},
};

TEST_F(FileTest, FailuresRaiseTheirDosCodes) {
    MakeHostFile("present.dat", "0123456789");
    fs::create_directory("folder");
    // Opening a FIFO that has nobody at the other end normally waits, so the FIFO rows would hang
    // the test if the open were not refused.
    ASSERT_EQ(::mkfifo("fifo", 0644), 0);
    MakeHostFile("readonly.dat", "kept");
    // On a POSIX host a file can be replaced through a rename when only its folder is writable.
    // The "replacing a read-only file" row expects the file's own permission to count all the
    // same.
    fs::permissions("readonly.dat", fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    for (const ErrorCase& c : ErrorCases) {
        rtl::ResetExit();
        EXPECT_EQ(RunTimeErrorOf(c.operation), c.code) << c.what;
        // Runs outside RunTimeErrorOf, so an error in this cleanup would throw out of the test
        // instead of passing for the row's result.
        CloseWhatIsOpen();
    }
    EXPECT_FALSE(fs::exists("nowhere")) << "nothing made on the way";
    EXPECT_EQ(HostContents("readonly.dat"), "kept");
    EXPECT_TRUE(fs::is_fifo("fifo"));
}

// ---- Replacing a file whole -----------------------------------------------------------------------

// The names in the working folder.
std::vector<std::string> Names() {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(".")) names.push_back(entry.path().filename().string());
    // directory_iterator gives the names in no set order, and the tests compare whole lists.
    std::sort(names.begin(), names.end());
    return names;
}

TEST_F(FileTest, AReplacementIsSeenOnlyWhenCommittedAndGoesWithoutATrace) {
    MakeHostFile("out.dat", "old");
    rtl::TextFile t;
    rtl::Assign(t, "out.dat");
    // Writes go to a temporary file in the same folder, while out.dat keeps its old contents until
    // the commit.
    rtl::RewriteReplacing(t);
    rtl::WriteLn(t, "new");
    EXPECT_EQ(HostContents("out.dat"), "old") << "not before the commit";
    EXPECT_EQ(Names().size(), 2u) << "the temporary file beside it";
    rtl::Close(t);
    // The commit comes after Close and uses up the temporary file, so one name is left in the
    // folder.
    rtl::CommitReplacement(t);
    EXPECT_EQ(HostContents("out.dat"), "new\r\n");
    EXPECT_EQ(Names(), std::vector<std::string>{"out.dat"});

    // Discarded, or let go by binding the variable anew: the old file stays, nothing is left.
    for (const bool discard : {true, false}) {
        rtl::RewriteReplacing(t);
        rtl::WriteLn(t, "lost");
        // The file is still open at this point: neither way of letting go needs a Close first.
        // After the discard, t keeps its name and the second round can begin at once.
        if (discard) rtl::DiscardReplacement(t);
        else rtl::Assign(t, "out.dat");
        EXPECT_EQ(HostContents("out.dat"), "new\r\n");
        EXPECT_EQ(Names(), std::vector<std::string>{"out.dat"});
    }
}

TEST_F(FileTest, WriteReplacingGivesTheFirstFailureAndLeavesTheOldFile) {
    MakeHostFile("out.dat", "old");
    rtl::File f;
    // The caller neither assigns nor opens f: WriteReplacing binds the name, opens with record
    // size 1, runs the body and puts the result in place. 0 means success.
    const int written = rtl::WriteReplacing(f, "out.dat", 1, [&] { rtl::BlockWrite(f, "abc", 3); });
    EXPECT_EQ(written, 0);
    EXPECT_EQ(HostContents("out.dat"), "abc");
    // The write of "xy" goes through and the write of "z" meets the injected failure. The last
    // write is skipped because that error is still unread. The call returns the code of the failed
    // write, and out.dat keeps "abc" from the first call.
    const int failed = rtl::WriteReplacing(f, "out.dat", 1, [&] {
        rtl::BlockWrite(f, "xy", 2);
        rtl::FailNextFileOperation(ENOSPC);
        rtl::BlockWrite(f, "z", 1);
        rtl::BlockWrite(f, "skipped", 7);
    });
    EXPECT_EQ(failed, rtl::error::DiskWriteError);
    EXPECT_EQ(HostContents("out.dat"), "abc");
    EXPECT_EQ(Names(), std::vector<std::string>{"out.dat"});
    EXPECT_TRUE(rtl::IOChecks()) << "checking is back on";
    EXPECT_EQ(rtl::IOResult(), 0) << "the code was given back, not left pending";
}

// Each operation makes the host's next call fail with the errno given, right before the call.
struct HostFailure {
    const char* what;
    void (*operation)();
    int code;
};

// The failure hits the next host call, whichever it is, so its place in a row picks the step that
// fails: after the open for a write, read or close, before it when the open itself should fail.
void FailNext(int hostError) { rtl::FailNextFileOperation(hostError); }

// The code depends on the operation as well as on errno: EIO becomes a write error while writing
// or closing and a read error while reading.
const HostFailure HostFailures[] = {
    {"disk full while writing", [] { OpenForWriting("w.dat"); FailNext(ENOSPC); rtl::BlockWrite(untyped, buffer, 4); },
     rtl::error::DiskWriteError},
    {"disk full in a text line",
     [] { text = rtl::TextFile{}; rtl::Assign(text, "t.txt"); rtl::Rewrite(text); FailNext(ENOSPC); rtl::WriteLn(text, "x"); },
     rtl::error::DiskWriteError},
    {"drive failing while writing", [] { OpenForWriting("w.dat"); FailNext(EIO); rtl::BlockWrite(untyped, buffer, 4); },
     rtl::error::DiskWriteError},
    {"drive failing while reading", [] { OpenForReading("present.dat"); FailNext(EIO); rtl::BlockRead(untyped, buffer, 4); },
     rtl::error::DiskReadError},
    {"drive failing while closing", [] { OpenForWriting("w.dat"); FailNext(EIO); rtl::Close(untyped); },
     rtl::error::DiskWriteError},
    {"read-only file system", [] { FailNext(EROFS); OpenForWriting("ro.dat"); }, rtl::error::DiskIsWriteProtected},
    {"no permission", [] { FailNext(EACCES); OpenForWriting("locked.dat"); }, rtl::error::FileAccessDenied},
    {"too many open files", [] { FailNext(EMFILE); OpenForReading("present.dat"); }, rtl::error::TooManyOpenFiles},
};

TEST_F(FileTest, HostFailuresBecomeDosCodes) {
    MakeHostFile("present.dat", "0123456789");
    for (const HostFailure& c : HostFailures) {
        rtl::ResetExit();
        EXPECT_EQ(RunTimeErrorOf(c.operation), c.code) << c.what;
        CloseWhatIsOpen();
    }
}

TEST_F(FileTest, AFullDiskIsAnErrorEvenWhenTheCountIsAskedFor) {
    OpenForWriting("full.dat");
    // Switched off only after the open, so a failure to open would still end the test. From here
    // an error waits for IOResult instead of ending the program.
    rtl::SetIOChecks(false);
    rtl::FailNextFileOperation(ENOSPC);
    uint32_t done = 99;
    rtl::BlockWrite(untyped, buffer, 4, &done);
    // Has to be read before Close, which would be skipped while an error is pending. The 0 after
    // Close then shows that the file was really closed.
    EXPECT_EQ(rtl::IOResult(), rtl::error::DiskWriteError);
    EXPECT_EQ(done, 0u);
    rtl::Close(untyped);
    EXPECT_EQ(rtl::IOResult(), 0);
}

TEST_F(FileTest, WithChecksOffTheCodeWaitsForIOResultAndBlocksFurtherOperations) {
    rtl::SetIOChecks(false);
    rtl::TextFile log;
    rtl::Assign(log, "tandrel.log");
    // Append does not create a missing file, so this leaves FileNotFound pending.
    rtl::Append(log);
    rtl::Rewrite(log);  // skipped: the error of Append is still unread
    // Rewrite would have created the file, so its absence shows that the call did nothing.
    EXPECT_FALSE(fs::exists("tandrel.log"));
    EXPECT_EQ(rtl::IOResult(), rtl::error::FileNotFound);
    EXPECT_EQ(rtl::IOResult(), 0) << "reading it cleared it";
    // The same call as before now goes through, since the pending code has been read.
    rtl::Rewrite(log);
    EXPECT_EQ(rtl::IOResult(), 0);
    rtl::WriteLn(log, "created");
    rtl::Close(log);
    EXPECT_EQ(HostContents("tandrel.log"), "created\r\n");
    EXPECT_EQ(rtl::ExitCode, 0);
    EXPECT_EQ(rtl::CapturedConsole(), "") << "no run-time error";

    rtl::File f;
    rtl::Assign(f, "missing.dat");
    rtl::Reset(f);
    // True is the answer that lets a loop reading until Eof stop when the open has failed.
    EXPECT_TRUE(rtl::Eof(f)) << "a skipped query reads as the end";
    EXPECT_EQ(rtl::FileSize(f), 0u);
    // The two queries above neither cleared the code nor replaced it: it is still the one from
    // Reset.
    EXPECT_EQ(rtl::IOResult(), rtl::error::FileNotFound);
}

}  // namespace
