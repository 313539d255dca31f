// Host failures that DOS has no code of its own for, met for real (no injected errno): each ends as
// the nearest code of the run-time's table.
#include <filesystem>
#include <string>

#include "platform/rtl/files.h"
#include "tests/rtl/rtl_test.h"

namespace {

using rtltest::FileTest;
namespace fs = std::filesystem;

rtl::File file;
const std::string TooLongName(300, 'n');  // longer than any one name the host takes (255)

void ResetNamed(const std::string& name) {
    file = rtl::File{};
    rtl::Assign(file, name);
    rtl::Reset(file, 1);
}

void RewriteNamed(const std::string& name) {
    file = rtl::File{};
    rtl::Assign(file, name);
    rtl::Rewrite(file, 1);
}

TEST_F(FileTest, HostFailuresWithoutADosCodeBecomeTheNearestOne) {
    fs::create_symlink("loop-b", "loop-a");
    fs::create_symlink("loop-a", "loop-b");
    struct Case {
        const char* what;
        void (*operation)();
        int code;
    } cases[] = {
        {"a name too long, read", [] { ResetNamed(TooLongName); }, rtl::error::PathNotFound},
        {"a name too long, written", [] { RewriteNamed(TooLongName); }, rtl::error::PathNotFound},
        {"a folder name too long", [] { ResetNamed(TooLongName + "\\x.dat"); }, rtl::error::PathNotFound},
        {"a loop of links as the file", [] { ResetNamed("loop-a"); }, rtl::error::FileNotFound},
        {"a loop of links as the folder", [] { ResetNamed("loop-a\\x.dat"); }, rtl::error::PathNotFound},
    };
    for (const Case& c : cases) {
        rtl::ResetExit();
        EXPECT_EQ(RunTimeErrorOf(c.operation), c.code) << c.what;
    }
    std::error_code unused;
    EXPECT_FALSE(fs::exists(TooLongName, unused)) << "nothing was created";
}

}  // namespace
