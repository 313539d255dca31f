// The counted failure of the host's file calls, on which the fault-injection tests of the framework's
// file steps stand: the n-th call from now fails, the ones before it go through.
#include <cerrno>
#include <string>

#include "platform/rtl/files.h"
#include "tests/rtl/rtl_test.h"

namespace {

using rtltest::FileTest;

// Writes "a", "b", "c" as three lines: open, three writes, close (five host calls).
void WriteThreeLines() {
    rtl::TextFile t;
    rtl::Assign(t, "three.txt");
    rtl::Rewrite(t);
    rtl::WriteLn(t, "a");
    rtl::WriteLn(t, "b");
    rtl::WriteLn(t, "c");
    rtl::Close(t);
}

TEST_F(FileTest, TheNthHostCallFailsAndTheOnesBeforeItGoThrough) {
    struct Case {
        uint32_t n;
        int errnoValue;
        int code;
        const char* written;  // what is in the file when the program ends
    };
    const Case cases[] = {
        {1, EROFS, rtl::error::DiskIsWriteProtected, ""},
        {2, ENOSPC, rtl::error::DiskWriteError, ""},
        {3, ENOSPC, rtl::error::DiskWriteError, "a\r\n"},
        {4, EIO, rtl::error::DiskWriteError, "a\r\nb\r\n"},
        {5, EIO, rtl::error::DiskWriteError, "a\r\nb\r\nc\r\n"},  // the close
    };
    for (const Case& c : cases) {
        rtl::ResetExit();
        MakeHostFile("three.txt", "");
        rtl::FailFileOperation(c.n, c.errnoValue);
        EXPECT_EQ(RunTimeErrorOf(WriteThreeLines), c.code) << "call " << c.n;
        EXPECT_FALSE(rtl::FileFailurePending()) << "call " << c.n;
        EXPECT_EQ(HostContents("three.txt"), c.written) << "call " << c.n;
    }
}

TEST_F(FileTest, AFailureBeyondTheOperationsCallsStaysPendingAndCanBeCancelled) {
    rtl::FailFileOperation(6, EIO);
    WriteThreeLines();
    EXPECT_TRUE(rtl::FileFailurePending());
    EXPECT_EQ(HostContents("three.txt"), "a\r\nb\r\nc\r\n");

    rtl::FailFileOperation(0, EIO);
    EXPECT_FALSE(rtl::FileFailurePending());
    WriteThreeLines();  // nothing fails
}

TEST_F(FileTest, FailNextIsTheFirstCall) {
    rtl::FailNextFileOperation(ENOSPC);
    EXPECT_TRUE(rtl::FileFailurePending());
    EXPECT_EQ(RunTimeErrorOf(WriteThreeLines), rtl::error::DiskWriteError);
    EXPECT_EQ(HostContents("three.txt"), "");
}

}  // namespace
