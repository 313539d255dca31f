// Not run with the others: the window end-to-end test (tests/e2e_window/run.sh) runs this program
// under its own X server to see the window of a 320 x 200 mode, and to take it away under a running
// program. It opens the window (TANDREL_DISPLAY=window), sets mode 13h, draws bands and polls the
// keyboard as a program waiting for a key does, until the window or the X server goes: then the
// platform ends it with exit code 0 through rtl::Halt. A minute without that fails it.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <thread>
#include <vector>

#include "platform/pc/display_memory.h"
#include "platform/pc/machine.h"
#include "platform/platform.h"

namespace {

TEST(DISABLED_WindowProbe, Shows320x200UntilTheWindowGoes) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no X display";
    char name[] = "tandrel-probe";
    char* argv[] = {name, nullptr};
    platform::NameControls("any key does nothing");
    platform::Start(1, argv);
    ASSERT_TRUE(platform::ShownInWindow());
    pc::Registers regs;
    regs.ax = 0x0013;
    pc::Intr(0x10, regs);
    std::vector<uint8_t> bands(320 * 200);
    for (size_t i = 0; i < bands.size(); ++i) bands[i] = uint8_t(1 + i / 320 / 25);
    pc::WriteDisplayMemory(0, bands.data(), uint32_t(bands.size()));
    const auto end = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    while (std::chrono::steady_clock::now() < end) {
        regs.ax = 0x0100;  // is a key waiting?
        pc::Intr(0x16, regs);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    FAIL() << "the window stayed a minute";
}

}  // namespace
