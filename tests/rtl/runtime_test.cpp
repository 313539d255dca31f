// The run-time's start of a program takes the host settings.
#include "platform/rtl/runtime.h"

#include "platform/rtl/args.h"
#include "platform/rtl/heap.h"
#include "platform/rtl/random.h"
#include "platform/settings.h"
#include "tests/rtl/rtl_test.h"

namespace {

using RunTimeStartTest = rtltest::RunTimeTest;

// Heap, exit chain, exit code and I/O checks are all put in a used state first, so an expectation
// on them cannot hold merely because nothing had touched them.
TEST_F(RunTimeStartTest, StartsFromTheSettingsWithAnEmptyHeapAndChain) {
    const platform::HostSettings saved = platform::Settings();
    platform::Settings().heapBytes = 3u << 20;
    platform::Settings().randomSeed = 12345;
    rtl::GetMem(1000);
    rtl::ExitProc = [] {};
    rtl::ExitCode = 5;
    rtl::SetIOChecks(false);
    const char* argv[] = {"showcase", "S"};

    rtl::StartRunTime(2, argv);

    EXPECT_EQ(rtl::MemAvail(), 3u << 20);
    EXPECT_EQ(rtl::RandSeed, 12345u);
    EXPECT_EQ(rtl::ParamStr(1), "S");
    EXPECT_EQ(rtl::ExitProc, nullptr);
    EXPECT_EQ(rtl::ExitCode, 0);
    EXPECT_TRUE(rtl::IOChecks());
    platform::Settings() = saved;
    // StartRunTime sized the heap to 3 MiB, so restoring the settings alone would leave later
    // tests on that small heap.
    rtl::ResetHeap(saved.heapBytes);
}

}  // namespace
