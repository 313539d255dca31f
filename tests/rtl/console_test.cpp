// Console output: code page 866 reaches standard output as UTF-8.
#include "platform/rtl/console.h"
#include "tests/rtl/rtl_test.h"

namespace {

using ConsoleTest = rtltest::RunTimeTest;

TEST_F(ConsoleTest, CaptureHoldsTheUtf8AndEmptiesWhenRead) {
    rtl::Write("AddLog: ");
    // Each code page 866 letter is one byte and turns into two bytes of UTF-8, so the captured
    // text is longer than the bytes written.
    rtl::WriteLn("\x8F\xE0\xA8\xA2\xA5\xE2");
    rtl::WriteLn();
    rtl::Write("\r\n\r\n");
    // WriteLn ends a line with a bare \n, while a \r\n inside written text passes through
    // unchanged.
    EXPECT_EQ(rtl::CapturedConsole(), "AddLog: Привет\n\n\r\n\r\n");
    EXPECT_EQ(rtl::CapturedConsole(), "");
}

TEST_F(ConsoleTest, WithoutCaptureTheTextGoesToStandardOutput) {
    // The fixture's SetUp switched capturing on.
    rtl::CaptureConsole(false);
    ::testing::internal::CaptureStdout();
    rtl::WriteLn("\xE0\xA0\xA7\xA4\xA5\xAB \xAD\xA5 \xAE\xE2\xAA\xE0\xEB\xE2");
    const std::string out = ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(out, "раздел не открыт\n");
    EXPECT_EQ(rtl::CapturedConsole(), "");
}

}  // namespace
