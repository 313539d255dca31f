// The log line, its kinds and the clock parts.
#include <gtest/gtest.h>

#include "core/log.h"
#include "platform/pc/clock.h"
#include "support/framework_test.h"

namespace {

using Log = test::FrameworkTest;

TEST_F(Log, AnInformationalMessageIsOneLineAndReturns) {
    const test::ProgramEnd end = Run([] { AddLog(": Test: hello"); });
    EXPECT_FALSE(end.ended);
    EXPECT_EQ(LogMessages(), (std::vector<std::string>{": Test: hello"}));
    EXPECT_EQ(Console(), "");
}

}  // namespace
