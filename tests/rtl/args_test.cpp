// The command-line arguments and the program's own path.
#include "platform/rtl/args.h"

#include <gtest/gtest.h>

namespace {

// Checks that arguments come back by position, converted from UTF-8, and that an index outside the
// range gives an empty string. The count passed in includes the program name, so 5 gives a
// ParamCount of 4.
TEST(ArgsTest, ArgumentsAsGivenAndEmptyOutsideTheRange) {
    const char* argv[] = {"showcase", "S", "P", "Привет", ""};
    rtl::SetArguments(5, argv);
    EXPECT_EQ(rtl::ParamCount(), 4);
    EXPECT_EQ(rtl::ParamStr(1), "S");
    EXPECT_EQ(rtl::ParamStr(2), "P");
    EXPECT_EQ(rtl::ParamStr(3), "\x8F\xE0\xA8\xA2\xA5\xE2") << "converted to code page 866";
    EXPECT_EQ(rtl::ParamStr(4), "");
    EXPECT_EQ(rtl::ParamStr(5), "");
    EXPECT_EQ(rtl::ParamStr(-1), "");
    rtl::SetArguments(1, argv);
    EXPECT_EQ(rtl::ParamCount(), 0);
    EXPECT_EQ(rtl::ParamStr(1), "");
}

// The path does not come from argv[0]. The last check ties this test to an executable named
// test_rtl.
TEST(ArgsTest, ParamStrZeroIsTheProgramsFullPath) {
    const char* argv[] = {"whatever-the-shell-said"};
    rtl::SetArguments(1, argv);
    const std::string path = rtl::ParamStr(0);
    ASSERT_FALSE(path.empty());
    EXPECT_EQ(path.front(), '/');
    EXPECT_EQ(path.substr(path.rfind('/') + 1), "test_rtl");
}

}  // namespace
